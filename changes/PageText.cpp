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
    QString out;
    out.reserve(raw.size());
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
                out += u'\n';
            else if (pendingBlank)
                out += u' ';
            pendingBreak = pendingBlank = false;
            out += c;
            lineHasText = true;
        }
    }
    return out;
}

} // namespace PageText
