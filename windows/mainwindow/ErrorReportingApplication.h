#pragma once

#include <QApplication>

class MessagePresenter;

// The program's last line of defence: an error that escapes an event handler (a command's
// error raised inside a browser event, say) is shown in a message box instead of ending the
// program and losing what the boxes hold.
class ErrorReportingApplication : public QApplication {
    Q_OBJECT
public:
    ErrorReportingApplication(int &argc, char **argv);
    ~ErrorReportingApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
    // Where the messages go (tests record them); nullptr restores the message box.
    void setMessagePresenter(MessagePresenter *messages);

private:
    void report(const QString &message);

    MessagePresenter *m_ownMessages;
    MessagePresenter *m_messages;
};
