// Runs the demo harvesting job in the window and saves a picture of it:
//   xvfb-run mainwindow_screenshot docs/gleanor.png
#include "DemoSite.h"

#include "Browser.h"
#include "CrawlSettings.h"
#include "MainWindow.h"
#include "WebEngineBrowser.h"
#include "WebEngineStartup.h"
#include "WindowBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

namespace {

// Lets the page paint: events are served until the time has passed.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mainwindow_screenshot OUT.png\n");
        return 2;
    }
    const WebEngineStartup::SandboxDecision sandbox = WebEngineStartup::applySandboxPolicy(false);
    if (!sandbox.error.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", sandbox.error.toLocal8Bit().constData());
        return 2;
    }
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    DemoSite site;
    const std::unique_ptr<WebEngineBrowser> browser = makeWindowBrowser(CrawlSettings{});
    MainWindow window(*browser, makeBrowserView(*browser));
    window.show();
    settle(1000);

    window.scriptBox().setLines(site.harvestingScript());
    window.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click();  // returns after the run
    settle(1500);

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
