// The window's run kept for resuming, end to end: Gleanor's window on the real browser runs in a
// child process (this program, started again with --window-child), which the test kills with
// SIGKILL in the middle of a crawl of a site it serves on 127.0.0.1; started again, the window
// offers the run, the child accepts, presses Start, and must end with the result box of a run
// never killed.

#include "CrawlSettings.h"
#include "EventWait.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "RecordingMessages.h"
#include "TestSite.h"
#include "TextFile.h"
#include "WebEngineBrowser.h"
#include "WebEngineStartup.h"
#include "WindowBrowser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

constexpr int kTimeoutMs = 240000;

// The window as the program makes it in a child, every question answered Yes, its run kept in
// runFolder; ready once the home page is in.
struct ChildWindow {
    explicit ChildWindow(const QString &runFolder)
        : browser(makeWindowBrowser(CrawlSettings{})), window(*browser, makeBrowserView(*browser))
    {
        messages.answer = true;
        window.setMessagePresenter(&messages);
        window.setRunFolder(runFolder);
        window.setChangesFolder(runFolder + QStringLiteral("-changes"));
        window.show();
    }
    bool ready()
    {
        return waitUntil([&] { return browser->ReadyState() == Browser::kReadyStateComplete; }, kTimeoutMs);
    }

    const std::unique_ptr<WebEngineBrowser> browser;
    MainWindow window;
    RecordingMessages messages;
};

// The child: the window runs the script or resumes its kept run. Arguments: the script, the run
// folder, the file the result box goes into.
int windowChild(const QString &script, const QString &runFolder, const QString &resultFile)
{
    ChildWindow child(runFolder);
    if (!child.ready())
        return 3;
    MainWindow &window = child.window;
    RecordingMessages &messages = child.messages;
    const bool resumed = window.offerToResume();
    if (!resumed)
        window.scriptBox().setLines(TextFile::readLines(script));
    std::fprintf(stderr, "child: resumed=%d\n", resumed ? 1 : 0);
    std::fflush(stderr);
    window.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click();  // returns after the run
    if (!messages.errors.isEmpty()) {
        std::fprintf(stderr, "child: error: %s\n", messages.errors.join(u'\n').toLocal8Bit().constData());
        return 4;
    }
    TextFile::writeAtomically(resultFile, window.resultBox().lines().join(u'\n').toUtf8());
    return 0;
}

// The child that leaves by Files > Exit: the run is started from the program's main loop, as a
// user's click starts it, and Exit is chosen while the run waits for a page that does not come.
// The main loop must return. Arguments: the script, the run folder.
int exitingChild(const QString &script, const QString &runFolder)
{
    ChildWindow child(runFolder);
    if (!child.ready())
        return 3;
    MainWindow &window = child.window;
    WebEngineBrowser *browser = child.browser.get();
    window.scriptBox().setLines(TextFile::readLines(script));
    QTimer::singleShot(0, &window, [&] { window.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click(); });
    QTimer exitWhenWaiting;
    QObject::connect(&exitWhenWaiting, &QTimer::timeout, &window, [&] {
        if (browser->LocationURL().endsWith(QStringLiteral("/sigcrawl/2.html")) && window.historyBox().count() >= 3) {
            exitWhenWaiting.stop();
            std::fprintf(stderr, "child: exit chosen\n");
            std::fflush(stderr);
            window.findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
        }
    });
    exitWhenWaiting.start(20);
    const int status = QApplication::exec();
    std::fprintf(stderr, "child: the main loop returned %d\n", status);
    return status;
}

class WindowChild {
public:
    WindowChild(const QString &script, const QString &runFolder, const QString &resultFile,
                const char *mode = "--window-child")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(mode), script, runFolder, resultFile});
    }
    ~WindowChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kTimeoutMs);
        }
    }
    bool waitForStderr(const char *text)
    {
        return waitUntil(
            [&] {
                m_err += m_process.readAllStandardError();
                return m_err.contains(text) || m_process.state() == QProcess::NotRunning;
            },
            kTimeoutMs) && m_err.contains(text);
    }
    void kill() { ::kill(pid_t(m_process.processId()), SIGKILL); }
    bool finish(int timeoutMs = kTimeoutMs)
    {
        const bool ended = waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        m_err += m_process.readAllStandardError();
        return ended;
    }
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    QString err() const { return QString::fromUtf8(m_err); }

private:
    QProcess m_process;
    QByteArray m_err;
};

TEST(WindowJob, KilledDuringACrawlTheWindowOffersTheRunAndEndsWithTheResultOfARunNeverKilled)
{
    TestSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString script = work.filePath("crawl.scrx");
    TextFile::writeAtomically(
        script, TextFile::encodeScript({QStringLiteral("OnlyTextInLink \"%1\"").arg(site.url("/filtered/")),
                                        "ExcludeTextInLink \"#\"",
                                        QStringLiteral("AddLinkToFollow \"%1\"").arg(site.url("/filtered/0.html")),
                                        "FollowAllLinksInFollow \"50\"", "ExtractEMailsToResult",
                                        "FollowAllLinksInFollowEnd"}));

    const int before = site.filteredRequests();
    {
        WindowChild whole(script, work.filePath("run-whole"), work.filePath("whole.txt"));
        ASSERT_TRUE(whole.finish());
        ASSERT_EQ(whole.exitCode(), 0) << whole.err().toStdString();
    }
    const int wholeRequests = site.filteredRequests() - before;
    const QByteArray expected = TextFile::readLines(work.filePath("whole.txt")).join(u'\n').toUtf8();
    ASSERT_GE(wholeRequests, TestSite::kFilteredPages);

    const int start = site.filteredRequests();
    {
        WindowChild first(script, work.filePath("run"), work.filePath("killed.txt"));
        ASSERT_TRUE(first.waitForStderr("child: resumed=0"));
        ASSERT_TRUE(waitUntil([&] { return site.filteredRequests() - start >= wholeRequests / 2; }, kTimeoutMs));
        first.kill();
        ASSERT_TRUE(first.finish());
        ASSERT_NE(first.exitCode(), 0);
    }
    WindowChild second(script, work.filePath("run"), work.filePath("killed.txt"));
    ASSERT_TRUE(second.waitForStderr("child: resumed=1")) << second.err().toStdString();
    ASSERT_TRUE(second.finish());
    ASSERT_EQ(second.exitCode(), 0) << second.err().toStdString();
    EXPECT_EQ(TextFile::readLines(work.filePath("killed.txt")).join(u'\n').toUtf8(), expected);
    // The second start visited only what the first had not, and the pages in flight again.
    EXPECT_LT(site.filteredRequests() - start, wholeRequests + wholeRequests / 2 + 8);
}

// Files > Exit during a run ends the program as the close button does, and keeps the run: the
// next start offers it and ends with the result of a run never left.
TEST(WindowJob, ExitDuringARunEndsTheProgramAndTheNextStartOffersTheRun)
{
    TestSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString script = work.filePath("crawl.scrx");
    TextFile::writeAtomically(
        script, TextFile::encodeScript({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/sigcrawl/index.html")),
                                        "ExtractLinksToFollow", "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult",
                                        "FollowAllLinksInFollowEnd"}));
    {
        WindowChild exiting(script, work.filePath("run"), work.filePath("unused.txt"), "--exit-child");
        ASSERT_TRUE(exiting.waitForStderr("child: exit chosen")) << exiting.err().toStdString();
        // Page 3 is held: the run was waiting for it when Exit came. The program ends well before
        // the server lets the page go.
        ASSERT_TRUE(exiting.finish(60000)) << exiting.err().toStdString();
        EXPECT_EQ(exiting.exitCode(), 0) << exiting.err().toStdString();
        EXPECT_TRUE(exiting.err().contains("child: the main loop returned 0")) << exiting.err().toStdString();
    }
    EXPECT_TRUE(QFile::exists(work.filePath("run/job")));
    site.server().release();
    WindowChild second(script, work.filePath("run"), work.filePath("result.txt"));
    ASSERT_TRUE(second.waitForStderr("child: resumed=1")) << second.err().toStdString();
    ASSERT_TRUE(second.finish());
    ASSERT_EQ(second.exitCode(), 0) << second.err().toStdString();
    EXPECT_EQ(TextFile::readLines(work.filePath("result.txt")).size(), 20);
}

} // namespace

int main(int argc, char **argv)
{
    const bool child = argc == 5 && std::strcmp(argv[1], "--window-child") == 0;
    const bool exiting = argc == 5 && std::strcmp(argv[1], "--exit-child") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (exiting)
        return exitingChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (child)
        return windowChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
