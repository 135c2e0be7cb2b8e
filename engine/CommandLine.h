#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The parts of a command line: keyword "first":"second". There is no escape character.
namespace CommandLine {

// Everything after the first double quote, up to the next double quote.
QString firstParameter(const QString &line);
// After the first double quote: everything past the first ":" separator (or the first two
// characters when there is none), up to the next double quote.
QString secondParameter(const QString &line);

// A line as the wizards and buttons write it: the keyword alone, or the keyword, one blank and
// the parameters, each in double quotes, joined by the separator ":". Texts are written as they
// stand (nothing is trimmed or escaped).
QString compose(const QString &keyword, const QStringList &parameters = {});

// The boxes a parameter can name, letter case aside: "result", "follow", "exclude", "only".
enum class NamedBox { Result, Follow, Exclude, Only };
std::optional<NamedBox> namedBox(const QString &name);

// A number range in a parameter, "P$\a:b:s\$S": the text before it, start a, end b, step s and
// the text after it.
struct NumberRange {
    QString prefix, suffix;
    int start = 0, end = 0, step = 1;
};
// The parameter's range, or nullopt when it holds none a generator can use (no "$\...\$", not
// three parts, a part that is no whole number by IsInteger, a start or end below 0, a step
// below 1); *why then says which, in the user's words.
std::optional<NumberRange> numberRange(const QString &parameter, QString *why = nullptr);

} // namespace CommandLine

// True when text is blanks, an optional sign, then decimal digits or a hexadecimal prefix
// ($, x, X, 0x, 0X) and hexadecimal digits, with nothing after them, fitting in 32 bits.
// When true and value is given, *value receives the number (hexadecimal up to FFFFFFFF
// wraps to a negative value, as 32-bit arithmetic does).
bool IsInteger(const QString &text, int *value = nullptr);
