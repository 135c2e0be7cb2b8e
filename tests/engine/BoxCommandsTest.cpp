/*
 * Runs script commands through the engine and checks what they leave in the follow, result,
 * exclude and only boxes. A test fills the boxes, sets the script and calls CommandsMaker() with
 * the indexes of the first and last line to run. Each table case gets a new EngineFixture, so
 * nothing carries over from the case before. Some counter tests call GenerateCounter() directly,
 * where field 1 writes to the follow box and field 2 to the result box.
 */
#include "EngineError.h"
#include "EngineFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One script with the contents of the four boxes before and after it. Boxes the command must leave
// alone are listed too, so a side effect on them fails the case.
struct BoxCommandCase {
    const char *name;
    QStringList script;
    QStringList follow, result, exclude, only;  // before
    QStringList followAfter, resultAfter, excludeAfter, onlyAfter;
};

TEST(BoxCommands, EachCommandChangesItsBox)
{
    const QStringList none;
    // Parameters are taken as they stand: the blanks around "a b" stay, and an empty parameter
    // still adds an empty line. AddLinkToFollow without quotes adds the whole script line.
    // MoveLastLineBeforeInResult joins the last two lines, so w, x, y with ";" becomes w, x;y, and
    // a single line stays as it is. Of equal lines the first is kept; CheckDoubleLinesCSIn folds
    // case, CheckDoubleLinesIn does not. Box names match in either case, but a leading blank or an
    // unknown name changes nothing.
    const BoxCommandCase cases[] = {
        {"exclude", {"ExcludeTextInLink \"abc\""}, none, none, none, none, none, none, {"abc"}, none},
        {"exclude empty", {"ExcludeTextInLink \"\""}, none, none, none, none, none, none, {""}, none},
        {"only", {"OnlyTextInLink \" a b \""}, none, none, none, none, none, none, none, {" a b "}},
        {"only empty", {"OnlyTextInLink \"\""}, none, none, none, none, none, none, none, {""}},
        {"reset exclude", {"ResetExcludeTextBox"}, none, none, {"x"}, {"y"}, none, none, none, {"y"}},
        {"reset only", {"ResetOnlyTextBox"}, none, none, {"x"}, {"y"}, none, none, {"x"}, none},
        {"add link", {"AddLinkToFollow \"http://a/\""}, {"z"}, none, none, none, {"z", "http://a/"}, none, none, none},
        {"add link without quotes", {"AddLinkToFollow"}, none, none, none, none, {"AddLinkToFollow"}, none, none, none},
        {"reset follow", {"ResetFollowBox"}, {"a", "b"}, {"r"}, none, none, none, {"r"}, none, none},
        {"reset result", {"ResetResultBox"}, {"a"}, {"r"}, none, none, {"a"}, none, none, none},
        {"move last line", {"MoveLastLineBeforeInResult \";\""}, none, {"w", "x", "y"}, none, none, none, {"w", "x;y"}, none, none},
        {"move empty separator", {"MoveLastLineBeforeInResult \"\""}, none, {"x", "y"}, none, none, none, {"xy"}, none, none},
        {"move one line", {"MoveLastLineBeforeInResult \";\""}, none, {"x"}, none, none, none, {"x"}, none, none},
        {"double exact", {"CheckDoubleLinesIn \"follow\""}, {"http://A/", "http://a/", "http://A/"}, none, none, none,
         {"http://A/", "http://a/"}, none, none, none},
        {"double folded", {"CheckDoubleLinesCSIn \"follow\""}, {"http://A/", "http://a/"}, none, none, none,
         {"http://A/"}, none, none, none},
        {"double RESULT", {"CheckDoubleLinesIn \"RESULT\""}, none, {"r", "r"}, none, none, none, {"r"}, none, none},
        {"double exclude", {"CheckDoubleLinesIn \"exclude\""}, none, none, {"e", "e"}, none, none, none, {"e"}, none},
        {"double only", {"CheckDoubleLinesCSIn \"Only\""}, none, none, none, {"o", "O"}, none, none, none, {"o"}},
        {"double blank name", {"CheckDoubleLinesIn \" result\""}, none, {"r", "r"}, none, none, none, {"r", "r"}, none, none},
        {"double unknown name", {"CheckDoubleLinesIn \"script\""}, none, {"r", "r"}, none, none, none, {"r", "r"}, none, none},
    };
    for (const auto &c : cases) {
        EngineFixture f;
        f.follow.setLines(c.follow);
        f.result.setLines(c.result);
        f.exclude.setLines(c.exclude);
        f.only.setLines(c.only);
        f.setScript(c.script);
        f.engine.CommandsMaker(0, f.script.count() - 1);
        EXPECT_EQ(f.follow.lines(), c.followAfter) << c.name;
        EXPECT_EQ(f.result.lines(), c.resultAfter) << c.name;
        EXPECT_EQ(f.exclude.lines(), c.excludeAfter) << c.name;
        EXPECT_EQ(f.only.lines(), c.onlyAfter) << c.name;
    }
}

TEST(BoxCommands, RemoveLinesFromFileCommandsPickTheComparison)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line break must not count as part of the line, or "a" would match nothing in the box.
    file.write("a\r\n");
    // Closing writes out the buffered bytes before the engine reads the file.
    file.close();
    // Here the command with CS compares exactly and removes just "a", while the one without it
    // folds case and removes "A" as well. That is the reverse of the CheckDoubleLines commands,
    // where CS goes with folding.
    for (const auto &[command, left] : {std::pair{"RemoveLinesFromFileInResult", QStringList{"b"}},
                                        std::pair{"RemoveLinesFromFileCSInResult", QStringList{"A", "b"}}}) {
        EngineFixture f;
        f.result.setLines({"A", "a", "b"});
        f.setScript({QString("%1 \"%2\"").arg(command, path)});
        f.engine.CommandsMaker(0, 0);
        EXPECT_EQ(f.result.lines(), left) << command;
    }
}

TEST(BoxCommands, WaitIgnoresWhatIsNotAnIntegerAndServesEventsWhilePausing)
{
    EngineFixture f;
    for (const char *p : {"1.5", "", "abc", "-100", "0"}) {
        f.setScript({QString("Wait \"%1\"").arg(p)});
        f.engine.CommandsMaker(0, 0);  // returns without blocking
    }
    // During a real pause a timer fires: the event loop keeps running.
    bool fired = false;
    // A timer of 0 ms still needs a running event loop to fire. Nothing else in this test handles
    // events, so fired can become true only during the pause.
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    // The $ marks a hexadecimal number: 3 * 16 + 2 = 50.
    f.setScript({"Wait \"$32\""});  // 50 ms
    f.engine.CommandsMaker(0, 0);
    EXPECT_TRUE(fired);
    // Asking for 45 rather than 50 leaves room for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 45);  // the full time passed
}

TEST(Counters, GenerateCounterAppendsTheNumberedLines)
{
    // The fields are the text before the number, the text after it, the first number, the last
    // number, the step and the least count of digits. From 5 to 10 by 3 gives 5 and 8, since 11 is
    // past the end. A start beyond the end gives no line. Three digits turn 7 into 007 but leave
    // 1000 whole.
    const struct {
        CounterFields fields;
        QStringList lines;
    } cases[] = {
        {{"P", "S", 5, 10, 3, 0}, {"P5S", "P8S"}},
        {{"", "", 7, 7, 1, 0}, {"7"}},
        {{"", "", 8, 7, 1, 0}, {}},
        {{"", "", 7, 7, 1, 3}, {"007"}},
        {{"", "", 10, 10, 1, 3}, {"010"}},
        {{"", "", 100, 100, 1, 3}, {"100"}},
        {{"", "", 1000, 1000, 1, 3}, {"1000"}},
        {{"u", ".html", 0, 3, 1, 0}, {"u0.html", "u1.html", "u2.html", "u3.html"}},
        {{"x", "", 999999998, 999999999, 1, 0}, {"x999999998", "x999999999"}},
    };
    for (const auto &c : cases) {
        for (int field : {1, 2}) {
            EngineFixture f;
            f.engine.GenerateCounter(field, c.fields);
            EXPECT_EQ((field == 1 ? f.follow : f.result).lines(), c.lines);
            EXPECT_EQ((field == 1 ? f.result : f.follow).count(), 0);
        }
    }
}

TEST(Counters, InitialFieldsGiveFiftyOneLinesAndEveryCallAppends)
{
    EngineFixture f;
    f.engine.GenerateCounter(1, CounterFields{});
    // The initial fields count from 0 to 50 with both ends included.
    ASSERT_EQ(f.follow.count(), 51);
    EXPECT_EQ(f.follow.line(0), "http://0");
    EXPECT_EQ(f.follow.line(50), "http://50");
    f.engine.GenerateCounter(1, CounterFields{});
    // The second call adds the same 51 addresses again; equal lines are not dropped.
    EXPECT_EQ(f.follow.count(), 102);
}

TEST(Counters, AFullBoxEndsTheGenerationKeepingTheLinesSoFar)
{
    EngineFixture f(10);
    EXPECT_THROW(f.engine.GenerateCounter(2, CounterFields{"", "", 0, 50, 1, 0}), EngineError);
    EXPECT_EQ(f.result.lines(), (QStringList{"0", "1", "2", "3", "4"}));
}

TEST(Counters, GenerateLinksToFollowTakesTheRangeForm)
{
    // After C++ unescaping the form reads $\first:last:step\$, and the text around it is repeated
    // on each line: 0:10:5 gives 0, 5 and 10. If a part is missing, is no number or the closing \$
    // is absent, no line is added, not even the plain text.
    const struct {
        const char *parameter;
        QStringList lines;
    } cases[] = {
        {"http://h/p$\\1:3:1\\$.html", {"http://h/p1.html", "http://h/p2.html", "http://h/p3.html"}},
        {"$\\0:10:5\\$", {"0", "5", "10"}},
        {"a$\\5:4:1\\$b", {}},
        {"a$\\1:5:0\\$b", {}},   // a step of 0 would never end
        {"a$\\1:5\\$b", {}},
        {"a$\\x:5:1\\$b", {}},
        {"plain text", {}},
        {"a$\\1:2:1", {}},
    };
    for (const auto &c : cases) {
        EngineFixture f;
        f.setScript({QString("GenerateLinksToFollow \"%1\"").arg(c.parameter)});
        f.engine.CommandsMaker(0, 0);
        EXPECT_EQ(f.follow.lines(), c.lines) << c.parameter;
    }
}

} // namespace
