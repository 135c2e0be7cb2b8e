#pragma once

#include "UrlOpener.h"

#include <QString>

class QWidget;

// Shows messages to the user: an error's message, the about text. Tests record them instead.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void showError(QWidget *parent, const QString &title, const QString &message) = 0;
    virtual void showInformation(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question the user answers with Yes (true) or No.
    virtual bool ask(QWidget *parent, const QString &title, const QString &question) = 0;
};

class QtMessagePresenter : public MessagePresenter {
public:
    void showError(QWidget *parent, const QString &title, const QString &message) override;
    void showInformation(QWidget *parent, const QString &title, const QString &text) override;
    bool ask(QWidget *parent, const QString &title, const QString &question) override;
};
