#include "ToolJob.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

ToolJob::ToolJob(QWidget *window) : m_window(window), m_control(std::make_shared<JobControl>())
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
    m_progressDelay = new QTimer(this);
    m_progressDelay->setSingleShot(true);
    connect(m_progressDelay, &QTimer::timeout, this, &ToolJob::showProgress);
    m_progressDelay->start(kProgressDelayMs);
    m_progressTick = new QTimer(this);
    m_progressTick->setInterval(100);
    connect(m_progressTick, &QTimer::timeout, this, [this] {
        if (m_progress)
            m_progress->setValue(m_control->permille());
    });
}

ToolJob::~ToolJob()
{
    qApp->removeEventFilter(this);
    delete m_progress;
    QApplication::restoreOverrideCursor();
}

void ToolJob::abandon()
{
    if (m_abandoned)
        return;
    m_abandoned = true;
    m_control->cancel();
    if (m_loop)
        m_loop->quit();
}

bool ToolJob::runThread(const std::function<void(JobControl &)> &work)
{
    if (m_abandoned)
        return false;
    m_control = std::make_shared<JobControl>();
    std::exception_ptr failure;
    // The thread holds the control with the job, so a thread ending after an abandoned wait
    // still has it; it is waited for below before anything it writes goes.
    const std::shared_ptr<JobControl> control = m_control;
    QThread *thread = QThread::create([&work, &failure, control] {
        try {
            work(*control);
        } catch (const JobCancelled &) {
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    m_loop = &loop;
    wait();
    m_loop = nullptr;
    // Abandoned: the work stops at its next check, which is never far.
    thread->wait();
    delete thread;
    if (m_abandoned)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

bool ToolJob::inSlices(const std::function<bool(JobControl &)> &step)
{
    m_control = std::make_shared<JobControl>();
    while (!m_abandoned) {
        if (step(*m_control))
            return true;
        // Lets the window draw and the user act before the next slice.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        m_loop = &loop;
        wait();
        m_loop = nullptr;
    }
    return false;
}

void ToolJob::wait()
{
    if (!m_abandoned)
        m_loop->exec();
}

void ToolJob::showProgress()
{
    if (m_abandoned || !m_window)
        return;
    m_progress = new QProgressDialog(m_window);
    m_progress->setObjectName(QStringLiteral("ToolProgress"));
    m_progress->setWindowTitle(m_window->windowTitle());
    m_progress->setLabelText(QCoreApplication::translate("TextTools", "Working…"));
    m_progress->setRange(0, 1000);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(m_control->permille());
    connect(m_progress, &QProgressDialog::canceled, this, &ToolJob::abandon);
    // Escape rejects the box without a close event, so canceled is not sent for it.
    connect(m_progress, &QDialog::rejected, this, &ToolJob::abandon);
    m_progress->show();
    m_progressTick->start();
}

bool ToolJob::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget == m_window && event->type() == QEvent::Hide && !event->spontaneous()) {
        abandon();  // closed, by Escape or its close button (a window minimised hides spontaneously)
        return false;
    }
    if (widget->window() != m_window || !IsInput(event->type()))
        return false;
    // Escape still closes the window, which abandons the job; any other input waits for its end.
    const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
                        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    return !escape;
}
