#pragma once

#include "JobControl.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
class QProgressDialog;
class QTimer;
class QWidget;

// One press of a text-tools button whose work may be long, from the press until its result is
// in place. The work runs on a thread of its own (onThread) or on the GUI thread in slices
// (inSlices); in between, the caller waits in a nested event loop, as the crawler's window waits
// for a page, so the window keeps drawing and the handler returns only once the job is over.
//
// While the job lasts: the busy cursor shows at once; a progress box over the window follows
// after kProgressDelayMs, with how far the work has come and a Cancel button; clicks and typing
// in the window wait (they are dropped), but Escape and the window's close button still act.
// Cancel, Escape or closing the window abandons the job: the waiting ends at once, the work is
// told to stop and its result is dropped, and the caller leaves what it had not yet put in place
// (the tools then leave their result memo empty, as the press left it).
class ToolJob : public QObject {
    Q_OBJECT
public:
    static constexpr int kProgressDelayMs = 1000;

    explicit ToolJob(QWidget *window);
    ~ToolJob() override;

    bool abandoned() const { return m_abandoned; }
    void abandon();

    // Runs work on a thread of its own and waits for it: its result, or nullopt when the job was
    // abandoned (or already was). An exception the work throws is thrown here.
    template <class Result>
    std::optional<Result> onThread(const std::function<Result(JobControl &)> &work)
    {
        std::optional<Result> result;
        if (!runThread([&](JobControl &control) { result.emplace(work(control)); }))
            return std::nullopt;
        return result;
    }

    // Calls step on the GUI thread, events between the calls, until it answers true (done): true
    // when done, false when the job was abandoned. step tells its progress through the control.
    bool inSlices(const std::function<bool(JobControl &)> &step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when abandoned; rethrows the work's exception.
    bool runThread(const std::function<void(JobControl &)> &work);
    void wait();
    void showProgress();

    QPointer<QWidget> m_window;
    bool m_abandoned = false;
    std::shared_ptr<JobControl> m_control;  // of the work under way
    QEventLoop *m_loop = nullptr;           // the wait under way
    QTimer *m_progressDelay = nullptr;
    QTimer *m_progressTick = nullptr;
    QProgressDialog *m_progress = nullptr;
};
