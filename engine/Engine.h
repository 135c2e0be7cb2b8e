#pragma once

#include "AddressBox.h"
#include "Box.h"
#include "Browser.h"
#include "CounterFields.h"
#include "RunPosition.h"

#include <QObject>
#include <QString>
#include <deque>
#include <exception>
#include <functional>

// The ten boxes a run works on. The window passes its widget-bound boxes for the visible ones;
// the headless runner and the tests pass memory boxes.
struct EngineBoxes {
    Box &script;      // RichEdit1
    Box &follow;      // RichEdit2
    Box &result;      // RichEdit4
    Box &exclude;     // RichEdit5
    Box &only;        // RichEdit6
    Box &history;     // RichEdit3
    Box &visited;     // Memo1, best an IndexedBox: IsVisited asks it for every URL
    Box &deepLinks;   // Memo2
    Box &search;      // Memo3
    Box &sourceView;  // RichEdit7
};

// The crawl engine: runs a script box line by line against a browser. One object per window
// (or headless run); it owns nothing but references and the stop flag. Commands throw
// EngineError, which leaves the run at once and keeps whatever the boxes hold.
class Engine : public QObject {
    Q_OBJECT
public:
    Engine(const EngineBoxes &boxes, AddressBox &address, Browser &browser, QObject *parent = nullptr);

    // --- run control -----------------------------------------------------------------------
    // Runs the whole script, then tidies the visited, follow and result boxes. Throws the
    // first command error (the tidy is then skipped). May be called again during a run.
    void Start();
    // Runs the script on from a place Start's run reached before (the boxes as they stood then
    // are the caller's to restore): the first thing it does is the visit the position was taken
    // at. Throws EngineError when the position does not fit the script box.
    void Resume(const RunPosition &position);
    // Called just before each page a run visits (the filters have let it through), with the
    // run's place as RunPosition bytes: a job folder makes the boxes and that place durable
    // there, so a run killed during the visit can be resumed. Not called in a nested run.
    void setVisitCheckpoint(std::function<void(const QByteArray &position)> checkpoint);
    // Called before each script line a run makes, at every level (a follow-all block's lines on
    // each of its pages too), while nothing of the line has run yet. Returning false leaves the
    // rest of that level's lines (the window's Stop during a pause at a breakpoint); the block
    // and the run loop then see StopRequested. The window marks the running line here and pauses
    // at breakpoints and single steps.
    void setLineGate(std::function<bool(int line)> gate);
    // Asks the run to end at its next test (before the next line or the next block URL).
    void Stop();
    // Runs script lines LineFrom..LineTo, every keyword test on each line read afresh.
    void CommandsMaker(int LineFrom, int LineTo);

    bool StopRequested = false;
    int runDepth() const { return m_runDepth; }
    // Ends every wait for a page at once (the program is shutting down).
    void requestShutdown();
    bool shuttingDown() const { return m_shuttingDown; }

    // --- command lines (commandline.cpp) ---------------------------------------------------
    QString GetFirstParameter(int line) const;
    QString GetSecondParameter(int line) const;
    bool IsVisited(const QString &url) const;

    // --- page visits (pagevisit.cpp) --------------------------------------------------------
    void VisitUrl(const QString &url);
    // The same, telling the browser once it navigates which addresses come after this one.
    void VisitUrl(const QString &url, const QStringList *upcoming);
    // The exclude and only-in tests, then robots.txt: a URL refused by either is not visited.
    // May wait (events served) while the browser reads the site's robots.txt.
    bool urlAllowed(const QString &url);
    bool filtersAllow(const QString &url) const;  // the exclude and only-in tests alone

    // --- links and page source (links.cpp) ----------------------------------------------------
    void ExtractLinksToFollow();
    void ExtractAllLinksToFollow();
    void CollectDeepLinks();
    void AppendPageSource(Box &box);

    // --- follow-all block (followall.cpp, followallwalk.cpp) ------------------------------------
    // Begins the block of the script line startLine (or takes up a resumed one) and walks it.
    void FollowAllLinksInFollow(const QString &depthText, int startLine);

    // --- e-mails (emails.cpp) ----------------------------------------------------------------
    void ExtractEMails(int mode);

    // --- source search (sourcesearch.cpp) ----------------------------------------------------
    bool SourceContains(const QString &text);
    void SearchTextInSource(const QString &text, bool wantFound, Box &target);
    void GetTextBetweenInSourceToResult(const QString &startText, const QString &endText);

    // --- forms (forms.cpp) ---------------------------------------------------------------------
    void FillTextInBrowser(const QString &name, const QString &text);
    void ClickOnButtonInBrowser(const QString &name);

    // --- change detection (changedetection.cpp) ---------------------------------------------
    bool CheckWebsiteChange(const QString &url, const QString &storedChecksum, int lineIndex);
    QString pageChecksum() const;  // of the source view's joined lines

    // --- counters (counters.cpp) ---------------------------------------------------------------
    void GenerateCounter(int ToField, const CounterFields &fields);
    void GenerateLinksToFollow(const QString &parameter);
    void GenerateLinksToResult(const QString &parameter);

    // --- box maintenance (boxcommands.cpp) ----------------------------------------------------
    void MoveLastLineBeforeInResult(const QString &separator);
    void RemoveLinesFromFileInResult(const QString &fileName, bool caseSignificant);
    void CheckDoubleLinesIn(const QString &boxName, bool foldCase);
    void Wait(const QString &milliseconds);
    Box *boxByName(const QString &name) const;  // "result", "follow", "exclude", "only"

    const EngineBoxes &boxes() const { return m_boxes; }
    Browser &browser() const { return m_browser; }
    AddressBox &addressBox() const { return m_address; }

signals:
    void runStarted();
    void runFinished();             // after the tidy of a run that ended normally or by Stop
    void lineStarted(int line);     // top-level run loop only
    void pageVisited(const QString &url);  // after each recorded visit
    void shutdownRequested();       // ends every wait at once
    // An error raised while recording a page the browser loaded outside any run (a box full).
    void errorOutsideRun(const QString &message);

private:
    void onDocumentComplete(const QString &url);
    void onFileDownload(bool *cancel);
    void waitForPage();
    bool robotsAllow(const QString &url);
    // Sleeps on events until done() holds or the program shuts down, woken by browserSignal.
    template <typename Signal>
    void sleepUntil(Signal browserSignal, const std::function<bool()> &done);
    // An error raised inside a browser event cannot unwind through the event loop: it is kept
    // and thrown here, at the run's next step.
    void throwPendingError();
    void record(const QString &url);
    void walkLinks(Box &target, bool skipScriptAndMail);
    void runLines(int firstLine);
    // The frame of the same kind and line a resumed run saved for this level, or null when
    // the run is not being resumed (or this level lies below the saved place).
    const RunFrame *resumedFrame(RunFrame::Kind kind, int line);
    // True while a resumed run has saved levels below the one asking: the visit that level
    // made is behind it, its block lines are under way.
    bool resumingBelow() const { return m_resuming && m_resumeNext < m_resume.frames.size(); }
    struct FrameScope;
    friend class FollowAllWalk;

    EngineBoxes m_boxes;
    AddressBox &m_address;
    Browser &m_browser;
    int m_runDepth = 0;
    int m_waitDepth = 0;
    quint64 m_bufferResets = 0;  // times the visited or deep-link buffer was emptied
    bool m_shuttingDown = false;
    std::exception_ptr m_pendingError;
    std::deque<RunFrame> m_frames;  // the run's nesting now, outermost first
    RunPosition m_resume;
    size_t m_resumeNext = 0;
    bool m_resuming = false;
    std::function<void(const QByteArray &)> m_checkpoint;
    std::function<bool(int)> m_lineGate;
};

// One level of the run's nesting, kept in the engine's frame list while it is under way, so a
// checkpoint can tell where the run is.
struct Engine::FrameScope {
    Engine &engine;
    RunFrame &frame;
    FrameScope(Engine &e, RunFrame::Kind kind, int line)
        : engine(e), frame(e.m_frames.emplace_back())
    {
        frame.kind = kind;
        frame.line = line;
    }
    ~FrameScope() { engine.m_frames.pop_back(); }
    FrameScope(const FrameScope &) = delete;
    FrameScope &operator=(const FrameScope &) = delete;
};
