/*
 * Both requests go through run, which sets up a QFileDialog, blocks until it closes and returns
 * the chosen path, or an empty string on cancel.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QString run(QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.caption);
    dialog.setObjectName(request.dialogName);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.first());
    dialog.setDefaultSuffix(request.defaultSuffix);

    if (!request.fileName.isEmpty()) {
        // For /a/b.txt the dialog starts in /a with b.txt offered. If /a is gone, the name is
        // still offered, but request.folder is not tried in its place.
        const QFileInfo preset(request.fileName);
        if (preset.absoluteDir().exists())
            dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.fileName());
    } else if (!request.folder.isEmpty() && QFileInfo(request.folder).isDir()) {
        dialog.setDirectory(request.folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtFileDialogs::getOpenFileName(QWidget *parent, const FileRequest &request)
{
    return run(parent, request, QFileDialog::AcceptOpen);
}

QString QtFileDialogs::getSaveFileName(QWidget *parent, const FileRequest &request)
{
    return run(parent, request, QFileDialog::AcceptSave);
}
