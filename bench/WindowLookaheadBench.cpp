// The window's lookahead: the e-mail wizard's job (the start page in the follow box, a
// follow-all block of depth 3 around ExtractEMailsToResult) run from gleanor's window, built as
// the program builds it, on the real browser, offscreen, over the generated site with every
// answer 50 ms late: pages per second from Start pressed to the run's end, with "Pages loaded
// ahead" 1 and K side by side, the CPU time of the program's process tree per page, and whether
// both runs filled the same boxes. A run whose CPU time per page comes near its wall time per
// page is bound by the machine, not by the network.
// Usage: window_lookahead_bench [PAGES] [K]   (default 1000 pages, K = 4)

#include "CrawlFigures.h"
#include "CrawlMemory.h"
#include "CrawlSettings.h"
#include "CrawlSite.h"
#include "MainWindow.h"
#include "MessagePresenter.h"
#include "WebEngineBrowser.h"
#include "WebEngineStartup.h"
#include "WindowBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kLatencyMs = 50;
constexpr int kDepth = 3;

// A message box would wait for a click nobody gives: the benchmark prints the message instead.
class PrintedMessages : public MessagePresenter {
public:
    int errors = 0;
    void showError(QWidget *, const QString &, const QString &message) override
    {
        ++errors;
        std::printf("  error: %s\n", message.toLocal8Bit().constData());
    }
    void showInformation(QWidget *, const QString &, const QString &) override {}
};

struct WindowRun {
    CrawlFigures figures;
    QStringList follow, result, visited, history;
    BrowserTimings timings;
};

WindowRun runInWindow(const CrawlSite &site, int k)
{
    CrawlSettings crawl;
    crawl.parallel = k;
    const std::unique_ptr<WebEngineBrowser> browser = makeWindowBrowser(crawl);
    MainWindow window(*browser, makeBrowserView(*browser));
    PrintedMessages messages;
    window.setMessagePresenter(&messages);
    window.show();
    WindowRun run;
    if (!QTest::qWaitForWindowExposed(&window)
        || !QTest::qWaitFor([&] { return browser->ReadyState() == Browser::kReadyStateComplete; }, 60000)) {
        std::printf("  the window did not come up\n");
        return run;
    }

    window.followBox().setLines({site.indexUrl()});
    window.scriptBox().setLines({QStringLiteral("FollowAllLinksInFollow \"%1\"").arg(kDepth),
                                 QStringLiteral("ExtractEMailsToResult"), QStringLiteral("FollowAllLinksInFollowEnd")});
    auto *start = window.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"));
    // The browser's processes are the benchmark's children: the CPU of the whole tree, the site's
    // server threads included (they mostly sleep). No memory sampler: from this process it would
    // take its time from the run it measures.
    const double cpuBefore = treeCpuSeconds(::getpid());
    QElapsedTimer clock;
    clock.start();
    start->click();  // returns when the run has ended
    run.figures.seconds = double(clock.nsecsElapsed()) * 1e-9;
    run.figures.cpuSeconds = treeCpuSeconds(::getpid()) - cpuBefore;

    run.follow = window.followBox().lines();
    run.result = window.resultBox().lines();
    run.visited = window.visitedBuffer().lines();
    run.history = window.historyBox().lines();
    run.timings = browser->timings();
    run.figures.pages = int(run.visited.filter(QStringLiteral("127.0.0.1")).size());
    run.figures.ok = messages.errors == 0 && run.figures.pages == site.pages();
    return run;
}

QString boxesDiffer(const WindowRun &a, const WindowRun &b)
{
    const struct {
        const char *name;
        const QStringList &x, &y;
    } boxes[] = {{"follow", a.follow, b.follow},
                 {"result", a.result, b.result},
                 {"visited", a.visited, b.visited},
                 {"history", a.history, b.history}};
    for (const auto &box : boxes)
        if (box.x != box.y)
            return QStringLiteral("the %1 box differs (%2 against %3 lines)")
                .arg(QLatin1String(box.name))
                .arg(box.x.size())
                .arg(box.y.size());
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As root Chromium runs only without its sandbox.
    const WebEngineStartup::SandboxDecision sandbox = WebEngineStartup::applySandboxPolicy(::geteuid() == 0);
    if (!sandbox.error.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", sandbox.error.toLocal8Bit().constData());
        return 2;
    }
    if (sandbox.disable)
        std::printf("(running as root: the Chromium sandbox is turned off)\n");
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    const int pages = argc > 1 ? std::max(11, std::atoi(argv[1])) : 1000;
    const int k = argc > 2 ? std::clamp(std::atoi(argv[2]), 2, CrawlSettings::kMaxParallel) : 4;
    CrawlSite site(pages, kLatencyMs);

    std::printf("the window's e-mail job (depth %d) over %d pages, every answer %d ms late\n", kDepth, pages,
                kLatencyMs);
    // The machine may be shared: what else wants its processors tells how far the figures carry.
    double load = 0;
    if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    std::printf("  (load average %.1f on %ld processors)\n", load, ::sysconf(_SC_NPROCESSORS_ONLN));
    const WindowRun one = runInWindow(site, 1);
    printRow("window, pages loaded ahead 1", one.figures);
    const WindowRun many = runInWindow(site, k);
    const QByteArray name = QStringLiteral("window, pages loaded ahead %1").arg(k).toLocal8Bit();
    printRow(name.constData(), many.figures);
    std::printf("      pages requested ahead %d, taken by a visit %d (loaded already %d)\n",
                many.timings.aheadStarted, many.timings.aheadTaken, many.timings.aheadTakenDone);
    const QString differ = boxesDiffer(one, many);

    const double speedup = one.figures.rate() > 0 ? many.figures.rate() / one.figures.rate() : 0;
    std::printf("\ngoals (K = %d):\n", k);
    std::printf("  at %d ms >= 2x one page at a time: %.2fx, %s\n", kLatencyMs, speedup, verdict(speedup >= 2));
    std::printf("  the same boxes as one page at a time: %s\n",
                differ.isEmpty() ? "yes" : differ.toLocal8Bit().constData());
    return one.figures.ok && many.figures.ok && differ.isEmpty() ? 0 : 1;
}
