/*
 * Puts errors, notices and questions on screen as modal Qt message boxes, so a call returns only
 * after the user has closed the box.
 */
#include "MessagePresenter.h"

#include <QMessageBox>

void QtMessagePresenter::showError(QWidget *parent, const QString &title, const QString &message)
{
    QMessageBox::critical(parent, title, message);
}

void QtMessagePresenter::showInformation(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

// Yes is the default button, so Enter confirms; Escape counts as No and gives false.
bool QtMessagePresenter::ask(QWidget *parent, const QString &title, const QString &question)
{
    return QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}
