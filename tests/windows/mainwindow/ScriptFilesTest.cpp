/*
 * Runs the window's script menu actions against real files in a temporary folder and checks the
 * script box, the current name, the bytes on disk and the recorded messages. A test first fills
 * dialogs.answers, then triggers an action; each dialog the window opens takes one answer and
 * leaves one request behind. Requests and errors pile up during a test, so the expected counts
 * include the earlier steps. The search for the examples folder is also tested directly, without a
 * window.
 */
#include "ExampleScripts.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

using ScriptFiles = WindowTest;

// One file as it lies on disk and the lines the box must show once it is opened.
struct ReadCase {
    const char *name;
    // A QByteArray made from a plain literal stops at the first zero byte, so the UTF-16 case
    // gives its length: 2 bytes of mark and 4 characters of 2 bytes make 10.
    QByteArray bytes;
    QStringList lines;
};

// Every way a script file may come: the byte-order marks, no mark (UTF-8 or ANSI), all breaks.
TEST_F(ScriptFiles, OpenReadsEveryEncodingAndLineBreak)
{
    // The two letters outside ASCII take two bytes each in UTF-8, so a wrong decoding changes the
    // line and fails the comparison.
    const QString umlauts = QStringLiteral("SurfToFollowUrlOnly \"http://m\u00fcller.example/\u00e4\"");
    // In the ANSI case E4 would begin a three-byte UTF-8 sequence, but a quote follows 80, so the
    // bytes are not valid UTF-8 and must be read as Windows-1252, where 80 is the euro sign. The
    // UTF-16 literal is split after FE because the hex escape would otherwise take in the letter
    // a.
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
    // The cases share one window and one file name: each open must replace the lines of the case
    // before, and the empty file must leave no line at all.
    for (const ReadCase &c : cases) {
        const QString file = writeFile(QStringLiteral("case.scrx"), c.bytes);
        dialogs.answers = {file};
        trigger("OpenScript1");
        EXPECT_EQ(window->scriptBox().lines(), c.lines) << c.name;
        EXPECT_EQ(window->currentScriptName(), QFileInfo(file).absoluteFilePath()) << c.name;
    }
    // Checked once for all the cases, since the recorded errors add up.
    EXPECT_TRUE(messages.errors.isEmpty());
    const FileRequest &r = dialogs.requests.last();
    EXPECT_EQ(r.dialogName, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(r.filters, (QStringList{"Scripts (*.scrx)", "All files (*)"}));
}

// Saved as UTF-8 with mark and CR LF; loads back into the same lines.
TEST_F(ScriptFiles, SaveAndLoadBack)
{
    // The last line is empty on purpose: it survives the round trip only if each line is written
    // with its own break.
    const QStringList script = {QStringLiteral("SurfToFollowUrlOnly \"http://x/\u00e9\u4e2d\""), QString(),
                                QStringLiteral("Wait \"10\""), QString()};
    window->scriptBox().setLines(script);
    dialogs.answers = {path(QStringLiteral("saved.scrx"))};  // the dialog has added the extension
    trigger("SaveScript1");  // no current name: asks
    // An assertion that ends the test, because the next lines index the first request.
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.kinds[0], QStringLiteral("save"));
    EXPECT_EQ(dialogs.requests[0].dialogName, QStringLiteral("SaveDialog1"));
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("scrx"));
    EXPECT_TRUE(dialogs.requests[0].fileName.isEmpty());

    const QString saved = path(QStringLiteral("saved.scrx"));
    EXPECT_EQ(window->currentScriptName(), saved);
    // Four lines give four breaks. The first CR LF after Wait ends that line and the second one
    // ends the empty last line.
    EXPECT_EQ(readFile(saved), QByteArray("\xEF\xBB\xBF") + script[0].toUtf8() + "\r\n\r\nWait \"10\"\r\n\r\n");

    // Emptied first, so that the lines compared below can only come from the file.
    window->scriptBox().clear();
    dialogs.answers = {saved};
    trigger("OpenScript1");
    EXPECT_EQ(window->scriptBox().lines(), script);

    // With a current name, Save writes there without asking.
    window->scriptBox().append(QStringLiteral("ResetResultBox"));
    trigger("SaveScript1");
    // Still two: the first Save and the Open. This Save added no request.
    EXPECT_EQ(dialogs.requests.size(), 2);
    EXPECT_TRUE(readFile(saved).endsWith("ResetResultBox\r\n"));

    // Save As offers the current name and moves it to the new file.
    dialogs.answers = {path(QStringLiteral("other.scrx"))};
    trigger("SaveAsScript1");
    EXPECT_EQ(dialogs.requests.last().fileName, saved);
    EXPECT_EQ(window->currentScriptName(), path(QStringLiteral("other.scrx")));
    // The box has not changed since the last Save, so both files must hold the same bytes.
    EXPECT_EQ(readFile(path(QStringLiteral("other.scrx"))), readFile(saved));
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The dialog completes a bare name itself; the window writes exactly the name it returns.
TEST_F(ScriptFiles, SaveAsWritesTheNameTheDialogReturned)
{
    window->scriptBox().setLines({QStringLiteral("Wait \"1\"")});
    // The usual extension, another one, a dot that starts no known extension, and no dot at all.
    // The scripted dialog returns each name as it is, so an extension added by the window would
    // show in the name and on disk.
    for (const char *name : {"job.scrx", "notes.txt", "job.v2", "README"}) {
        dialogs.answers = {path(QLatin1String(name))};
        trigger("SaveAsScript1");
        EXPECT_EQ(window->currentScriptName(), path(QLatin1String(name)));
        EXPECT_EQ(readFile(path(QLatin1String(name))), QByteArray("\xEF\xBB\xBFWait \"1\"\r\n")) << name;
    }
    // Four names, four files: nothing was written under a second name. Subfolders are not counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// After a failed Open the box is empty but the old name stays: Save must not write the empty
// box over the old file, so it asks, offering that name.
TEST_F(ScriptFiles, SaveAfterAFailedOpenAsksForTheName)
{
    const QString file = writeFile(QStringLiteral("good.scrx"), "one\ntwo\n");
    // One answer per dialog: the good file, a file that does not exist, and a cancel for the Save.
    dialogs.answers = {file, path(QStringLiteral("missing.scrx")), QString()};
    trigger("OpenScript1");
    trigger("OpenScript1");
    ASSERT_EQ(messages.errors.size(), 1);
    trigger("SaveScript1");  // cancelled
    ASSERT_EQ(dialogs.kinds.size(), 3);
    EXPECT_EQ(dialogs.kinds.last(), QStringLiteral("save"));
    EXPECT_EQ(dialogs.requests.last().fileName, QFileInfo(file).absoluteFilePath());
    // The old bytes have neither a mark nor CR LF, so even saving the same two lines again would
    // be noticed.
    EXPECT_EQ(readFile(file), QByteArray("one\ntwo\n"));

    // Saved under a name the user chose, Save writes there again without asking.
    window->scriptBox().setLines({QStringLiteral("three")});
    // The same path as before, but now chosen in the save dialog, which makes it a name that Save
    // may write to again.
    dialogs.answers = {file};
    trigger("SaveScript1");
    EXPECT_EQ(readFile(file), QByteArray("\xEF\xBB\xBFthree\r\n"));
    window->scriptBox().append(QStringLiteral("four"));
    trigger("SaveScript1");
    // Two opens, the cancelled save and the save just answered make four; the last Save asked
    // nothing.
    EXPECT_EQ(dialogs.kinds.size(), 4);
    EXPECT_EQ(readFile(file), QByteArray("\xEF\xBB\xBFthree\r\nfour\r\n"));
}

// Beside the program (the build folder) or in share/gleanor/Scripts beside its bin folder
// (installed): the window finds the examples, and saves an example only through Save As.
TEST_F(ScriptFiles, ExamplesAreFoundBuiltOrInstalledAndSavedThroughSaveAs)
{
    // Each round builds its own tree with just one of the two layouts, so the window has only one
    // folder to find.
    for (const char *examples : {"bin/Scripts", "share/gleanor/Scripts"}) {
        QTemporaryDir tree;
        ASSERT_TRUE(QDir(tree.path()).mkpath(QLatin1String(examples)));
        const QString folder = tree.filePath(QLatin1String(examples));
        const QString example = folder + QStringLiteral("/harvest.scrx");
        {
            // The inner block closes the file, so its bytes are on disk before the window reads
            // it.
            QFile out(example);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("ExtractEMailsToResult\n");
        }
        // In the installed layout the bin folder itself is never created: its path is enough to
        // find the examples.
        window->setProgramFolder(tree.filePath(QStringLiteral("bin")));
        // Requests from the first round are still in the list, so the second counts from here.
        const qsizetype asked = dialogs.requests.size();

        dialogs.answers = {example, QString()};
        trigger("OpenExampleScrips1");
        EXPECT_EQ(dialogs.requests.last().folder, folder) << examples;
        EXPECT_EQ(window->scriptBox().lines(), QStringList{"ExtractEMailsToResult"}) << examples;
        trigger("SaveScript1");  // asks; cancelled
        EXPECT_EQ(dialogs.kinds.last(), QStringLiteral("save")) << examples;
        EXPECT_EQ(readFile(example), QByteArray("ExtractEMailsToResult\n")) << examples;

        // Opened through "Open Script" it is still an example.
        dialogs.answers = {example, QString()};
        trigger("OpenScript1");
        trigger("SaveScript1");
        EXPECT_EQ(dialogs.kinds.last(), QStringLiteral("save")) << examples;
        EXPECT_EQ(readFile(example), QByteArray("ExtractEMailsToResult\n")) << examples;

        // Saved elsewhere, it is the user's own script.
        dialogs.answers = {path(QStringLiteral("mine.scrx"))};
        trigger("SaveAsScript1");
        window->scriptBox().append(QStringLiteral("Wait \"1\""));
        trigger("SaveScript1");
        // Five dialogs per round: open example, cancelled save, open script, cancelled save, and
        // Save As. The last Save writes to mine.scrx without a dialog.
        EXPECT_EQ(dialogs.requests.size(), asked + 5) << examples;
        EXPECT_TRUE(readFile(path(QStringLiteral("mine.scrx"))).endsWith("Wait \"1\"\r\n")) << examples;
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

// With neither folder present the result is still bin/Scripts, so a caller may get a path that
// does not exist.
TEST(ExampleScriptsFolder, BesideTheProgramFirstThenTheDataFolderElseBesideTheProgram)
{
    const struct {
        const char *name;
        QStringList folders;  // made under the tree
        const char *expected;
    } cases[] = {
        {"build folder", {"bin/Scripts"}, "bin/Scripts"},
        {"installed", {"share/gleanor/Scripts"}, "share/gleanor/Scripts"},
        {"both", {"bin/Scripts", "share/gleanor/Scripts"}, "bin/Scripts"},
        {"neither", {"bin"}, "bin/Scripts"},
    };
    // A new tree for each case, or the folders of an earlier case would decide the later ones.
    for (const auto &c : cases) {
        QTemporaryDir tree;
        for (const QString &f : c.folders)
            ASSERT_TRUE(QDir(tree.path()).mkpath(f));
        const QString bin = tree.filePath(QStringLiteral("bin"));
        EXPECT_EQ(ExampleScripts::folder(bin), tree.filePath(QLatin1String(c.expected))) << c.name;
    }

    QTemporaryDir tree;
    // There is no Scripts folder under bin here, so the examples folder is the one under share.
    // Scripts2 begins with the same letters, which a plain comparison of path beginnings would
    // wrongly accept.
    for (const char *f : {"bin", "share/gleanor/Scripts/sub", "share/gleanor/Scripts2", "home"})
        ASSERT_TRUE(QDir(tree.path()).mkpath(QLatin1String(f)));
    const QString bin = tree.filePath(QStringLiteral("bin"));
    // None of these files exists, only some of their folders do: the answer depends on the path.
    EXPECT_TRUE(ExampleScripts::contains(bin, tree.filePath("share/gleanor/Scripts/a.scrx")));
    // The way through ".." must be resolved first, and a file in a subfolder counts as an example
    // too.
    EXPECT_TRUE(ExampleScripts::contains(bin, tree.filePath("bin/../share/gleanor/Scripts/sub/b.scrx")));
    EXPECT_FALSE(ExampleScripts::contains(bin, tree.filePath("share/gleanor/Scripts2/a.scrx")));
    EXPECT_FALSE(ExampleScripts::contains(bin, tree.filePath("home/a.scrx")));
    // A folder that does not exist is simply not the examples folder.
    EXPECT_FALSE(ExampleScripts::contains(bin, tree.filePath("gone/a.scrx")));
}

TEST_F(ScriptFiles, CancelChangesNothing)
{
    const QString file = writeFile(QStringLiteral("a.scrx"), "one\n");
    dialogs.answers = {file};
    trigger("OpenScript1");
    // Makes the box differ from the file, so that a reload after a cancel would be noticed.
    window->scriptBox().append(QStringLiteral("edited"));
    const QStringList before = window->scriptBox().lines();
    const QByteArray bytes = readFile(file);

    // Each action gets one cancel of its own, and box and name are checked after each, so a
    // failure names the action.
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
    // The second path was never written, so the second Open fails while reading.
    dialogs.answers = {file, path(QStringLiteral("missing.scrx"))};
    trigger("OpenScript1");
    trigger("OpenScript1");
    EXPECT_EQ(window->scriptBox().count(), 0);
    EXPECT_EQ(window->currentScriptName(), QFileInfo(file).absoluteFilePath());
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("missing.scrx")));
    EXPECT_EQ(messages.titles[0], QStringLiteral("Vexo Crawler v1.1"));
}

// Unlike a failed Open, a failed write leaves the box as it was, and the new name is not taken
// over because nothing was saved under it.
TEST_F(ScriptFiles, FailedWriteShowsItsMessageAndKeepsTheName)
{
    window->scriptBox().setLines({QStringLiteral("line")});
    // The folder in this path is never created, so the file cannot be opened for writing.
    dialogs.answers = {path(QStringLiteral("no-such-folder/x.scrx"))};
    trigger("SaveAsScript1");
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("x.scrx")));
    EXPECT_TRUE(window->currentScriptName().isEmpty());
    EXPECT_EQ(window->scriptBox().lines(), QStringList{"line"});
}

TEST_F(ScriptFiles, CloseEmptiesBoxAndName)
{
    dialogs.answers = {writeFile(QStringLiteral("a.scrx"), "one\ntwo\n")};
    trigger("OpenScript1");
    trigger("CloseScript1");
    EXPECT_EQ(window->scriptBox().count(), 0);
    EXPECT_TRUE(window->currentScriptName().isEmpty());
    // The answers are used up by now, so this dialog counts as cancelled; only its request
    // matters.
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
    // No program folder is set in this test, so the one of the running application counts. Both
    // sides are cleaned so that only the place is compared, not the spelling.
    EXPECT_EQ(QDir::cleanPath(r.folder), QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Scripts")));
    EXPECT_EQ(window->scriptBox().lines(), QStringList{"ExtractLinksToFollow"});
    EXPECT_EQ(window->currentScriptName(), path(QStringLiteral("example.scrx")));
}

// The previous choice is offered again by "Open Script".
TEST_F(ScriptFiles, OpenOffersTheFileChosenLast)
{
    const QString file = writeFile(QStringLiteral("a.scrx"), "x\n");
    // The second dialog is cancelled: the test only looks at the name it offered.
    dialogs.answers = {file, QString()};
    trigger("OpenScript1");
    trigger("OpenScript1");
    EXPECT_TRUE(dialogs.requests[0].fileName.isEmpty());
    EXPECT_EQ(dialogs.requests[1].fileName, file);
}

// The imported file has its own mark and CR LF breaks; neither may show up in the appended lines,
// while its empty line must.
TEST_F(ScriptFiles, ImportAppendsLinesAndKeepsTheName)
{
    dialogs.answers = {writeFile(QStringLiteral("main.scrx"), "one\n"),
                       writeFile(QStringLiteral("more.scrx"), "\xEF\xBB\xBFtwo\r\n\r\nthree\r\n")};
    trigger("OpenScript1");
    trigger("ImportScript1");
    EXPECT_EQ(window->scriptBox().lines(), (QStringList{"one", "two", "", "three"}));
    EXPECT_EQ(window->currentScriptName(), path(QStringLiteral("main.scrx")));

    // A failed import keeps the box, whereas a failed Open has emptied it by then.
    dialogs.answers = {path(QStringLiteral("gone.scrx"))};
    trigger("ImportScript1");
    EXPECT_EQ(window->scriptBox().lines(), (QStringList{"one", "two", "", "three"}));
    EXPECT_EQ(messages.errors.size(), 1);
}

} // namespace
