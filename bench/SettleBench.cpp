// The change watch (gleanor-run --changes) on real documentation sites whose pages' scripts add to
// them after the load (bench/RealSites: Python's documentation, 530 pages, and a Doxygen site, 156),
// served from a copy on 127.0.0.1 in a network namespace of the benchmark's own: a first run,
// three runs of the unchanged site and one after SiteEdits' edits. For each, the changes every
// unchanged run reported (all of them false) and whether the edited run reported exactly the
// edits; with the Chromium engine at the default settle bound and at --settle 0, and with the HTTP
// engine; on a quiet machine and with both cores kept busy by processes of the benchmark's own;
// with Chromium, how many first reads waited for the page's scripts and how many until the bound.
// Usage: settle_bench [SITES] [BUSY]   (default "python,jsoncpp" and "0,2": busy cores)
// The tests (tests/apps/RealSiteChangesTest) check a part of each site the same way.

#include "BusyCores.h"
#include "CrawlRun.h"
#include "PrivateNetwork.h"
#include "RealSites.h"
#include "SiteEdits.h"
#include "SiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Watch {
    QString engine;
    QStringList options;
};

struct Outcome {
    int pages = 0;
    QList<int> falseChanges;  // each unchanged run's
    bool exact = false;       // the edited run reported exactly the edits
    QStringList extra, missed;
    int firstReads = 0, waited = 0, atBound = 0;  // Chromium's settle timings, all runs
    QList<double> seconds;
};

// One run with --changes over the copy; the rows its report lists.
QStringList runOnce(const QString &work, const QStringList &script, const Watch &watch, Outcome &outcome)
{
    const QString scriptFile = QDir(work).filePath(QStringLiteral("crawl.scrx"));
    QFile file(scriptFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(script.join(u'\n').toUtf8() + '\n');
    file.close();
    const QString out = QDir(work).filePath(QStringLiteral("out"));
    QProcessEnvironment env = runnerEnvironment();
    env.insert(QStringLiteral("GLEANOR_TIMING"), QStringLiteral("1"));
    const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN),
                                   QStringList{"--engine", watch.engine, "--quiet", "--page-timeout", "30", "--changes",
                                               QDir(work).filePath(QStringLiteral("site.store")), "--out", out}
                                       + watch.options + QStringList{scriptFile},
                                   env);
    outcome.seconds.append(m.seconds);
    static const QRegularExpression settle(QStringLiteral(R"(timing: settle: (\d+) first reads asked, (\d+) of them waited for the page's scripts, (\d+) until)"));
    const QRegularExpressionMatch s = settle.match(m.detail);
    if (s.hasMatch()) {
        outcome.firstReads += s.captured(1).toInt();
        outcome.waited += s.captured(2).toInt();
        outcome.atBound += s.captured(3).toInt();
    }
    static const QRegularExpression first(QStringLiteral(R"(first run: (\d+) pages)"));
    const QRegularExpressionMatch f = first.match(m.detail);
    if (f.hasMatch())
        outcome.pages = f.captured(1).toInt();
    return SiteEdits::reportedRows(QDir(out).filePath(QStringLiteral("changes.tsv")));
}

Outcome watchSite(const RealSite &real, const Watch &watch, const QString &work)
{
    Outcome outcome;
    QDir(work).removeRecursively();
    const QString copy = QDir(work).filePath(QStringLiteral("site"));
    if (!real.copyTo(copy))
        return outcome;
    SiteFolder site(copy);
    const QStringList script = SiteEdits::crawlScript(site.url(real.slice));
    runOnce(work, script, watch, outcome);
    for (int i = 0; i < 3; ++i)
        outcome.falseChanges.append(int(runOnce(work, script, watch, outcome).size()));
    const SiteEdits::Made made = SiteEdits::apply(copy + u'/' + real.slice, QStringLiteral("bench"));
    const QStringList got = runOnce(work, script, watch, outcome);
    const QStringList expected = SiteEdits::expectedRows(made, site.url(real.slice));
    outcome.exact = !expected.isEmpty() && got == expected;
    for (const QString &row : got)
        if (!expected.contains(row))
            outcome.extra.append(row);
    for (const QString &row : expected)
        if (!got.contains(row))
            outcome.missed.append(row);
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    QString why;
    const bool isolated = PrivateNetwork::enter(&why);
    QCoreApplication app(argc, argv);
    if (!isolated) {
        std::printf("settle benchmark skipped: %s\n", qPrintable(why));
        return 0;
    }
    const QStringList names = QString::fromLocal8Bit(argc > 1 ? argv[1] : "python,jsoncpp").split(u',');
    const QStringList busyCounts = QString::fromLocal8Bit(argc > 2 ? argv[2] : "0,2").split(u',');
    QTemporaryDir work;
    std::printf("%-16s %-5s %-9s %-10s %6s %-16s %-7s %9s %8s %7s %8s\n", "site", "busy", "engine", "settle", "pages",
                "false changes", "edits", "1st reads", "waited", "bound", "s/run");
    for (const QString &name : names) {
        const RealSite real = name == u"python" ? RealSites::python() : name == u"jsoncpp" ? RealSites::jsoncpp()
                                                                                          : RealSites::pythonTutorial();
        if (!real.installed()) {
            std::printf("%s is not installed (%s): skipped\n", qPrintable(real.root), qPrintable(real.package));
            continue;
        }
        for (const QString &busy : busyCounts) {
            BusyCores cores(busy.toInt());
            QList<Watch> watches = {{QStringLiteral("chromium"), {}}, {QStringLiteral("http"), {}}};
            if (busy.toInt() == 0)
                watches.insert(1, {QStringLiteral("chromium"), {"--settle", "0"}});
            for (const Watch &watch : watches) {
                const Outcome o = watchSite(real, watch, work.filePath(QStringLiteral("w")));
                QStringList counts;
                for (int n : o.falseChanges)
                    counts.append(QString::number(n));
                std::printf("%-16s %-5d %-9s %-10s %6d %-16s %-7s %9d %8d %7d %8.1f\n", qPrintable(real.name),
                            cores.running(), qPrintable(watch.engine),
                            watch.engine == u"http" ? "-" : watch.options.isEmpty() ? "default" : "0", o.pages,
                            qPrintable(counts.join(u'/')), o.exact ? "exact" : "WRONG", o.firstReads, o.waited, o.atBound,
                            median(o.seconds));
                for (const auto &[what, rows] : {std::pair{"reported, not made", &o.extra}, std::pair{"made, not reported", &o.missed}}) {
                    for (const QString &row : rows->mid(0, 3))
                        std::printf("    %s: %s\n", what, qPrintable(row));
                    if (rows->size() > 3)
                        std::printf("    %s: %lld more\n", what, rows->size() - 3);
                }
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
