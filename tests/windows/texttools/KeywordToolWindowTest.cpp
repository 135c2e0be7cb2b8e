/*
 * Drives the keyword-mixing window through its own widgets, which the tests find by object name.
 * The usual path is text into Memo1, a press of BitBtn1 and the mix read back from Memo2, with two
 * check boxes steering the mix. The fixture starts every test with a fresh Gleanor window; a test
 * about Lexibox builds its own with make(). The long-mix tests count on Click coming back after
 * the mix has ended, while timers of the window fire in between.
 */
#include "AccessibilityCheck.h"
#include "KeywordMixer.h"
#include "KeywordToolWindow.h"
#include "MemoLines.h"
#include "WidgetHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>

#include <memory>

namespace {

class KeywordTool : public testing::Test {
protected:
    // The new window is built before the old one is destroyed by the assignment. Widget pointers
    // taken from the old window dangle after that, so fetch them again through the accessors
    // below, which look them up on each call.
    void make(HostProgram program) { window = std::make_unique<KeywordToolWindow>(program); }
    void SetUp() override { make(HostProgram::Gleanor); }

    QPlainTextEdit *keywords() const { return Memo(window.get(), "Memo1"); }
    QPlainTextEdit *result() const { return Memo(window.get(), "Memo2"); }
    QCheckBox *check(const char *name) const { return Control<QCheckBox>(window.get(), name); }

    std::unique_ptr<KeywordToolWindow> window;
};

TEST_F(KeywordTool, ControlsAndStartState)
{
    EXPECT_EQ(window->objectName(), "Form5");
    // The pointers returned here are dropped: these two loops rest on the lookup by name and type
    // alone.
    for (const char *name : {"Label1", "Label2"})
        Control<QLabel>(window.get(), name);
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3"})
        Control<QAbstractButton>(window.get(), name);
    EXPECT_EQ(keywords()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(result()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(window->windowTitle(), "");
    EXPECT_EQ(window->size(), QSize(536, 368));
    // This start state is the "Default" row of the mix cases below: blanks kept, double filter on.
    EXPECT_FALSE(check("CheckBox1")->isChecked());
    EXPECT_TRUE(check("CheckBox2")->isChecked());
    EXPECT_EQ(Control<QLabel>(window.get(), "Label1")->text(), "Keywords for mix:");
    EXPECT_EQ(Control<QAbstractButton>(window.get(), "BitBtn1")->text(), "Mix");

    make(HostProgram::Lexibox);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Suchwörter Tools"));
    EXPECT_EQ(window->size(), QSize(547, 366));
}

TEST_F(KeywordTool, LexiboxWindowResizesWithoutMovingItsControls)
{
    make(HostProgram::Lexibox);
    window->show();
    const QRect before = Control(window.get(), "BitBtn1")->geometry();
    const QRect memoBefore = result()->geometry();
    window->resize(800, 600);
    // A shown window may get its new size from the window system later, so the test waits for it
    // before it compares geometries. Those are relative to the parent, so equal ones mean that the
    // control stayed put inside the window.
    QTRY_COMPARE(window->size(), QSize(800, 600));
    EXPECT_EQ(Control(window.get(), "BitBtn1")->geometry(), before);
    EXPECT_EQ(result()->geometry(), memoBefore);
}

struct MixCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char *name;
    const char *keywords;
    // Goes to CheckBox1. It takes out the blank between two keywords and those inside them: "new
    // york" and "hotel" give "newyorkhotel".
    bool noBlank;
    // Goes to CheckBox2. Without it some pairs come twice: a, b, c give eight lines instead of
    // six, with "b a" and "c b" repeated.
    bool doubleFilter;
    const char *result;
};

class KeywordToolMix : public KeywordTool, public testing::WithParamInterface<MixCase> {};

TEST_P(KeywordToolMix, FillsTheResultMemo)
{
    const MixCase &c = GetParam();
    keywords()->setPlainText(QString::fromUtf8(c.keywords));
    check("CheckBox1")->setChecked(c.noBlank);
    check("CheckBox2")->setChecked(c.doubleFilter);
    // The old text makes the rows with an empty result count: the memo must have been emptied, not
    // just left alone.
    result()->setPlainText("old result");
    Click(window.get(), "BitBtn1");
    EXPECT_EQ(MemoText(result()), QString::fromUtf8(c.result));
}

// With the filter on, n keywords give n * (n - 1) ordered pairs, so three give six lines. The
// break after the last keyword adds no empty keyword, and a single keyword has no partner, hence
// no line.
INSTANTIATE_TEST_SUITE_P(Cases, KeywordToolMix, testing::Values(
    MixCase{"Default", "a\nb\nc\n", false, true, "a b\na c\nb a\nb c\nc a\nc b\n"},
    MixCase{"Unfiltered", "a\nb\nc", false, false, "a b\na c\nb a\nb a\nb c\nc a\nc b\nc b\n"},
    MixCase{"NoBlank", "new york\nhotel", true, true, "newyorkhotel\nhotelnewyork\n"},
    MixCase{"OneKeyword", "alone\n", false, true, ""},
    MixCase{"Empty", "", false, true, ""},
    // A no-break space is no blank: it stays inside its keyword.
    MixCase{"NoBreakSpace", "new\u00A0york\nhotel", true, true, "new\u00A0yorkhotel\nhotelnew\u00A0york\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(KeywordTool, EverythingIsStillThereWhenReopened)
{
    window->show();
    keywords()->setPlainText("x\ny");
    check("CheckBox1")->setChecked(true);
    check("CheckBox2")->setChecked(false);
    Click(window.get(), "BitBtn1");
    window->close();
    window->show();
    EXPECT_EQ(MemoText(keywords()), "x\ny");
    // No blank and no filter: "xy" once, and the turned pair "yx" twice.
    EXPECT_EQ(MemoText(result()), "xy\nyx\nyx\n");
    EXPECT_TRUE(check("CheckBox1")->isChecked());
    EXPECT_FALSE(check("CheckBox2")->isChecked());
}

TEST_F(KeywordTool, PasteGoesToTheCaretReplacingTheSelection)
{
    keywords()->setPlainText("one\ntwo\nthree");
    Select(keywords(), 4, 7);  // "two"
    SetClipboard("2a\n2b");
    Click(window.get(), "BitBtn2");
    EXPECT_EQ(MemoText(keywords()), "one\n2a\n2b\nthree");
}

TEST_F(KeywordTool, CopyTakesTheWholeResultInGleanorAndTheSelectionInLexibox)
{
    for (HostProgram program : {HostProgram::Gleanor, HostProgram::Lexibox}) {
        make(program);
        keywords()->setPlainText("a\nb");
        Click(window.get(), "BitBtn1");
        // Covers "a b" of "a b\nb a\n", so that a copy of the whole and a copy of the selection
        // differ.
        Select(result(), 0, 3);
        SetClipboard("before");
        Click(window.get(), "BitBtn3");
        EXPECT_EQ(Clipboard(), program == HostProgram::Gleanor ? "a b\nb a\n" : "a b");
    }
}

TEST_F(KeywordTool, ListTooLargeForMemoryIsRefusedWithAMessage)
{
    QString many;
    for (int i = 0; i < 200000; ++i)
        many += QStringLiteral("k%1\n").arg(i);
    keywords()->setPlainText(many);
    result()->setPlainText("old result");
    QString shown;
    // Set up before the click, because the box has to come up within it: box.seen() is checked as
    // soon as Click returns. With a modal widget of another kind, shown stays empty and the check
    // of the text fails.
    WhenModal box([&](QWidget *modal) {
        if (auto *message = qobject_cast<QMessageBox *>(modal))
            shown = message->text();
    });
    Click(window.get(), "BitBtn1");
    ASSERT_NE(box.seen(), nullptr);
    EXPECT_TRUE(shown.startsWith("200000 keywords make up to")) << shown.toStdString();
    // A refused mix still clears the old result; only the keywords stay.
    EXPECT_EQ(MemoText(result()), "");
    EXPECT_EQ(MemoText(keywords()), many);
}

// n keywords, one a line, as a user pastes them.
QString ManyKeywords(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("kw%1\n").arg(i);
    return text;
}

// A mix of many keywords (a third of a million lines) runs off the GUI thread: the window's
// timers fire and it draws while the busy cursor shows, and the result is exactly what the mix
// made before, when the memo was set at once.
TEST_F(KeywordTool, ALongMixKeepsTheWindowGoingAndGivesTheSameResult)
{
    window->show();
    const QString input = ManyKeywords(600);
    keywords()->setPlainText(input);
    int ticks = 0;
    // Starts true and is only ever and-ed, so a single tick without the busy cursor turns it false
    // for good. With no tick at all it would stay true, which is why ticks is checked as well.
    bool busy = true;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, window.get(), [&] {
        ++ticks;
        busy = busy && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
    });
    // An interval of 0 fires whenever the event loop gets round to it, so ticks grows only if
    // events are handled during the click.
    tick.start(0);
    Click(window.get(), "BitBtn1");
    tick.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    MemoLines lines;
    lines.setText(input);
    QPlainTextEdit before;
    // The expected text comes straight from the mixer and goes through a plain memo, so both sides
    // are read back the same way. join() puts no break after the last line, so one is added.
    before.setPlainText(MixKeywords(lines.lines(), KeywordMixOptions{}).join(u'\n') + u'\n');
    EXPECT_EQ(MemoText(result()), MemoText(&before));
    Click(window.get(), "BitBtn3");
    EXPECT_EQ(Clipboard(), MemoText(&before));
}

// Closed while it mixes, the window keeps its keywords and an empty result, never half of one;
// opened again, a mix gives the whole result.
TEST_F(KeywordTool, ClosedDuringAMixItKeepsNoHalfResult)
{
    window->show();
    keywords()->setPlainText(ManyKeywords(600));
    result()->setPlainText("old result");
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, window.get(), [&] {
        // The override cursor marks a running mix; ticks outside it do nothing.
        if (QApplication::overrideCursor())
            window->close();
    });
    tick.start(0);
    Click(window.get(), "BitBtn1");
    tick.stop();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(MemoText(result()), "");
    EXPECT_EQ(MemoText(keywords()), ManyKeywords(600));

    window->show();
    Click(window.get(), "BitBtn1");
    // Each line ends in one break, so the breaks count the lines: 600 * 599 = 359400.
    EXPECT_EQ(MemoText(result()).count(u'\n'), 600 * 599);
}

// Tab walks the controls row by row, the memos passing it on; every control is named.
TEST_F(KeywordTool, TabReachesEveryControlInReadingOrderAndAllAreNamed)
{
    for (HostProgram program : {HostProgram::Gleanor, HostProgram::Lexibox}) {
        make(program);
        keywords()->setPlainText("a\nb");
        EXPECT_EQ(TabOrderNames(keywords()), (QStringList{"Memo1", "Memo2", "BitBtn2", "BitBtn3", "CheckBox1",
                                                          "CheckBox2", "BitBtn1", "Memo1"}));
        // A Tab typed into the memo instead of moving the focus would show up here.
        EXPECT_EQ(MemoText(keywords()), "a\nb");
        EXPECT_EQ(UnnamedControls(window.get()), QStringList());
    }
}

TEST_F(KeywordTool, EnterPressesTheFocusedButtonAndEscapeCloses)
{
    window->show();
    // Focus needs an active window, so the test stops here if it does not become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    keywords()->setPlainText("a\nb");
    QWidget *mix = Control(window.get(), "BitBtn1");
    mix->setFocus();
    QTest::keyClick(mix, Qt::Key_Return);
    EXPECT_EQ(MemoText(result()), "a b\nb a\n");
    // Sent to the button, not to the window: Escape has to work from a focused control.
    QTest::keyClick(mix, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
