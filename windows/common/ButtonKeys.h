#pragma once

class QAbstractButton;
class QWidget;

// Enter (Return, or Enter on the keypad) presses the focused push or tool button of `window`
// and of its dialogs made so far, as Space does. Qt presses a focused button on Enter only
// inside a dialog and only when the button may become the dialog's default button, which would
// also let Enter in a text field press one; here Enter in a text field stays the field's own.
void PressButtonsOnEnter(QWidget *window);

// The same for one button, made after the window's others.
void PressOnEnter(QAbstractButton *button);
