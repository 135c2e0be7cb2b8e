/*
 * Checks that a LinkLabel works without a mouse. A QSignalSpy on clicked is the common measure:
 * key presses and the accessible press action must both raise it, so its count climbs from 3 to 4.
 */
#include "LinkLabel.h"
#include "WidgetHelpers.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>

namespace {

// A link is a Tab stop that Enter and Space follow, and a screen reader sees a named link it can
// press.
TEST(LinkLabel, KeyboardAndScreenReaderFollowIt)
{
    QWidget window;
    auto *link = new LinkLabel(&window);
    link->setText("Homepage");
    QSignalSpy followed(link, &LinkLabel::clicked);
    window.show();
    window.activateWindow();
    // Keyboard focus exists only in an active window, so hasFocus below would fail without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(link->focusPolicy(), Qt::StrongFocus);
    link->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(link->hasFocus());
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(followed.count(), 3);
    // An ordinary letter must not follow the link: the count stays at 3.
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_EQ(followed.count(), 3);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Link);
    EXPECT_EQ(iface->text(QAccessible::Name), "Homepage");
    EXPECT_TRUE(iface->state().focusable);
    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(followed.count(), 4);
}

} // namespace
