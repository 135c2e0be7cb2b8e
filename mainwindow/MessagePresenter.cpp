/*
 * Passes texts to Qt's modal message boxes, which return once the user closes them, and addresses
 * to the desktop's own handler.
 */
#include "MessagePresenter.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

void QtMessagePresenter::showError(QWidget *parent, const QString &title, const QString &message)
{
    QMessageBox::critical(parent, title, message);
}

void QtMessagePresenter::showInformation(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void DesktopUrlOpener::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
