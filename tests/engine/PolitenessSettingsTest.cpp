// What a browser calls itself, and the crawl settings the window keeps between sessions.

#include "PolitenessSettings.h"
#include "QtPrinters.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PolitenessSettingsTest, TheUserAgentNamesTheProgramUnlessOneIsGiven)
{
    PolitenessSettings s;
    const QByteArray chromium = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/102.0 Safari/537.36";
    // Without a chosen user agent, the program's name and version are added behind the browser's
    // own string, separated by a space.
    EXPECT_EQ(ProductName::userAgent(s, chromium), chromium + " " + ProductName::withVersion());
    EXPECT_TRUE(ProductName::withVersion().startsWith("Gleanor/"));
    const QByteArray named = "Mozilla/5.0 " + ProductName::withVersion() + " (no JavaScript)";
    EXPECT_EQ(ProductName::userAgent(s, named), named);  // named once only
    // A chosen user agent replaces the whole string, with the spaces around it trimmed.
    s.userAgent = QStringLiteral("  AcmeBot/2.0 (+http://acme.test)  ");
    EXPECT_EQ(ProductName::userAgent(s, chromium), "AcmeBot/2.0 (+http://acme.test)");
}

TEST(PolitenessSettingsTest, RobotsGroupsAreMatchedByGleanorAndTheChosenProduct)
{
    // The part before the slash is the product token and joins the program's own name. It is left
    // out when it is "Mozilla", when it is the program's name in another case, or when nothing
    // stands before the slash.
    const struct {
        const char *userAgent;
        QByteArrayList tokens;
    } cases[] = {
        {"", {"Gleanor"}},
        {"AcmeBot/2.0 (+http://acme.test)", {"Gleanor", "AcmeBot"}},
        {"Mozilla/5.0 (pretending)", {"Gleanor"}},
        {"gleanor/9", {"Gleanor"}},
        {"/odd", {"Gleanor"}},
    };
    for (const auto &c : cases) {
        PolitenessSettings s;
        s.userAgent = QString::fromUtf8(c.userAgent);
        EXPECT_EQ(ProductName::robotsTokens(s), c.tokens) << c.userAgent;
    }
}

TEST(PolitenessSettingsTest, KeptUnderTheirKeysAndOffWhenNeverSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings store(dir.filePath("gleanor.ini"), QSettings::IniFormat);
    // An empty store must read as the default settings, so a first start equals one where nothing
    // was changed.
    EXPECT_TRUE(readPoliteness(store) == PolitenessSettings());
    PolitenessSettings s;
    s.obeyRobots = true;
    s.delayMs = 750;
    s.perHost = 2;
    s.userAgent = QStringLiteral("AcmeBot/1");
    writePoliteness(store, s);
    store.sync();
    // Reading through a second QSettings object checks the stored values rather than the struct
    // that was written.
    QSettings again(dir.filePath("gleanor.ini"), QSettings::IniFormat);
    EXPECT_TRUE(readPoliteness(again) == s);
    // The key is pinned literally: renaming it would lose the value users have saved.
    EXPECT_EQ(again.value("crawl/delayMs").toInt(), 750);
}

} // namespace
