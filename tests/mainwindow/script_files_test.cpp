/*
 * Drives the window through its named actions and checks the script box, the current script name
 * and the files on disk. A test queues replies for the file dialogs in dialogs.answers, fires an
 * action with trigger, then reads what the dialogs were asked from dialogs.requests and what was
 * reported from messages.errors. Replies must be queued before the action that asks, and a null
 * string stands for a cancelled dialog. Steps within a test build on each other: an earlier open
 * sets the name a later save or cancel is checked against.
 */
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

using ScriptFiles = WindowTest;

struct ReadCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

// Every way a script file may come: the byte-order marks, no mark (UTF-8 or ANSI), all breaks.
TEST_F(ScriptFiles, OpenReadsEveryEncodingAndLineBreak)
{
    const QString umlauts = QStringLiteral("SurfToFollowUrlOnly \"http://m\u00fcller.example/\u00e4\"");
    // The ansi bytes E4 80 cannot pass as UTF-8, since E4 opens a three-byte sequence and a quote
    // follows too soon; 80 read as the euro sign points to Windows-1252. The UTF-16 bytes need
    // their length, 10, given because the literal holds zeros: two for the mark, then two each for
    // a, CR, LF and b. That literal is split after FE so that the a is not taken as another hex
    // digit.
    const ReadCase cases[] = {
        {"utf8 with mark", "\xEF\xBB\xBF" + umlauts.toUtf8() + "\r\nWait \"5\"\r\n", {umlauts, "Wait \"5\""}},
        {"utf8 without mark", umlauts.toUtf8() + "\n", {umlauts}},
        {"ansi", "AddLinkToFollow \"\xE4\x80\"\n", {QStringLiteral("AddLinkToFollow \"\u00e4\u20ac\"")}},
        {"lf only", "a\nb\nc\n", {"a", "b", "c"}},
        {"no final break", "a\nb\nc", {"a", "b", "c"}},
        {"cr only, empty line kept", "a\r\rc\r", {"a", "", "c"}},
        {"utf16 le", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), {"a", "b"}},
        {"empty", "", {}},
    };
    // Every case goes through the same window and file name, so an open must replace the lines of
    // the case before; the last one must leave nothing of a and b.
    for (const ReadCase &c : cases) {
        const QString file = writeFile(QStringLiteral("case.scrx"), c.bytes);
        dialogs.answers = {file};
        trigger("OpenScript1");
        EXPECT_EQ(window->scriptBox().lines(), c.lines) << c.name;
        EXPECT_EQ(window->currentScriptName(), QFileInfo(file).absoluteFilePath()) << c.name;
    }
    EXPECT_TRUE(messages.errors.isEmpty());
    // A reference into a list that grows with each dialog, so no action may follow while it is in
    // use.
    const FileRequest &r = dialogs.requests.last();
    EXPECT_EQ(r.dialogName, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(r.filters, (QStringList{"Scripts (*.scrx)", "All files (*)"}));
}

// Saved as UTF-8 with mark and CR LF; loads back into the same lines.
TEST_F(ScriptFiles, SaveAndLoadBack)
{
    // The empty last line is the hard part: the file then ends in two breaks and must still load
    // as four lines, not three.
    const QStringList script = {QStringLiteral("SurfToFollowUrlOnly \"http://x/\u00e9\u4e2d\""), QString(),
                                QStringLiteral("Wait \"10\""), QString()};
    window->scriptBox().setLines(script);
    dialogs.answers = {path(QStringLiteral("saved"))};
    trigger("SaveScript1");  // no current name: asks, and the name gets the scripts' extension
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.kinds[0], QStringLiteral("save"));
    EXPECT_EQ(dialogs.requests[0].dialogName, QStringLiteral("SaveDialog1"));
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("scrx"));
    EXPECT_TRUE(dialogs.requests[0].fileName.isEmpty());

    const QString saved = path(QStringLiteral("saved.scrx"));
    EXPECT_EQ(window->currentScriptName(), saved);
    EXPECT_EQ(readFile(saved), QByteArray("\xEF\xBB\xBF") + script[0].toUtf8() + "\r\n\r\nWait \"10\"\r\n\r\n");

    window->scriptBox().clear();
    dialogs.answers = {saved};
    trigger("OpenScript1");
    EXPECT_EQ(window->scriptBox().lines(), script);

    // With a current name, Save writes there without asking.
    window->scriptBox().append(QStringLiteral("ResetResultBox"));
    trigger("SaveScript1");
    // Still two, the first save and the open, so this save asked nothing.
    EXPECT_EQ(dialogs.requests.size(), 2);
    EXPECT_TRUE(readFile(saved).endsWith("ResetResultBox\r\n"));

    // Save As offers the current name and moves it to the new file.
    dialogs.answers = {path(QStringLiteral("other.scrx"))};
    trigger("SaveAsScript1");
    EXPECT_EQ(dialogs.requests.last().fileName, saved);
    EXPECT_EQ(window->currentScriptName(), path(QStringLiteral("other.scrx")));
    EXPECT_EQ(readFile(path(QStringLiteral("other.scrx"))), readFile(saved));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ScriptFiles, CancelChangesNothing)
{
    const QString file = writeFile(QStringLiteral("a.scrx"), "one\n");
    dialogs.answers = {file};
    trigger("OpenScript1");
    // An unsaved line makes box and file differ, so a reload would lose it and a write would
    // change the file's bytes.
    window->scriptBox().append(QStringLiteral("edited"));
    const QStringList before = window->scriptBox().lines();
    const QByteArray bytes = readFile(file);

    // SaveScript1 is left out because with a current name it writes without a dialog to cancel.
    for (const char *item : {"OpenScript1", "OpenExampleScrips1", "SaveAsScript1", "ImportScript1"}) {
        dialogs.answers = {QString()};
        trigger(item);
        EXPECT_EQ(window->scriptBox().lines(), before) << item;
        EXPECT_EQ(window->currentScriptName(), QFileInfo(file).absoluteFilePath()) << item;
    }
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The box is emptied before the read: after a failure it is empty and the name stays.
TEST_F(ScriptFiles, FailedReadLeavesEmptyBoxAndOldName)
{
    const QString file = writeFile(QStringLiteral("good.scrx"), "one\n");
    // Answers are taken in order: the first open supplies a line and a name for the failing second
    // one to act on.
    dialogs.answers = {file, path(QStringLiteral("missing.scrx"))};
    trigger("OpenScript1");
    trigger("OpenScript1");
    EXPECT_EQ(window->scriptBox().count(), 0);
    EXPECT_EQ(window->currentScriptName(), QFileInfo(file).absoluteFilePath());
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("missing.scrx")));
    EXPECT_EQ(messages.titles[0], QStringLiteral("Vexo Crawler v1.1"));
}

TEST_F(ScriptFiles, FailedWriteShowsItsMessageAndKeepsTheName)
{
    window->scriptBox().setLines({QStringLiteral("line")});
    dialogs.answers = {path(QStringLiteral("no-such-folder/x.scrx"))};
    trigger("SaveAsScript1");
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("x.scrx")));
    EXPECT_TRUE(window->currentScriptName().isEmpty());
    // Unlike a failed read, a failed write leaves the lines in the box.
    EXPECT_EQ(window->scriptBox().lines(), QStringList{"line"});
}

TEST_F(ScriptFiles, CloseEmptiesBoxAndName)
{
    dialogs.answers = {writeFile(QStringLiteral("a.scrx"), "one\ntwo\n")};
    trigger("OpenScript1");
    trigger("CloseScript1");
    EXPECT_EQ(window->scriptBox().count(), 0);
    EXPECT_TRUE(window->currentScriptName().isEmpty());
    trigger("SaveScript1");  // nothing current: the save dialog offers no name
    EXPECT_TRUE(dialogs.requests.last().fileName.isEmpty());
}

TEST_F(ScriptFiles, ExamplesOpenInTheScriptsFolderBesideTheProgram)
{
    dialogs.answers = {writeFile(QStringLiteral("example.scrx"), "ExtractLinksToFollow\n")};
    trigger("OpenExampleScrips1");
    const FileRequest &r = dialogs.requests.last();
    EXPECT_EQ(r.dialogName, QStringLiteral("OpenDialog2"));
    EXPECT_TRUE(r.fileName.isEmpty());
    // Both sides are cleaned so that a doubled slash or a .. in either spelling makes no
    // difference.
    EXPECT_EQ(QDir::cleanPath(r.folder), QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Scripts")));
    EXPECT_EQ(window->scriptBox().lines(), QStringList{"ExtractLinksToFollow"});
    EXPECT_EQ(window->currentScriptName(), path(QStringLiteral("example.scrx")));
}

// The previous choice is offered again by "Open Script".
TEST_F(ScriptFiles, OpenOffersTheFileChosenLast)
{
    const QString file = writeFile(QStringLiteral("a.scrx"), "x\n");
    // The second dialog is cancelled since only what it offers matters here.
    dialogs.answers = {file, QString()};
    trigger("OpenScript1");
    trigger("OpenScript1");
    EXPECT_TRUE(dialogs.requests[0].fileName.isEmpty());
    EXPECT_EQ(dialogs.requests[1].fileName, file);
}

TEST_F(ScriptFiles, ImportAppendsLinesAndKeepsTheName)
{
    dialogs.answers = {writeFile(QStringLiteral("main.scrx"), "one\n"),
                       writeFile(QStringLiteral("more.scrx"), "\xEF\xBB\xBFtwo\r\n\r\nthree\r\n")};
    trigger("OpenScript1");
    trigger("ImportScript1");
    EXPECT_EQ(window->scriptBox().lines(), (QStringList{"one", "two", "", "three"}));
    EXPECT_EQ(window->currentScriptName(), path(QStringLiteral("main.scrx")));

    dialogs.answers = {path(QStringLiteral("gone.scrx"))};
    trigger("ImportScript1");
    // A failed import keeps the lines, where a failed open empties the box.
    EXPECT_EQ(window->scriptBox().lines(), (QStringList{"one", "two", "", "three"}));
    EXPECT_EQ(messages.errors.size(), 1);
}

} // namespace
