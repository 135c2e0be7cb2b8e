#pragma once

#include "ChangeReport.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// What a change store remembers of a site after its last complete run.
struct StoredPage {
    quint64 checksum = 0;
    qint64 firstSeen = 0;    // seconds since the epoch
    qint64 lastChanged = 0;
    qint64 lastRead = 0;
    quint32 readInRun = 0;   // the number of the run that last read it
    QByteArray text;         // TextBlob; empty when texts are not kept
};

struct ChangeState {
    quint32 runs = 0;        // complete runs so far; 0: none yet
    qint64 lastRun = 0;      // when the last of them ended
    QString startKey;        // StartPages::key of that run
    QStringList ignorePatterns;
    QMap<QString, StoredPage> pages;  // by address
    ChangeReport lastReport;          // what that run found
};

// The store file: one file, replaced whole (temporary file, fsync, rename) at the end of a
// complete run only, so a run killed on the way leaves the last one's store as it was. The
// addresses, checksums and times are compressed together; each kept text is compressed apart.
namespace ChangeStore {

enum class Texts { Read, Skip };
// An empty state (no run yet) when the file does not exist. Texts::Skip leaves the pages' texts
// unread (the report is all that is wanted). Throws EngineError when the file cannot be read or
// is no change store, or a damaged one.
ChangeState load(const QString &path, Texts texts = Texts::Read);
// Throws EngineError naming the file when it cannot be written.
void save(const QString &path, const ChangeState &state);

} // namespace ChangeStore
