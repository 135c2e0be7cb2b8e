#include "JobJournal.h"

#include "Crc32.h"
#include "EngineError.h"

#include <QFile>
#include <QScopeGuard>
#include <QtEndian>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kMagic[4] = {'G', 'L', 'J', 'J'};
constexpr quint32 kVersion = 1;
constexpr qsizetype kHeaderSize = 16;  // magic, version, generation
// A record is its length (4), its type (1), the payload and a CRC-32 of type and payload (4).
constexpr qsizetype kFrame = 9;
// Against a power cut the disk takes what was written at least this often.
constexpr std::chrono::milliseconds kSyncPause{20};
// Far above any record written: a length beyond it is damage, not data.
constexpr quint32 kMostPayload = 1u << 30;

quint32 crcOf(quint8 type, const char *payload, qsizetype size)
{
    quint32 state = UpdateCrc32(0xFFFFFFFFu, &type, 1);
    state = UpdateCrc32(state, reinterpret_cast<const unsigned char *>(payload), size_t(size));
    return ~state;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray header(quint64 generation)
{
    QByteArray h(kMagic, 4);
    char numbers[12];
    qToLittleEndian<quint32>(kVersion, numbers);
    qToLittleEndian<quint64>(generation, numbers + 4);
    h.append(numbers, 12);
    return h;
}

} // namespace

JobJournal::~JobJournal()
{
    try {
        close();
    } catch (const EngineError &) {
        // Ending anyway: a resumed run takes up the last checkpoint the disk holds.
    }
    if (m_syncer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_work.notify_all();
        m_syncer.join();
    }
}

void JobJournal::close()
{
    if (m_fd >= 0) {
        const auto closeFile = qScopeGuard([this] {
            ::close(m_fd);
            m_fd = -1;
        });
        waitUntilDurable();
    }
    m_pending.clear();
}

void JobJournal::syncLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_syncerIdle = true;
        m_work.wait(lock, [this] { return m_synced < m_toSync || m_quit; });
        m_syncerIdle = false;
        if (m_quit)
            return;
        const qint64 target = m_toSync;
        const int fd = m_fd;
        lock.unlock();
        const int error = ::fdatasync(fd) == 0 ? 0 : errno;
        lock.lock();
        if (error)
            m_syncError = error;
        m_synced = target;
        m_durable.notify_all();
        // A sync per page would cost a fast crawl more than its pages: the next one waits a
        // moment, unless someone waits for it. Writes meanwhile do not wake this thread.
        m_work.wait_for(lock, kSyncPause, [this] { return m_quit || m_urgent; });
    }
}

void JobJournal::throwSyncError()
{
    const int error = std::exchange(m_syncError, 0);
    throw EngineError(QStringLiteral("Cannot write the job journal \"%1\": %2")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
}

void JobJournal::waitUntilDurable()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_urgent = true;
    m_work.notify_all();
    m_durable.wait(lock, [this] { return m_synced >= m_toSync; });
    m_urgent = false;
    if (m_syncError)
        throwSyncError();
}

void JobJournal::openForAppend(qint64 at)
{
    close();
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0 || ::ftruncate(m_fd, at) != 0 || ::lseek(m_fd, at, SEEK_SET) != at)
        throw EngineError(QStringLiteral("Cannot write the job journal \"%1\": %2").arg(m_path, systemError()));
    m_written = at;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_toSync = m_synced = at;
}

void JobJournal::create(const QString &path, quint64 generation)
{
    m_path = path;
    openForAppend(0);
    m_pending = header(generation);
    sync();
}

qint64 JobJournal::resume(const QString &path, quint64 generation,
                        const std::function<void(RecordType, const QByteArray &)> &visit)
{
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Cannot read the job journal \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() < kHeaderSize || bytes.left(kHeaderSize) != header(generation))
        throw EngineError(QStringLiteral("the job journal \"%1\" is damaged (its header is wrong)").arg(path));

    // Records are handed on a checkpoint at a time: what follows the last one is the visit that
    // was under way, which the resumed run makes again.
    struct Record { RecordType type; qsizetype at, size; };
    std::vector<Record> sinceCheckpoint;
    qsizetype pos = kHeaderSize, keep = kHeaderSize;
    while (pos < bytes.size()) {
        const qsizetype left = bytes.size() - pos;
        const quint32 size = left >= 4 ? qFromLittleEndian<quint32>(bytes.constData() + pos) : 0;
        const bool whole = left >= kFrame && size <= kMostPayload && qsizetype(size) <= left - kFrame;
        bool good = whole;
        if (whole) {
            const quint8 type = quint8(bytes[pos + 4]);
            const quint32 crc = qFromLittleEndian<quint32>(bytes.constData() + pos + 5 + size);
            good = crc == crcOf(type, bytes.constData() + pos + 5, size)
                   && type >= BoxOperation && type <= Extra;
        }
        if (!good)
            break;  // cut short or spoilt by the end of the process or of the power: the rest goes
        const RecordType type = RecordType(quint8(bytes[pos + 4]));
        sinceCheckpoint.push_back({type, pos + 5, size});
        pos += kFrame + size;
        if (type == Checkpoint) {
            for (const Record &r : sinceCheckpoint)
                visit(r.type, QByteArray::fromRawData(bytes.constData() + r.at, r.size));
            sinceCheckpoint.clear();
            keep = pos;
        }
    }
    openForAppend(keep);
    return bytes.size() - keep;
}

void JobJournal::append(RecordType type, const QByteArray &payload)
{
    char frame[5];
    qToLittleEndian<quint32>(quint32(payload.size()), frame);
    frame[4] = char(type);
    m_pending.append(frame, 5);
    m_pending.append(payload);
    char crc[4];
    qToLittleEndian<quint32>(crcOf(type, payload.constData(), payload.size()), crc);
    m_pending.append(crc, 4);
}

void JobJournal::sync()
{
    if (m_fd < 0)
        throw EngineError(QStringLiteral("The job journal is not open"));
    const char *data = m_pending.constData();
    qsizetype left = m_pending.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EngineError(QStringLiteral("Cannot write the job journal \"%1\": %2").arg(m_path, systemError()));
        data += n;
        left -= n;
        m_written += n;
    }
    m_pending.clear();
    if (!m_syncer.joinable())
        m_syncer = std::thread([this] { syncLoop(); });
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_syncError)
            throwSyncError();
        m_toSync = m_written;
        wake = m_syncerIdle;
    }
    // Only a syncer waiting for work is woken: one pausing looks again when its pause ends.
    if (wake)
        m_work.notify_all();
}
