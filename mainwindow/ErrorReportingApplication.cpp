/*
 * Wraps Qt's event delivery in a try block, so an exception thrown by a handler ends as a message
 * box and the event loop goes on.
 */
#include "ErrorReportingApplication.h"

#include "EngineError.h"
#include "MainWindow.h"

#include <QMessageBox>

ErrorReportingApplication::ErrorReportingApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ErrorReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EngineError &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    // The event counts as not handled; an exception of another type still passes through.
    return false;
}

void ErrorReportingApplication::report(const QString &message)
{
    QMessageBox::critical(activeWindow(), MainWindow::caption(), message);
}
