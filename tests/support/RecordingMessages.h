#pragma once

#include "MessagePresenter.h"

#include <QStringList>

// Records the message boxes a window would show instead of showing them.
class RecordingMessages : public MessagePresenter {
public:
    QStringList errors;
    QStringList titles;
    QStringList information;
    QStringList questions;
    bool answer = false;  // what every question is answered
    void showError(QWidget *, const QString &title, const QString &message) override
    {
        titles.append(title);
        errors.append(message);
    }
    void showInformation(QWidget *, const QString &title, const QString &text) override
    {
        titles.append(title);
        information.append(text);
    }
    bool ask(QWidget *, const QString &title, const QString &question) override
    {
        titles.append(title);
        questions.append(question);
        return answer;
    }
};
