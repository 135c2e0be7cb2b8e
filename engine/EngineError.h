#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Every failure of a command is one of these: it carries the message the user sees,
// ends the run, and is shown by the window or printed by the headless runner.
class EngineError : public std::exception {
public:
    explicit EngineError(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The message scripts written for the original program know from a full box.
inline const QString &boxFullMessage()
{
    static const QString text = QStringLiteral("Fehler beim Einf\u00fcgen einer Zeile in RichEdit");
    return text;
}
