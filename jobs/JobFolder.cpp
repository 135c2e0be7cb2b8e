/*
 * Keeps a run's state on disk as a checksummed snapshot plus a journal of later changes, and
 * rebuilds it when the run starts again. The constructor takes the lock and reads the header to
 * tell a fresh, resumable or finished folder; begin() then writes the first pair or reads the
 * current one back into the boxes, and only after that attaches the journal. Box changes gather in
 * m_journal until checkpoint() writes them out or has compact() fold everything into a new pair.
 */
#include "JobFolder.h"

#include "EngineError.h"
#include "TextFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFormat = 1;
constexpr quint32 kSnapshotMagic = 0x474C4A53;  // "GLJS"
const char kHeaderName[] = "job";

// A rename is durable once the folder itself is synced.
void syncFolder(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Decides what may be deleted: restart and discard() remove what passes here, apart from the lock,
// and the constructor refuses a folder holding anything else, such as notes.txt.
bool isOwnFile(const QString &name)
{
    return name == QLatin1String(kHeaderName) || name == QLatin1String("lock")
           || name.startsWith(QLatin1String("snapshot-")) || name.startsWith(QLatin1String("journal-"));
}

struct Header {
    int format = 0;
    QByteArray scriptHash;
    quint64 generation = 0;
    bool finished = false;
};

// The header is text, so a user can see what a folder is: "key value" lines.
bool parseHeader(const QByteArray &bytes, Header *h)
{
    // Each key must turn up with a usable value, so a header cut short is refused rather than read
    // with defaults; unknown keys and lines without a space are passed over.
    bool haveFormat = false, haveHash = false, haveGeneration = false, haveState = false;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        const QByteArray key = line.left(space), value = line.mid(space + 1).trimmed();
        bool ok = true;
        if (key == "format")
            h->format = value.toInt(&ok), haveFormat = ok;
        else if (key == "script-sha256")
            h->scriptHash = QByteArray::fromHex(value), haveHash = h->scriptHash.size() == 32;
        else if (key == "generation")
            h->generation = value.toULongLong(&ok), haveGeneration = ok;
        else if (key == "state")
            h->finished = value == "finished", haveState = value == "finished" || value == "running";
    }
    return haveFormat && haveHash && haveGeneration && haveState;
}

} // namespace

qint64 JobFolder::compactionThreshold()
{
    bool ok = false;
    const qint64 bytes = qEnvironmentVariable("GLEANOR_JOB_COMPACT_BYTES").toLongLong(&ok);
    return ok && bytes > 0 ? bytes : qint64(64) * 1024 * 1024;
}

QString JobFolder::file(const QString &name) const
{
    return QDir(m_dir).filePath(name);
}

void JobFolder::refuse(const QString &what) const
{
    throw EngineError(QStringLiteral("The job folder \"%1\" %2").arg(QDir::toNativeSeparators(m_dir), what));
}

JobFolder::JobFolder(const QString &dir, const QByteArray &scriptBytes, bool restart, Script script)
    : m_dir(QDir(dir).absolutePath()),
      m_scriptHash(QCryptographicHash::hash(scriptBytes, QCryptographicHash::Sha256))
{
    if (!QDir().mkpath(m_dir))
        refuse(QStringLiteral("cannot be made"));
    m_lock = std::make_unique<QLockFile>(file(QStringLiteral("lock")));
    m_lock->setStaleLockTime(0);  // only a live process holds it
    if (!m_lock->tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        m_lock->getLockInfo(&pid, &host, &app);
        refuse(QStringLiteral("is in use by another run (process %1)").arg(pid));
    }

    const QStringList entries = QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const bool hasHeader = entries.contains(QLatin1String(kHeaderName));
    // Checked before any removal below, so a mistyped path to a folder with other content is
    // refused with its files left alone.
    for (const QString &name : entries)
        if (!isOwnFile(name))
            refuse(QStringLiteral("is not a job folder: it holds \"%1\" (give an empty or new folder)").arg(name));
    if (!hasHeader) {
        // The header is written last when a job begins: without it the run never began.
        for (const QString &name : entries)
            if (name != QLatin1String("lock"))
                QFile::remove(file(name));
        m_state = State::Fresh;
        return;
    }
    QFile headerFile(file(QLatin1String(kHeaderName)));
    Header h;
    if (!headerFile.open(QIODevice::ReadOnly) || !parseHeader(headerFile.read(4096), &h))
        refuse(QStringLiteral("is damaged: its file \"job\" is unreadable"));
    // Comes before the format and script checks, so a restart also works on a folder they would
    // refuse; the header must still be readable.
    if (restart) {
        for (const QString &name : entries)
            if (name != QLatin1String("lock"))
                QFile::remove(file(name));
        syncFolder(m_dir);
        m_state = State::Fresh;
        return;
    }
    if (h.format != kFormat)
        refuse(QStringLiteral("was written by another version of Gleanor (job format %1, this one reads %2); "
                              "--restart begins it afresh")
                   .arg(h.format)
                   .arg(kFormat));
    // Adopting the stored hash keeps the folder tied to its own script, because writeHeader()
    // writes m_scriptHash back at every header change.
    if (script == Script::Any || h.finished)  // a finished job's script may have been saved since
        m_scriptHash = h.scriptHash;
    else if (h.scriptHash != m_scriptHash)
        refuse(QStringLiteral("belongs to another script, or to another version of this one; "
                              "--restart begins it afresh with this script"));
    m_generation = h.generation;
    m_state = h.finished ? State::Finished : State::Resumable;
}

JobFolder::~JobFolder()
{
    if (m_jobBoxes)
        m_jobBoxes->attach(nullptr);
}

// Replacing this file is what puts a generation in force, so the snapshot and journal it names
// have to exist by then.
void JobFolder::writeHeader(quint64 generation, bool finished)
{
    const QByteArray text = "format " + QByteArray::number(kFormat) + "\nscript-sha256 " + m_scriptHash.toHex()
                            + "\ngeneration " + QByteArray::number(generation) + "\nstate "
                            + (finished ? "finished" : "running") + "\n";
    TextFile::writeAtomically(file(QLatin1String(kHeaderName)), text);
    syncFolder(m_dir);
}

QByteArray JobFolder::begin(JobBoxes &boxes, const std::function<void(const QByteArray &)> &extra)
{
    m_boxes = boxes.kept();
    boxes.attach(nullptr);  // restoring the boxes is no change of the run
    if (m_state == State::Fresh) {
        m_generation = 0;
        // The starting boxes go into snapshot 0 with an empty position, so a run ended before its
        // first checkpoint starts from the top with the same boxes.
        writeSnapshot(0, {});
        m_journal.create(file(QStringLiteral("journal-0")), 0);
        writeHeader(0, false);
        m_jobBoxes = &boxes;
        boxes.attach(&m_journal);
        return {};
    }
    if (m_state == State::Finished)
        refuse(QStringLiteral("holds a finished run"));

    // The snapshot comes first because the journaled changes build on its contents. Its position
    // holds until a checkpoint record replaces it: with A in the snapshot and checkpoints B and C
    // in the journal, C is returned.
    QByteArray position = readSnapshot(m_generation, extra);
    m_journal.resume(file(QStringLiteral("journal-%1").arg(m_generation)), m_generation,
                     [&](JobJournal::RecordType type, const QByteArray &payload) {
                         switch (type) {
                         case JobJournal::BoxOperation: {
                             const quint8 id = JournaledBox::boxOf(payload);
                             if (id >= m_boxes.size())
                                 refuse(QStringLiteral("is damaged: its journal names box %1").arg(id));
                             JournaledBox::replay(payload, *m_boxes[id]);
                             break;
                         }
                         case JobJournal::Checkpoint:
                             // The payload points into the journal's read buffer, which is gone
                             // after resume(), so the bytes are copied out; the extra records
                             // below need the same.
                             position = QByteArray(payload.constData(), payload.size());
                             break;
                         case JobJournal::Extra:
                             m_extras.append(QByteArray(payload.constData(), payload.size()));
                             if (extra)
                                 extra(m_extras.last());
                             break;
                         }
                     });
    m_jobBoxes = &boxes;
    boxes.attach(&m_journal);
    return position;
}

void JobFolder::discard()
{
    // Detached before the journal closes, so later box changes are not gathered for a file that is
    // gone. Clearing m_jobBoxes keeps the destructor from detaching a journal the boxes have been
    // given since.
    if (m_jobBoxes)
        m_jobBoxes->attach(nullptr);
    m_jobBoxes = nullptr;
    m_journal.close();
    for (const QString &name : QDir(m_dir).entryList(QDir::Files | QDir::Hidden))
        if (isOwnFile(name) && name != QLatin1String("lock"))
            QFile::remove(file(name));
    syncFolder(m_dir);
}

void JobFolder::addExtra(const QByteArray &record)
{
    // Kept in memory too, since compact() drops the old journal and the next snapshot has to carry
    // each record again.
    m_extras.append(record);
    m_journal.append(JobJournal::Extra, record);
}

void JobFolder::addDurableExtra(const QByteArray &record)
{
    addExtra(record);
    m_journal.sync();
    m_journal.waitUntilDurable();
}

void JobFolder::checkpoint(const QByteArray &position)
{
    // The position record closes the group of changes before it; resume() hands on only groups
    // closed this way.
    m_journal.append(JobJournal::Checkpoint, position);
    // Both limits must be passed, which keeps a large snapshot from being rewritten too often:
    // with the default limit, a 10 MiB snapshot waits for 64 MiB of journal, a 50 MiB one for 100
    // MiB.
    if (m_journal.size() > compactionThreshold() && m_journal.size() > 2 * m_snapshotBytes)
        compact(position);
    else
        m_journal.sync();
}

void JobFolder::compact(const QByteArray &position)
{
    // The old pair stays in force until the header names the new one.
    const quint64 next = m_generation + 1;
    writeSnapshot(next, position);
    // A separate object writes the new file, so m_journal stays on the old one if anything fails
    // before the header changes. Its close() waits until the file is on the disk.
    JobJournal fresh;
    fresh.create(file(QStringLiteral("journal-%1").arg(next)), next);
    fresh.close();
    writeHeader(next, false);
    // Drops what was appended but not yet written, including this checkpoint's record; the new
    // snapshot already holds those boxes and the position.
    m_journal.close();
    QFile::remove(file(QStringLiteral("snapshot-%1").arg(m_generation)));
    QFile::remove(file(QStringLiteral("journal-%1").arg(m_generation)));
    m_generation = next;
    // Reopens the same object, whose address the boxes hold; the new journal has only its header,
    // so there is nothing to replay.
    m_journal.resume(file(QStringLiteral("journal-%1").arg(next)), next, [](JobJournal::RecordType, const QByteArray &) {});
}

void JobFolder::finish()
{
    m_journal.sync();
    m_journal.waitUntilDurable();
    writeHeader(m_generation, true);
}

void JobFolder::writeSnapshot(quint64 generation, const QByteArray &position)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // These four fields take 20 bytes (4, 4, 8 and 4). readSnapshot() takes everything back in
        // the same order, so a change here needs one there and a new kFormat.
        out << kSnapshotMagic << qint32(kFormat) << quint64(generation) << quint32(m_boxes.size());
        for (Box *box : m_boxes) {
            const int n = box->count();
            out << quint32(n);
            for (int i = 0; i < n; ++i)
                out << box->line(i).toUtf8();
        }
        out << position << quint32(m_extras.size());
        for (const QByteArray &e : m_extras)
            out << e;
    }
    const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    TextFile::writeAtomically(file(QStringLiteral("snapshot-%1").arg(generation)), bytes + sum);
    syncFolder(m_dir);
    m_snapshotBytes = bytes.size();
}

QByteArray JobFolder::readSnapshot(quint64 generation, const std::function<void(const QByteArray &)> &extra)
{
    const QString path = file(QStringLiteral("snapshot-%1").arg(generation));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("is damaged: cannot read \"%1\" (%2)").arg(QFileInfo(path).fileName(), f.errorString()));
    const QByteArray all = f.readAll();
    // The last 32 bytes are the SHA-256 of the rest: a 500-byte file has a body of 468. A file of
    // 32 bytes or fewer has no body and is refused, and no box is set before the sum agrees.
    const qsizetype body = all.size() - 32;
    if (body <= 0 || QCryptographicHash::hash(QByteArrayView(all).first(body), QCryptographicHash::Sha256) != all.mid(body))
        refuse(QStringLiteral("is damaged: \"%1\" fails its checksum").arg(QFileInfo(path).fileName()));
    m_snapshotBytes = body;

    QDataStream in(all.left(body));
    quint32 magic = 0, boxCount = 0;
    qint32 format = 0;
    quint64 storedGeneration = 0;
    in >> magic >> format >> storedGeneration >> boxCount;
    if (magic != kSnapshotMagic || format != kFormat || storedGeneration != generation || boxCount != m_boxes.size())
        refuse(QStringLiteral("is damaged: \"%1\" is no snapshot of this job").arg(QFileInfo(path).fileName()));
    for (Box *box : m_boxes) {
        quint32 n = 0;
        in >> n;
        QStringList lines;
        for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            QByteArray utf8;
            in >> utf8;
            lines.append(QString::fromUtf8(utf8));
        }
        box->setLines(lines);
    }
    QByteArray position;
    quint32 extras = 0;
    in >> position >> extras;
    for (quint32 i = 0; i < extras && in.status() == QDataStream::Ok; ++i) {
        QByteArray e;
        in >> e;
        m_extras.append(e);
        if (extra)
            extra(e);
    }
    // Bytes left over are refused as well as missing ones, since either means the layout was
    // misread.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        refuse(QStringLiteral("is damaged: \"%1\" is unreadable").arg(QFileInfo(path).fileName()));
    return position;
}
