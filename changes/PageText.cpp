#include "PageText.h"

namespace PageText {

namespace {

bool breaksLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString normalised(QStringView raw)
{
    // Written through a pointer: the text is never longer than the raw one, and a crawl
    // normalises every page.
    QString out(raw.size(), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;
    bool lineHasText = false;
    bool pendingBreak = false;
    bool pendingBlank = false;
    for (const QChar c : raw) {
        if (breaksLine(c)) {
            pendingBreak = pendingBreak || lineHasText;
            pendingBlank = false;
            lineHasText = false;
        } else if (c.isSpace()) {
            pendingBlank = lineHasText;
        } else {
            if (pendingBreak)
                *w++ = u'\n';
            else if (pendingBlank)
                *w++ = u' ';
            pendingBreak = pendingBlank = false;
            *w++ = c;
            lineHasText = true;
        }
    }
    out.truncate(w - begin);
    return out;
}

} // namespace PageText
