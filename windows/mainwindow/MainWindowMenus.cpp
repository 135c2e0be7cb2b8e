// The main menu MainMenu1 and the About items.
#include "MainWindow.h"

#include "BuildSettings.h"
#include "MessagePresenter.h"
#include "RunLogDock.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>

// m_logDock must exist before this runs, since its toggle action is fetched here. m_waitButton,
// m_messages and m_opener are used only when an item is triggered. The menus belong to the menu
// bar and the items to their menus, so nothing here has to be deleted by hand.
void MainWindow::buildMainMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // The handler type is left open so that a member function and a lambda both fit. With the
    // window as context, the connection ends when the window goes. The action is returned so that
    // a caller can chain a shortcut onto it.
    auto item = [this](QMenu *menu, const char *name, const QString &text, auto handler) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu *files = bar->addMenu(QStringLiteral("Files"));
    files->setObjectName(QStringLiteral("Files1"));
    item(files, "OpenScript1", QStringLiteral("Open Script"), &MainWindow::OpenScript1Click);
    item(files, "SaveScript1", QStringLiteral("Save Script"), &MainWindow::SaveScript1Click);
    item(files, "SaveAsScript1", QStringLiteral("Save As Script"), &MainWindow::SaveAsScript1Click);
    item(files, "CloseScript1", QStringLiteral("Close Script"), &MainWindow::CloseScript1Click);
    files->addSeparator();
    item(files, "OpenExampleScrips1", QStringLiteral("Open Example Scripts"), &MainWindow::OpenExampleScrips1Click);
    item(files, "ImportScript1", QStringLiteral("Import Script"), &MainWindow::ImportScript1Click);
    files->addSeparator();
    // close() sends a close event, so leaving by the menu takes the same path as closing the
    // window by its frame.
    item(files, "Exit1", QStringLiteral("Exit"), [this] { close(); });

    QMenu *tools = bar->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    // These items only emit a signal, so they do nothing until something is connected to it.
    item(tools, "Articleandtexttools1", QStringLiteral("Article and text tools"), [this] { emit articleToolsRequested(); });
    item(tools, "Keywordtool1", QStringLiteral("Keyword tool"), [this] { emit keywordToolRequested(); });
    // click() does nothing while the button is disabled, so this item obeys the button's state
    // without being greyed itself.
    item(tools, "MailWizard1", QStringLiteral("Mail Wizard"), [this] { m_waitButton->click(); });
    tools->addSeparator();
    item(tools, "Crawlsettings1", QStringLiteral("Crawl settings\u2026"), [this] { emit crawlSettingsRequested(); });
    item(tools, "ChangesSinceLastRun1", QStringLiteral("Changes since last run\u2026"),
         &MainWindow::ChangesSinceLastRun1Click);
    tools->addSeparator();
    // F9, F10 and F5 are also spelled out in the script margin's tool tip and in the pause text of
    // RunStatus, so a changed key must be changed there too.
    item(tools, "ToggleBreakpoint1", QStringLiteral("Toggle breakpoint"), &MainWindow::ToggleBreakpoint1Click)
        ->setShortcut(Qt::Key_F9);
    item(tools, "Step1", QStringLiteral("Step"), &MainWindow::Step1Click)->setShortcut(Qt::Key_F10);
    item(tools, "Continue1", QStringLiteral("Continue"), &MainWindow::Continue1Click)->setShortcut(Qt::Key_F5);
    // The dock owns this action and keeps its check mark in step with whether the pane is shown,
    // so it is added as it is and gets no handler through item().
    QAction *log = m_logDock->toggleViewAction();
    log->setObjectName(QStringLiteral("RunLog1"));
    log->setText(QStringLiteral("Run log"));
    tools->addAction(log);

    QMenu *about = bar->addMenu(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("About1"));
    item(about, "AboutTarnWebCrawler1", QStringLiteral("About Tarn Web Crawler"), &MainWindow::AboutTarnWebCrawler1Click);
    about->addAction(QStringLiteral("Credits"))->setObjectName(QStringLiteral("Credits1"));  // no action
    item(about, "VisitHomepage1", QStringLiteral("Visit Homepage"), &MainWindow::VisitHomepage1Click);
    about->addSeparator();
    item(about, "Morvane1", QStringLiteral("Morvane"), &MainWindow::Morvane1Click);
}

// The macros must be string literals, because QStringLiteral works on them at compile time. The
// caption serves twice, as the title and as the first line of the text.
void MainWindow::AboutTarnWebCrawler1Click()
{
    const QString text = caption() + QStringLiteral("\n\n") + QStringLiteral(GLEANOR_MAKER_NAME) + u'\n'
                         + QStringLiteral(GLEANOR_HOMEPAGE_URL) + u'\n' + QStringLiteral(GLEANOR_MAKER_EMAIL);
    m_messages->showInformation(this, caption(), text);
}

// The address goes through m_opener, so the object behind it decides how a page is opened.
void MainWindow::VisitHomepage1Click()
{
    m_opener->openUrl(QUrl(QStringLiteral(GLEANOR_HOMEPAGE_URL)));
}

void MainWindow::Morvane1Click()
{
    m_opener->openUrl(QUrl(QStringLiteral(GLEANOR_MORVANE_URL)));
}
