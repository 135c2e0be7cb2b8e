/*
 * Runs the built lexibox as a separate process and judges it by the JSON report that the preloaded
 * driver leaves behind. RunLexibox sets up the environment, waits for the end and parses the
 * report; the test then compares captions, tool results and the exit code. The keys and the
 * expected numbers must agree with what LexiboxDriver.cpp writes and types.
 */
#include "QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the built lexibox offscreen with the driver library loaded into it; returns the
// driver's report.
QJsonObject RunLexibox(int *exitCode)
{
    // The directory is deleted when this function returns, so the report is read and parsed before
    // that.
    QTemporaryDir dir;
    const QString report = dir.filePath("report.json");
    QProcess lexibox;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_PRELOAD", LEXIBOX_DRIVER);
    env.insert("LEXIBOX_E2E_REPORT", report);
    // A value inherited from the caller's environment would make the driver save pictures during
    // the test.
    env.remove("LEXIBOX_E2E_SCREENSHOTS");
    lexibox.setProcessEnvironment(env);
    lexibox.start(LEXIBOX, {});
    EXPECT_TRUE(lexibox.waitForStarted());
    // Waits up to two minutes. After a crash the caller gets -1 as exit code, which no expected
    // value matches.
    EXPECT_TRUE(lexibox.waitForFinished(120000)) << "lexibox did not end";
    *exitCode = lexibox.exitStatus() == QProcess::NormalExit ? lexibox.exitCode() : -1;
    QFile file(report);
    // EXPECT and not ASSERT, which can't be used in a function that returns a value. Without a
    // report the result is an empty object, and the caller's comparisons fail.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << lexibox.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString S(const QJsonValue &v)
{
    return v.toString();
}

TEST(LexiboxProgram, SwitchesLanguageAndRunsEachTool)
{
    int exitCode = -1;
    const QJsonObject r = RunLexibox(&exitCode);
    // Stops at a driver error, whose message says more than the failures of all the missing
    // entries would.
    ASSERT_FALSE(r.contains("error")) << S(r["error"]).toStdString();
    EXPECT_EQ(exitCode, 0);

    EXPECT_EQ(S(r["title"]), "Lexibox v0.2");
    EXPECT_TRUE(r["startEnglishChecked"].toBool());
    // Switching to German and back must restore the very captions of the start, so both states
    // face the same checks.
    for (const char *state : {"start", "english"}) {
        const QJsonObject c = r[state].toObject();
        EXPECT_EQ(S(c["launcher.BitBtn1"]), "Article - Tools") << state;
        EXPECT_EQ(S(c["launcher.Label3"]), "Send a mail") << state;
        EXPECT_EQ(S(c["article.Label4"]), "Your article:") << state;
        EXPECT_EQ(S(c["article.TabSheet3"]), "Word density") << state;
        EXPECT_EQ(S(c["keyword.Label2"]), "Result:") << state;
        EXPECT_FALSE(c["article.hint"].toBool()) << state;
        EXPECT_TRUE(S(c["advert"]).startsWith("Morvane provides")) << state;
    }
    const QJsonObject german = r["german"].toObject();
    EXPECT_EQ(S(german["launcher.BitBtn1"]), "Artikel - Tools");
    EXPECT_EQ(S(german["launcher.Label3"]), "Mail senden");
    EXPECT_EQ(S(german["article.Label4"]), QString::fromUtf8("Ihren Artikel bitte hier einfügen:"));
    EXPECT_EQ(S(german["article.TabSheet3"]), "Wortdichte");
    EXPECT_EQ(S(german["article.BitBtn1"]), "mischen");
    EXPECT_EQ(S(german["keyword.Label2"]), "Ergebniss:");
    EXPECT_EQ(S(german["keyword.BitBtn3"]), "in Zwischenablage kopieren");
    EXPECT_TRUE(german["article.hint"].toBool());
    EXPECT_TRUE(S(german["advert"]).startsWith("Morvane bietet"));

    // The sentence mixer: six sentences and the empty piece after the final "?", all taken, in
    // one paragraph.
    EXPECT_TRUE(r["articleOpened"].toBool());
    EXPECT_TRUE(r["articleClosed"].toBool());
    EXPECT_EQ(r["mixCount"].toInt(), 7);
    const QString mixed = S(r["mixed"]);
    // Looks for whole sentences anywhere in the result, so their mixed order doesn't matter.
    for (const char *sentence : {"It names the question in its first sentence!", "Short sentences help the reader."})
        EXPECT_TRUE(mixed.contains(sentence)) << mixed.toStdString();
    // The statistics, which empty the mixer's result.
    EXPECT_EQ(S(r["words"]), "44");
    // One less than the mixer's seven: the statistics don't count the empty last piece.
    EXPECT_EQ(S(r["sentences"]), "6");
    EXPECT_EQ(S(r["mixedAfterStatistics"]), "");
    // The word list, sorted by Count descending after two clicks on its header.
    EXPECT_EQ(r["wordRows"].toInt(), 37);
    // No other word of the article occurs more than twice, so the first row can't be a tie.
    EXPECT_EQ(r["topWords"].toArray().first().toString(), "the|3");

    // The keyword mixer, and Lexibox's copy of the selected line only.
    EXPECT_TRUE(r["keywordOpened"].toBool());
    // Pairs are ordered: "cheap hotel" and "hotel cheap" are both listed.
    EXPECT_TRUE(S(r["pairs"]).startsWith("cheap hotel\ncheap rome\nhotel cheap\n")) << S(r["pairs"]).toStdString();
    EXPECT_EQ(S(r["copied"]), "cheap hotel");

    // The switches leave the work alone.
    EXPECT_EQ(S(r["articleAfterGerman"]), S(r["articleAfterEnglish"]));
    EXPECT_TRUE(S(r["articleAfterGerman"]).startsWith("A good article answers one question."));
    EXPECT_EQ(S(r["pairsAfterGerman"]), S(r["pairs"]));
}

} // namespace
