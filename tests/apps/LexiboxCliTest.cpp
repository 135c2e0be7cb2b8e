/*
 * Starts the command-line program as a child process and checks its exit code, standard output and
 * standard error against exact texts or message fragments. A shared fixture writes input bytes to
 * a temporary directory, runs the program and hands back what it left. Commands expected to
 * succeed on a file go through a helper that also demands a silent standard error; failures, help
 * and standard input use the raw result. Two tables drive parameterized tests, one of outputs and
 * one of errors, and single tests cover shuffling, where only fixed seeds or order-free
 * comparisons give a stable answer.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

namespace {

// What one process left behind. The exit code of -1 stands for a process that crashed, so it
// matches neither the 0 nor the 2 the tests ask for.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// GoogleTest builds a new fixture object for each test, so each has its own directory and fixed
// names such as input.txt cannot collide between tests. Within one test, writing the same name
// again replaces the earlier file.
class LexiboxCli : public testing::Test {
protected:
    // Writes a fixture file into the test's own directory and returns its path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        // The file is closed and flushed when this object goes out of scope on return, so the
        // child process started afterwards reads complete contents.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Uses EXPECT checks because ASSERT macros need a function returning void; after a failed
    // check the remaining steps still run and a Result is returned.
    static Result run(const QStringList &args, const QByteArray &input = {})
    {
        QProcess process;
        process.start(QStringLiteral(LEXIBOX_CLI), args);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Gives the child its end of input once the pending bytes are written. Without it a
        // command reading "-" would go on waiting for more until the two-minute limit below.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        Result result;
        // exitCode() means nothing after a crash, hence the look at the exit status first.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // Runs a command on a fixture file; expects success and returns standard output.
    QByteArray output(const QString &command, const QByteArray &content, const QStringList &options = {})
    {
        // The order is command, file, options, so options are also tested after the FILE argument.
        // Carriage returns are refused below even when the input had them: output lines end in a
        // bare line feed.
        const Result result = run(QStringList{command, write("input.txt", content)} + options);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains('\r'));
        return result.out;
    }

    QTemporaryDir m_dir;
};

struct OutputCase {
    const char *name;
    const char *command;
    QByteArray input;
    QStringList options;
    QByteArray output;

    // GoogleTest finds this by argument-dependent lookup and prints the short name instead of
    // dumping the fields.
    friend void PrintTo(const OutputCase &c, std::ostream *os) { *os << c.name; }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one LexiboxCli already has.
class LexiboxCliOutput : public LexiboxCli, public testing::WithParamInterface<OutputCase> {};

TEST_P(LexiboxCliOutput, PrintsExpectedText)
{
    const OutputCase &c = GetParam();
    EXPECT_EQ(output(c.command, c.input, c.options).toStdString(), c.output.toStdString());
}

// Literals are split after hex escapes because a following "b" or "e" would be read as another hex
// digit. The UTF-16 input gives its length, 18, since it holds null bytes. Letters include blanks
// and points but not line breaks: "Hello world." has 12. Density groups "The" and "the" under the
// first spelling, 2 of 5 words or 40. The percent case needs a numeric sort: as text, 15.38 would
// come before 7.69. Three keywords give 3 x 2 = 6 ordered pairs.
INSTANTIATE_TEST_SUITE_P(Cases, LexiboxCliOutput, testing::Values(
    OutputCase{"Stats", "stats", "Hello world.\n", {},
               "words: 2\nletters: 12\nsentences: 1\nlines: 1\n"},
    OutputCase{"StatsEmpty", "stats", "", {}, "words: 0\nletters: 0\nsentences: 0\nlines: 0\n"},
    OutputCase{"StatsCountsLinesOfAnyBreak", "stats", "One. Two!\r\nThree\rfour\n", {},
               "words: 4\nletters: 18\nsentences: 2\nlines: 3\n"},
    OutputCase{"StatsUtf16WithBom", "stats",
               QByteArray("\xFF\xFE" "\xDC\x00" "b\0e\0r\0.\0\r\0\n\0" "x\0", 18), {},
               "words: 2\nletters: 6\nsentences: 1\nlines: 2\n"},
    OutputCase{"StatsWindows1252", "stats", "caf\xE9 cr\xE8me.", {},
               "words: 2\nletters: 11\nsentences: 1\nlines: 1\n"},
    OutputCase{"Density", "density", "The cat and the hat.", {},
               "and\t20\t1\ncat\t20\t1\nhat\t20\t1\nThe\t40\t2\n"},
    OutputCase{"DensityByCount", "density", "b b b a c c", {"--sort", "count"},
               "a\t16.6666666666667\t1\nc\t33.3333333333333\t2\nb\t50\t3\n"},
    OutputCase{"DensityByCountReversed", "density", "b b b a c c", {"--sort=count", "--reverse"},
               "b\t50\t3\nc\t33.3333333333333\t2\na\t16.6666666666667\t1\n"},
    OutputCase{"DensityByPercent", "density", "ten ten ten ten ten ten ten ten ten ten two two one",
               {"--sort", "percent"},
               "one\t7.69230769230769\t1\ntwo\t15.3846153846154\t2\nten\t76.9230769230769\t10\n"},
    OutputCase{"DensityWordsReversed", "density", "a b c", {"--reverse", "--sort", "words"},
               "c\t33.3333333333333\t1\nb\t33.3333333333333\t1\na\t33.3333333333333\t1\n"},
    OutputCase{"DensityEscapesTabAndBackslash", "density", "a\tb c\\d", {},
               "a\\tb\t50\t1\nc\\\\d\t50\t1\n"},
    OutputCase{"DensityWritesUtf8", "density", "\xC3\xBC" "ber \xC3\x9C" "ber", {},
               "\xC3\x9C" "ber\t50\t1\n\xC3\xBC" "ber\t50\t1\n"},
    OutputCase{"Keywords", "mix-keywords", "a\nb\nc\n", {}, "a b\na c\nb a\nb c\nc a\nc b\n"},
    OutputCase{"KeywordsKeepDoubles", "mix-keywords", "a\r\nb\r\nc", {"--keep-doubles"},
               "a b\na c\nb a\nb a\nb c\nc a\nc b\nc b\n"},
    OutputCase{"KeywordsNoBlank", "mix-keywords", "new york\nhotel\n", {"--no-blank"},
               "newyorkhotel\nhotelnewyork\n"},
    OutputCase{"KeywordsOne", "mix-keywords", "alone\n", {}, ""},
    OutputCase{"KeywordsEmptyLineFirst", "mix-keywords", "\na\n", {}, " a\na \n"},
    OutputCase{"MixEmptyJoined", "mix-sentences", "", {}, ""},
    OutputCase{"MixEmptySegmented", "mix-sentences", "", {"--segment"}, "\n"},
    OutputCase{"MixSinglePiece", "mix-sentences", "no mark here", {"--seed", "3"}, "no mark here\n"}),
    [](const auto &info) { return std::string(info.param.name); });

QStringList Lines(const QByteArray &out)
{
    // Splitting "a\nb\n" leaves an empty string after the final break. Only that one is dropped,
    // so a blank piece printed as a line of its own still counts.
    QStringList lines = QString::fromUtf8(out).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST_F(LexiboxCli, MixSentencesSegmentedGivesEachPieceOnce)
{
    const QByteArray article = "One is here. Two is there! Three? Four is last";
    const QByteArray out = output("mix-sentences", article, {"--segment", "--seed", "17"});
    QStringList trimmed;
    for (const QString &line : Lines(out))
        trimmed.append(line.trimmed());
    // The pieces come out shuffled, so they are compared sorted, and trimmed because a piece may
    // carry the blank next to its sentence mark.
    std::sort(trimmed.begin(), trimmed.end());
    EXPECT_EQ(trimmed, QStringList({"Four is last", "One is here.", "Three?", "Two is there!"}));
}

TEST_F(LexiboxCli, MixSentencesSeedRepeatsAndCountLimits)
{
    // No final point: an empty last piece could vanish into the line break before it.
    QByteArray article;
    for (int k = 1; k <= 20; ++k)
        article += " S" + QByteArray::number(k) + (k < 20 ? "." : "");
    const QStringList seeded = {"--segment", "--seed", "99"};
    const QByteArray first = output("mix-sentences", article, seeded);
    EXPECT_EQ(output("mix-sentences", article, seeded), first);
    // With 20 pieces there are so many orders that two seeds giving the same one would be a
    // remarkable coincidence.
    EXPECT_NE(output("mix-sentences", article, {"--segment", "--seed", "100"}), first);

    const QStringList some = Lines(output("mix-sentences", article, {"--segment", "--count", "5"}));
    EXPECT_EQ(some.size(), 5);
    // No seed is given, so any five pieces may come; the set shows that none was drawn twice.
    EXPECT_EQ(std::set<QString>(some.begin(), some.end()).size(), 5u);

    // Joined: one line holding every sentence once.
    const QStringList joined = Lines(output("mix-sentences", article, {"--seed=4"}));
    // Must be an ASSERT: first() on an empty list is not allowed.
    ASSERT_EQ(joined.size(), 1);
    // The point belongs to the searched text so that " S1." does not also match " S10." to "
    // S19.".
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(joined.first().count(QStringLiteral(" S%1").arg(k) + (k < 20 ? "." : "")), 1) << k;
}

TEST_F(LexiboxCli, FinalLineBreakOfAnArticleIsKeptLikeThePastedMemo)
{
    // "x" and a line break in the memo are two pieces, "x" and an empty one; taking one of them
    // gives either, depending on the draw.
    std::set<QByteArray> outputs;
    // Sixteen fixed seeds make it unlikely that all draws pick the same piece, and keep the
    // outcome the same from run to run.
    for (int seed = 0; seed < 16; ++seed)
        outputs.insert(output("mix-sentences", "x\n", {"--segment", "--count", "1", "--seed", QString::number(seed)}));
    EXPECT_EQ(outputs, (std::set<QByteArray>{"x\n", "\n"}));
}

TEST_F(LexiboxCli, KeywordListTooLargeForMemoryEndsWithMessage)
{
    // 200,000 keywords make 4e10 pairs: no computer holds them, and the mixer says so at once.
    QByteArray keywords;
    for (int i = 0; i < 200000; ++i)
        keywords += "k" + QByteArray::number(i) + "\n";
    for (const QStringList &options : {QStringList{}, QStringList{"--keep-doubles"}}) {
        // Calls run() directly, since output() would fail on the expected exit code of 2.
        const Result result = run(QStringList{"mix-keywords", write("keywords.txt", keywords)} + options);
        EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith("lexibox-cli: 200000 keywords make up to")) << result.err.toStdString();
    }
}

TEST_F(LexiboxCli, ReadsStandardInput)
{
    const Result keywords = run({"mix-keywords", "-"}, "x\ny\n");
    EXPECT_EQ(keywords.exitCode, 0);
    EXPECT_EQ(keywords.out, "x y\ny x\n");
    // The byte order mark and the line break are not counted: "A. B." alone makes the 5 letters.
    const Result stats = run({"stats", "-"}, "\xEF\xBB\xBF" "A. B.\r\n");
    EXPECT_EQ(stats.exitCode, 0);
    EXPECT_EQ(stats.out, "words: 2\nletters: 5\nsentences: 2\nlines: 1\n");
}

TEST_F(LexiboxCli, HelpGoesToStandardOutput)
{
    const Result result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains("usage:"));
    EXPECT_TRUE(result.err.isEmpty());
}

// A command line to be refused. usage tells whether the usage text must accompany the message:
// true for wrong arguments, false when the file itself cannot be opened.
struct ErrorCase {
    const char *name;
    QStringList args; // "@" stands for an existing input file
    QByteArray message;
    bool usage;

    friend void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }
};

class LexiboxCliErrors : public LexiboxCli, public testing::WithParamInterface<ErrorCase> {};

TEST_P(LexiboxCliErrors, ExitTwoWithMessage)
{
    const QString input = write("article.txt", "Some text.");
    QStringList args = GetParam().args;
    // Works on a copy, as the parameter is const, and replaces only arguments that are exactly
    // "@".
    std::replace(args.begin(), args.end(), QStringLiteral("@"), input);
    const Result result = run(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(GetParam().message)) << result.err.toStdString();
    // Compares both ways, so usage text printed for a mere file error fails too.
    EXPECT_EQ(result.err.contains("usage:"), GetParam().usage) << result.err.toStdString();
}

// Options are checked per command: --segment is unknown to mix-keywords. A flag given a value, as
// in --reverse=yes, counts as an unknown option, although --sort=count is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, LexiboxCliErrors, testing::Values(
    ErrorCase{"NoCommand", {}, "command is missing", true},
    ErrorCase{"UnknownCommand", {"count", "@"}, "unknown command \"count\"", true},
    ErrorCase{"MissingFile", {"stats"}, "FILE is missing", true},
    ErrorCase{"TwoFiles", {"stats", "@", "@"}, "more than one FILE", true},
    ErrorCase{"UnknownOption", {"stats", "@", "--sort", "words"}, "unknown option \"--sort\"", true},
    ErrorCase{"FlagOfAnotherCommand", {"mix-keywords", "@", "--segment"}, "unknown option", true},
    ErrorCase{"BadSort", {"density", "@", "--sort", "size"}, "--sort takes", true},
    ErrorCase{"SortWithoutValue", {"density", "@", "--sort"}, "--sort needs a value", true},
    ErrorCase{"CountZero", {"mix-sentences", "@", "--count", "0"}, "--count takes", true},
    ErrorCase{"CountNotANumber", {"mix-sentences", "@", "--count", "ten"}, "--count takes", true},
    ErrorCase{"SeedNegative", {"mix-sentences", "@", "--seed", "-1"}, "--seed takes", true},
    ErrorCase{"FlagWithValue", {"density", "@", "--reverse=yes"}, "unknown option", true},
    ErrorCase{"FileNotFound", {"stats", "/nonexistent/article.txt"}, "/nonexistent/article.txt", false},
    ErrorCase{"FileIsADirectory", {"mix-keywords", "/"}, "Cannot open file", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
