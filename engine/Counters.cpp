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

// "P$\a:b:s\$S": the text before the number, the range and the text after it.
bool parseRange(const QString &parameter, QString *prefix, QString *suffix, int *start, int *end, int *step)
{
    const qsizetype open = parameter.indexOf(QStringLiteral("$\\"));
    if (open < 0)
        return false;
    const qsizetype close = parameter.indexOf(QStringLiteral("\\$"), open + 2);
    if (close < 0)
        return false;
    const QStringList parts = parameter.mid(open + 2, close - open - 2).split(u':');
    if (parts.size() != 3)
        return false;
    if (!IsInteger(parts[0], start) || !IsInteger(parts[1], end) || !IsInteger(parts[2], step))
        return false;
    if (*start < 0 || *end < 0 || *step < 1)
        return false;
    *prefix = parameter.left(open);
    *suffix = parameter.mid(close + 2);
    return true;
}

void generateFromParameter(Box &target, const QString &parameter)
{
    QString prefix, suffix;
    int start = 0, end = 0, step = 1;
    if (parseRange(parameter, &prefix, &suffix, &start, &end, &step))
        appendNumbered(target, prefix, suffix, start, end, step, 0);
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
