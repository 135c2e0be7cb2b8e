#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// One use of a file dialog: which dialog (OpenDialog1, SaveDialog1 ...), what it shows first.
struct FileRequest {
    QString dialogName;
    QString caption;
    QString fileName;       // the file offered; may be empty
    QString folder;         // where to start when no file is offered (a missing one is ignored)
    QStringList filters;    // in Qt's form, the first one selected
    QString defaultSuffix;  // added to a saved name without one (no dot)
};

// Asks the user for a file. The window uses the standard dialogs; tests give scripted answers.
// An empty result means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString getOpenFileName(QWidget *parent, const FileRequest &request) = 0;
    virtual QString getSaveFileName(QWidget *parent, const FileRequest &request) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    QString getOpenFileName(QWidget *parent, const FileRequest &request) override;
    QString getSaveFileName(QWidget *parent, const FileRequest &request) override;
};
