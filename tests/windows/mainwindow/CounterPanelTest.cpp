/*
 * Tests the panel that generates numbered lines, in the real window of WindowTest. The tests fill
 * the panel through setFields or its spin boxes, click BitBtn1 for the follow box or BitBtn2 for
 * the result box, and compare the lines that arrive. They also pin down the limits of the fields
 * and what happens when a box is full.
 */
#include "WindowFixture.h"

#include "CounterPanel.h"
#include "EngineError.h"

#include <QLineEdit>
#include <QSpinBox>

namespace {

using CounterPanelTest = WindowTest;

struct CounterCase {
    const char *name;
    CounterFields fields;
    QStringList lines;
};

// Both ends are included, so 0 to 50 gives 51 lines; with from above to the list is empty.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out.append(prefix + QString::number(n));
    return out;
}

TEST_F(CounterPanelTest, GeneratesIntoTheFollowBox)
{
    // The numbers in the fields are start, end, step and digits. With 5, 10 and 3 the lines stop
    // at p8, because 11 is past the end. Digits is a minimum width: with 3, 7 becomes 007 while
    // 1000 stays whole.
    const CounterCase cases[] = {
        {"initial values", CounterFields{}, numbered(QStringLiteral("http://"), 0, 50)},
        {"step 3", {QStringLiteral("p"), QString(), 5, 10, 3, 0}, {"p5", "p8"}},
        {"start is end", {QStringLiteral("p"), QString(), 7, 7, 1, 0}, {"p7"}},
        {"start past end", {QStringLiteral("p"), QString(), 8, 7, 1, 0}, {}},
        {"digits pad one", {QString(), QString(), 7, 7, 1, 3}, {"007"}},
        {"digits pad two", {QString(), QString(), 10, 10, 1, 3}, {"010"}},
        {"digits exact", {QString(), QString(), 100, 100, 1, 3}, {"100"}},
        {"digits never cut", {QString(), QString(), 1000, 1000, 1, 3}, {"1000"}},
        {"prefix and suffix", {QStringLiteral("P"), QStringLiteral("S"), 1, 2, 1, 0}, {"P1S", "P2S"}},
    };
    for (const CounterCase &c : cases) {
        // Generated lines are added to what the box holds, so each case needs an empty one.
        window->followBox().clear();
        window->counterPanel().setFields(c.fields);
        click("BitBtn1");
        EXPECT_EQ(window->followBox().lines(), c.lines) << c.name;
    }
    EXPECT_EQ(window->resultBox().count(), 0);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(CounterPanelTest, ResultButtonAppendsAgainOnEveryClick)
{
    window->resultBox().append(QStringLiteral("before"));
    window->counterPanel().setFields({QStringLiteral("u"), QString(), 1, 2, 1, 0});
    click("BitBtn2");
    click("BitBtn2");
    EXPECT_EQ(window->resultBox().lines(), (QStringList{"before", "u1", "u2", "u1", "u2"}));
    EXPECT_EQ(window->followBox().count(), 0);
}

// The fields' hints, limits and start values; what a field reads when its text is no number.
TEST_F(CounterPanelTest, FieldsHintsAndLimits)
{
    // The values are those of an untouched panel, so no test step may change a field before this
    // loop.
    const struct {
        const char *name, *hint;
        int minimum, maximum, value;
    } spins[] = {{"SpinEdit1", "Start number", 0, 999999999, 0},
                 {"SpinEdit2", "End number", 0, 999999999, 50},
                 {"SpinEdit3", "Intervall between numbers", 1, 999999999, 1},
                 {"SpinEdit4", "\"0\" Digits", 0, 9, 0}};
    for (const auto &s : spins) {
        auto *spin = child<QSpinBox>(s.name);
        ASSERT_NE(spin, nullptr) << s.name;
        EXPECT_EQ(spin->toolTip(), QString::fromUtf8(s.hint)) << s.name;
        EXPECT_EQ(spin->minimum(), s.minimum) << s.name;
        EXPECT_EQ(spin->maximum(), s.maximum) << s.name;
        EXPECT_EQ(spin->value(), s.value) << s.name;
    }
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("http://"));
    EXPECT_TRUE(child<QLineEdit>("Edit2")->text().isEmpty());

    // Values beyond the limits come to the nearer one; an emptied field reads as its minimum.
    window->counterPanel().setFields({QStringLiteral("x"), QString(), -5, 2000000000, 0, 12});
    // Each number is out of range: -5 becomes 0, 2000000000 becomes 999999999, step 0 becomes 1
    // and 12 digits become 9.
    CounterFields f = window->counterPanel().fields();
    EXPECT_EQ(f.start, 0);
    EXPECT_EQ(f.end, 999999999);
    EXPECT_EQ(f.step, 1);
    EXPECT_EQ(f.digits, 9);

    auto *step = child<QSpinBox>("SpinEdit3");
    step->setValue(7);
    // Empties the inner editor without confirming; the answer must be the minimum 1 and not the 7
    // set before.
    step->findChild<QLineEdit *>()->clear();
    EXPECT_EQ(window->counterPanel().fields().step, 1);
    auto *end = child<QSpinBox>("SpinEdit2");
    end->findChild<QLineEdit *>()->setText(QStringLiteral("12"));  // typed, not yet confirmed
    EXPECT_EQ(window->counterPanel().fields().end, 12);
}

// A full box ends the generation: the lines that fitted stay and the message is shown.
TEST_F(CounterPanelTest, FullBoxShowsTheErrorAndKeepsTheLines)
{
    // Room for exactly three lines: 3 times 4 is 12, and a fourth would need 16.
    window->setBoxCapacity(12);
    window->counterPanel().setFields({QStringLiteral("ab"), QString(), 0, 50, 1, 0});  // "ab0" + break = 4
    click("BitBtn1");
    EXPECT_EQ(window->followBox().lines(), (QStringList{"ab0", "ab1", "ab2"}));
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors[0], boxFullMessage());
    // Painting must be switched on again after the error too, or the box would no longer show its
    // changes.
    EXPECT_TRUE(edit("RichEdit2")->updatesEnabled());
}

} // namespace
