/*
 * Makes Enter click a button through an event filter that gets the key before the button does. One
 * filter, owned by the window, serves all its buttons; a button made later gets a filter of its
 * own.
 */
#include "ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the keypad carries KeypadModifier, which must not count; Ctrl+Enter and the
        // like still pass through.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        // A held key presses once.
        if (button->isEnabled() && !key->isAutoRepeat())
            button->click();
        // Consumed even if nothing was clicked, so the key goes no further.
        return true;
    }
};

} // namespace

void PressButtonsOnEnter(QWidget *window)
{
    auto *filter = new EnterPressesButton(window);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Check boxes and radio buttons are abstract buttons too and are left out.
        if (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
            button->installEventFilter(filter);
    }
}

void PressOnEnter(QAbstractButton *button)
{
    button->installEventFilter(new EnterPressesButton(button));
}
