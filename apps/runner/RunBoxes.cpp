#include "RunBoxes.h"

#include "EngineError.h"
#include "RunOptions.h"
#include "TextFile.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

namespace {

// UTF-8, LF, one box line per line, handed to write a piece at a time, so that the boxes of a
// crawl of a million pages are never held a second time in memory to be written (as one text
// each, they took a fifth of the run's memory at every checkpoint). False when write failed.
template <typename Write>
bool writeBoxLines(const Box &box, Write write)
{
    constexpr qsizetype kPiece = 1 << 16;
    QByteArray piece;
    for (int i = 0, n = box.count(); i < n; ++i) {
        piece += box.line(i).toUtf8();
        piece += '\n';
        if (piece.size() >= kPiece) {
            if (!write(piece))
                return false;
            piece.resize(0);
        }
    }
    return piece.isEmpty() || write(piece);
}

void writeBoxFile(const QString &path, const Box &box)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
                         && writeBoxLines(box, [&](const QByteArray &piece) { return file.write(piece) == piece.size(); })
                         && file.commit();
    if (!written)
        throw EngineError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace

// UTF-8, LF, one box line per line.
QByteArray boxFileBytes(const Box &box)
{
    QByteArray bytes;
    writeBoxLines(box, [&](const QByteArray &piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

QByteArray scriptFileBytes(const Box &box)
{
    return TextFile::encodeScript(box.lines());
}

RunBoxes::RunBoxes(qsizetype capacity)
    : follow(capacity), result(capacity), exclude(capacity), only(capacity), history(capacity),
      sourceView(capacity)
{
    // The hidden buffers' placeholders; every user empties a buffer before reading it.
    visited.append(QStringLiteral("BufferFurDoppelteLinks"));
    deepLinks.append(QStringLiteral("DeepLinksMerker"));
    search.append(QStringLiteral("Sucher"));
    sourceView.append(QStringLiteral("HTML-Show"));
}

EngineBoxes RunBoxes::engineBoxes()
{
    return EngineBoxes{script, follow, result, exclude, only, history, visited, deepLinks, search, sourceView};
}

void RunBoxes::load(const RunOptions &options)
{
    script.setLines(TextFile::readLines(options.script));
    const std::pair<const QString *, Box *> files[] = {
        {&options.followFile, &follow},
        {&options.resultFile, &result},
        {&options.excludeFile, &exclude},
        {&options.onlyFile, &only},
    };
    for (const auto &[file, box] : files)
        if (!file->isEmpty())
            box->loadFromFile(*file);
}

void RunBoxes::write(const RunOptions &options) const
{
    if (!options.outDir.isEmpty()) {
        writeFolder(options.outDir);
    } else {
        const QByteArray bytes = boxFileBytes(result);
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
            || std::fflush(stdout) != 0)
            throw EngineError(QStringLiteral("Cannot write the result box to standard output"));
    }
    if (options.saveScript)
        TextFile::writeAtomically(options.script, scriptFileBytes(script));
}

void RunBoxes::writeFolder(const QString &path) const
{
    QDir dir(path);
    if (!dir.mkpath(QStringLiteral(".")))
        throw EngineError(QStringLiteral("Cannot create the folder \"%1\"").arg(path));
    const std::pair<const char *, const Box *> files[] = {
        {"script.scrx", &script}, {"follow.txt", &follow}, {"result.txt", &result},
        {"exclude.txt", &exclude}, {"only.txt", &only}, {"history.txt", &history},
        {"visited.txt", &visited},
    };
    for (const auto &[name, box] : files)
        writeBoxFile(dir.filePath(QLatin1String(name)), *box);
}
