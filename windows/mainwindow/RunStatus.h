#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class Box;
class Engine;
class ElidedLabel;

// The status bar's account of a run, since a crawl can take hours: running or idle, the
// line, the pages visited, the result count, the pages that could not be read (the last
// one named) and the addresses robots.txt kept the run from. Follows the engine's and the
// browser's signals only.
class RunStatus : public QObject {
    Q_OBJECT
public:
    RunStatus(Engine &engine, Box &result, ElidedLabel *label, QObject *parent = nullptr);

    // Start ended with a command's error (the engine sends no runFinished then).
    void runFailed();
    // A run the program did not live to end is back, ready to go on at Start.
    void runResumable();
    // The run waits at a breakpoint or a single step, before this line; or goes on.
    void pausedAt(int line);
    void resumed();
    QString text() const;

private:
    enum class Outcome { None, Finished, Stopped, Failed, Resumable };

    void refresh();

    Engine &m_engine;
    Box &m_result;
    ElidedLabel *m_label;
    int m_line = -1;
    bool m_paused = false;
    int m_pages = 0;
    int m_unreadable = 0;
    QString m_lastUnreadable;  // "address: reason"
    QSet<QString> m_keptOut;   // by robots.txt (the engine may ask about one many times)
    Outcome m_outcome = Outcome::None;
};
