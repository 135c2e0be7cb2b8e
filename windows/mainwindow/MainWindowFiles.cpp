// The Files menu's script files and the result box's list tools (PopupMenu3).
#include "MainWindow.h"

#include "ExampleScripts.h"
#include "FileDialogs.h"
#include "LineOps.h"
#include "TextEditBox.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QStringList &scriptFilters()
{
    static const QStringList filters = {QStringLiteral("Scripts (*.scrx)"), QStringLiteral("All files (*)")};
    return filters;
}

} // namespace

void MainWindow::OpenScript1Click()
{
    const QString path = m_dialogs->getOpenFileName(
        this, {QStringLiteral("OpenDialog1"), QStringLiteral("Open Script"), m_openScriptChoice, {}, scriptFilters(), {}});
    if (path.isEmpty())
        return;
    m_openScriptChoice = path;
    loadScript(path);
}

QString MainWindow::programFolder() const
{
    return m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
}

void MainWindow::OpenExampleScrips1Click()
{
    // A missing examples folder just lets the dialog open elsewhere.
    const QString folder = ExampleScripts::folder(programFolder());
    const QString path = m_dialogs->getOpenFileName(
        this, {QStringLiteral("OpenDialog2"), QStringLiteral("Open Example Scripts"), {}, folder, scriptFilters(), {}});
    if (!path.isEmpty())
        loadScript(path);
}

// The script box is emptied before the read, so after a failed read it is empty and the
// current name stays what it was; that file must then not be overwritten by a plain Save.
void MainWindow::loadScript(const QString &path)
{
    m_scriptBox->clear();
    m_lastOpenFailed = true;
    guarded([&] {
        m_scriptBox->loadFromFile(path);
        m_currentScriptName = QFileInfo(path).absoluteFilePath();
        m_lastOpenFailed = false;
    });
}

bool MainWindow::saveScriptTo(const QString &path)
{
    return guarded([&] {
        TextFile::writeAtomically(path, TextFile::encodeScript(m_scriptBox->lines()));
        m_currentScriptName = QFileInfo(path).absoluteFilePath();
        m_lastOpenFailed = false;
    });
}

// Writes without asking only over the file the box was loaded from or last saved to; an
// example goes elsewhere, since its folder is read-only once installed.
void MainWindow::SaveScript1Click()
{
    if (m_currentScriptName.isEmpty() || m_lastOpenFailed
        || ExampleScripts::contains(programFolder(), m_currentScriptName))
        SaveAsScript1Click();
    else
        saveScriptTo(m_currentScriptName);
}

void MainWindow::SaveAsScript1Click()
{
    // The dialog adds ".scrx" to a name typed without an extension; what it returns is the
    // user's final choice.
    const QString path = m_dialogs->getSaveFileName(this, {QStringLiteral("SaveDialog1"), QStringLiteral("Save Script"),
                                                           m_currentScriptName, {}, scriptFilters(),
                                                           QStringLiteral("scrx")});
    if (!path.isEmpty())
        saveScriptTo(path);
}

void MainWindow::CloseScript1Click()
{
    m_currentScriptName.clear();
    m_scriptBox->clear();
}

// Appends another script's lines to the end of the script box; the current name stays.
void MainWindow::ImportScript1Click()
{
    const QString path = m_dialogs->getOpenFileName(
        this, {QStringLiteral("OpenDialog1"), QStringLiteral("Import Script"), m_openScriptChoice, {}, scriptFilters(), {}});
    if (path.isEmpty())
        return;
    m_openScriptChoice = path;
    guarded([&] { m_scriptBox->appendLines(TextFile::readLines(path)); });
}

QString MainWindow::askListFile(QWidget *dialogParent)
{
    const QString path = m_dialogs->getOpenFileName(
        dialogParent ? dialogParent : this, {QStringLiteral("OpenDialog3"), QStringLiteral("Open"), m_listFileChoice, {}, {QStringLiteral("All files (*)")}, {}});
    if (!path.isEmpty())
        m_listFileChoice = path;
    return path;
}

void MainWindow::Addlistfromfile1Click()
{
    const QString path = askListFile();
    if (!path.isEmpty())
        guarded([&] { m_resultBox->loadFromFile(path); });
}

void MainWindow::Removelinesfromfile1Click()
{
    const QString path = askListFile();
    if (!path.isEmpty())
        guarded([&] { RemoveLinesFromFile(*m_resultBox, path, false); });
}

void MainWindow::Removelinesfromfilecasesensitive1Click()
{
    const QString path = askListFile();
    if (!path.isEmpty())
        guarded([&] { RemoveLinesFromFile(*m_resultBox, path, true); });
}

void MainWindow::Removedoublelines1Click()
{
    guarded([this] { RemoveDuplicateLines(*m_resultBox); });
}

// The item says "case sensitive" but folds case: the original program's pairing, kept.
void MainWindow::Removedoublelinescasesensitive1Click()
{
    guarded([this] { RemoveDuplicateLinesIgnoreCase(*m_resultBox); });
}
