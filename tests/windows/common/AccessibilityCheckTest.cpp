// The keyboard and accessibility checks every window's tests use (tests/support), on small
// windows whose faults are known.

#include "AccessibilityCheck.h"
#include "QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The window owns the new widget. It must already have a layout, since layout() is used unchecked,
// and the object name is what the tests look for in the results.
template <class T>
T *Add(QWidget &window, const char *name)
{
    auto *widget = new T(&window);
    widget->setObjectName(QLatin1String(name));
    window.layout()->addWidget(widget);
    return widget;
}

// Five controls lack a name: blank, unlabelled, memo, table and the menu action with empty text.
// The others are named by their own text, a buddy label or an accessible name, or are hidden and
// so not reported.
TEST(UnnamedControls, NamesEveryInteractiveControlWithoutAName)
{
    QWidget window;
    new QVBoxLayout(&window);
    Add<QPushButton>(window, "named")->setText("OK");
    Add<QPushButton>(window, "blank");
    Add<QLineEdit>(window, "unlabelled");
    auto *labelled = Add<QLineEdit>(window, "labelled");
    Add<QLabel>(window, "label")->setBuddy(labelled);
    window.findChild<QLabel *>("label")->setText("Name:");
    Add<QSpinBox>(window, "spin")->setAccessibleName("Count");
    Add<QPlainTextEdit>(window, "memo");
    Add<QTableWidget>(window, "table")->setRowCount(50);
    Add<QCheckBox>(window, "hidden")->hide();
    auto *menus = new QMenuBar(&window);
    menus->addMenu("File")->addAction(QString());
    window.layout()->setMenuBar(menus);
    window.show();

    const QStringList unnamed = UnnamedControls(&window);
    // The space after the name makes the match end at the whole object name, so a longer name with
    // the same beginning does not count.
    const auto has = [&](const char *name) {
        return std::any_of(unnamed.begin(), unnamed.end(),
                           [&](const QString &line) { return line.startsWith(QLatin1String(name) + u' '); });
    };
    EXPECT_TRUE(has("blank")) << unnamed.join('\n').toStdString();
    EXPECT_TRUE(has("unlabelled"));
    EXPECT_TRUE(has("memo"));
    EXPECT_TRUE(has("table"));
    EXPECT_FALSE(has("named"));
    EXPECT_FALSE(has("labelled"));
    EXPECT_FALSE(has("spin"));
    EXPECT_FALSE(has("hidden"));
    // The menu's unnamed action, and no line per table cell.
    EXPECT_EQ(unnamed.filter("MenuItem").size(), 1) << unnamed.join('\n').toStdString();
    EXPECT_EQ(unnamed.size(), 5) << unnamed.join('\n').toStdString();
}

// A plain text edit takes Tab as input by default, so the walk stays on the memo and its name
// comes twice in a row. Once Tab changes the focus, the walk goes on to the button and ends with
// the control it began at.
TEST(TabOrder, GoesRoundAndShowsWhereTabIsKept)
{
    QWidget window;
    new QVBoxLayout(&window);
    auto *first = Add<QLineEdit>(window, "first");
    Add<QSpinBox>(window, "spin");
    auto *memo = Add<QPlainTextEdit>(window, "memo");
    Add<QPushButton>(window, "button");
    EXPECT_EQ(TabOrderNames(first), (QStringList{"first", "spin", "memo", "memo"}));
    memo->setTabChangesFocus(true);
    EXPECT_EQ(TabOrderNames(first), (QStringList{"first", "spin", "memo", "button", "first"}));
}

} // namespace
