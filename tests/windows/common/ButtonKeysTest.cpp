#include "ButtonKeys.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Enter presses the focused push or tool button, in a plain window and in a dialog whose buttons
// Enter in a text field must not press; the field keeps its Enter.
TEST(PressButtonsOnEnter, EnterPressesTheFocusedButtonOnly)
{
    for (const bool dialog : {false, true}) {
        std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
        auto *field = new QLineEdit(window.get());
        auto *push = new QPushButton("Push", window.get());
        push->setAutoDefault(false);
        auto *tool = new QToolButton(window.get());
        auto *disabled = new QPushButton("Off", window.get());
        disabled->setAutoDefault(false);
        PressButtonsOnEnter(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy pushed(push, &QAbstractButton::clicked);
        QSignalSpy tooled(tool, &QAbstractButton::clicked);

        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(pushed.count(), 0) << dialog;
        push->setFocus();
        QTest::keyClick(push, Qt::Key_Return);
        QTest::keyClick(push, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(pushed.count(), 2) << dialog;
        // With a modifier it is some other command.
        QTest::keyClick(push, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(pushed.count(), 2) << dialog;
        tool->setFocus();
        QTest::keyClick(tool, Qt::Key_Return);
        EXPECT_EQ(tooled.count(), 1) << dialog;
        disabled->setEnabled(false);
        QSignalSpy off(disabled, &QAbstractButton::clicked);
        QTest::keyClick(disabled, Qt::Key_Return);
        EXPECT_EQ(off.count(), 0) << dialog;
    }
}

} // namespace
