#pragma once

#include "Box.h"
#include "Engine.h"
#include "InternedBox.h"

#include <QByteArray>
#include <QString>

struct RunOptions;

// The ten boxes of a headless run, all in memory; the visited buffer keeps an index, since it
// is asked about every URL.
struct RunBoxes {
    MemoryBox script, follow, result, exclude, only, history;
    IndexedBox visited{0};
    InternedBox deepLinks;
    MemoryBox search{0}, sourceView;

    // capacity: the most characters each box holds but the script box and the hidden buffers.
    explicit RunBoxes(qsizetype capacity = MemoryBox::kDefaultCapacity);
    EngineBoxes engineBoxes();

    // The script and the boxes named on the command line; throws EngineError naming the file.
    void load(const RunOptions &options);
    // --out DIR, or the result box on stdout; then --save-script. Throws EngineError.
    void write(const RunOptions &options) const;
    // Every box into the --out folder, each file replaced whole. Throws EngineError.
    void writeFolder(const QString &dir) const;
};

// One box line per line, each ended by LF, UTF-8 without a byte-order mark.
QByteArray boxFileBytes(const Box &box);
// The format the window saves scripts in: UTF-8 with a byte-order mark, lines ended by CR LF.
QByteArray scriptFileBytes(const Box &box);
