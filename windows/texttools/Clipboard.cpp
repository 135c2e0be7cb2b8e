/*
 * Passes plain text between the tool windows and the system clipboard, keeping no state.
 */
#include "Clipboard.h"

#include "ResultMemo.h"

#include <QClipboard>
#include <QGuiApplication>

void CopyResultToClipboard(const ResultMemo &memo, HostProgram program)
{
    // Without the return in this branch, a selection would overwrite the whole text just copied.
    if (program == HostProgram::Gleanor) {
        QGuiApplication::clipboard()->setText(memo.wholeText());
        return;
    }
    if (const std::optional<QString> selected = memo.selectedText())
        QGuiApplication::clipboard()->setText(*selected);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}
