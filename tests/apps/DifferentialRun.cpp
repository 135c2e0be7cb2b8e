/*
 * Compares two runs of the same script by what they leave on disk. The script goes into a
 * temporary folder, each run writes its boxes to a subfolder of its own, and those files are read
 * back into memory and compared box by box. A failed run is kept as text, not asserted on the
 * spot, so the box differences are reported along with it.
 */
#include "DifferentialRun.h"

#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kComparedBoxes = {QStringLiteral("follow"), QStringLiteral("result"), QStringLiteral("visited"),
                                    QStringLiteral("history")};

struct Boxes {
    QMap<QString, QStringList> lines;
    QString errors;
    QString warnings;  // what the run said on stderr (pages it could not read), shown on a difference
};

// Boxes are read even after a failed run, so whatever it managed to write still shows in the
// comparison.
Boxes runWith(const QStringList &options, const QString &script, const QString &outDir)
{
    Boxes boxes;
    const RunOutcome o = runGleanor(QStringList{"--quiet"} + options + QStringList{"--out", outDir, script});
    boxes.warnings = o.err;
    // The exit code is looked at last, since it means something only for a run that ended by
    // itself.
    if (!o.finished)
        boxes.errors = QStringLiteral("did not finish");
    else if (o.crashed)
        boxes.errors = QStringLiteral("crashed; stderr: ") + o.err;
    else if (o.exitCode != 0)
        boxes.errors = QStringLiteral("exit code %1; stderr: ").arg(o.exitCode) + o.err;
    for (const QString &name : kComparedBoxes) {
        QFile file(QDir(outDir).filePath(name + QStringLiteral(".txt")));
        // The marker line keeps a file that cannot be opened apart from a box written empty.
        boxes.lines[name] = file.open(QIODevice::ReadOnly) ? TextFile::splitLines(QString::fromUtf8(file.readAll()))
                                                          : QStringList{QStringLiteral("<missing>")};
    }
    return boxes;
}

} // namespace

void expectSameBoxes(const QStringList &scriptLines, const QStringList &optionsA, const QStringList &optionsB,
                     const QStringList &extra, QStringList *stderrs)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QFile script(work.filePath("job.scrx"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(TextFile::encodeScript(scriptLines));
    // Closing flushes the buffered text, which the child process must find complete.
    script.close();

    const Boxes a = runWith(optionsA + extra, script.fileName(), work.filePath("a"));
    const Boxes b = runWith(optionsB + extra, script.fileName(), work.filePath("b"));
    if (stderrs)
        *stderrs = QStringList{a.warnings, b.warnings};
    EXPECT_EQ(a.errors, QString()) << optionsA.join(' ').toStdString();
    EXPECT_EQ(b.errors, QString()) << optionsB.join(' ').toStdString();
    // Guards against two runs that agree only because neither visited a page.
    EXPECT_FALSE(a.lines[QStringLiteral("visited")].isEmpty());
    for (const QString &name : kComparedBoxes)
        EXPECT_EQ(b.lines[name], a.lines[name])
            << name.toStdString() << " box, " << optionsA.join(' ').toStdString() << " against "
            << optionsB.join(' ').toStdString() << "\nstderr of the first:\n" << a.warnings.toStdString()
            << "stderr of the second:\n" << b.warnings.toStdString();
}
