// gleanor-run with the Chromium engine on pages whose scripts add links and mail links after the
// load (tests/support/SettlePages.h): a plain ExtractLinksToFollow and ExtractEMailsToResult, no
// Wait, read them every time, one page at a time and with pages loaded ahead, on a quiet machine
// and with both cores kept busy by processes of the test's own.

#include "BusyCores.h"
#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "SettlePages.h"
#include "TestSite.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kRuns = 20;
constexpr int kRunLimitMs = 15 * 60 * 1000;  // a hundred pages on a machine kept busy

class SettleRunTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    QString path(const QString &name) const { return m_work.filePath(name); }
    void write(const QString &name, const QStringList &lines) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(u'\n').toUtf8() + '\n');
    }
    QStringList box(const QString &name) const
    {
        QFile file(QDir(path(QStringLiteral("out"))).filePath(name + QStringLiteral(".txt")));
        return file.open(QIODevice::ReadOnly) ? TextFile::splitLines(QString::fromUtf8(file.readAll())) : QStringList();
    }
    // Runs the script (with --follow when followLines is not empty) and waits for its end.
    void run(const QStringList &script, const QStringList &followLines, const QStringList &options)
    {
        write(QStringLiteral("job.scrx"), script);
        QStringList args = options + QStringList{"--engine", "chromium", "--out", path(QStringLiteral("out"))};
        if (!followLines.isEmpty()) {
            write(QStringLiteral("follow.txt"), followLines);
            args += QStringList{"--follow", path(QStringLiteral("follow.txt"))};
        }
        RunnerProcess process(args + QStringList{path(QStringLiteral("job.scrx"))});
        ASSERT_TRUE(process.finish(kRunLimitMs)) << process.standardError().toStdString();
        ASSERT_EQ(process.exitCode(), 0) << process.standardError().toStdString();
    }
    QString race(const QString &kind, int run) const
    {
        return m_site.url(QStringLiteral("/settle/%1.html?run=%2").arg(kind).arg(run));
    }
    // Every kind's additions of the runs in [from, to), as the boxes hold them; what is missing.
    QStringList missing(const QStringList &held, int from, int to, bool links) const
    {
        QStringList absent;
        for (const QString &kind : SettlePages::raceKinds())
            for (int run = from; run < to; ++run) {
                const QString wanted = links ? SettlePages::addedLink(m_site.url(QString()), kind, run)
                                             : SettlePages::addedMail(kind, run).mid(7);  // without mailto:
                if (!held.contains(wanted))
                    absent.append(wanted);
            }
        return absent;
    }

    TestSite m_site;
    QTemporaryDir m_work;
};

TEST_P(SettleRunTest, WhatScriptsAddAfterTheLoadIsReadEveryTime)
{
    BusyCores busy(GetParam());
    ASSERT_EQ(busy.running(), GetParam());
    const QStringList kinds = SettlePages::raceKinds();
    const int half = kRuns / 2;

    // One page at a time: each page visited and read by the commands that follow the visit.
    QStringList script;
    for (int run = 0; run < half; ++run)
        for (const QString &kind : kinds)
            script += QStringList{QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(race(kind, run)),
                                  QStringLiteral("ExtractLinksToFollow"), QStringLiteral("ExtractEMailsToResult")};
    run(script, {}, {"--parallel", "1"});
    EXPECT_EQ(missing(box(QStringLiteral("follow")), 0, half, true), QStringList());
    EXPECT_EQ(missing(box(QStringLiteral("result")), 0, half, false), QStringList());

    // A follow-all block with pages loaded ahead, which settle in the background.
    QStringList follow;
    for (int run = half; run < kRuns; ++run)
        for (const QString &kind : kinds)
            follow.append(race(kind, run));
    run({QStringLiteral("FollowAllLinksInFollow \"0\""), QStringLiteral("ExtractEMailsToResult"),
         QStringLiteral("FollowAllLinksInFollowEnd")},
        follow, {"--parallel", "4"});
    EXPECT_EQ(missing(box(QStringLiteral("result")), half, kRuns, false), QStringList());
}

INSTANTIATE_TEST_SUITE_P(BusyCores, SettleRunTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("QuietMachine") : std::string("BothCoresBusy");
                         });

} // namespace
