#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// The text widget of every box and memo: plain text, no line wrap, both scroll bars always,
// Tab moving the focus on rather than typing a tab.
QPlainTextEdit *MakeMemo(const char *objectName, QWidget *parent = nullptr);
// The same for a text widget of a kind of its own (the script box).
void SetUpMemo(QPlainTextEdit *memo, const char *objectName);

// A text document's raw text as plain text with LF line breaks. QPlainTextEdit::toPlainText()
// also turns every no-break space into a blank, which splits a word the user joined on purpose;
// here only the separators the document keeps between paragraphs (and the line separator that
// Shift+Enter inserts, shown as a line break) become line breaks, and every other character stays.
QString PlainTextFromRaw(QString raw);

// The memo's whole text by that rule.
QString MemoText(const QPlainTextEdit *memo);

// The memo's selected text by that rule; empty when nothing is selected.
QString SelectedMemoText(const QPlainTextEdit *memo);
