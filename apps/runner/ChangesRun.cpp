#include "ChangesRun.h"

#include "ChangeComparison.h"
#include "ChangeReportFiles.h"
#include "Engine.h"
#include "EngineError.h"
#include "RunBoxes.h"
#include "RunOptions.h"
#include "StartPages.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

namespace {

void printLine(const QString &text)
{
    std::fprintf(stderr, "changes: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

ChangesRun::ChangesRun(const RunOptions &options)
    : m_options(options), m_lock(options.changesStore + QStringLiteral(".lock"))
{
    const QString &path = options.changesStore;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        throw EngineError(QStringLiteral("The folder of the change store \"%1\" does not exist").arg(path));
    // A run may last for hours: only a lock whose process has ended is taken over.
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        qint64 pid = 0;
        QString host, application;
        m_lock.getLockInfo(&pid, &host, &application);
        throw EngineError(m_lock.error() == QLockFile::LockFailedError
                              ? QStringLiteral("The change store \"%1\" is in use by another run (process %2)")
                                    .arg(path)
                                    .arg(pid)
                              : QStringLiteral("Cannot lock the change store \"%1\" (is its folder writable?)").arg(path));
    }
    m_state = ChangeStore::load(path);
}

ChangesRun::~ChangesRun() = default;

void ChangesRun::begin(Engine &engine, RunBoxes &boxes)
{
    ChangeRecorder::Settings settings;
    settings.ignorePatterns = m_options.changesIgnore;
    settings.keepTexts = m_options.changesDiff;
    m_recorder = std::make_unique<ChangeRecorder>(engine, settings);
    m_recorder->begin(StartPages::key(boxes.script.lines(), boxes.follow.lines()));
}

bool ChangesRun::finish(bool complete)
{
    const RunRecord record = m_recorder->end();
    if (!complete) {
        printLine(QStringLiteral("the run did not complete, so it counts as no run: the store is left as it was"));
        return false;
    }
    ChangeComparison::Settings settings;
    settings.now = QDateTime::currentSecsSinceEpoch();
    settings.checksum = &m_recorder->checksum();
    settings.keepTexts = m_recorder->keepsTexts();
    const ChangeReport report = ChangeComparison::apply(m_state, record, settings);

    // The report first: a store saved without its report would hide these changes next time.
    if (!m_options.outDir.isEmpty())
        ChangeReportFiles::write(m_options.outDir, report, m_options.changesDiff);
    ChangeStore::save(m_options.changesStore, m_state);
    printLine(report.summary());
    if (m_options.outDir.isEmpty())
        for (const ChangeEntry &e : report.entries)
            printLine(QStringLiteral("%1 %2%3").arg(ChangeReport::kindName(e.kind), e.address,
                                                    e.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detail)));
    return report.anyChange();
}
