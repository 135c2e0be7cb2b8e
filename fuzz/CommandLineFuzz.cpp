// The command-line parser and composer: a line composed from a keyword and two parameters
// gives those parameters back, any line gives parameters free of quotes and no longer than
// itself, and IsInteger agrees with a second reading of the same rules.
#include "CommandLine.h"
#include "FuzzInput.h"

#include <limits>

using FuzzInput::check;

namespace {

// IsInteger's rules read another way: strip, then hand the digits to Qt's own conversion.
bool referenceInteger(const QString &text, int *value)
{
    QString s = text;
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    s = s.mid(i);
    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s.startsWith(u'-');
        s = s.mid(1);
    }
    int base = 10;
    for (const char *prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.startsWith(QLatin1String(prefix))) {
            base = 16;
            s = s.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    }
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9')
                           || (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
        if (!digit)
            return false;
    }
    bool ok = false;
    const qulonglong magnitude = s.toULongLong(&ok, base);
    if (!ok || magnitude > 0xFFFFFFFFull)
        return false;
    qint64 result;
    if (base == 16) {
        result = qint32(quint32(magnitude));
        if (negative)
            result = -result;
    } else {
        result = negative ? -qint64(magnitude) : qint64(magnitude);
    }
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    *value = int(result);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList f = FuzzInput::fields(data, size, 3);
    QString keyword = f[0], first = f[1], second = f[2];

    // Any line, as a script file may hold it.
    for (const QString &line : f) {
        const QString p1 = CommandLine::firstParameter(line);
        const QString p2 = CommandLine::secondParameter(line);
        check(!p1.contains(u'"') && !p2.contains(u'"'), "a parameter holds a double quote");
        check(p1.size() <= line.size() && p2.size() <= line.size(), "a parameter is longer than its line");

        int value = 0, expected = 0;
        const bool is = IsInteger(line, &value);
        check(is == referenceInteger(line, &expected), "IsInteger disagrees with the reference reading");
        if (is) {
            check(value == expected, "IsInteger's value disagrees with the reference reading");
            int again = 0;
            check(IsInteger(QString::number(value), &again) && again == value, "an integer does not read back");
        }
    }

    // There is no escape character, so a quote cannot be carried inside a parameter.
    keyword.remove(u'"');
    first.remove(u'"');
    second.remove(u'"');
    check(CommandLine::compose(keyword) == keyword, "a keyword alone is not written as it stands");
    const QString one = CommandLine::compose(keyword, {first});
    check(CommandLine::firstParameter(one) == first, "one parameter does not survive compose and parse");
    const QString two = CommandLine::compose(keyword, {first, second});
    check(CommandLine::firstParameter(two) == first, "the first parameter does not survive compose and parse");
    check(CommandLine::secondParameter(two) == second, "the second parameter does not survive compose and parse");
    return 0;
}
