/*
 * Writes a ChangeState to one binary file and reads it back. The file holds a magic string, a
 * version, a compressed index of all fields but the texts, then the number of texts, the texts and
 * an end mark. The texts carry no address: a flag in the index says which pages have one, and they
 * follow in the map's key order. indexBytes(), save() and load() therefore have to agree on the
 * layout, as do writeReport() and readReport().
 */
#include "ChangeStore.h"

#include "EngineError.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace ChangeStore {

namespace {

const QByteArray kMagic = QByteArrayLiteral("GLEANOR-CHANGES\n");
// 2: the report names the pages the run could not read. A store of version 1 is read as one
// whose report names none.
constexpr quint32 kVersion = 2;
constexpr quint32 kEnd = 0x454e4421;  // "END!": a file cut short lacks it

// The stream stores no field names, so the order and width of the values are the format. The casts
// fix the widths on every platform. Kinds are stored as numbers (New 0, Changed 1, Gone 2), so
// reordering the enum would change what stored reports mean.
void writeReport(QDataStream &out, const ChangeReport &r)
{
    out << r.firstRun << r.previousRun << r.thisRun << qint32(r.pagesRead) << qint32(r.pagesUnreadable)
        << r.startPagesDiffer << r.ignoreChanged << quint32(r.entries.size());
    for (const ChangeEntry &e : r.entries)
        out << quint8(e.kind) << e.address.toUtf8() << e.when << e.detail.toUtf8() << qCompress(e.diff.toUtf8());
    out << quint32(r.unreadable.size());
    for (const ChangeReport::Unread &u : r.unreadable)
        out << u.address.toUtf8() << u.reason.toUtf8();
}

ChangeReport readReport(QDataStream &in, quint32 version)
{
    ChangeReport r;
    qint32 read = 0, unreadable = 0;
    quint32 entries = 0;
    in >> r.firstRun >> r.previousRun >> r.thisRun >> read >> unreadable >> r.startPagesDiffer >> r.ignoreChanged
        >> entries;
    r.pagesRead = read;
    r.pagesUnreadable = unreadable;
    // The status test ends the loop as soon as the data runs out, so a damaged count cannot keep
    // it going.
    for (quint32 i = 0; i < entries && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0;
        QByteArray address, detail, diff;
        ChangeEntry e;
        in >> kind >> address >> e.when >> detail >> diff;
        // Checked before the cast, so that no value outside the enum gets into a report. A 3 marks
        // the stream as corrupt, which load() reports as damage.
        if (kind > quint8(ChangeEntry::Kind::Gone)) {
            in.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        e.kind = ChangeEntry::Kind(kind);
        e.address = QString::fromUtf8(address);
        e.detail = QString::fromUtf8(detail);
        e.diff = QString::fromUtf8(qUncompress(diff));
        r.entries.append(e);
    }
    // Stays 0 for a version 1 store, so the loop below does not run.
    quint32 unread = 0;
    if (version >= 2)
        in >> unread;
    for (quint32 i = 0; i < unread && in.status() == QDataStream::Ok; ++i) {
        QByteArray address, reason;
        in >> address >> reason;
        r.unreadable.append({QString::fromUtf8(address), QString::fromUtf8(reason)});
    }
    return r;
}

QByteArray indexBytes(const ChangeState &state)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins the encoding whatever Qt the program is built with; load() sets the same version on
    // both of its streams.
    out.setVersion(QDataStream::Qt_6_0);
    out << state.runs << state.lastRun << state.startKey << state.ignorePatterns << quint32(state.pages.size());
    for (auto it = state.pages.cbegin(); it != state.pages.cend(); ++it) {
        const StoredPage &p = it.value();
        // Only a flag stands for the text here; save() writes the texts themselves after the
        // index.
        out << it.key().toUtf8() << p.checksum << p.firstSeen << p.lastChanged << p.lastRead << p.readInRun
            << !p.text.isEmpty();
    }
    writeReport(out, state.lastReport);
    // Level 1: addresses compress well even so, and a large site's store is written every run.
    return qCompress(bytes, 1);
}

[[noreturn]] void damaged(const QString &path, const QString &why)
{
    throw EngineError(QStringLiteral("The change store \"%1\" cannot be used: %2").arg(path, why));
}

} // namespace

ChangeState load(const QString &path, Texts texts)
{
    QFile file(path);
    if (!file.exists())
        return ChangeState();
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Cannot read the change store \"%1\". %2").arg(path, file.errorString()));
    // Read from the file directly, which leaves the position just behind the magic, where the
    // stream then takes over.
    if (file.read(kMagic.size()) != kMagic)
        damaged(path, QStringLiteral("it is no change store"));

    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version;
    // An older version passes and is handed on to readReport(). A version that could not be read
    // is not called newer; the check below reports it as damage.
    if (in.status() == QDataStream::Ok && version > kVersion)
        damaged(path, QStringLiteral("a newer version of the program wrote it"));
    QByteArray packed;
    in >> packed;
    // qUncompress returns an empty array for corrupt data. A real index is never empty, as it
    // holds at least the run fields and the page count.
    const QByteArray index = qUncompress(packed);
    if (in.status() != QDataStream::Ok || index.isEmpty())
        damaged(path, QStringLiteral("it is damaged"));

    ChangeState state;
    QDataStream fields(index);
    fields.setVersion(QDataStream::Qt_6_0);
    quint32 pages = 0;
    fields >> state.runs >> state.lastRun >> state.startKey >> state.ignorePatterns >> pages;
    // Keeps the keys in the order of the index, which is the order of the texts further on.
    QList<QString> withText;
    for (quint32 i = 0; i < pages && fields.status() == QDataStream::Ok; ++i) {
        QByteArray address;
        StoredPage p;
        bool hasText = false;
        fields >> address >> p.checksum >> p.firstSeen >> p.lastChanged >> p.lastRead >> p.readInRun >> hasText;
        const QString key = QString::fromUtf8(address);
        state.pages.insert(key, p);
        if (hasText)
            withText.append(key);
    }
    state.lastReport = readReport(fields, version);
    // One check is enough for all the reads above: a stream keeps its first error until it is
    // reset.
    if (fields.status() != QDataStream::Ok)
        damaged(path, QStringLiteral("it is damaged"));

    // Neither the texts nor the end mark are checked on this path. The state's texts are empty
    // even where the file has some, so saving this state would drop them.
    if (texts == Texts::Skip)
        return state;
    quint32 textCount = 0;
    in >> textCount;
    // The count has to match the flags: three flagged pages and a count of 2 mean damage.
    if (in.status() != QDataStream::Ok || textCount != quint32(withText.size()))
        damaged(path, QStringLiteral("it is damaged"));
    for (const QString &key : std::as_const(withText)) {
        in >> state.pages[key].text;
        if (in.status() != QDataStream::Ok)
            damaged(path, QStringLiteral("it is damaged"));
    }
    quint32 end = 0;
    in >> end;
    if (in.status() != QDataStream::Ok || end != kEnd)
        damaged(path, QStringLiteral("it is damaged"));
    return state;
}

void save(const QString &path, const ChangeState &state)
{
    // QSaveFile: a temporary file beside the store, flushed to disk and renamed over it on commit.
    QSaveFile file(path);
    auto fail = [&] {
        throw EngineError(QStringLiteral("Cannot write the change store \"%1\". %2").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    file.write(kMagic);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << kVersion << indexBytes(state);
    // Counted beforehand, because the number stands in front of the texts.
    quint32 texts = 0;
    for (const StoredPage &p : state.pages)
        texts += p.text.isEmpty() ? 0 : 1;
    out << texts;
    for (const StoredPage &p : state.pages)
        if (!p.text.isEmpty())
            out << p.text;
    out << kEnd;
    // The stream is tested first, so a file with a failed write is not committed. Without a commit
    // QSaveFile discards the temporary file and the previous store stays.
    if (out.status() != QDataStream::Ok || !file.commit())
        fail();
}

} // namespace ChangeStore
