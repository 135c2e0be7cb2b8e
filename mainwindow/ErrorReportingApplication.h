#pragma once

#include <QApplication>

// The program's last line of defence: an error that escapes an event handler (a command's
// error raised inside a browser event, say) is shown in a message box instead of ending the
// program and losing what the boxes hold.
class ErrorReportingApplication : public QApplication {
    Q_OBJECT
public:
    ErrorReportingApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &message);
};
