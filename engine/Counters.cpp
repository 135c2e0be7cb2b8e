/*
 * Writes numbered lines into the follow or result box, either from the counter panel's fields or
 * from a number range in a script parameter. Both ways end in appendNumbered, which adds to what
 * the box already holds. A parameter without a usable range, or a ToField other than 1 or 2, adds
 * nothing.
 */
#include "Engine.h"

#include "CommandLine.h"

namespace {

// Appends prefix + n + suffix for n = start, start + step, ... <= end, each number padded
// with zeros to at least `digits` digits.
void appendNumbered(Box &target, const QString &prefix, const QString &suffix, qint64 start,
                    qint64 end, qint64 step, int digits)
{
    if (step <= 0 || end / step < 0)
        return;
    // This is an upper bound, exact for a start of 0; for a later start the break ends the loop.
    // From 5 to 20 by 5 it is 5, but the fifth number, 25, is past the end.
    const qint64 count = end / step + 1;
    for (qint64 a = 0; a < count; ++a) {
        const qint64 n = start + a * step;
        if (n > end)
            break;
        QString t = QString::number(n);
        const qsizetype zeros = digits - t.size();
        if (digits > 0 && zeros >= 1 && zeros <= 9)
            t.prepend(QString(zeros, u'0'));
        target.append(prefix + t + suffix);
    }
}

void generateFromParameter(Box &target, const QString &parameter)
{
    if (const std::optional<CommandLine::NumberRange> range = CommandLine::numberRange(parameter))
        appendNumbered(target, range->prefix, range->suffix, range->start, range->end, range->step, 0);
}

} // namespace

void Engine::GenerateCounter(int ToField, const CounterFields &fields)
{
    Box *target = ToField == 1 ? &m_boxes.follow : ToField == 2 ? &m_boxes.result : nullptr;
    if (!target)
        return;
    appendNumbered(*target, fields.prefix, fields.suffix, fields.start, fields.end, fields.step, fields.digits);
}

void Engine::GenerateLinksToFollow(const QString &parameter)
{
    generateFromParameter(m_boxes.follow, parameter);
}

void Engine::GenerateLinksToResult(const QString &parameter)
{
    generateFromParameter(m_boxes.result, parameter);
}
