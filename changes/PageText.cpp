#include "PageText.h"

#include <cstring>

namespace PageText {

namespace {

bool breaksLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool printable(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7f;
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
    const QChar *p = raw.data();
    const QChar *const end = p + raw.size();
    while (p < end) {
        // Most of a text is printable ASCII words with single blanks between them: copied in
        // one go.
        if (lineHasText && !pendingBreak && !pendingBlank) {
            const QChar *run = p;
            while (p < end) {
                if (printable(*p))
                    ++p;
                else if (*p == u' ' && p + 1 < end && printable(p[1]))
                    p += 2;
                else
                    break;
            }
            if (p > run) {
                std::memcpy(w, run, size_t(p - run) * sizeof(QChar));
                w += p - run;
                continue;
            }
        }
        const QChar c = *p++;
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
