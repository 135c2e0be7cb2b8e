// gleanor: the crawler as a desktop program: the main window with the WebEngine browser.

#include "ArticleToolsWindow.h"
#include "CommandWizard.h"
#include "ErrorReportingApplication.h"
#include "KeywordToolWindow.h"
#include "MailWizard.h"
#include "MainWindow.h"
#include "WebEngineBrowser.h"
#include "WebEngineStartup.h"

#include <QMessageBox>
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
    QCoreApplication::setApplicationName(QStringLiteral("gleanor"));
    if (!sandbox.error.isEmpty()) {
        std::fprintf(stderr, "gleanor: error: %s\n", sandbox.error.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, MainWindow::caption(), sandbox.error);
        return 2;
    }

    WebBrowserSettings settings;
    settings.homePage = QStringLiteral("about:blank");
    settings.loadImages = true;
    // One page at a time (no lookahead): the window's browser is also the user's, whose Back and
    // Forward walk one page's history and who sees each page as it loads.
    settings.parallel = 1;
    WebEngineBrowser browser(settings);
    auto *view = new QWebEngineView;
    view->setPage(browser.page());
    QObject::connect(&browser, &WebEngineBrowser::shownPageChanged, view, &QWebEngineView::setPage);

    // The windows, once, in this order; the secondary ones are only shown (modally) and hidden,
    // so each keeps its contents between openings.
    MainWindow window(browser, view);
    CommandWizard commandWizard(window);
    ArticleToolsWindow articleTools(HostProgram::Gleanor, &window);
    KeywordToolWindow keywordTool(HostProgram::Gleanor, &window);
    MailWizard mailWizard(window);

    // Shown modally: a run waiting for a page goes on when the window is closed.
    QObject::connect(&window, &MainWindow::commandWizardRequested, &commandWizard, &QDialog::exec);
    QObject::connect(&window, &MainWindow::articleToolsRequested, &articleTools, &QDialog::exec);
    QObject::connect(&window, &MainWindow::keywordToolRequested, &keywordTool, &QDialog::exec);
    QObject::connect(&window, &MainWindow::mailWizardRequested, &mailWizard, &QDialog::exec);

    window.show();
    return app.exec();
}
