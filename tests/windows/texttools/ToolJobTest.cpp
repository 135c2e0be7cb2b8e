#include "AccessibilityCheck.h"
#include "TextToolsError.h"
#include "ToolJob.h"
#include "WidgetHelpers.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <chrono>

namespace {

// Work that runs until the test lets it go or it is cancelled; it never decides by itself.
class HeldWork {
public:
    int operator()(JobControl &control)
    {
        control.progress(1, 2);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!released && std::chrono::steady_clock::now() < limit) {
            if (control.cancelled())
                throw JobCancelled();
            QThread::yieldCurrentThread();
        }
        return 42;
    }
    std::atomic<bool> released{false};
};

class ToolJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        button = new QPushButton(QStringLiteral("press"), &window);
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++pressed; });
        window.show();
    }
    // Calls check on the GUI thread every few milliseconds while the job waits, until it returns true.
    void whileWaiting(const std::function<bool()> &check, int everyMs = 5)
    {
        QObject::connect(&ticker, &QTimer::timeout, &window, [this, check] {
            if (check())
                ticker.stop();
        });
        ticker.start(everyMs);
    }

    QWidget window;
    QPushButton *button = nullptr;
    int pressed = 0;
    QTimer ticker;
    HeldWork work;
};

// The work runs off the GUI thread: the window's events go on, the busy cursor shows at once,
// clicks in the window wait for the job's end; the result comes back, and the cursor goes.
TEST_F(ToolJobTest, TheWindowGoesOnWhileTheWorkRunsOffItsThread)
{
    bool busy = false;
    whileWaiting([&] {
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        QTest::mouseClick(button, Qt::LeftButton);
        work.released = true;
        return true;
    });
    std::optional<int> result;
    {
        ToolJob job(&window);
        result = job.onThread<int>([this](JobControl &control) {
            EXPECT_NE(QThread::currentThread(), qApp->thread());
            return work(control);
        });
        EXPECT_FALSE(job.abandoned());
    }
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(busy);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// After a second the progress box shows how far the work has come, every control in it named;
// its Cancel, by the mouse or by Escape, abandons the job.
TEST_F(ToolJobTest, ProgressShowsAfterASecondAndItsCancelAbandons)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        int permilleShown = -1;
        QStringList unnamed{QStringLiteral("not looked at")};
        whileWaiting([&] {
            auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("ToolProgress"));
            if (!progress || !progress->isVisible() || progress->value() != 500)
                return false;
            permilleShown = progress->value();
            unnamed = UnnamedControls(progress);
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            return true;
        });
        ToolJob job(&window);
        EXPECT_EQ(job.onThread<int>(std::ref(work)), std::nullopt);
        EXPECT_TRUE(job.abandoned());
        EXPECT_EQ(permilleShown, 500);
        EXPECT_EQ(unnamed, QStringList());
        ticker.disconnect();
    }
}

// Closing the window (Escape does the same) abandons the job at once.
TEST_F(ToolJobTest, ClosingTheWindowAbandons)
{
    whileWaiting([&] {
        window.close();
        return true;
    });
    ToolJob job(&window);
    EXPECT_EQ(job.onThread<int>(std::ref(work)), std::nullopt);
    EXPECT_TRUE(job.abandoned());
    // Nothing more runs in an abandoned job.
    bool ran = false;
    EXPECT_FALSE(job.inSlices([&](JobControl &) { return ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(ToolJobTest, TheWorksErrorIsThrownToTheWaitingSide)
{
    ToolJob job(&window);
    EXPECT_THROW(job.onThread<int>([](JobControl &) -> int { throw TextToolsError(QStringLiteral("no")); }),
                 TextToolsError);
}

// Slices on the GUI thread, the window's events between them.
TEST_F(ToolJobTest, SlicesLetTheWindowsEventsInBetween)
{
    int ticks = 0;
    whileWaiting(
        [&] {
            ++ticks;
            return false;
        },
        0);
    ToolJob job(&window);
    int slices = 0;
    EXPECT_TRUE(job.inSlices([&](JobControl &) { return ++slices > 1000000 || ticks >= 3; }));
    EXPECT_GE(ticks, 3);
    EXPECT_GE(slices, 3);
}

} // namespace
