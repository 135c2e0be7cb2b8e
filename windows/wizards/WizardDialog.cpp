/*
 * Builds a modal dialog that centres itself at its first showing and supplies buttons kept out of
 * QDialog's default-button handling.
 */
#include "WizardDialog.h"

#include "ButtonKeys.h"
#include "MainWindow.h"

#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

WizardDialog::WizardDialog(MainWindow &window, const char *name, const QString &caption)
    : QDialog(&window), m_window(window)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setModal(true);
}

void WizardDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored.
    if (m_placed || event->spontaneous())
        return;
    // Once, in the middle of the screen; after that where the user leaves it.
    m_placed = true;
    if (QScreen *screen = this->screen()) {
        // move() positions the frame, so the title bar counts in the centring.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QPushButton *WizardDialog::button(const char *name, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog start as auto-default, so Enter in a line edit could click one.
    b->setAutoDefault(false);
    b->setDefault(false);
    PressOnEnter(b);
    return b;
}
