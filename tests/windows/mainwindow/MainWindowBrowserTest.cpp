/*
 * Clicks the browser buttons of the main window over a fake browser and checks both sides: what
 * the browser was asked to load, and what the window's boxes, buttons and views then show. Pages
 * are registered with page() before they are visited, and visits go through the window's engine or
 * the buttons. The messages recorder shows whether a click raised an error box.
 */
#include "WindowFixture.h"

#include <QComboBox>
#include <QMenu>
#include <QTextBlock>

namespace {

using BrowserButtons = WindowTest;

// Source on, browser again, then the source of the page shown at that moment.
TEST_F(BrowserButtons, SourceViewToggle)
{
    page(QStringLiteral("http://one/")).source = QStringLiteral("<p>one</p>\n<p>1</p>");
    page(QStringLiteral("http://two/")).source = QStringLiteral("<p>two</p>");
    window->engine().VisitUrl(QStringLiteral("http://one/"));
    // isVisible() is true only once the window itself is shown, so the checks on the two views
    // need an exposed window.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget *view = child("WebBrowser1");
    QWidget *source = child("RichEdit7");

    click("BitBtn9");
    EXPECT_TRUE(window->sourceViewShown());
    EXPECT_TRUE(source->isVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(window->sourceViewBox().lines(), (QStringList{"<p>one</p>", "<p>1</p>"}));

    window->engine().VisitUrl(QStringLiteral("http://two/"));  // the browser works on while hidden
    // The source box holds a copy taken at the click, so the visit to the second page leaves the
    // first page's two lines in place until the view is switched on again.
    EXPECT_EQ(window->sourceViewBox().lines(), (QStringList{"<p>one</p>", "<p>1</p>"}));

    click("BitBtn9");
    EXPECT_FALSE(window->sourceViewShown());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(source->isVisible());

    click("BitBtn9");
    EXPECT_TRUE(source->isVisible());
    EXPECT_EQ(window->sourceViewBox().lines(), QStringList{"<p>two</p>"});
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(BrowserButtons, SourceViewOfAPageWithoutSourceIsEmpty)
{
    // No source at all, as opposed to an empty one: the view still switches, and the box has zero
    // lines. The window is not shown here, so the state is asked from the window instead of from
    // widget visibility.
    page(QStringLiteral("http://nosource/")).source = std::nullopt;
    window->engine().VisitUrl(QStringLiteral("http://nosource/"));
    click("BitBtn9");
    EXPECT_EQ(window->sourceViewBox().count(), 0);
    EXPECT_TRUE(window->sourceViewShown());
}

TEST_F(BrowserButtons, AddUrlButtons)
{
    page(QStringLiteral("http://here/x?y=1"));
    window->engine().VisitUrl(QStringLiteral("http://here/x?y=1"));
    click("BitBtn12");
    click("BitBtn13");
    // The same address goes to two places in two forms: as a quoted command in the script box and
    // bare in the follow box.
    EXPECT_EQ(window->scriptBox().lines(), QStringList{"SurfToFollowUrlOnly \"http://here/x?y=1\""});
    EXPECT_EQ(window->followBox().lines(), QStringList{"http://here/x?y=1"});
}

TEST_F(BrowserButtons, AddUrlButtonsWithoutAPage)
{
    // Declared before the window built on it, so it is destroyed after it.
    FakeBrowser blank;
    MainWindow fresh(blank, new QWidget);
    fresh.setMessagePresenter(&messages);
    blank.Stop();  // the home page never arrives: no page, no address
    ASSERT_TRUE(blank.LocationURL().isEmpty());
    QTest::mouseClick(fresh.findChild<QAbstractButton *>(QStringLiteral("BitBtn12")), Qt::LeftButton);
    QTest::mouseClick(fresh.findChild<QAbstractButton *>(QStringLiteral("BitBtn13")), Qt::LeftButton);
    EXPECT_EQ(fresh.scriptBox().lines(), QStringList{"SurfToFollowUrlOnly \"\""});
    // One empty line, which differs from an empty box: the click adds a line even when there is no
    // address.
    EXPECT_EQ(fresh.followBox().lines(), QStringList{""});
}

// Back and forward: the address box shows where the browser went; at either end of the history
// the button is greyed, and a click on it does nothing (no error box, the address box as it was).
TEST_F(BrowserButtons, BackAndForwardGreyAtTheEndsOfTheHistory)
{
    auto *combo = child<QComboBox>("ComboBox1");
    auto *back = child<QAbstractButton>("BitBtn3");
    auto *forward = child<QAbstractButton>("BitBtn4");
    const auto greyed = [&] { return std::make_pair(!back->isEnabled(), !forward->isEnabled()); };
    EXPECT_EQ(greyed(), std::make_pair(true, true));  // the home page is the first page
    // A marker text: had either click navigated or rewritten the address box, it would be gone.
    window->addressBox().setText(QStringLiteral("unchanged"));
    click("BitBtn3");
    click("BitBtn4");
    EXPECT_EQ(combo->currentText(), QStringLiteral("unchanged"));

    for (const char *address : {"http://p/", "http://q/"}) {
        page(QString::fromLatin1(address));
        window->engine().VisitUrl(QString::fromLatin1(address));
    }
    // The history is now home, p, q with q current, so only forward is greyed. One step back to p
    // enables both, a second reaches home and greys back, and two steps forward return to q.
    EXPECT_EQ(greyed(), std::make_pair(false, true));
    click("BitBtn3");
    EXPECT_EQ(combo->currentText(), QStringLiteral("http://p/"));
    EXPECT_EQ(greyed(), std::make_pair(false, false));
    click("BitBtn3");
    EXPECT_EQ(combo->currentText(), browser.homePage);
    EXPECT_EQ(greyed(), std::make_pair(true, false));
    click("BitBtn4");
    click("BitBtn4");
    EXPECT_EQ(combo->currentText(), QStringLiteral("http://q/"));
    EXPECT_EQ(greyed(), std::make_pair(false, true));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(BrowserButtons, StopRefreshHomeSearch)
{
    page(QStringLiteral("http://p/"));
    window->engine().VisitUrl(QStringLiteral("http://p/"));
    // Earlier visits are counted first, so that mid(before) leaves only what the three clicks
    // below caused, in click order: reload of p, search page, home page.
    const int before = browser.navigations.size();

    click("BitBtn6");
    click("BitBtn8");
    click("BitBtn7");
    EXPECT_EQ(browser.navigations.mid(before),
              (QStringList{"http://p/", "about:search", browser.homePage}));

    // Stop halts the loading page, and only that: a run's stop flag is the Stop tool button's.
    EXPECT_NE(browser.ReadyState(), Browser::kReadyStateComplete);
    // The home page asked for by the last click is still loading, which gives this button
    // something to halt.
    click("BitBtn5");
    EXPECT_EQ(browser.ReadyState(), Browser::kReadyStateComplete);
    EXPECT_FALSE(window->engine().StopRequested);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// PopupMenu2 acts on the follow-box line under the mouse.
TEST_F(BrowserButtons, FollowBoxPopup)
{
    page(QStringLiteral("http://second/"));
    window->followBox().setLines({QStringLiteral("http://first/"), QStringLiteral("http://second/")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QPlainTextEdit *follow = edit("RichEdit2");
    auto *popup = child<QMenu>("PopupMenu2");
    // Blocks count from 0, so block 1 is the second line. The centre of its cursor rectangle is a
    // point on that line, which the window has to map back to the address.
    const QPoint overSecond = follow->cursorRect(QTextCursor(follow->document()->findBlockByNumber(1))).center();

    // Emitted directly in place of a real right click; the position is what selects the line.
    emit follow->customContextMenuRequested(overSecond);
    EXPECT_TRUE(popup->isVisible());
    trigger("Visiturlwithinternbrowser1");
    // Triggering the action from code does not close the menu, so it is hidden before the next
    // request.
    popup->hide();
    EXPECT_EQ(browser.navigations.last(), QStringLiteral("http://second/"));
    EXPECT_EQ(window->historyBox().lines().last(), QStringLiteral("http://second/"));

    emit follow->customContextMenuRequested(overSecond);
    trigger("Visiturlwithstandardbrowser1");
    popup->hide();
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(opener.urls[0], QUrl(QStringLiteral("http://second/")));
}

} // namespace
