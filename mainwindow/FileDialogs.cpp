/*
 * Open and save requests share one helper, which fills a QFileDialog from the request, runs it
 * modally and returns the chosen path, or an empty string when the user cancels.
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
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.first());
    dialog.setDefaultSuffix(request.defaultSuffix);

    const QFileInfo preset(request.fileName);
    // A preset that is a folder only sets where the dialog starts; otherwise it is split into
    // folder and file name.
    if (!request.fileName.isEmpty() && preset.isDir()) {
        dialog.setDirectory(preset.absoluteFilePath());
    } else if (!request.fileName.isEmpty()) {
        // When the folder is missing the dialog keeps its own starting folder, and the file name
        // is still offered.
        if (preset.absoluteDir().exists())
            dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.fileName());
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
