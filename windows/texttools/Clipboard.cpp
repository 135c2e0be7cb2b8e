#include "Clipboard.h"

#include "Memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

void CopyLinesToClipboard(const QPlainTextEdit *memo)
{
    QGuiApplication::clipboard()->setText(MemoText(memo));
}

void CopySelectionToClipboard(const QPlainTextEdit *memo)
{
    if (memo->textCursor().hasSelection())
        QGuiApplication::clipboard()->setText(SelectedMemoText(memo));
}

void CopyResultToClipboard(const QPlainTextEdit *memo, HostProgram program)
{
    if (program == HostProgram::Lexibox)
        CopySelectionToClipboard(memo);
    else
        CopyLinesToClipboard(memo);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}
