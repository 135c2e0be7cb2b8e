// The text-tools windows on a 10 MB article (about 1.2 million words): each figure is one press
// of a button or one header click, from reading the memo to the window painted again.

#include "ArticleToolsWindow.h"
#include "SampleText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <benchmark/benchmark.h>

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
