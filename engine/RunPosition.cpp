#include "RunPosition.h"

#include "EngineError.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x474C5250;  // "GLRP"
constexpr quint16 kVersion = 1;
constexpr int kMostFrames = 1 << 16;

} // namespace

QByteArray RunPosition::encode(const std::deque<RunFrame> &frames, quint64 bufferResets)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << bufferResets << quint32(frames.size());
    for (const RunFrame &f : frames) {
        out << quint8(f.kind) << qint32(f.line) << qint32(f.keyword);
        if (f.kind != RunFrame::Block)
            continue;
        const BlockWalk &w = f.walk;
        // The entry in hand is stored as the buffer index it points at; see decode.
        const qint32 current = w.inPass && w.entry < w.entries.size() ? w.entries[w.entry] : -1;
        out << qint32(w.depth) << qint32(w.endLine) << qint32(w.followCount) << qint32(w.followIndex)
            << w.inPasses << qint64(w.pass) << w.inPass << qint32(w.passCount) << current << w.walked
            << qint32(w.finishFrom) << qint32(w.known) << quint64(w.resets);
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
        if (kind != RunFrame::Line && kind != RunFrame::Block)
            throw EngineError(QStringLiteral("the run's position is unreadable"));
        f.kind = RunFrame::Kind(kind);
        f.line = line;
        f.keyword = keyword;
        if (f.kind == RunFrame::Block) {
            BlockWalk &w = f.walk;
            qint32 depth, endLine, followCount, followIndex, passCount, current, finishFrom, known;
            qint64 pass;
            quint64 resets;
            in >> depth >> endLine >> followCount >> followIndex >> w.inPasses >> pass >> w.inPass >> passCount
                >> current >> w.walked >> finishFrom >> known >> resets;
            w.depth = depth;
            w.endLine = endLine;
            w.followCount = followCount;
            w.followIndex = followIndex;
            w.pass = pass;
            w.passCount = passCount;
            w.finishFrom = finishFrom;
            w.known = known;
            w.resets = resets;
            // Until the engine rebuilds the entries from the boxes, the one in hand stands alone.
            if (current >= 0)
                w.entries = {current};
        }
        position.frames.push_back(std::move(f));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw EngineError(QStringLiteral("the run's position is unreadable"));
    return position;
}
