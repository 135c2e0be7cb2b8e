// The runner's and the browser's decisions that need no browser: the command line, the file
// formats the runner writes, the sandbox rule and what a Navigate will start.

#include "NavigationKind.h"
#include "QtPrinters.h"
#include "RunBoxes.h"
#include "RunOptions.h"
#include "TextFile.h"
#include "WebEngineStartup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList argv(std::initializer_list<const char *> args)
{
    // The program's name comes first, as in a real command line, so argv({}) still holds one item
    // and stands for a start without arguments.
    QStringList list{QStringLiteral("gleanor-run")};
    for (const char *a : args)
        list.append(QString::fromUtf8(a));
    return list;
}

TEST(RunOptionsTest, EveryOptionReachesItsField)
{
    // All options share one command line because some need others: --checkpoint and --changes-diff
    // want --out, and the other --changes- options want --changes. The timeout, checkpoint,
    // parallel, memory and settle numbers differ from the defaults checked in the next test, so an
    // option that is read but not stored shows up.
    const ParsedOptions parsed = parseRunOptions(argv({"--follow", "f.txt", "--result", "r.txt", "--exclude", "e.txt",
                                                       "--only", "o.txt", "--out", "outdir", "--save-script",
                                                       "--page-timeout", "2.5", "--home", "http://127.0.0.1/",
                                                       "--no-sandbox", "--quiet", "--checkpoint", "5", "--shard", "2/5", "--engine", "http",
                                                       "--parallel", "12", "--obey-robots", "--delay", "250",
                                                       "--per-host", "3", "--user-agent", " AcmeBot/2 (x) ",
                                                       "--page-memory", "300", "--settle", "2500", "--learn-pages", "5",
                                                       "--check-one-in", "20",
                                                       "--changes", "site.store", "--changes-exit",
                                                       "--changes-diff", "--changes-ignore", "\\d+ visitors",
                                                       "--changes-ignore", "^Updated .*$", "job.scrx"}));
    // Stops here with the parser's own message; otherwise one refused option would show as a long
    // row of wrong fields.
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const RunOptions &o = parsed.options;
    EXPECT_EQ(o.script, "job.scrx");
    EXPECT_EQ(o.followFile, "f.txt");
    EXPECT_EQ(o.resultFile, "r.txt");
    EXPECT_EQ(o.excludeFile, "e.txt");
    EXPECT_EQ(o.onlyFile, "o.txt");
    EXPECT_EQ(o.outDir, "outdir");
    EXPECT_TRUE(o.saveScript);
    // Given in seconds, a fraction allowed, and kept in milliseconds: 2.5 becomes 2500. The
    // checkpoint below is converted the same way, 5 to 5000, while --delay and --settle are
    // milliseconds already and stay as given.
    EXPECT_EQ(o.browser.pageTimeoutMs, 2500);
    EXPECT_EQ(o.browser.home, "http://127.0.0.1/");
    EXPECT_TRUE(o.noSandbox);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.checkpointMs, 5000);
    // The part before the slash is the index, counted from 1, and the part after it is the count.
    EXPECT_EQ(o.shard.index, 2);
    EXPECT_EQ(o.shard.count, 5);
    EXPECT_EQ(o.engine, BrowserEngine::Http);
    EXPECT_EQ(o.browser.parallel, 12);
    EXPECT_EQ(o.browser.pageMemoryMb, 300);
    EXPECT_EQ(o.browser.settleMs, 2500);
    EXPECT_EQ(o.autoLearning.agreeing, 5);
    EXPECT_EQ(o.autoLearning.checkOneIn, 20);
    EXPECT_TRUE(o.browser.politeness.obeyRobots);
    EXPECT_EQ(o.browser.politeness.delayMs, 250);
    EXPECT_EQ(o.browser.politeness.perHost, 3);
    // Blanks around the agent are trimmed, those inside it stay. An agent of blanks alone is
    // refused, as the bad usage cases show.
    EXPECT_EQ(o.browser.politeness.userAgent, "AcmeBot/2 (x)");
    EXPECT_EQ(o.changesStore, "site.store");
    EXPECT_TRUE(o.changesExit);
    EXPECT_TRUE(o.changesDiff);
    // An option given twice adds to the list instead of replacing the first value, and the order
    // of the command line is kept.
    EXPECT_EQ(o.changesIgnore, (QStringList{"\\d+ visitors", "^Updated .*$"}));
}

TEST(RunOptionsTest, DefaultsWhenOnlyTheScriptIsGiven)
{
    const ParsedOptions parsed = parseRunOptions(argv({"job.scrx"}));
    ASSERT_TRUE(parsed.error.isEmpty());
    EXPECT_EQ(parsed.options.browser.pageTimeoutMs, 60000);
    EXPECT_EQ(parsed.options.browser.home, "about:blank");
    EXPECT_EQ(parsed.options.checkpointMs, 30000);
    EXPECT_TRUE(parsed.options.outDir.isEmpty());
    // One check for three switches: if a single one is on by default, the whole expression is true
    // and the test fails.
    EXPECT_FALSE(parsed.options.saveScript || parsed.options.noSandbox || parsed.options.quiet);
    EXPECT_EQ(parsed.options.shard.count, 1);
    EXPECT_EQ(parsed.options.engine, BrowserEngine::Chromium);
    EXPECT_EQ(parsed.options.browser.parallel, 4);
    EXPECT_EQ(parsed.options.browser.pageMemoryMb, 1024);
    EXPECT_EQ(parsed.options.browser.settleMs, 1000);
    // Compared with the named constants, not with numbers, so that tuning the learning defaults
    // needs no change here.
    EXPECT_EQ(parsed.options.autoLearning.agreeing, ReadLearningSettings::kAgreeing);
    EXPECT_EQ(parsed.options.autoLearning.checkOneIn, ReadLearningSettings::kCheckOneIn);
    // Compared as a whole with freshly built settings, so the parser may not slip in a politeness
    // value of its own when no such option is given.
    EXPECT_TRUE(parsed.options.browser.politeness == PolitenessSettings());  // a script runs as written
    EXPECT_FALSE(parsed.options.browser.politeness.paced());
    EXPECT_TRUE(parsed.options.changesStore.isEmpty());
    EXPECT_FALSE(parsed.options.changesExit || parsed.options.changesDiff);
}

// Help by either name; Qt's --help-all is not offered, since Qt's own options are not taken.
TEST(RunOptionsTest, HelpIsAskedByEitherName)
{
    for (const char *name : {"-h", "--help"})
        EXPECT_TRUE(parseRunOptions(argv({name})).help) << name;
    EXPECT_FALSE(helpText().contains(QStringLiteral("--help-all")));
}

TEST(RunOptionsTest, PageTimeoutZeroMeansNone)
{
    // Zero has to arrive as zero. If the parser took it for a value not given, the default of
    // 60000 would come back and the run would have a limit again.
    EXPECT_EQ(parseRunOptions(argv({"--page-timeout", "0", "a.scrx"})).options.browser.pageTimeoutMs, 0);
}

TEST(RunOptionsTest, EachEngineByItsName)
{
    // The names are matched exactly, in lower case: "HTTP" is among the refused values further
    // down.
    const std::pair<const char *, BrowserEngine> engines[] = {
        {"chromium", BrowserEngine::Chromium}, {"http", BrowserEngine::Http}, {"auto", BrowserEngine::Auto}};
    for (const auto &[name, engine] : engines)
        EXPECT_EQ(parseRunOptions(argv({"--engine", name, "a.scrx"})).options.engine, engine) << name;
}

TEST(RunOptionsTest, SettleZeroReadsAtOnce)
{
    // Zero is the lowest value allowed, and must not be mistaken for an option left out, which
    // would give 1000.
    EXPECT_EQ(parseRunOptions(argv({"--settle", "0", "a.scrx"})).options.browser.settleMs, 0);
}

TEST(RunOptionsTest, CheckTakesTheScriptAlone)
{
    const ParsedOptions parsed = parseRunOptions(argv({"--check", "a.scrx"}));
    EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.options.check);
    EXPECT_EQ(parsed.options.script, "a.scrx");
    // The same script without the option, so that a check flag stuck at true cannot pass.
    EXPECT_FALSE(parseRunOptions(argv({"a.scrx"})).options.check);
}

TEST(RunOptionsTest, BadUsageIsReportedWithItsReason)
{
    // A reason is only a part of the expected message. Longer ones fix the allowed range and the
    // refused value quoted back; where just an option's name is given, the wording is left open.
    // Several ranges are tried one step outside both ends, such as 0 and 65 for the 1 to 64 of
    // --parallel. Changing a limit in the parser means changing its rows here. A line break in the
    // user agent is refused because it would end that header line and begin another.
    struct Case {
        QStringList args;
        const char *reason;
    } cases[] = {
        {argv({}), "no script given"},
        {argv({"a.scrx", "b.scrx"}), "one script only"},
        {argv({"--bogus", "a.scrx"}), "bogus"},
        {argv({"--page-timeout", "soon", "a.scrx"}), "--page-timeout wants a number of seconds"},
        {argv({"--page-timeout", "-1", "a.scrx"}), "--page-timeout wants a number of seconds"},
        {argv({"a.scrx", "--out"}), "out"},
        {argv({"--out", "d", "--checkpoint", "often", "a.scrx"}), "--checkpoint wants a number of seconds"},
        {argv({"--checkpoint", "10", "a.scrx"}), "give --out DIR too"},
        {argv({"--shard", "4/3", "a.scrx"}), "--shard wants I/N with 1 <= I <= N, not \"4/3\""},
        {argv({"--help-all", "a.scrx"}), "help-all"},
        {argv({"--parallel", "0", "a.scrx"}), "--parallel wants a whole number of pages from 1 to 64, not \"0\""},
        {argv({"--parallel", "2.5", "a.scrx"}), "--parallel wants a whole number"},
        {argv({"--parallel", "65", "a.scrx"}), "--parallel wants a whole number"},
        {argv({"--parallel", "many", "a.scrx"}), "--parallel wants a whole number"},
        {argv({"--page-memory", "-1", "a.scrx"}), "--page-memory wants a whole number of megabytes from 0 to 1048576, not \"-1\""},
        {argv({"--page-memory", "1.5", "a.scrx"}), "--page-memory wants a whole number"},
        {argv({"--engine", "firefox", "a.scrx"}), "--engine wants chromium, http or auto, not \"firefox\""},
        {argv({"--engine", "HTTP", "a.scrx"}), "--engine wants chromium, http or auto"},
        {argv({"--learn-pages", "0", "a.scrx"}), "--learn-pages wants a whole number of pages from 1 to 1000, not \"0\""},
        {argv({"--learn-pages", "1001", "a.scrx"}), "--learn-pages wants a whole number of pages"},
        {argv({"--check-one-in", "0", "a.scrx"}), "--check-one-in wants a whole number of pages from 1 to 1000000"},
        {argv({"--check-one-in", "ten", "a.scrx"}), "--check-one-in wants a whole number of pages"},
        {argv({"--delay", "-1", "a.scrx"}), "--delay wants a whole number of milliseconds from 0 to 3600000, not \"-1\""},
        {argv({"--delay", "0.5", "a.scrx"}), "--delay wants a whole number of milliseconds"},
        {argv({"--delay", "3600001", "a.scrx"}), "--delay wants a whole number of milliseconds"},
        {argv({"--per-host", "0", "a.scrx"}), "--per-host wants a whole number of requests from 1 to 64, not \"0\""},
        {argv({"--per-host", "65", "a.scrx"}), "--per-host wants a whole number of requests"},
        {argv({"--settle", "-1", "a.scrx"}), "--settle wants a whole number of milliseconds from 0 to 60000, not \"-1\""},
        {argv({"--settle", "60001", "a.scrx"}), "--settle wants a whole number of milliseconds"},
        {argv({"--settle", "0.5", "a.scrx"}), "--settle wants a whole number of milliseconds"},
        {argv({"--user-agent", " ", "a.scrx"}), "--user-agent wants one line of text"},
        {argv({"--user-agent", "a\r\nX-Evil: 1", "a.scrx"}), "--user-agent wants one line of text"},
        {argv({"--changes", "", "a.scrx"}), "--changes wants the file of its store"},
        {argv({"--changes-exit", "a.scrx"}), "--changes-exit goes with --changes STORE: give --changes too"},
        {argv({"--out", "d", "--changes-diff", "a.scrx"}), "--changes-diff goes with --changes STORE"},
        {argv({"--changes-ignore", "x", "a.scrx"}), "--changes-ignore goes with --changes STORE"},
        {argv({"--changes", "s", "--changes-diff", "a.scrx"}), "--changes-diff writes its report into the --out folder"},
        {argv({"--changes", "s", "--changes-ignore", "ok", "--changes-ignore", "[open", "a.scrx"}),
         "--changes-ignore: \"[open\" is no valid regular expression"},
        {argv({"--check"}), "no script given"},
        {argv({"--check", "--quiet", "a.scrx"}), "--check checks the script only: leave out --quiet"},
        {argv({"--engine", "http", "--check", "a.scrx"}), "--check checks the script only: leave out --engine"},
    };
    for (const Case &c : cases) {
        const ParsedOptions parsed = parseRunOptions(c.args);
        // The arguments are printed with a failure, since the line number is the same for all the
        // rows.
        EXPECT_TRUE(parsed.error.contains(QLatin1String(c.reason))) << c.args.join(' ').toStdString() << ": "
                                                                    << parsed.error.toStdString();
        // Whatever the reason, the usage line must follow it or stand with it in the same error
        // text.
        EXPECT_TRUE(parsed.error.contains(QLatin1String("usage: gleanor-run")));
    }
}

TEST(RunBoxesTest, BoxFilesAreUtf8WithLfAndScriptsUtf8WithBomAndCrLf)
{
    // Three lines chosen for their edges: letters beyond ASCII with quotes, an empty line in the
    // middle, and a last line that must get its line end too.
    MemoryBox box(0, {QStringLiteral("Grüße \"q\""), QString(), QStringLiteral("last")});
    // The empty line leaves two line feeds in a row. The literal is broken before the "e" because
    // a hex escape takes in every hex digit that follows: unbroken, \x9fe would be read as one
    // number.
    EXPECT_EQ(boxFileBytes(box), QByteArray("Gr\xc3\xbc\xc3\x9f" "e \"q\"\n\nlast\n"));
    // The same text, with the three bytes of the UTF-8 byte order mark in front and CR LF after
    // each line.
    EXPECT_EQ(scriptFileBytes(box), QByteArray("\xef\xbb\xbfGr\xc3\xbc\xc3\x9f" "e \"q\"\r\n\r\nlast\r\n"));
    // Both read back into the same lines.
    EXPECT_EQ(TextFile::splitLines(TextFile::decode(boxFileBytes(box))), box.lines());
    // Getting the same three lines back means that the mark is dropped, CR LF counts as one line
    // end, and the final line end does not add an empty fourth line.
    EXPECT_EQ(TextFile::splitLines(TextFile::decode(scriptFileBytes(box))), box.lines());
    // A box without lines gives no bytes at all, not a lone line feed, which would read as one
    // empty line.
    EXPECT_EQ(boxFileBytes(MemoryBox()), QByteArray());
}

TEST(RunBoxesTest, TheOutFolderHoldsEachBoxAsItsFileBytesWhateverItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunBoxes boxes(0);
    // The accented letter takes two bytes in UTF-8, so lengths in characters and in bytes differ.
    // A line such as number 10000 comes to 29 bytes with its line feed.
    for (int i = 0; i < 20000; ++i)  // some hundred kilobytes: written a piece at a time
        boxes.visited.append(QStringLiteral("http://h\u00e9.test/p/%1.html").arg(i));
    boxes.result.append(QStringLiteral("only line"));
    boxes.writeFolder(dir.path());
    // Three sizes go through the same writer: 20000 lines, one line, and none. The follow box is
    // never filled, yet its file must exist and be empty, as opening it is asserted.
    for (const auto &[name, box] : {std::pair<const char *, const Box *>{"visited.txt", &boxes.visited},
                                    {"result.txt", &boxes.result}, {"follow.txt", &boxes.follow}}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), boxFileBytes(*box)) << name;
    }
}

TEST(SandboxTest, TurnedOffOnlyForRootAndOnlyWhenAsked)
{
    // The first three fields are what goes in, the last three what must come out. For root, the
    // option and the variable count alike and either one is enough; for any other user neither
    // turns the sandbox off.
    struct Case {
        bool root, option, variable;
        bool disable, warns, refuses;
    } cases[] = {
        {false, false, false, false, false, false},
        {false, true, false, false, true, false},   // asked, but not root: stays on, says so
        {false, false, true, false, true, false},
        {true, false, false, false, false, true},   // root without asking: Chromium would not start
        {true, true, false, true, true, false},
        {true, false, true, true, true, false},
        {true, true, true, true, true, false},
    };
    // Being root is passed in as a plain flag, so the rows for root and for other users run alike
    // whoever starts the tests.
    for (const Case &c : cases) {
        const auto d = WebEngineStartup::decideSandbox(c.root, c.option, c.variable);
        SCOPED_TRACE(testing::Message() << "root " << c.root << " option " << c.option << " variable " << c.variable);
        EXPECT_EQ(d.disable, c.disable);
        // Only whether there is a warning or an error is checked, not its wording, so the messages
        // can be reworded freely.
        EXPECT_EQ(!d.warning.isEmpty(), c.warns);
        EXPECT_EQ(!d.error.isEmpty(), c.refuses);
    }
}

TEST(NavigationKindTest, OnlyDocumentLoadsMakeTheBrowserBusy)
{
    // The page taken as shown for the whole table. Rows with its exact address or with a fragment
    // added depend on it, so changing it changes what they test.
    const QUrl shown(QStringLiteral("http://127.0.0.1:8000/page.html"));
    // The loading flag decides one pair of rows: the shown page's address with #part is a jump
    // within the document when nothing loads, but a load while one is going on. A fragment on
    // another page is a load either way round. Schemes are tried in upper and mixed case too,
    // since case carries no meaning in them.
    struct Case {
        const char *text;
        bool loading;
        NavigationKind kind;
    } cases[] = {
        {"http://127.0.0.1:8000/other.html", false, NavigationKind::Load},
        {"https://example.com/", false, NavigationKind::Load},
        {"file:///tmp/x.html", false, NavigationKind::Load},
        {"about:blank", false, NavigationKind::Load},
        {"HTTP://127.0.0.1:8000/", false, NavigationKind::Load},
        {"127.0.0.1:8000/typed-without-scheme.html", false, NavigationKind::Load},
        {"http://127.0.0.1:8000/page.html", false, NavigationKind::Load},  // the same page again: a reload
        {"http://127.0.0.1:8000/page.html#part", false, NavigationKind::SameDocument},
        {"http://127.0.0.1:8000/page.html#part", true, NavigationKind::Load},
        {"http://127.0.0.1:8000/other.html#part", false, NavigationKind::Load},
        {"javascript:void(0)", false, NavigationKind::Script},
        {"JavaScript:alert(1)", false, NavigationKind::Script},
        {"mailto:someone@example.com", false, NavigationKind::None},
        {"MAILTO:someone@example.com", false, NavigationKind::None},
        {"tel:+4912345", false, NavigationKind::None},
        {"unknown-scheme:thing", false, NavigationKind::None},
        {"", false, NavigationKind::None},
        {"   ", false, NavigationKind::None},
        {"http://", false, NavigationKind::None},
    };
    for (const Case &c : cases) {
        // Each text passes through both steps, as typed text would: first made into an address,
        // then classified. An address typed without a scheme must therefore come out of the first
        // step as something that can be loaded, and blank text as something that starts nothing.
        const QUrl target = navigationTarget(QString::fromUtf8(c.text));
        // Compared as numbers, so a failure prints two plain values; the text beside them tells
        // which row it was.
        EXPECT_EQ(int(classifyNavigation(target, shown, c.loading)), int(c.kind)) << c.text;
    }
    // Leaving a fragment, or asking for the very fragment shown, loads the page again.
    const QUrl atFragment(QStringLiteral("http://127.0.0.1:8000/page.html#part"));
    EXPECT_EQ(int(classifyNavigation(shown, atFragment, false)), int(NavigationKind::Load));
    EXPECT_EQ(int(classifyNavigation(atFragment, atFragment, false)), int(NavigationKind::Load));
}

} // namespace
