#pragma once

#include <QList>
#include <QString>

// What changed on a site between two complete runs of the same store.
struct ChangeEntry {
    enum class Kind { New, Changed, Gone };
    Kind kind = Kind::New;
    QString address;
    qint64 when = 0;  // seconds since the epoch: when the run read the page (gone: when it ended)
    // gone: "not reached" or "could not read: REASON", with when it was last read;
    // changed: empty, or why no diff can be shown
    QString detail;
    QString diff;  // changed pages whose texts were kept: the unified diff of the text
};

struct ChangeReport {
    bool firstRun = true;
    qint64 previousRun = 0;  // when the run compared with ended; 0 on a first run
    qint64 thisRun = 0;
    int pagesRead = 0;
    int pagesUnreadable = 0;
    bool startPagesDiffer = false;  // no page counted gone: the runs started elsewhere
    bool ignoreChanged = false;     // the ignored parts are not those of the last run
    QList<ChangeEntry> entries;     // new, changed, gone; each kind by address
    // The pages this run could not read that are not gone (read neither last time nor now), by
    // address, with the reason: the window names them beside the changes.
    struct Unread {
        QString address;
        QString reason;
        friend bool operator==(const Unread &a, const Unread &b) { return a.address == b.address && a.reason == b.reason; }
    };
    QList<Unread> unreadable;

    int count(ChangeEntry::Kind kind) const;
    bool anyChange() const { return !entries.isEmpty(); }
    // One line: "first run: N pages remembered", "2 changed, 1 new, 0 gone since ... (N pages read)".
    QString summary() const;

    static QString kindName(ChangeEntry::Kind kind);  // "new", "changed", "gone"
    static QString timeText(qint64 secondsSinceEpoch); // ISO 8601 in UTC
};
