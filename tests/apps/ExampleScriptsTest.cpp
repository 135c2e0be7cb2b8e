// The example scripts delivered in Scripts/, run on the demo site (demo/site through file://
// addresses) in place of www.example.com: what they promise in docs/SCRIPTS.md they do.

#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct ExampleCase {
    const char *script;
    QStringList result;  // sorted; "SITE/" stands for the demo site's address
};

void PrintTo(const ExampleCase &c, std::ostream *out)
{
    *out << c.script;
}

class ExampleScriptsTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleScriptsTest, DoesOnTheDemoSiteWhatItsDescriptionSays)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString site = QUrl::fromLocalFile(QStringLiteral(GLEANOR_SOURCE_DIR "/demo/site/")).toString(QUrl::FullyEncoded);
    QStringList lines = TextFile::readLines(QStringLiteral(GLEANOR_SOURCE_DIR "/Scripts/") + QLatin1String(GetParam().script));
    lines.replaceInStrings(QStringLiteral("https://www.example.com/"), site);
    QFile script(work.filePath("example.scrx"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(lines.join(u'\n').toUtf8());
    script.close();

    const RunOutcome o = runGleanor({"--quiet", script.fileName()});
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    QStringList result = TextFile::splitLines(o.out);
    result.sort();
    QStringList expected = GetParam().result;
    expected.replaceInStrings(QStringLiteral("SITE/"), site);
    EXPECT_EQ(result, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ExampleScriptsTest,
    testing::Values(
        ExampleCase{"email-harvest.scrx",
                    {"MAYOR@HARBOURTOWN.EXAMPLE", "berths@marina.example", "books@pageturner.example",
                     "chef@harbour-cafe.example", "council@harbourtown.example", "events@harbourtown.example",
                     "harbourmaster@marina.example", "hello@harbourtown.example", "info@harbour-cafe.example",
                     "orders@sunrise-bakery.example", "press@harbourtown.example", "tickets@harbourtown.example",
                     "volunteers@harbourtown.example"}},
        // Every page of the site, but not the twin town's site the only-in filter keeps out.
        ExampleCase{"link-collection.scrx",
                    {"SITE/about.html", "SITE/about.html#history", "SITE/bakery.html", "SITE/bookshop.html",
                     "SITE/cafe-team.html", "SITE/cafe.html", "SITE/contact.html", "SITE/directory.html",
                     "SITE/events.html", "SITE/festival.html", "SITE/index.html", "SITE/index.html#top",
                     "SITE/marina-berths.html", "SITE/marina.html", "SITE/search.html"}},
        ExampleCase{"search-form.scrx", {"Search results - Harbour Town - SITE/results.html?q=harbour&go=Search"}}),
    [](const testing::TestParamInfo<ExampleCase> &info) {
        std::string name = info.param.script;
        name = name.substr(0, name.find('.'));
        for (char &c : name)
            if (c == '-')
                c = '_';
        return name;
    });

// Every example checks clean with gleanor-run --check, as it stands in Scripts/ (a finding meant
// to be there would be listed here with its example).
TEST(ExampleScriptsCheck, EveryExampleChecksClean)
{
    const QStringList examples = QDir(QStringLiteral(GLEANOR_SOURCE_DIR "/Scripts")).entryList({"*.scrx"}, QDir::Files);
    ASSERT_GE(examples.size(), 5);
    for (const QString &example : examples) {
        const RunOutcome o = runGleanor({"--check", QStringLiteral(GLEANOR_SOURCE_DIR "/Scripts/") + example});
        ASSERT_TRUE(o.finished) << example.toStdString();
        EXPECT_EQ(o.exitCode, 0) << example.toStdString() << ": " << o.out.toStdString() << o.err.toStdString();
        EXPECT_EQ(o.out, QString()) << example.toStdString();
    }
}

} // namespace
