// The text-tools windows on large inputs: each figure is one press of a button or one header
// click, from reading the memo to the window painted again. The jobs that once froze the window
// (the keyword mix of 2,000 keywords, the copy of its result, MIX of a 7.3 MB article) are also
// timed against lexibox-cli doing the same job (counter cli_ms, and window_vs_cli, the ratio),
// and the window is asked to repaint every 10 ms while they run: max_gap_ms is the longest time
// it went without painting, busy_cursor whether it showed the busy cursor at once.

#include "ArticleToolsWindow.h"
#include "KeywordToolWindow.h"
#include "Memo.h"
#include "SampleText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The article tools window, shown, with the article in its memo and the given tab in front.
class Window {
public:
    explicit Window(int tab) : m_window(HostProgram::Lexibox)
    {
        m_window.findChild<QPlainTextEdit *>("Memo1")->setPlainText(SampleArticle());
        m_window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(tab);
        m_window.show();
        settle();
    }

    template <class T = QWidget>
    T *control(const char *name) { return m_window.findChild<T *>(QLatin1String(name)); }

    void click(const char *name)
    {
        control<QAbstractButton>(name)->click();
        settle();
    }

    void clickHeader(int column)
    {
        emit control<QTableView>("ListView1")->horizontalHeader()->sectionClicked(column);
        settle();
    }

    // Lets the window lay out and paint what changed.
    static void settle() { QApplication::processEvents(); }

private:
    ArticleToolsWindow m_window;
};

void BM_WindowWordDensityUpdate10MB(benchmark::State &state)
{
    Window window(2);
    for (auto _ : state)
        window.click("BitBtn5");
    state.counters["rows"] = window.control<QTableView>("ListView1")->model()->rowCount();
}
BENCHMARK(BM_WindowWordDensityUpdate10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowWordListHeaderClick10MB(benchmark::State &state)
{
    Window window(2);
    window.click("BitBtn5");
    const int column = int(state.range(0));
    for (auto _ : state)
        window.clickHeader(column);  // ascending, then reversed, then ascending ...
}
BENCHMARK(BM_WindowWordListHeaderClick10MB)->ArgName("column")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowMix10MB(benchmark::State &state)
{
    Window window(0);
    window.control<QCheckBox>("CheckBox2")->setChecked(state.range(0) != 0);
    for (auto _ : state)
        window.click("BitBtn1");
}
BENCHMARK(BM_WindowMix10MB)->ArgName("noSegmentation")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowStatistics10MB(benchmark::State &state)
{
    Window window(1);
    for (auto _ : state)
        window.click("BitBtn2");
}
BENCHMARK(BM_WindowStatistics10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the jobs that once froze the window ---------------------------------------------------

// The time between two paints of a window, the longest while a job ran, with a repaint asked for
// every 10 ms as if the window were uncovered again and again.
class PaintGaps : public QObject {
public:
    explicit PaintGaps(QWidget *window) : m_window(window)
    {
        qApp->installEventFilter(this);
        m_ticker.setInterval(10);
        connect(&m_ticker, &QTimer::timeout, this, [this] { m_window->update(); });
    }
    ~PaintGaps() override { qApp->removeEventFilter(this); }

    void start()
    {
        m_longestNs = 0;
        m_clock.start();
        m_lastNs = 0;
        m_busyCursorAtOnce = false;
        QTimer::singleShot(0, this, [this] { m_busyCursorAtOnce = QApplication::overrideCursor() != nullptr; });
        m_ticker.start();
    }
    void stop()
    {
        m_ticker.stop();
        note();
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    bool busyCursorAtOnce() const { return m_busyCursorAtOnce; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_clock.isValid() && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            note();
        return false;
    }

private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_lastNs = now;
    }

    QWidget *m_window;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    bool m_busyCursorAtOnce = false;
};

// lexibox-cli doing the job on the same input, its output thrown away: milliseconds, the median
// of three runs.
double CliMs(const QStringList &args)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        cli.start(QStringLiteral(LEXIBOX_CLI), args);
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0)
            return -1;
        runs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

QString WriteInput(const QTemporaryDir &dir, const char *name, const QString &text)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

// Presses a button of a shown window and times it until the window has settled again.
template <class Window>
void TimeJob(benchmark::State &state, Window &window, const char *button, double cliMs)
{
    PaintGaps gaps(&window);
    double longest = 0;
    bool busy = true;
    QElapsedTimer clock;
    double total = 0;
    for (auto _ : state) {
        gaps.start();
        clock.start();
        window.template findChild<QAbstractButton *>(QLatin1String(button))->click();
        QApplication::processEvents();
        total += double(clock.nsecsElapsed()) / 1e6;
        gaps.stop();
        longest = std::max(longest, gaps.longestMs());
        busy = busy && gaps.busyCursorAtOnce();
    }
    state.counters["max_gap_ms"] = longest;
    state.counters["busy_cursor"] = busy ? 1 : 0;
    state.counters["cli_ms"] = cliMs;
    state.counters["window_vs_cli"] = cliMs > 0 ? total / double(state.iterations()) / cliMs : 0;
}

const int kKeywords = 2000;
const qsizetype kArticle7MB = 7300 * 1000;

// Gleanor's keyword window, shown, holding 2,000 keywords, and lexibox-cli's time for their mix.
struct KeywordJob {
    KeywordJob()
    {
        const QString text = SampleKeywords(kKeywords).join(QLatin1Char('\n')) + QLatin1Char('\n');
        cliMs = CliMs({QStringLiteral("mix-keywords"), WriteInput(dir, "keywords.txt", text)});
        window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(text);
        window.show();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    KeywordToolWindow window{HostProgram::Gleanor};
    double cliMs = 0;
};

void BM_WindowKeywordMix2000(benchmark::State &state)
{
    KeywordJob job;
    TimeJob(state, job.window, "BitBtn1", job.cliMs);
    state.counters["lines"] = double(MemoText(job.window.findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))).count(u'\n'));
}
BENCHMARK(BM_WindowKeywordMix2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Gleanor's copy button: the whole result of the mix above. lexibox-cli's time is that of the mix,
// whose output is what the copy hands on.
void BM_WindowKeywordCopy2000(benchmark::State &state)
{
    KeywordJob job;
    job.window.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
    QApplication::processEvents();
    TimeJob(state, job.window, "BitBtn3", job.cliMs);
    state.counters["chars"] = double(QApplication::clipboard()->text().size());
}
BENCHMARK(BM_WindowKeywordCopy2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// MIX with the window's defaults (all sentences, no segmentation), as lexibox-cli mixes by default.
void BM_WindowSentenceMix7MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString article = SampleArticle().left(kArticle7MB);
    const double cli = CliMs({QStringLiteral("mix-sentences"), WriteInput(dir, "article.txt", article)});
    ArticleToolsWindow window(HostProgram::Gleanor);
    window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(article);
    window.show();
    QApplication::processEvents();
    TimeJob(state, window, "BitBtn1", cli);
}
BENCHMARK(BM_WindowSentenceMix7MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
