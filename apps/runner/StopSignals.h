#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM, brought into the Qt event loop through a self-pipe: the handler only
// writes the signal number, the loop reads it. The first signal asks for a stop, the second
// for an end at once; should the loop not get round to it, a third one ends the process from
// the handler itself.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested(int signalNumber);
    void endRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};
