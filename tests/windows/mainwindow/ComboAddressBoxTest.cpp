#include "EventWait.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace {

class AddressBoxTest : public WindowTest {
protected:
    QComboBox *combo() const { return child<QComboBox>("ComboBox1"); }
    QTimer *timer() const { return child<QTimer>("Timer2"); }
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < combo()->count(); ++i)
            items.append(combo()->itemText(i));
        return items;
    }
    void enter(const QString &typed)
    {
        combo()->lineEdit()->clear();
        QTest::keyClicks(combo()->lineEdit(), typed);
        QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    }
};

// Timer2 copies the browser's address into the box, also for navigations it did not start.
TEST_F(AddressBoxTest, FollowsTheBrowser)
{
    browser.show(QStringLiteral("http://elsewhere/"));
    EXPECT_TRUE(waitUntil([&] { return combo()->currentText() == QStringLiteral("http://elsewhere/"); }, 10000));
}

// Typing stops the following until the next visit; the program setting the text does not.
TEST_F(AddressBoxTest, TypingStopsFollowingUntilTheNextVisit)
{
    window->addressBox().setText(QStringLiteral("set by the program"));
    EXPECT_TRUE(timer()->isActive());

    QTest::keyClicks(combo()->lineEdit(), QStringLiteral("typ"));
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(combo()->currentText(), QStringLiteral("typset by the program"));  // typed at the cursor

    page(QStringLiteral("http://next/"));
    window->engine().VisitUrl(QStringLiteral("http://next/"));
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(combo()->currentText(), QStringLiteral("http://next/"));
}

TEST_F(AddressBoxTest, PickingFromTheListStopsFollowing)
{
    combo()->addItem(QStringLiteral("http://listed/"));
    emit combo()->activated(0);
    EXPECT_FALSE(timer()->isActive());
}

// Enter visits through the engine (the filters apply), then lists what the box reads now.
TEST_F(AddressBoxTest, EnterVisitsAndListsTheAddress)
{
    page(QStringLiteral("http://a/"));
    page(QStringLiteral("http://r/")).redirectTo = QStringLiteral("http://a/");
    window->excludeBox().append(QStringLiteral("blocked"));

    enter(QStringLiteral("http://r/"));
    EXPECT_EQ(browser.navigations.last(), QStringLiteral("http://r/"));
    EXPECT_EQ(window->historyBox().lines().mid(1), (QStringList{"http://a/", "http://r/"}));
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(listed(), QStringList{"http://a/"});  // the browser's address after the visit

    enter(QStringLiteral("http://blocked/"));
    EXPECT_EQ(browser.navigations.last(), QStringLiteral("http://r/"));  // not visited
    EXPECT_EQ(listed(), (QStringList{"http://a/", "http://blocked/"}));

    enter(QStringLiteral("http://blocked/"));  // no duplicate check
    EXPECT_EQ(listed(), (QStringList{"http://a/", "http://blocked/", "http://blocked/"}));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(AddressBoxTest, EnterShowsTheVisitsError)
{
    browser.failingNavigate.insert(QStringLiteral("http://bad/"));
    enter(QStringLiteral("http://bad/"));
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("http://bad/")));
    EXPECT_EQ(listed(), QStringList{"http://bad/"});
}

} // namespace
