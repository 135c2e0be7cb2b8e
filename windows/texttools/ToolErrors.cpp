/*
 * Turns the exceptions a text tool's work can throw into a translated message, and shows that
 * message once the failed work has unwound.
 */
#include "ToolErrors.h"

#include "TextToolsError.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <new>
#include <stdexcept>

QString CurrentErrorMessage()
{
    // The bare throw raises the current exception again so that its type picks the message. With
    // no exception in flight it ends the program, and a type not caught here goes on to the
    // caller.
    try {
        throw;
    } catch (const TextToolsError &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QCoreApplication::translate("TextTools", "There is not enough memory for this text.");
    } catch (const std::length_error &) {
        return QCoreApplication::translate("TextTools", "This text is too large to process.");
    }
}

bool RunShowingErrors(QWidget *window, const std::function<void()> &work)
{
    QString message;
    try {
        work();
        return true;
    } catch (const TextToolsError &) {
        message = CurrentErrorMessage();
    } catch (const std::bad_alloc &) {
        message = CurrentErrorMessage();
    } catch (const std::length_error &) {
        message = CurrentErrorMessage();
    }
    // Shown after the handler has unwound, so the memory a failed step held is free again.
    QMessageBox::warning(window, window->windowTitle(), message);
    return false;
}
