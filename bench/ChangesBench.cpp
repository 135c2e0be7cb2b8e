// The site change watch (gleanor-run --changes), every figure measured in one run on one machine:
//  1. cost: the same crawl of an unchanged site with and without --changes, alternated, the
//     median and best wall and CPU time of each; with Chromium the document calls a page and the
//     time the run waited for them (each a round trip to the renderer); with the
//     HTTP engine also the instructions of one run of each under valgrind, which the machine's
//     other work does not change; and the store's bytes a page (with and without --changes-diff);
//  2. accuracy: after SiteEdits (5 pages' text edited, 2 pages added, 1 removed with its links,
//     10 pages changed only in script tokens, attribute order and white space), whether the
//     report lists exactly those changes, and whether an unchanged re-run lists nothing.
// On a generated site and on a copy of Debian's sphinx-doc documentation, with each engine.
// Usage: changes_bench [PAGES] [ROUNDS] [ENGINES]   (default 300 pages, 5 rounds, "http,chromium")

#include "CrawlRun.h"
#include "SiteEdits.h"
#include "SiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kSphinx = QStringLiteral("/usr/share/doc/sphinx-doc/html");

class Bench {
public:
    Bench(const QString &work, const QString &engine) : m_work(work), m_engine(engine) { QDir().mkpath(work); }

    // The site's crawl script, written for it.
    QString script(const SiteFolder &site) const
    {
        const QString path = QDir(m_work).filePath(QStringLiteral("crawl.scrx"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(SiteEdits::crawlScript(site.url(QString())).join(u'\n').toUtf8() + '\n');
        return path;
    }
    // One run of the site's crawl script; store empty: without --changes.
    Measured run(const SiteFolder &site, const QString &store, const QStringList &more = {}) const
    {
        const QString script = this->script(site);
        QStringList args = {"--engine", m_engine, "--quiet", "--out", out()};
        if (!store.isEmpty())
            args += QStringList{"--changes", store};
        QProcessEnvironment env = runnerEnvironment();
        env.insert(QStringLiteral("GLEANOR_TIMING"), QStringLiteral("1"));
        return timeProcess(QStringLiteral(GLEANOR_RUN), args + more + QStringList{script}, env);
    }
    // The instructions one run executes, counted by valgrind: unlike time, the same whatever else
    // the machine does. 0 without valgrind or when the run failed.
    double instructions(const SiteFolder &site, const QString &store) const
    {
        const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
        if (valgrind.isEmpty())
            return 0;
        const QString script = this->script(site);
        QStringList args = {"--tool=callgrind", "--callgrind-out-file=/dev/null", QStringLiteral(GLEANOR_RUN),
                            "--engine", m_engine, "--quiet", "--page-timeout", "0", "--out", out()};
        if (!store.isEmpty())
            args += QStringList{"--changes", store};
        const Measured m = timeProcess(valgrind, args + QStringList{script}, runnerEnvironment());
        static const QRegularExpression collected(QStringLiteral(R"(Collected : (\d+))"));
        const QRegularExpressionMatch match = collected.match(m.detail);
        return m.ok && match.hasMatch() ? match.captured(1).toDouble() : 0;
    }
    QString out() const { return QDir(m_work).filePath(QStringLiteral("out")); }
    QString store(const QString &name) const { return QDir(m_work).filePath(name); }
    QStringList reported() const { return SiteEdits::reportedRows(QDir(out()).filePath(QStringLiteral("changes.tsv"))); }

private:
    QString m_work, m_engine;
};

// The browser's document calls in a run and the milliseconds the run waited for them, from the
// run's timing lines; {0, 0} when it printed none.
std::pair<double, double> documentCalls(const Measured &m)
{
    static const QRegularExpression line(QStringLiteral(R"(timing: document calls (\d+), (\d+) ms)"));
    const QRegularExpressionMatch match = line.match(m.detail);
    return match.hasMatch() ? std::pair{match.captured(1).toDouble(), match.captured(2).toDouble()} : std::pair{0.0, 0.0};
}

// The pages a first run remembered, from its summary line.
int remembered(const Measured &m)
{
    const qsizetype at = m.detail.indexOf(QLatin1String("first run: "));
    return at < 0 ? 0 : m.detail.mid(at + 11).section(u' ', 0, 0).toInt();
}

void measure(const QString &name, const QString &folder, const QString &engine, int rounds, const QString &work)
{
    std::printf("\n%s, --engine %s\n", qPrintable(name), qPrintable(engine));
    std::fflush(stdout);
    Bench bench(work, engine);
    {
        SiteFolder site(folder);
        const QString store = bench.store(QStringLiteral("cost.store"));
        QFile::remove(store);
        const Measured first = bench.run(site, store);
        const int pages = remembered(first);
        if (!first.ok || pages == 0) {
            std::printf("  the first run failed: %s\n", qPrintable(first.detail));
            return;
        }
        const qint64 bytes = QFileInfo(store).size();
        const QString diffStore = bench.store(QStringLiteral("diff.store"));
        QFile::remove(diffStore);
        bench.run(site, diffStore, {"--changes-diff"});
        const qint64 diffBytes = QFileInfo(diffStore).size();

        QList<double> plainWall, plainCpu, watchedWall, watchedCpu, plainCalls, plainCallMs, watchedCalls, watchedCallMs;
        for (int round = 0; round < rounds; ++round) {
            // Alternated, and the order swapped every round: the machine is shared.
            for (int k = 0; k < 2; ++k) {
                const bool watched = (round + k) % 2 == 1;
                const Measured m = bench.run(site, watched ? store : QString());
                if (!m.ok) {
                    std::printf("  a run failed: %s\n", qPrintable(m.detail));
                    return;
                }
                (watched ? watchedWall : plainWall).append(m.seconds);
                (watched ? watchedCpu : plainCpu).append(m.cpuSeconds);
                const auto [calls, callMs] = documentCalls(m);
                (watched ? watchedCalls : plainCalls).append(calls / pages);
                (watched ? watchedCallMs : plainCallMs).append(callMs);
            }
        }
        // The CPU time of the run's processes is what --changes adds to; the wall time also
        // holds whatever else the shared machine was doing.
        auto line = [](const char *what, double pw, double ww, double pc, double wc) {
            std::printf("  %-7s without --changes %7.3f s wall %7.3f s CPU; with %7.3f s wall %7.3f s CPU "
                        "(%+.1f%% wall, %+.1f%% CPU)\n",
                        what, pw, pc, ww, wc, (ww / pw - 1) * 100, (wc / pc - 1) * 100);
        };
        std::printf("  %d pages, %d runs each:\n", pages, rounds);
        line("median:", median(plainWall), median(watchedWall), median(plainCpu), median(watchedCpu));
        line("best:", *std::min_element(plainWall.begin(), plainWall.end()),
             *std::min_element(watchedWall.begin(), watchedWall.end()),
             *std::min_element(plainCpu.begin(), plainCpu.end()), *std::min_element(watchedCpu.begin(), watchedCpu.end()));
        // A round trip to the renderer each in Chromium; the HTTP engine answers from its parse.
        if (engine != u"http")
            std::printf("  document calls a page: without --changes %.2f, with %.2f; the run waited for them %.0f ms "
                        "without, %.0f ms with (medians)\n",
                        median(plainCalls), median(watchedCalls), median(plainCallMs), median(watchedCallMs));
        std::printf("  store: %lld bytes, %.1f a page; with --changes-diff %lld bytes, %.1f a page\n", bytes,
                    double(bytes) / pages, diffBytes, double(diffBytes) / pages);
        // Chromium's processes under valgrind would take an hour.
        if (engine == u"http") {
            const double plain = bench.instructions(site, QString()), watched = bench.instructions(site, store);
            if (plain > 0 && watched > 0)
                std::printf("  instructions of one run (valgrind): without --changes %.0f M, with %.0f M (%+.1f%%)\n",
                            plain / 1e6, watched / 1e6, (watched / plain - 1) * 100);
            else
                std::printf("  (no instruction counts: valgrind is not installed)\n");
        }
    }

    // Accuracy, on a copy of its own: the edits change the folder.
    const QString copy = QDir(work).filePath(QStringLiteral("edited"));
    QDir(copy).removeRecursively();
    SiteFolder::copy(folder, copy);
    SiteFolder site(copy);
    const QString store = bench.store(QStringLiteral("accuracy.store"));
    QFile::remove(store);
    bench.run(site, store);
    bench.run(site, store);
    const QStringList unchanged = bench.reported();
    const SiteEdits::Made made = SiteEdits::apply(copy, QStringLiteral("bench"));
    bench.run(site, store);
    const QStringList expected = SiteEdits::expectedRows(made, site.url(QString()));
    const QStringList got = bench.reported();
    std::printf("  unchanged re-run: %s\n", unchanged.isEmpty() ? "nothing reported" : qPrintable(unchanged.join(", ")));
    std::printf("  after the edits (%lld changed, %lld new, %lld gone, %lld rewritten unseen): %s\n",
                made.changed.size(), made.added.size(), made.removed.size(), made.untouchedButRewritten.size(),
                got == expected ? "exactly those reported" : "DIFFERENT");
    if (got != expected) {
        for (const QString &row : got)
            if (!expected.contains(row))
                std::printf("    reported, not made: %s\n", qPrintable(row));
        for (const QString &row : expected)
            if (!got.contains(row))
                std::printf("    made, not reported: %s\n", qPrintable(row));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QStringList engines = QString::fromLocal8Bit(argc > 3 ? argv[3] : "http,chromium").split(u',');
    QTemporaryDir work;
    if (!work.isValid())
        return 1;

    const QString generated = work.filePath(QStringLiteral("generated"));
    SiteFolder::generate(generated, pages);
    const QString sphinx = work.filePath(QStringLiteral("sphinx"));
    const bool haveSphinx = QFileInfo(kSphinx + QStringLiteral("/index.html")).exists() && SiteFolder::copy(kSphinx, sphinx);
    if (!haveSphinx)
        std::printf("(no copy of %s: Debian's sphinx-doc is not installed; its site is left out)\n", qPrintable(kSphinx));

    for (const QString &engine : engines) {
        measure(QStringLiteral("generated site of %1 pages").arg(pages), generated, engine, rounds,
                work.filePath(QStringLiteral("g-") + engine));
        if (haveSphinx)
            measure(QStringLiteral("Sphinx documentation (sphinx-doc)"), sphinx, engine, rounds,
                    work.filePath(QStringLiteral("s-") + engine));
    }
    return 0;
}
