#pragma once

#include <QString>

// A file's lock for as long as a run uses it: FILE.lock, an advisory lock (flock) that the
// kernel lets go of when the process ends, killed or not, so no stale lock file is ever left to
// clean up. A second run that wants the same file is refused with the first one's process.
class StoreLock {
public:
    // Throws EngineError naming the file (what names it: "change store") and the reason.
    StoreLock(const QString &path, const QString &what);
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    int m_fd = -1;
};
