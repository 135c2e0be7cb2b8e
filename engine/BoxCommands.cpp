/*
 * Runs script commands that rework lines already held in the engine's boxes, and one that pauses
 * the script. The box commands change a box in place; the one that takes a box name has boxByName
 * turn it into a pointer and does nothing for an unknown name.
 */
#include "Engine.h"

#include "CommandLine.h"
#include "LineOps.h"

#include <QEventLoop>
#include <QTimer>

void Engine::MoveLastLineBeforeInResult(const QString &separator)
{
    Box &result = m_boxes.result;
    const int n = result.count();
    if (n < 2)
        return;
    // Both lines are read before either is removed, and the last is removed first so that n - 2
    // still points at its neighbour: x, a, b with the separator - becomes x, a-b.
    const QString a = result.line(n - 2);
    const QString b = result.line(n - 1);
    result.remove(n - 1);
    result.remove(n - 2);
    result.append(a + separator + b);
}

void Engine::RemoveLinesFromFileInResult(const QString &fileName, bool caseSignificant)
{
    RemoveLinesFromFile(m_boxes.result, fileName, caseSignificant);
}

Box *Engine::boxByName(const QString &name) const
{
    const std::optional<CommandLine::NamedBox> named = CommandLine::namedBox(name);
    if (!named)
        return nullptr;
    switch (*named) {
    case CommandLine::NamedBox::Result: return &m_boxes.result;
    case CommandLine::NamedBox::Follow: return &m_boxes.follow;
    case CommandLine::NamedBox::Exclude: return &m_boxes.exclude;
    case CommandLine::NamedBox::Only: return &m_boxes.only;
    }
    return nullptr;
}

void Engine::CheckDoubleLinesIn(const QString &boxName, bool foldCase)
{
    Box *box = boxByName(boxName);
    if (!box)
        return;
    if (foldCase)
        RemoveDuplicateLinesIgnoreCase(*box);
    else
        RemoveDuplicateLines(*box);
}

// Pauses for the whole time while events go on being served, so the window stays responsive
// and a load started by a click continues. Stop still acts only at the next line.
void Engine::Wait(const QString &milliseconds)
{
    int ms = 0;
    // A shutdown already flagged must return here, since a shutdownRequested sent before the loop
    // is connected could not end it.
    if (!IsInteger(milliseconds, &ms) || ms <= 0 || m_shuttingDown)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(this, &Engine::shutdownRequested, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}
