/*
 * Takes script lines apart into parameters, puts them together again, and reads box names, number
 * ranges and integers out of parameter text. The CommandLine functions and IsInteger work on the
 * text they are given and keep no state; the Engine getters fetch a line from the script box and
 * pass it on. A quote is the one delimiter, so a parameter ends at the first quote inside it.
 * numberRange leaves its three numbers to IsInteger, so hexadecimal works there too.
 */
#include "CommandLine.h"

#include "Engine.h"
#include "TextFold.h"

namespace CommandLine {

namespace {
// A line without a quote comes back whole, so firstParameter then yields the entire line.
QString afterFirstQuote(const QString &line)
{
    const qsizetype q = line.indexOf(u'"');
    return q < 0 ? line : line.mid(q + 1);
}

QString beforeNextQuote(const QString &text)
{
    const qsizetype q = text.indexOf(u'"');
    return q < 0 ? text : text.left(q);
}
} // namespace

QString firstParameter(const QString &line)
{
    return beforeNextQuote(afterFirstQuote(line));
}

QString secondParameter(const QString &line)
{
    const QString rest = afterFirstQuote(line);
    const qsizetype sep = rest.indexOf(QStringLiteral("\":\""));
    // 1-based position p (0 when absent), then the first p + 2 characters go.
    const qsizetype p = sep < 0 ? 0 : sep + 1;
    // With a":"b" as rest, the separator is at 1, p is 2 and mid(4) leaves b and its closing
    // quote. With no separator the first two characters still go: abc" yields c, and a lone quote
    // yields an empty text.
    return beforeNextQuote(rest.mid(p + 2));
}

QString compose(const QString &keyword, const QStringList &parameters)
{
    if (parameters.isEmpty())
        return keyword;
    return keyword + QStringLiteral(" \"") + parameters.join(QStringLiteral("\":\"")) + u'"';
}

std::optional<NamedBox> namedBox(const QString &name)
{
    const QString folded = asciiFold(name);
    if (folded == u"result")
        return NamedBox::Result;
    if (folded == u"follow")
        return NamedBox::Follow;
    if (folded == u"exclude")
        return NamedBox::Exclude;
    if (folded == u"only")
        return NamedBox::Only;
    return std::nullopt;
}

std::optional<NumberRange> numberRange(const QString &parameter, QString *why)
{
    auto none = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const qsizetype open = parameter.indexOf(QStringLiteral("$\\"));
    // The search starts past the opening mark so that $\$ cannot use one backslash for both marks.
    // In a$\1:9:2\$b open is 1 and close is 8, which leaves 1:9:2 between the prefix a and the
    // suffix b.
    const qsizetype close = open < 0 ? -1 : parameter.indexOf(QStringLiteral("\\$"), open + 2);
    if (close < 0)
        return none(QStringLiteral("holds no number range $\\start:end:step\\$"));
    const QStringList parts = parameter.mid(open + 2, close - open - 2).split(u':');
    if (parts.size() != 3)
        return none(QStringLiteral("has a number range of %1 parts, not the three start:end:step").arg(parts.size()));
    NumberRange range;
    const struct {
        const char *name;
        int *value;
    } numbers[] = {{"start", &range.start}, {"end", &range.end}, {"step", &range.step}};
    for (int i = 0; i < 3; ++i)
        if (!IsInteger(parts[i], numbers[i].value))
            return none(QStringLiteral("has a range whose %1 \"%2\" is no whole number")
                            .arg(QLatin1String(numbers[i].name), parts[i]));
    // A start above the end passes here; appendNumbered then makes no lines from it.
    if (range.start < 0 || range.end < 0)
        return none(QStringLiteral("has a range that starts or ends below 0"));
    if (range.step < 1)
        return none(QStringLiteral("has a range whose step is below 1"));
    range.prefix = parameter.left(open);
    range.suffix = parameter.mid(close + 2);
    return range;
}

} // namespace CommandLine

// The number is written to value only on success, so a caller's variable keeps its earlier content
// when the text is refused.
bool IsInteger(const QString &text, int *value)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && p[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (p[i] == u'+' || p[i] == u'-')) {
        negative = p[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (p[i] == u'$' || p[i] == u'x' || p[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && p[i] == u'0' && (p[i + 1] == u'x' || p[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;

    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = p[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + quint64(digit);
        // Checked after each digit, so magnitude fits in 32 bits before the next multiplication
        // and a long run of digits cannot overflow the 64-bit type.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }

    qint64 result;
    if (hex) {
        // $FFFFFFFF becomes -1 and -$FFFFFFFF becomes 1, while -$80000000 would be 2147483648, one
        // past the int range, and is refused below.
        result = qint32(quint32(magnitude));  // hexadecimal gives the 32-bit pattern
        if (negative)
            result = -result;
        if (result > 2147483647LL)  // -(-2147483648)
            return false;
    } else {
        result = negative ? -qint64(magnitude) : qint64(magnitude);
        if (result < -2147483648LL || result > 2147483647LL)
            return false;
    }
    if (value)
        *value = int(result);
    return true;
}

QString Engine::GetFirstParameter(int line) const
{
    return CommandLine::firstParameter(m_boxes.script.line(line));
}

QString Engine::GetSecondParameter(int line) const
{
    return CommandLine::secondParameter(m_boxes.script.line(line));
}

bool Engine::IsVisited(const QString &url) const
{
    return m_boxes.visited.containsFolded(url);
}
