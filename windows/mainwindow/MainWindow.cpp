#include "MainWindow.h"

#include "Browser.h"
#include "ButtonKeys.h"
#include "ComboAddressBox.h"
#include "CounterPanel.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileDialogs.h"
#include "Icons.h"
#include "MessagePresenter.h"
#include "RunLog.h"
#include "RunSession.h"
#include "RunStatus.h"
#include "ScriptDebugger.h"
#include "TextEditBox.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <utility>

MainWindow::MainWindow(Browser &browser, QWidget *browserView, QWidget *parent)
    : QMainWindow(parent),
      m_browser(browser),
      m_ownDialogs(std::make_unique<QtFileDialogs>()),
      m_ownMessages(std::make_unique<QtMessagePresenter>()),
      m_ownOpener(std::make_unique<DesktopUrlOpener>()),
      m_dialogs(m_ownDialogs.get()),
      m_messages(m_ownMessages.get()),
      m_opener(m_ownOpener.get())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    setWindowIcon(themedIcon("applications-internet", "gleanor"));

    buildToolBar();
    setCentralWidget(buildColumns(browserView));
    buildStatusBar();

    // The boxes over the widgets, then the hidden buffers with their placeholder lines.
    m_scriptBox = std::make_unique<TextEditBox>(m_scriptEdit);
    m_followBox = std::make_unique<TextEditBox>(m_followEdit);
    m_resultBox = std::make_unique<TextEditBox>(m_resultEdit);
    m_excludeBox = std::make_unique<TextEditBox>(m_excludeEdit);
    m_onlyBox = std::make_unique<TextEditBox>(m_onlyEdit);
    m_historyBox = std::make_unique<TextEditBox>(m_historyEdit);
    m_sourceBox = std::make_unique<TextEditBox>(m_sourceEdit);
    m_sourceBox->setLines({QStringLiteral("HTML-Show")});
    m_visited = std::make_unique<IndexedBox>(0, QStringList{QStringLiteral("BufferFurDoppelteLinks")});
    m_deepLinks = std::make_unique<InternedBox>(QStringList{QStringLiteral("DeepLinksMerker")});
    m_search = std::make_unique<MemoryBox>(0, QStringList{QStringLiteral("Sucher")});

    m_address = new ComboAddressBox(findChild<QComboBox *>(QStringLiteral("ComboBox1")), m_browser, this);
    // The engine sees each box through a journaled one, so every run can be kept for resuming.
    m_session = std::make_unique<RunSession>(EngineBoxes{*m_scriptBox, *m_followBox, *m_resultBox, *m_excludeBox,
                                                         *m_onlyBox, *m_historyBox, *m_visited, *m_deepLinks,
                                                         *m_search, *m_sourceBox});
    m_session->makeEngine(*m_address, m_browser, true);
    m_address->setVisit([this](const QString &url) { guarded([&] { engine().VisitUrl(url); }); });
    m_status = new RunStatus(engine(), *m_resultBox, m_statusLabel, this);
    // A page the user opened in the browser could not be recorded (a full box).
    connect(&engine(), &Engine::errorOutsideRun, this, &MainWindow::showError);

    buildPopupMenus();
    buildRunLog();
    buildDebugging();
    buildMainMenu();
    connect(&m_browser, &Browser::historyChanged, this, &MainWindow::showHistorySteps);
    showHistorySteps();
    // The client area of the original: 868 x 675 below the menu bar.
    resize(868, 675 + menuBar()->sizeHint().height());

    // Enter presses the focused button, as Space does.
    PressButtonsOnEnter(this);

    engine().StopRequested = false;
    m_sourceViewShown = false;
    guarded([this] { m_browser.GoHome(); });
}

MainWindow::~MainWindow()
{
    // The engine refers to the boxes and the address box: it goes first.
    m_session.reset();
}

QString MainWindow::caption()
{
    return QStringLiteral("Vexo Crawler v1.1");
}

Engine &MainWindow::engine() const
{
    return m_session->engine();
}

Box &MainWindow::scriptBox() const { return *m_scriptBox; }
Box &MainWindow::followBox() const { return *m_followBox; }
Box &MainWindow::resultBox() const { return *m_resultBox; }
Box &MainWindow::excludeBox() const { return *m_excludeBox; }
Box &MainWindow::onlyBox() const { return *m_onlyBox; }
Box &MainWindow::historyBox() const { return *m_historyBox; }
Box &MainWindow::sourceViewBox() const { return *m_sourceBox; }

QString MainWindow::statusText() const
{
    return m_status->text();
}

void MainWindow::setBoxCapacity(qsizetype capacity)
{
    for (TextEditBox *box : {m_scriptBox.get(), m_followBox.get(), m_resultBox.get(), m_excludeBox.get(),
                             m_onlyBox.get(), m_historyBox.get(), m_sourceBox.get()})
        box->setCapacity(capacity);
}

void MainWindow::setFileDialogs(FileDialogs *dialogs)
{
    m_dialogs = dialogs ? dialogs : m_ownDialogs.get();
}

void MainWindow::setMessagePresenter(MessagePresenter *messages)
{
    m_messages = messages ? messages : m_ownMessages.get();
}

void MainWindow::setUrlOpener(UrlOpener *opener)
{
    m_opener = opener ? opener : m_ownOpener.get();
}

bool MainWindow::guarded(const std::function<void()> &action, const std::function<void()> &onError)
{
    QString message;
    try {
        action();
        return true;
    } catch (const EngineError &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    }
    if (onError)
        onError();
    showError(message);
    return false;
}

void MainWindow::showError(const QString &message)
{
    m_messages->showError(this, caption(), message);
}

// --- run control -------------------------------------------------------------------------

void MainWindow::ToolButton1Click()
{
    // Start stays enabled during a run: pressing it again begins a run inside the first, which
    // belongs to the first one's record of pages.
    const bool outermost = engine().runDepth() == 0;
    if (outermost && !beginRun())
        return;
    const bool ok = guarded(
        [this, outermost] {
            try {
                outermost ? m_session->run() : engine().Start();
            } catch (const EngineError &e) {
                m_log->add(RunLog::Kind::Error, QStringLiteral("error: ") + e.message());
                throw;
            }
        },
        [this] { m_status->runFailed(); });
    if (outermost) {
        endRun(ok);
        if (std::exchange(m_exitAfterRun, false))
            QCoreApplication::exit(0);
    }
}

void MainWindow::ToolButton2Click()
{
    engine().Stop();
    m_debugger->endPause();
}

void MainWindow::ToolButton3Click()
{
    emit mailWizardRequested();
}

void MainWindow::CommandsMaker(int LineFrom, int LineTo)
{
    guarded([&] { engine().CommandsMaker(LineFrom, LineTo); });
}

void MainWindow::GenerateCounter(int ToField)
{
    TextEditBox *target = ToField == 1 ? m_followBox.get() : ToField == 2 ? m_resultBox.get() : nullptr;
    if (!target)
        return;
    const CounterFields fields = m_counterPanel->fields();
    guarded([&] {
        const BoxUpdateBlock hold(*target);
        engine().GenerateCounter(ToField, fields);
    });
}

// --- window events -----------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A run waiting for a page must not keep the program alive: end the waits and the run.
    engine().StopRequested = true;
    engine().requestShutdown();
    m_address->timer()->stop();
    QMainWindow::closeEvent(event);
    // Closed from inside the run's wait (Files > Exit), Qt's quit on the last window closed does
    // not come: the program ends once the run has unwound and been kept for the resume offer.
    if (engine().runDepth() > 0)
        m_exitAfterRun = true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // RichEdit1MouseUp: the right button opens the command wizard; editing goes on as usual.
    if (watched == m_scriptEdit->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        emit commandWizardRequested();
    return QMainWindow::eventFilter(watched, event);
}
