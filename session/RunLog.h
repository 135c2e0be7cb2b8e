#pragma once

#include "RobotsReport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class Browser;

// What a run tells its user besides its boxes, each line as gleanor-run prints it on stderr and
// with the time it came: the pages it could not read ("warning: cannot read URL: reason"), what
// robots.txt kept it from (a line per site at its end), that it went on where a kept run left
// off, what the change watch found ("changes: ..."), the error that ended it ("error: ..."). The
// window lists them in its run log; gleanor-run prints them as they come.
class RunLog : public QObject {
    Q_OBJECT
public:
    enum class Kind { Warning, Note, Changes, Error };
    struct Entry {
        QDateTime time;
        Kind kind = Kind::Note;
        QString line;  // as gleanor-run prints it
        QString url;   // the page it is about; empty when none
    };

    explicit RunLog(QObject *parent = nullptr);

    // The browser's reports from now on: pages it cannot read, addresses robots.txt refuses.
    void follow(Browser &browser);
    void add(Kind kind, const QString &line, const QString &url = QString());
    // A run begins: what the last one told is forgotten.
    void clear();
    // The run is over: a line per site robots.txt kept it from.
    void runEnded();

    const QList<Entry> &entries() const { return m_entries; }
    // Warnings and errors: what the status bar counts.
    int warnings() const;
    // Every line with its time, one per line, as "Save log…" writes it.
    QString text() const;

signals:
    void added(const RunLog::Entry &entry);
    void cleared();

private:
    QList<Entry> m_entries;
    RobotsReport m_robots;  // this run's, told at its end
};
