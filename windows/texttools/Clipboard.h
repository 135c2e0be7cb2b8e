#pragma once

#include "HostProgram.h"

#include <QString>

class QPlainTextEdit;

// The memo's whole text, line breaks included, replaces what the clipboard held, as plain
// text; the selection plays no part. An empty memo leaves an empty text on the clipboard.
void CopyLinesToClipboard(const QPlainTextEdit *memo);

// A text field's copy command: the selected text goes to the clipboard; with nothing selected
// the clipboard keeps what it held.
void CopySelectionToClipboard(const QPlainTextEdit *memo);

// What a copy button of a text-tools window copies in that program.
void CopyResultToClipboard(const QPlainTextEdit *memo, HostProgram program);

// The clipboard's plain text; empty when it holds no text.
QString ClipboardText();
