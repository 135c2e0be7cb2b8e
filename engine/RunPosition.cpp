/*
 * Turns a run's place into a byte string and back. encode writes a header (magic, version, buffer
 * reset count, frame count) and then the frames from first to last, with a block's walk after its
 * frame's common fields. decode reads the same fields in the same order and widths, so a change to
 * one side needs the same change to the other. Bytes that do not fit end in an EngineError, never
 * in a partly filled position.
 */
#include "RunPosition.h"

#include "EngineError.h"
#include "StreamBytes.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x474C5250;  // "GLRP"
// Raise this whenever the fields, their widths or their order change: decode accepts this one
// number and refuses the rest.
constexpr quint16 kVersion = 1;
constexpr int kMostFrames = 1 << 16;

} // namespace

QByteArray RunPosition::encode(const std::deque<RunFrame> &frames, quint64 bufferResets)
{
    using StreamBytes::appendNumber;
    QByteArray bytes;
    // The header takes 18 bytes (4 + 2 + 8 + 4), each frame 9 (1 + 4 + 4), and the last term
    // leaves room for one block's walk. This is a hint for the allocation, and more blocks make
    // the array grow.
    bytes.reserve(18 + 9 * qsizetype(frames.size()) + 52);
    appendNumber(bytes, kMagic);
    appendNumber(bytes, kVersion);
    appendNumber(bytes, bufferResets);
    appendNumber(bytes, quint32(frames.size()));
    for (const RunFrame &f : frames) {
        appendNumber(bytes, quint8(f.kind));
        appendNumber(bytes, qint32(f.line));
        appendNumber(bytes, qint32(f.keyword));
        // A line frame ends here after 9 bytes; decode branches on the same kind, which keeps both
        // sides in step.
        if (f.kind != RunFrame::Block)
            continue;
        const BlockWalk &w = f.walk;
        const WalkPlace &at = w.place;
        const PendingLinks &pending = w.pending;
        // The entry in hand is stored as the buffer index it points at; see decode.
        const qint32 current = at.inPass && at.entry < pending.entries.size() ? pending.entries[at.entry] : -1;
        for (const qint32 n : {qint32(w.depth), qint32(w.endLine), qint32(w.followCount), qint32(at.followIndex)})
            appendNumber(bytes, n);
        appendNumber(bytes, at.inPasses);
        appendNumber(bytes, qint64(at.pass));
        appendNumber(bytes, at.inPass);
        appendNumber(bytes, qint32(at.passCount));
        // -1 means no entry is in hand, and decode then adds none.
        appendNumber(bytes, current);
        appendNumber(bytes, at.walked);
        appendNumber(bytes, qint32(at.finishFrom));
        appendNumber(bytes, qint32(pending.known));
        appendNumber(bytes, quint64(pending.resets));
    }
    return bytes;
}

RunPosition RunPosition::decode(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    RunPosition position;
    in >> magic >> version >> position.bufferResets >> count;
    // The magic is tested before the version, so foreign bytes count as unreadable and not as
    // another format.
    if (in.status() != QDataStream::Ok || magic != kMagic)
        throw EngineError(QStringLiteral("the run's position is unreadable"));
    if (version != kVersion)
        throw EngineError(QStringLiteral("the run's position has format %1, this program reads %2").arg(version).arg(kVersion));
    if (count > quint32(kMostFrames))
        throw EngineError(QStringLiteral("the run's position is unreadable"));
    for (quint32 i = 0; i < count; ++i) {
        RunFrame f;
        quint8 kind = 0;
        qint32 line = 0, keyword = 0;
        in >> kind >> line >> keyword;
        // An exhausted stream yields 0, which is neither kind, so a count larger than the data
        // stops at the first absent frame.
        if (kind != RunFrame::Line && kind != RunFrame::Block)
            throw EngineError(QStringLiteral("the run's position is unreadable"));
        f.kind = RunFrame::Kind(kind);
        f.line = line;
        f.keyword = keyword;
        if (f.kind == RunFrame::Block) {
            BlockWalk &w = f.walk;
            WalkPlace &at = w.place;
            qint32 depth, endLine, followCount, followIndex, passCount, current, finishFrom, known;
            qint64 pass;
            quint64 resets;
            in >> depth >> endLine >> followCount >> followIndex >> at.inPasses >> pass >> at.inPass >> passCount
                >> current >> at.walked >> finishFrom >> known >> resets;
            w.depth = depth;
            w.endLine = endLine;
            w.followCount = followCount;
            at.followIndex = followIndex;
            at.pass = pass;
            at.passCount = passCount;
            at.finishFrom = finishFrom;
            w.pending.known = known;
            w.pending.resets = resets;
            // Until the engine rebuilds the entries from the boxes, the one in hand stands alone.
            if (current >= 0)
                w.pending.entries = {current};
        }
        position.frames.push_back(std::move(f));
    }
    // Catches a cut inside the last frame's fields, and bytes left over after the counted frames.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw EngineError(QStringLiteral("the run's position is unreadable"));
    return position;
}
