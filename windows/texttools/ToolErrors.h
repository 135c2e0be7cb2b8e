#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs a button's work. A text tool's error, or memory running out on a huge text, is shown in
// a message box over `window` instead of ending the program; what the memos hold stays.
// Returns false after an error.
bool RunShowingErrors(QWidget *window, const std::function<void()> &work);

// The message shown for the error being handled (call inside a catch block), in the language
// of the installed translators.
QString CurrentErrorMessage();
