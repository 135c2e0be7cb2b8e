#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Drives a modal dialog the way a person would: `open` opens it (a click that returns only when
// the dialog has closed), and `inside` acts on it while it is the modal window. A dialog that
// `inside` leaves open is closed afterwards, so a failing test cannot hang.
struct ModalVisit {
    bool opened = false;      // it was shown, and modal, when `inside` began
    bool leftOpen = false;    // `inside` did not close it
};

inline ModalVisit whileOpen(QDialog *dialog, const std::function<void()> &open, const std::function<void()> &inside)
{
    ModalVisit visit;
    // A local timer: when `open` opens nothing, it never fires later into a finished test.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, dialog, [&] {
        visit.opened = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        inside();
        visit.leftOpen = dialog->isVisible();
        if (visit.leftOpen)
            dialog->reject();
    });
    timer.start(0);
    open();
    timer.stop();
    return visit;
}
