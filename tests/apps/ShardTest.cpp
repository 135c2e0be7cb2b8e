// --shard I/N without a browser: the option's form, the host a line is filed under and the
// split of a follow box. The shard numbers are those of the documented rule (zlib's CRC-32 of
// the host, modulo N, plus one), so other tools can reproduce them.

#include "Box.h"
#include "QtPrinters.h"
#include "Shard.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ShardTest, OptionTakesIOfNWithIFromOneToN)
{
    const struct {
        const char *text;
        int index, count;
    } good[] = {{"1/1", 1, 1}, {"2/3", 2, 3}, {" 3 / 3 ", 3, 3}, {"10/12", 10, 12}};
    for (const auto &g : good) {
        Shard shard;
        QString error;
        EXPECT_TRUE(parseShard(QString::fromUtf8(g.text), shard, error)) << g.text << ": " << error.toStdString();
        EXPECT_EQ(shard.index, g.index) << g.text;
        EXPECT_EQ(shard.count, g.count) << g.text;
    }
    for (const char *bad : {"0/3", "4/3", "1/0", "-1/3", "3", "a/b", "", "1/3/5", "1.5/3", "9999999999/1"}) {
        Shard shard{2, 5};
        QString error;
        EXPECT_FALSE(parseShard(QString::fromUtf8(bad), shard, error)) << bad;
        EXPECT_TRUE(error.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(bad)))) << error.toStdString();
        EXPECT_EQ(shard.count, 5) << bad;  // untouched
    }
}

// The host as the browser would visit it: case, port, path and the spelling of an
// international name make no difference.
TEST(ShardTest, LinesAreFiledUnderTheirLowerCasedHost)
{
    const struct {
        const char *line, *host;
    } cases[] = {
        {"http://www.example.com/a", "www.example.com"},
        {"HTTPS://WWW.Example.COM:8443/b?c=d#e", "www.example.com"},
        {"  http://www.example.com/  ", "www.example.com"},
        {"www.example.com/page.html", "www.example.com"},  // no scheme: the browser takes http
        {"http://M\xC3\xBCller.example/", "xn--mller-kva.example"},
        {"http://xn--MLLER-kva.example/x", "xn--mller-kva.example"},
        {"http://127.0.0.2:8080/", "127.0.0.2"},
        {"mailto:anna@example.com", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shardHost(QString::fromUtf8(c.line)), QString::fromUtf8(c.host)) << c.line;
}

TEST(ShardTest, ShardIsTheHostsCrc32ModuloNPlusOne)
{
    const struct {
        const char *line;
        int count, shard;
    } cases[] = {
        {"http://www.example.com/", 3, 1}, {"http://WWW.EXAMPLE.COM:81/x", 5, 4}, {"http://www.example.com/", 10, 4},
        {"https://example.org/", 7, 6},    {"http://127.0.0.2/", 5, 4},          {"http://m\xC3\xBCller.example/", 3, 2},
        {"", 7, 1},                        {"not a url at all", 1, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shardOfLine(QString::fromUtf8(c.line), c.count), c.shard) << c.line << " of " << c.count;
}

// Every line in exactly one shard, a host's lines together, each shard in the box's order.
TEST(ShardTest, ShardsSplitAFollowBoxWithoutLossOrOverlap)
{
    QStringList lines;
    for (int host = 0; host < 20; ++host)
        for (int page = 0; page < 3; ++page)
            lines.append(QStringLiteral("http://host%1.example/page%2.html").arg(host).arg(page));
    lines += {QStringLiteral("HTTP://HOST7.EXAMPLE/upper"), QString(), QStringLiteral("mailto:x@host1.example")};

    const int count = 4;
    QStringList together;
    QSet<int> nonEmpty;
    QHash<QString, QSet<int>> shardsOfHost;
    for (int index = 1; index <= count; ++index) {
        MemoryBox box(0, lines);
        const int kept = keepShard(box, Shard{index, count});
        EXPECT_EQ(kept, box.count());
        QStringList expected;  // the box's own order, filtered
        for (const QString &line : lines)
            if (shardOfLine(line, count) == index)
                expected.append(line);
        EXPECT_EQ(box.lines(), expected) << "shard " << index;
        for (const QString &line : box.lines())
            shardsOfHost[shardHost(line)].insert(index);
        if (kept > 0)
            nonEmpty.insert(index);
        together += box.lines();
    }
    EXPECT_EQ(nonEmpty.size(), count);
    EXPECT_EQ(shardsOfHost.size(), 21);  // twenty hosts and the lines without one
    for (auto it = shardsOfHost.cbegin(); it != shardsOfHost.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString();
    EXPECT_EQ(shardsOfHost.value(QString()), QSet<int>{1});
    together.sort();
    lines.sort();
    EXPECT_EQ(together, lines);

    MemoryBox whole(0, lines);
    EXPECT_EQ(keepShard(whole, Shard{1, 1}), lines.size());
}

} // namespace
