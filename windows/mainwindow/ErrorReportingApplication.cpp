/*
 * Delivers events inside a try block, so an EngineError or std::exception from a handler becomes a
 * message over the active window and the event loop goes on.
 */
#include "ErrorReportingApplication.h"

#include "EngineError.h"
#include "MainWindow.h"
#include "MessagePresenter.h"

ErrorReportingApplication::ErrorReportingApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_ownMessages(new QtMessagePresenter), m_messages(m_ownMessages)
{
}

ErrorReportingApplication::~ErrorReportingApplication()
{
    // Only the presenter made here is deleted; one passed to setMessagePresenter stays its
    // caller's.
    delete m_ownMessages;
}

void ErrorReportingApplication::setMessagePresenter(MessagePresenter *messages)
{
    m_messages = messages ? messages : m_ownMessages;
}

bool ErrorReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EngineError &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    // After an error the event counts as not handled.
    return false;
}

void ErrorReportingApplication::report(const QString &message)
{
    m_messages->showError(activeWindow(), MainWindow::caption(), message);
}
