#pragma once

#include <QString>

#include <stdexcept>

// A text tool cannot do what was asked; the message says why, in words for the user.
class TextToolsError : public std::runtime_error {
public:
    explicit TextToolsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};
