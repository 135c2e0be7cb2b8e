/*
 * Checks what the script checker reports, by running small scripts through it and comparing each
 * finding's line, kind and part of its message with a table. Every table case gets a fresh
 * temporary folder holding the files its script may name, and the checker is told to look there.
 * Findings are compared by position, so their order is part of what is tested. A separate test
 * covers the checker's use of the current folder, which it has to change and put back because the
 * whole process shares it.
 */
#include "QtPrinters.h"
#include "ScriptCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = ScriptFinding::Kind;

// Gives findings readable names in failure output. The switch has no default, so a compiler that
// warns about unhandled enum values can point here when a kind is added.
const char *nameOf(Kind kind)
{
    switch (kind) {
    case Kind::NoCommand: return "NoCommand";
    case Kind::SeveralCommands: return "SeveralCommands";
    case Kind::BlockWithoutEnd: return "BlockWithoutEnd";
    case Kind::EndWithoutBlock: return "EndWithoutBlock";
    case Kind::NotAnEnd: return "NotAnEnd";
    case Kind::NotANumber: return "NotANumber";
    case Kind::NoSuchBox: return "NoSuchBox";
    case Kind::MissingFile: return "MissingFile";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

// A finding as the cases write it: the line (from 0), the kind and a part of its message.
struct Expected {
    int line;
    Kind kind;
    // Any part of the message will do, but letter case counts. Rows quote the words that tell one
    // cause from another of the same kind, such as "step is below 1" and "2 parts".
    const char *says;
};

struct CheckCase {
    // Also becomes the test's name, with everything but letters and digits turned into
    // underscores, so two rows must still differ after that.
    const char *name;
    QStringList script;
    // In the order the checker returns them; an empty list means the script must pass without a
    // finding.
    std::vector<Expected> findings;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CheckCase.
// Without it, gtest would print the raw bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << c.name;
}

// One line for each finding, empty when there are none. It goes with each comparison, so a failure
// shows the whole result and not only the finding that differs.
std::string described(const QList<ScriptFinding> &findings)
{
    std::string text;
    for (const ScriptFinding &f : findings)
        text += std::to_string(f.line) + " " + nameOf(f.kind) + ": " + f.message.toStdString() + "\n";
    return text;
}

// The files a script of the cases may read, in a folder of their own: list.txt and a folder.
class ScriptCheckTest : public testing::TestWithParam<CheckCase> {
protected:
    // Runs before each case. A failed ASSERT here makes gtest skip the test body, so no script is
    // checked against a half-built folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The files stay empty, since these cases only need them to exist and be readable.
        // waitlist.txt is there so that the row naming it reports only the keyword "wait" inside
        // the name and no missing file as well.
        for (const char *name : {"list.txt", "waitlist.txt"}) {
            QFile list(m_folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        }
        // A folder where a list file is expected: the path exists, yet must be reported as no
        // readable file.
        ASSERT_TRUE(QDir(m_folder.path()).mkdir("lists"));
    }
    QTemporaryDir m_folder;
};

TEST_P(ScriptCheckTest, FindsWhatTheScriptDoesOtherwiseThanItSeemsTo)
{
    const CheckCase &c = GetParam();
    const QList<ScriptFinding> found = ScriptCheck::check(c.script, m_folder.path());
    // Must be an ASSERT: the loop below indexes `found` by the expected count and would run past
    // its end if fewer findings came back.
    ASSERT_EQ(found.size(), qsizetype(c.findings.size())) << described(found);
    for (size_t i = 0; i < c.findings.size(); ++i) {
        const ScriptFinding &f = found[qsizetype(i)];
        const Expected &e = c.findings[i];
        EXPECT_EQ(f.line, e.line) << described(found);
        // Compares names, not enum values, so a failure prints words. The std::string on one side
        // makes this a comparison of text; two char pointers would be compared as addresses.
        EXPECT_EQ(nameOf(f.kind), std::string(nameOf(e.kind))) << described(found);
        EXPECT_TRUE(f.message.contains(QString::fromUtf8(e.says))) << e.says << " not in\n" << described(found);
    }
}

const QStringList kHarvest = {"ResetFollowBox", "OnlyTextInLink \"https://www.example.com/\"",
                              "SurfToFollowUrlOnly \"https://www.example.com/index.html\"", "", "ExtractLinksToFollow",
                              "FollowAllLinksInFollow \"2\"", "ExtractEMailsToResult", "   ", "FollowAllLinksInFollowEnd"};

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptCheckTest,
    testing::Values(
        CheckCase{"a clean harvest with empty lines", kHarvest, {}},
        CheckCase{"parameters of every kind that are right",
                  {"FillTextInBrowser \"q\":\"harbour\"", "CheckIfWebsiteChangeToResult \"http://h/\":\"\"",
                   "Wait \"3000\"", "Wait \"0\"", "GenerateLinksToFollow \"http://h/p$\\1:20:1\\$.html\"",
                   "GenerateLinksToResult \"$\\0:$10:2\\$\"", "CheckDoubleLinesIn \"Result\"",
                   "CheckDoubleLinesCSIn \"only\"", "RemoveLinesFromFileInResult \"list.txt\"",
                   "RemoveLinesFromFileCSInResult \"list.txt\"", "FollowAllLinksInFollow \"$2\"",
                   "followalllinksinfollowEND", "FollowAllLinksInFollow \"-1\"", "FollowAllLinksInFollowEnd"},
                  {}},
        CheckCase{"lines that fire nothing",
                  {"ExtractEMailToResult", "// the site's addresses", "\t"},
                  {{0, Kind::NoCommand, "Fires no command"}, {1, Kind::NoCommand, "Fires no command"}}},
        CheckCase{"a keyword in a parameter",
                  {"ExcludeTextInLink \"wait\"", "AddLinkToFollow \"x ResetResultBox\""},
                  {{0, Kind::SeveralCommands, "Fires 2 commands, ExcludeTextInLink and Wait: every keyword in a "
                                              "line fires, parameters included. Wait stands in a parameter."},
                   {1, Kind::SeveralCommands, "AddLinkToFollow and ResetResultBox"}}},
        // The command a parameter fires reads the parameter as its own: not a slip of its own to report.
        CheckCase{"a keyword in a file name", {"RemoveLinesFromFileInResult \"waitlist.txt\""},
                  {{0, Kind::SeveralCommands, "RemoveLinesFromFileInResult and Wait"}}},
        CheckCase{"two keywords in the command", {"ResetFollowBox ResetResultBox Wait"},
                  {{0, Kind::SeveralCommands, "Fires 3 commands, ResetFollowBox, ResetResultBox and Wait: every"},
                   {0, Kind::NotANumber, "the whole line is the parameter"}}},
        CheckCase{"a block without its end", {"FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult"},
                  {{0, Kind::BlockWithoutEnd, "no block line runs"}}},
        CheckCase{"an end without its block", {"ExtractEMailsToResult", "FollowAllLinksInFollowEnd"},
                  {{1, Kind::EndWithoutBlock, "no start line stands above it"}}},
        // Blocks inside one another end at the same line: the second end is no block's.
        CheckCase{"nested blocks with an end each",
                  {"FollowAllLinksInFollow \"1\"", "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult",
                   "FollowAllLinksInFollowEnd", "FollowAllLinksInFollowEnd", "FollowAllLinksInFollow \"0\"",
                   "FollowAllLinksInFollowEnd"},
                  {{4, Kind::EndWithoutBlock, "share one end"}}},
        CheckCase{"ends with more around them",
                  {"FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd \"x\"",
                   "FollowAllLinksInFollowEnd ", "AddLinkToFollow \"FollowAllLinksInFollowEnd\""},
                  {{0, Kind::BlockWithoutEnd, "FollowAllLinksInFollowEnd alone"},
                   {2, Kind::NotAnEnd, "Is no block's end"},
                   {3, Kind::NotAnEnd, "without blanks, quotes or parameters"},
                   {4, Kind::SeveralCommands, "FollowAllLinksInFollow stands in a parameter"}}},
        // A start line whose depth is no number starts no block: its end then ends none.
        CheckCase{"depths that are no numbers",
                  {"FollowAllLinksInFollow \"two\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd",
                   "FollowAllLinksInFollow 2"},
                  {{0, Kind::NotANumber, "FollowAllLinksInFollow starts no block: the depth \"two\" is no whole number"},
                   {2, Kind::EndWithoutBlock, "Ends no follow-all block"},
                   {3, Kind::NotANumber, "The line has no double quotes"}}},
        CheckCase{"waits that are no numbers", {"Wait \"3 s\"", "Wait 3000", "Wait \"99999999999\""},
                  {{0, Kind::NotANumber, "Wait does nothing: the time in milliseconds \"3 s\" is no whole number."},
                   {1, Kind::NotANumber, "the time in milliseconds \"Wait 3000\""},
                   {2, Kind::NotANumber, "99999999999"}}},
        CheckCase{"ranges that give nothing",
                  {"GenerateLinksToFollow \"http://h/p1.html\"", "GenerateLinksToFollow \"p$\\1:x:1\\$\"",
                   "GenerateLinksToResult \"p$\\1:5:0\\$\"", "GenerateLinksToResult \"p$\\1:5\\$\"",
                   "GenerateLinksToFollow \"p$\\-1:5:1\\$\""},
                  {{0, Kind::NotANumber, "GenerateLinksToFollow adds nothing: the address pattern \"http://h/p1.html\" "
                                         "holds no number range"},
                   {1, Kind::NotANumber, "end \"x\" is no whole number"},
                   {2, Kind::NotANumber, "step is below 1"},
                   {3, Kind::NotANumber, "2 parts"},
                   {4, Kind::NotANumber, "below 0"}}},
        CheckCase{"a box that is none", {"CheckDoubleLinesIn \"results\"", "CheckDoubleLinesCSIn \"\""},
                  {{0, Kind::NoSuchBox, "the box \"results\" names none"}, {1, Kind::NoSuchBox, "the box \"\""}}},
        CheckCase{"list files that cannot be read",
                  {"RemoveLinesFromFileInResult \"missing.txt\"", "RemoveLinesFromFileCSInResult \"lists\"",
                   "RemoveLinesFromFileInResult \"\"", "RemoveLinesFromFileCSInResult \"/no/such/list.txt\"",
                   "RemoveLinesFromFileInResult \"%2 of 100%1.txt\""},
                  {{0, Kind::MissingFile, "the list file \"missing.txt\" does not exist ("},
                   {1, Kind::MissingFile, "is no file this program may read"},
                   {2, Kind::MissingFile, "names no file"},
                   {3, Kind::MissingFile, "\"/no/such/list.txt\" does not exist."},
                   {4, Kind::MissingFile, "the list file \"%2 of 100%1.txt\" does not exist"}}}),
    [](const testing::TestParamInfo<CheckCase> &info) {
        // gtest allows only letters, digits and underscores in test names: "a box that is none"
        // becomes a_box_that_is_none.
        std::string name = info.param.name;
        // The cast below matters for bytes above 127: where char is signed they are negative, and
        // std::isalnum is undefined for such values.
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// A relative path is read where a run would open it: from the folder the program runs in.
TEST(ScriptCheck, ARelativeFileIsLookedForInTheCurrentFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile list(folder.filePath("here.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    // Kept for two uses: to go back afterwards, and as a folder that differs from the current one
    // in the second check.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // With the folder argument left out, the name is resolved against the current folder at the
    // time of the call, which now holds here.txt.
    const QList<ScriptFinding> here = ScriptCheck::check({"RemoveLinesFromFileInResult \"here.txt\""});
    // The same script with a folder given: that folder counts, even though the file does exist in
    // the current one.
    const QList<ScriptFinding> elsewhere = ScriptCheck::check({"RemoveLinesFromFileInResult \"here.txt\""}, before);
    // Goes back before anything is asserted. A failing ASSERT leaves the test at once, and later
    // tests would then run in a temporary folder that has been deleted.
    QDir::setCurrent(before);
    EXPECT_TRUE(here.isEmpty()) << described(here);
    ASSERT_EQ(elsewhere.size(), 1);
    // The message must give the full path that was tried, so a reader can see which folder a
    // relative name was looked up in.
    EXPECT_TRUE(elsewhere[0].message.contains(QDir(before).filePath("here.txt"))) << described(elsewhere);
}

} // namespace
