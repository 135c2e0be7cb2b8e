#include "QtPrinters.h"
#include "StartPages.h"

#include <gtest/gtest.h>

namespace {

TEST(StartPages, TheKeyFollowsTheAddressesNotTheRestOfTheScript)
{
    const QStringList script = {QStringLiteral("AddLinkToFollow \"http://h/start.html\""),
                                QStringLiteral("CheckIfWebsiteChangeToFollow \"http://h/watch.html\" \"1234\""),
                                QStringLiteral("FollowAllLinksInFollow \"3\"")};
    const QString key = StartPages::key(script, {QStringLiteral("http://h/a.html")});

    // A change-watch command's stored checksum changes after every run: no new start.
    QStringList rewritten = script;
    rewritten[1] = QStringLiteral("CheckIfWebsiteChangeToFollow \"http://h/watch.html\" \"98765\"");
    EXPECT_EQ(StartPages::key(rewritten, {QStringLiteral("http://h/a.html")}), key);
    // Order and repetition of the start pages do not matter; blank follow lines neither.
    EXPECT_EQ(StartPages::key(QStringList{script[2], script[1], script[0], script[0]},
                              {QString(), QStringLiteral("  http://h/a.html ")}),
              key);

    EXPECT_NE(StartPages::key(script, {QStringLiteral("http://h/b.html")}), key);
    EXPECT_NE(StartPages::key(script, {}), key);
    QStringList elsewhere = script;
    elsewhere[0] = QStringLiteral("AddLinkToFollow \"https://h/start.html\"");
    EXPECT_NE(StartPages::key(elsewhere, {QStringLiteral("http://h/a.html")}), key);
}

} // namespace
