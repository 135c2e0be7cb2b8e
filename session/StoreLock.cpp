/*
 * Creates and locks the lock file in the constructor and unlocks it by closing the descriptor in
 * the destructor. The lock is tried once, without waiting, so a constructor that returns holds it.
 * The lock file itself is left on disk.
 */
#include "StoreLock.h"

#include "EngineError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

StoreLock::StoreLock(const QString &path, const QString &what)
{
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw EngineError(QStringLiteral("Cannot lock the %1 \"%2\": %3")
                              .arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, since pread() and close() below may overwrite errno.
        const int error = errno;
        char pid[32] = {};
        const ssize_t n = ::pread(m_fd, pid, sizeof pid - 1, 0);
        ::close(m_fd);
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        m_fd = -1;
        if (error == EWOULDBLOCK)
            throw EngineError(QStringLiteral("The %1 \"%2\" is in use by another run (process %3)")
                                  .arg(what, path, QString::fromLatin1(pid, n > 0 ? int(n) : 0).trimmed()));
        throw EngineError(QStringLiteral("Cannot lock the %1 \"%2\": %3")
                              .arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
    }
    // The process's number, for the message of a run refused meanwhile; nothing depends on it.
    const QByteArray self = QByteArray::number(qint64(::getpid())) + '\n';
    // Emptied first: "99\n" written over "12345\n" would leave "45\n" behind it.
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, self.constData(), size_t(self.size()), 0);
}

StoreLock::~StoreLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
