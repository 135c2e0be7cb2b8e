// gleanor-run --shard end to end: a follow box over six hosts (the loopback addresses
// 127.0.0.2 to 127.0.0.7, each served by a test server of its own) crawled whole, then in three
// shards. Together the shards find exactly what the whole run finds, each host in one shard.

#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "TestServer.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>

namespace {

// One host: an index page and a page below it, each with a mail address naming the host.
class MailHost {
public:
    explicit MailHost(const QString &address) : m_server(address), m_tag(address.section(u'.', -1))
    {
        const QString index = QStringLiteral("<a href=\"mailto:index@host%1.test\">mail</a> <a href=\"more.html\">more</a>").arg(m_tag);
        const QString more = QStringLiteral("<a href=\"mailto:more@host%1.test\">mail</a>").arg(m_tag);
        serve("/index.html", index);
        serve("/more.html", more);
        m_server.start();
    }
    QString url(const QString &path) const { return m_server.url(path); }

private:
    void serve(const char *path, const QString &body)
    {
        const std::string page = QStringLiteral("<!DOCTYPE html><html><body>%1</body></html>").arg(body).toStdString();
        m_server.http().Get(path, [page](const httplib::Request &, httplib::Response &response) {
            response.set_content(page, "text/html; charset=utf-8");
        });
    }

    TestServer m_server;
    QString m_tag;
};

class ShardRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        QStringList follow;
        for (int last = 2; last <= 7; ++last) {
            m_hosts.push_back(std::make_unique<MailHost>(QStringLiteral("127.0.0.%1").arg(last)));
            follow.append(m_hosts.back()->url(QStringLiteral("/index.html")));
        }
        write(QStringLiteral("follow.txt"), follow.join(u'\n').toUtf8() + '\n');
        write(QStringLiteral("job.scrx"), "FollowAllLinksInFollow \"1\"\nExtractEMailsToResult\nFollowAllLinksInFollowEnd\n");
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    struct Boxes {
        QStringList result, visited, follow;
        QString err;
    };
    // One run with --out into a folder of its own; shard empty: the whole follow box.
    Boxes run(const QString &shard)
    {
        const QString out = m_work.filePath(shard.isEmpty() ? QStringLiteral("whole") : QString(shard).replace(u'/', u'-'));
        QStringList args = {"--follow", m_work.filePath("follow.txt"), "--out", out};
        if (!shard.isEmpty())
            args += {"--shard", shard};
        const RunOutcome o = runGleanor(args + QStringList{m_work.filePath("job.scrx")});
        EXPECT_TRUE(o.finished);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        auto box = [&](const char *name) {
            QStringList lines = TextFile::readLines(QDir(out).filePath(QLatin1String(name)));
            lines.sort();
            return lines;
        };
        return {box("result.txt"), box("visited.txt"), box("follow.txt"), o.err};
    }

    // The loopback addresses among the lines' hosts.
    static QStringList hosts(const QStringList &urls)
    {
        QStringList list;
        for (const QString &u : urls)
            if (!list.contains(QUrl(u).host()))
                list.append(QUrl(u).host());
        list.sort();
        return list;
    }

    QTemporaryDir m_work;
    std::vector<std::unique_ptr<MailHost>> m_hosts;
};

TEST_F(ShardRunTest, ShardsTogetherFindWhatTheWholeRunFinds)
{
    const Boxes whole = run(QString());
    ASSERT_EQ(whole.result.size(), 12) << whole.result.join(u' ').toStdString();
    ASSERT_EQ(hosts(whole.visited).size(), 6);

    // CRC-32 of "127.0.0.2" ... "127.0.0.7", modulo 3, plus one.
    const QStringList expectedHosts[] = {{"127.0.0.2"}, {"127.0.0.3", "127.0.0.6"}, {"127.0.0.4", "127.0.0.5", "127.0.0.7"}};
    QStringList results, visited, follow;
    for (int index = 1; index <= 3; ++index) {
        const Boxes part = run(QStringLiteral("%1/3").arg(index));
        const QStringList &wanted = expectedHosts[index - 1];
        EXPECT_EQ(hosts(part.follow), wanted) << "shard " << index;
        EXPECT_EQ(hosts(part.visited), wanted) << "shard " << index;
        EXPECT_EQ(part.result.size(), 2 * wanted.size()) << "shard " << index;
        EXPECT_TRUE(part.err.contains(QStringLiteral("shard %1/3: %2 of the follow box's 6 lines kept")
                                          .arg(index).arg(wanted.size())))
            << part.err.toStdString();
        results += part.result;
        visited += part.visited;
        follow += part.follow;
    }
    // Concatenated, not merged: a line in two shards would show up twice here.
    results.sort();
    visited.sort();
    follow.sort();
    EXPECT_EQ(results, whole.result);
    EXPECT_EQ(visited, whole.visited);
    EXPECT_EQ(follow, whole.follow);
}

// Without a follow box there is nothing to split: every machine would do the same whole run.
TEST_F(ShardRunTest, EmptyFollowBoxIsReportedEvenWhenQuiet)
{
    const RunOutcome o = runGleanor({"--quiet", "--shard", "2/3", m_work.filePath("job.scrx")});
    EXPECT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("warning: shard 2/3: the follow box is empty before the run")))
        << o.err.toStdString();
}

} // namespace
