#pragma once

#include "HostProgram.h"

#include <QString>

class ResultMemo;

// What a copy button of a text-tools window copies in that program: in Gleanor the result memo's
// whole text, line breaks included, as plain text (an empty memo leaves an empty text on the
// clipboard); in Lexibox, as a text field's copy command, the selected text (with nothing
// selected the clipboard keeps what it held).
void CopyResultToClipboard(const ResultMemo &memo, HostProgram program);

// The clipboard's plain text; empty when it holds no text.
QString ClipboardText();
