// gleanor: the crawler as a desktop program: the main window with the WebEngine browser.

#include "ArticleToolsWindow.h"
#include "CommandWizard.h"
#include "CrawlSettingsDialog.h"
#include "ErrorReportingApplication.h"
#include "KeywordToolWindow.h"
#include "MailWizard.h"
#include "MainWindow.h"
#include "WebEngineBrowser.h"
#include "WebEngineStartup.h"
#include "WindowBrowser.h"

#include <QMessageBox>
#include <QSettings>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    bool noSandbox = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-sandbox") == 0)
            noSandbox = true;

    // Settled before Qt WebEngine starts: the sandbox and Chromium's switches.
    const WebEngineStartup::SandboxDecision sandbox = WebEngineStartup::applySandboxPolicy(noSandbox);
    if (!sandbox.warning.isEmpty())
        std::fprintf(stderr, "gleanor: %s\n", sandbox.warning.toLocal8Bit().constData());
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    ErrorReportingApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("gleanor"));
    QCoreApplication::setApplicationName(QStringLiteral("gleanor"));
    if (!sandbox.error.isEmpty()) {
        std::fprintf(stderr, "gleanor: error: %s\n", sandbox.error.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, MainWindow::caption(), sandbox.error);
        return 2;
    }

    // The user's settings (~/.config/gleanor/gleanor.conf); the crawl settings hold from the
    // first load on, and from the next load after each OK in their dialog.
    QSettings store;
    const std::unique_ptr<WebEngineBrowser> browser = makeWindowBrowser(CrawlSettings::load(store));

    // The windows, once, in this order; the secondary ones are only shown (modally) and hidden,
    // so each keeps its contents between openings.
    MainWindow window(*browser, makeBrowserView(*browser));
    CommandWizard commandWizard(window);
    ArticleToolsWindow articleTools(HostProgram::Gleanor, &window);
    KeywordToolWindow keywordTool(HostProgram::Gleanor, &window);
    MailWizard mailWizard(window);
    CrawlSettingsDialog crawlSettings(store, &window);
    connectCrawlSettings(crawlSettings, *browser);

    // Shown modally: a run waiting for a page goes on when the window is closed.
    QObject::connect(&window, &MainWindow::commandWizardRequested, &commandWizard, &QDialog::exec);
    QObject::connect(&window, &MainWindow::articleToolsRequested, &articleTools, &QDialog::exec);
    QObject::connect(&window, &MainWindow::keywordToolRequested, &keywordTool, &QDialog::exec);
    QObject::connect(&window, &MainWindow::mailWizardRequested, &mailWizard, &QDialog::exec);
    QObject::connect(&window, &MainWindow::crawlSettingsRequested, &crawlSettings, &QDialog::exec);

    window.show();
    return app.exec();
}
