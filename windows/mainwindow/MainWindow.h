#pragma once

#include "Box.h"
#include "InternedBox.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class Browser;
class ChangesDialog;
class ComboAddressBox;
class CounterPanel;
class ElidedLabel;
class Engine;
class FileDialogs;
class MessagePresenter;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RunLog;
class RunLogDock;
class RunSession;
class RunStatus;
class ScriptDebugger;
class ScriptEditor;
class TextEditBox;
class UrlOpener;

// Gleanor's main window Form1: the tool bar that starts and stops a run, the column of work
// boxes, the embedded browser with its buttons and address box, the history box and the menus.
// It owns every box of the engine: the visible ones are its text widgets.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // browserView shows `browser` (a QWebEngineView in the program); it becomes WebBrowser1.
    MainWindow(Browser &browser, QWidget *browserView, QWidget *parent = nullptr);
    ~MainWindow() override;

    static QString caption();

    Engine &engine() const;
    Browser &browser() const { return m_browser; }
    Box &scriptBox() const;
    Box &followBox() const;
    Box &resultBox() const;
    Box &excludeBox() const;
    Box &onlyBox() const;
    Box &historyBox() const;
    Box &sourceViewBox() const;
    Box &visitedBuffer() const { return *m_visited; }
    ComboAddressBox &addressBox() const { return *m_address; }
    CounterPanel &counterPanel() const { return *m_counterPanel; }

    // Appends the counter panel's numbered lines to the follow box (1) or the result box (2);
    // a full box ends it with its message shown, keeping the lines appended so far.
    void GenerateCounter(int ToField);
    void CommandsMaker(int LineFrom, int LineTo);

    QString currentScriptName() const { return m_currentScriptName; }
    bool sourceViewShown() const { return m_sourceViewShown; }
    QString statusText() const;
    // What the runs told besides their boxes, as gleanor-run prints it (the run log pane).
    RunLog &runLog() const { return *m_log; }

    // The most characters each visible box holds (0: no limit).
    void setBoxCapacity(qsizetype capacity);
    // Replace the standard dialogs, message boxes and desktop browser (tests script them).
    // The window does not take ownership.
    void setFileDialogs(FileDialogs *dialogs);
    void setMessagePresenter(MessagePresenter *messages);
    void setUrlOpener(UrlOpener *opener);
    // The folder "Open Example Scripts" starts from instead of the program's own (tests).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    // Where the runs are remembered for "Changes since last run" instead of the user's data
    // folder (tests), and the store of the script in the script box: the last run's when the
    // box holds the script it ran, else the one Start would use now.
    void setChangesFolder(const QString &folder) { m_changesFolder = folder; }
    QString changesStorePath() const;
    // Where a run under way is kept, so that one the program did not live to end can be resumed
    // (a job folder; see jobs/), instead of the user's data folder (tests).
    void setRunFolder(const QString &folder) { m_runFolder = folder; }
    QString runFolder() const;
    // When the last run of the window did not end (the program was killed, crashed, lost its
    // power, or was closed during the run), asks whether to resume it. Yes: its script, boxes
    // and place come back, and Start goes on from there; No: its saved state is removed. True
    // when a run is ready to be resumed. Call once the browser has loaded its home page.
    bool offerToResume();

    // Runs an action; an error it raises is shown with its message and the window goes on.
    // onError runs before the message is shown. Returns false after an error. The wizards
    // use it too, so their errors reach the same presenter.
    bool guarded(const std::function<void()> &action, const std::function<void()> &onError = {});
    // Asks for a list file (OpenDialog3), offering the one chosen last; "" when cancelled.
    // dialogParent: the window the dialog belongs to (this window when null).
    QString askListFile(QWidget *dialogParent = nullptr);

signals:
    // Hooks for the windows that open from here; each is shown modally by whoever listens.
    void mailWizardRequested();     // ToolButton3 and "Mail Wizard"
    void commandWizardRequested();  // right mouse button released over the script box
    void articleToolsRequested();   // "Article and text tools"
    void keywordToolRequested();    // "Keyword tool"
    void crawlSettingsRequested();  // "Crawl settings…"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- construction (MainWindowLayout.cpp) ---
    void buildToolBar();
    void buildStatusBar();
    QWidget *buildColumns(QWidget *browserView);
    QWidget *buildLeftColumn();
    QWidget *buildBrowserArea(QWidget *browserView);
    QWidget *buildPicturePanel();
    void buildPopupMenus();
    void buildMainMenu();  // MainWindowMenus.cpp

    void showError(const QString &message);
    void buildRunLog();  // MainWindowLog.cpp
    void showRunLog();
    void saveRunLog();

    // --- run control (MainWindow.cpp) ---
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    // Breakpoints and single steps (MainWindowDebug.cpp).
    void buildDebugging();
    void ToggleBreakpoint1Click();
    void Step1Click();
    void Continue1Click();

    // --- browser buttons and box buttons (MainWindowBrowser.cpp) ---
    void navigateAndShow(void (Browser::*operation)());
    // Back and Forward are greyed where the browser has no page to go to.
    void showHistorySteps();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void followBoxMenuRequested(const QPoint &pos);
    void Visiturlwithinternbrowser1Click();
    void Visiturlwithstandardbrowser1Click();

    // --- changes since the last run (MainWindowChanges.cpp) ---
    QString changesFolder() const;
    QString storePathFor(const QString &startKey) const;
    void ChangesSinceLastRun1Click();

    // --- a run through the session, kept for resuming (MainWindowJob.cpp) ---
    bool beginRun();
    void endRun(bool ok);

    // --- menus (MainWindowMenus.cpp) ---
    void AboutTarnWebCrawler1Click();
    void VisitHomepage1Click();
    void Morvane1Click();

    // --- script files and result list tools (MainWindowFiles.cpp) ---
    void OpenScript1Click();
    void SaveScript1Click();
    void SaveAsScript1Click();
    void CloseScript1Click();
    void OpenExampleScrips1Click();
    void ImportScript1Click();
    void loadScript(const QString &path);
    bool saveScriptTo(const QString &path);
    QString programFolder() const;
    void Addlistfromfile1Click();
    void Removelinesfromfile1Click();
    void Removelinesfromfilecasesensitive1Click();
    void Removedoublelines1Click();
    void Removedoublelinescasesensitive1Click();

    Browser &m_browser;

    // Widgets (owned by the widget tree).
    QPlainTextEdit *m_scriptEdit = nullptr;   // RichEdit1
    ScriptEditor *m_scriptEditor = nullptr;   // the same, as the workbench it is
    QPlainTextEdit *m_followEdit = nullptr;   // RichEdit2
    QPlainTextEdit *m_historyEdit = nullptr;  // RichEdit3
    QPlainTextEdit *m_resultEdit = nullptr;   // RichEdit4
    QPlainTextEdit *m_excludeEdit = nullptr;  // RichEdit5
    QPlainTextEdit *m_onlyEdit = nullptr;     // RichEdit6
    QPlainTextEdit *m_sourceEdit = nullptr;   // RichEdit7
    QWidget *m_browserView = nullptr;         // WebBrowser1
    QToolButton *m_startButton = nullptr;     // ToolButton1
    QToolButton *m_stopButton = nullptr;      // ToolButton2
    QToolButton *m_waitButton = nullptr;      // ToolButton3
    QPushButton *m_backButton = nullptr;      // BitBtn3
    QPushButton *m_forwardButton = nullptr;   // BitBtn4
    CounterPanel *m_counterPanel = nullptr;   // Panel1
    QMenu *m_followPopup = nullptr;           // PopupMenu2
    QMenu *m_resultPopup = nullptr;           // PopupMenu3
    ElidedLabel *m_statusLabel = nullptr;
    QToolButton *m_logCount = nullptr;      // the status bar's count of the run log's warnings
    RunLog *m_log = nullptr;
    RunLogDock *m_logDock = nullptr;
    ScriptDebugger *m_debugger = nullptr;

    // Boxes: the visible ones bound to their widgets, the hidden buffers in memory.
    std::unique_ptr<TextEditBox> m_scriptBox, m_followBox, m_resultBox, m_excludeBox, m_onlyBox,
        m_historyBox, m_sourceBox;
    std::unique_ptr<IndexedBox> m_visited;   // Memo1
    std::unique_ptr<InternedBox> m_deepLinks;  // Memo2
    std::unique_ptr<MemoryBox> m_search;     // Memo3
    ComboAddressBox *m_address = nullptr;    // ComboBox1 with Timer2
    std::unique_ptr<RunSession> m_session;   // the engine, the run kept for resuming, the change watch
    QString m_runFolder;                    // empty: the user's data folder
    ChangesDialog *m_changesDialog = nullptr;
    QString m_changesFolder;  // empty: the user's data folder
    QStringList m_lastRunScript;  // the script the last run ran, and the store it went into
    QString m_lastRunStore;
    RunStatus *m_status = nullptr;

    std::unique_ptr<FileDialogs> m_ownDialogs;
    std::unique_ptr<MessagePresenter> m_ownMessages;
    std::unique_ptr<UrlOpener> m_ownOpener;
    FileDialogs *m_dialogs;
    MessagePresenter *m_messages;
    UrlOpener *m_opener;

    bool m_sourceViewShown = false;
    bool m_centred = false;
    bool m_exitAfterRun = false;  // the window was closed during the run
    QString m_currentScriptName;  // the script last loaded or saved; SaveDialog1 offers it
    bool m_lastOpenFailed = false;  // the script box does not hold that file: Save asks for a name
    QString m_programFolder;      // empty: the program's own folder
    QString m_openScriptChoice;   // OpenDialog1 offers the file chosen last
    QString m_listFileChoice;     // OpenDialog3 likewise
    QString m_followPopupLine;    // the follow-box line PopupMenu2 was opened over
};
