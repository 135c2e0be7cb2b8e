#include "AccessibilityCheck.h"
#include "ArticleToolsWindow.h"
#include "RandomSource.h"
#include "SentenceMixer.h"
#include "WidgetHelpers.h"
#include "WordDensityModel.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <set>

namespace {

const QChar kNoBreakSpace(0x00A0);

class ArticleTools : public testing::Test {
protected:
    void make(HostProgram program) { window = std::make_unique<ArticleToolsWindow>(program); }
    void SetUp() override
    {
        // Percent follows the user's locale; these tests write it with ".".
        QLocale::setDefault(QLocale::c());
        make(HostProgram::Gleanor);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QPlainTextEdit *article() const { return Memo(window.get(), "Memo1"); }
    QPlainTextEdit *result() const { return Memo(window.get(), "Memo4"); }
    QSpinBox *count() const { return Control<QSpinBox>(window.get(), "SpinEdit1"); }
    QCheckBox *check(const char *name) const { return Control<QCheckBox>(window.get(), name); }
    QString label(const char *name) const { return Control<QLabel>(window.get(), name)->text(); }
    QTableView *list() const { return Control<QTableView>(window.get(), "ListView1"); }
    QTabWidget *tabs() const { return Control<QTabWidget>(window.get(), "PageControl1"); }

    // The word list as the view shows it: one "word|percent|count" per row.
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = list()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows.append(model->index(r, 0).data().toString() + u'|' + model->index(r, 1).data().toString()
                        + u'|' + model->index(r, 2).data().toString());
        return rows;
    }
    void clickHeader(int column) const
    {
        QHeaderView *header = list()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<ArticleToolsWindow> window;
};

TEST_F(ArticleTools, ControlsByTheirNamesWithTheirStartValues)
{
    EXPECT_EQ(window->objectName(), "Form4");
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9",
                             "Label10", "Label11", "Label12"})
        Control<QLabel>(window.get(), name);
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"})
        Control<QAbstractButton>(window.get(), name);
    for (const char *name : {"TabSheet1", "TabSheet2", "TabSheet3"})
        EXPECT_NE(tabs()->indexOf(Control(window.get(), name)), -1) << name;
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(count()->minimum(), 1);
    EXPECT_EQ(count()->maximum(), 999999);
    EXPECT_EQ(count()->value(), 10);
    EXPECT_TRUE(check("CheckBox1")->isChecked());
    EXPECT_TRUE(check("CheckBox2")->isChecked());
    for (const char *value : {"Label8", "Label9", "Label10", "Label12"})
        EXPECT_EQ(label(value), "0") << value;
    EXPECT_EQ(article()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(list()->model()->columnCount(), 3);
    EXPECT_TRUE(list()->showGrid());
    EXPECT_EQ(list()->columnWidth(0), 400);
}

TEST_F(ArticleTools, GleanorShowsEnglishWithoutHintOrTitle)
{
    EXPECT_EQ(window->windowTitle(), "");
    EXPECT_FALSE(window->hintShown());
    EXPECT_EQ(label("Label4"), "Your article:");
    EXPECT_EQ(tabs()->tabText(0), "Mix sentence");
    EXPECT_EQ(Control<QAbstractButton>(window.get(), "BitBtn1")->text(), "MIX");
    EXPECT_EQ(window->size(), QSize(694, 568));
}

TEST_F(ArticleTools, LexiboxTitleAndSize)
{
    make(HostProgram::Lexibox);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Artikel Tools"));
    EXPECT_EQ(window->size(), QSize(694, 570));
    // Until the launcher picks a language the window is in its German start state.
    EXPECT_TRUE(window->hintShown());
}

TEST_F(ArticleTools, MixTakesEveryPieceOnceAndReturnsTheCountUsed)
{
    article()->setPlainText("One is here. Two is there! Three? Four is last");
    check("CheckBox2")->setChecked(false);  // one piece per line
    Click(window.get(), "BitBtn1");
    EXPECT_EQ(count()->value(), 4);
    QStringList pieces = MemoText(result()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &piece : pieces)
        piece = piece.trimmed();
    EXPECT_EQ(std::set<QString>(pieces.begin(), pieces.end()),
              (std::set<QString>{"One is here.", "Two is there!", "Three?", "Four is last"}));
    EXPECT_EQ(pieces.size(), 4);

    // "All" off: the spin edit's number of pieces, and it keeps showing it.
    check("CheckBox1")->setChecked(false);
    // No final point, so no empty piece that could be picked.
    QString longer;
    for (int i = 1; i <= 25; ++i)
        longer += QStringLiteral(" S%1").arg(i) + (i < 25 ? "." : "");
    article()->setPlainText(longer.trimmed());
    count()->setValue(10);
    Click(window.get(), "BitBtn1");
    EXPECT_EQ(count()->value(), 10);
    EXPECT_EQ(MemoText(result()).split(u'\n', Qt::SkipEmptyParts).size(), 10);

    // More than the article has: as many as there are.
    article()->setPlainText("A. B. C");
    Click(window.get(), "BitBtn1");
    EXPECT_EQ(count()->value(), 3);
}

// A long article's MIX runs off the GUI thread, the window's timers firing meanwhile, and gives
// exactly what the mixer gives for the same draws, as the memo held it when set at once; closed
// during a MIX, the window keeps no part of a result and its sentence count as it was.
TEST_F(ArticleTools, ALongMixKeepsTheWindowGoingAndGivesTheSameResult)
{
    window->show();
    QString text;
    for (int i = 0; i < 30000; ++i)
        text += QStringLiteral("Sentence number %1 is here. ").arg(i) + (i % 4 == 0 ? "\n" : "");
    article()->setPlainText(text);
    check("CheckBox2")->setChecked(false);  // a line per piece
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, window.get(), [&] { ++ticks; });
    tick.start(0);
    ProgramRandom().seed(7);
    Click(window.get(), "BitBtn1");
    EXPECT_GT(ticks, 0);
    RandomSource draws(7);
    const SentenceMix mix = MixSentences(MemoText(article()), true, 10, false, draws);
    QPlainTextEdit before;
    before.setPlainText(mix.text);
    EXPECT_EQ(MemoText(result()), MemoText(&before));
    EXPECT_EQ(count()->value(), mix.count);

    count()->setValue(5);
    QObject::connect(&tick, &QTimer::timeout, window.get(), [&] { window->close(); });
    Click(window.get(), "BitBtn1");
    tick.stop();
    EXPECT_EQ(MemoText(result()), "");
    EXPECT_EQ(count()->value(), 5);
}

TEST_F(ArticleTools, StatisticsUpdateFillsFiguresAndEmptiesTheMixResult)
{
    article()->setPlainText(QStringLiteral("Hello world. A well") + kNoBreakSpace + QStringLiteral("known e-mail!\n"));
    Click(window.get(), "BitBtn1");
    ASSERT_FALSE(MemoText(result()).isEmpty());
    Click(window.get(), "BitBtn2");
    EXPECT_EQ(MemoText(result()), "");
    // The no-break space keeps "well known" one word.
    EXPECT_EQ(label("Label8"), "5");
    EXPECT_EQ(label("Label9"), "2");
    EXPECT_EQ(label("Label12"), "1");
    EXPECT_EQ(label("Label10"), "33");
}

TEST_F(ArticleTools, WordDensityListAndHeaderClicks)
{
    article()->setPlainText(QStringLiteral("ten ").repeated(10) + "one two two New" + kNoBreakSpace + "York");
    Click(window.get(), "BitBtn5");
    EXPECT_EQ(shownRows(), (QStringList{"New\u00A0York|7.14285714285714|1", "one|7.14285714285714|1",
                                        "ten|71.4285714285714|10", "two|14.2857142857143|2"}));
    QHeaderView *header = list()->horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), 0);

    // Count sorts as numbers, ascending first, the same header again reverses.
    clickHeader(2);
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), "New\u00A0York");
    EXPECT_EQ(list()->model()->index(3, 2).data().toString(), "10");
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(2);
    EXPECT_EQ(list()->model()->index(0, 2).data().toString(), "10");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeader(0);
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), "New\u00A0York");
    clickHeader(0);
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), "two");

    // An update starts again from Words ascending; the mixer's result stays.
    result()->setPlainText("kept");
    Click(window.get(), "BitBtn5");
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(MemoText(result()), "kept");
}

// The number columns are at least as wide as documented, and as wide as their widest value and
// their header with the sort indicator need: nothing in them is cut.
TEST_F(ArticleTools, NumberColumnsShowTheirWidestValueAndHeaderWhole)
{
    QHeaderView *header = list()->horizontalHeader();
    const auto expectWhole = [&](const char *when) {
        for (int column : {int(WordDensity::Percent), int(WordDensity::Count)}) {
            const int width = list()->columnWidth(column);
            EXPECT_GE(width, 50) << when;
            EXPECT_LE(header->sectionSizeHint(column), width) << when << ": header of column " << column;
            // The cells' margins and the grid line included, as the view measures its cells.
            EXPECT_LE(static_cast<QAbstractItemView *>(list())->sizeHintForColumn(column), width)
                << when << ": column " << column;
            for (int row = 0; row < list()->model()->rowCount(); ++row) {
                const QModelIndex cell = list()->model()->index(row, column);
                EXPECT_LT(list()->fontMetrics().horizontalAdvance(cell.data().toString()), width)
                    << when << ": " << cell.data().toString().toStdString();
                EXPECT_LE(list()->sizeHintForIndex(cell).width() + 1, width)
                    << when << ": " << cell.data().toString().toStdString();
            }
        }
    };
    expectWhole("at start");
    // 1 in 14 words: Percent "7.14285714285714", the longest a share of 15 digits is written.
    article()->setPlainText(QStringLiteral("ten ").repeated(10) + "one two two three");
    Click(window.get(), "BitBtn5");
    expectWhole("after an update");
    clickHeader(WordDensity::Percent);
    ASSERT_EQ(header->sortIndicatorSection(), WordDensity::Percent);
    expectWhole("sorted by Percent");
    clickHeader(WordDensity::Percent);
    expectWhole("sorted by Percent, reversed");
    clickHeader(WordDensity::Count);
    expectWhole("sorted by Count");

    // A shorter list gives the room back, down to the documented width.
    article()->setPlainText("a b b b");
    Click(window.get(), "BitBtn5");
    expectWhole("after a second update");
    EXPECT_LT(list()->columnWidth(WordDensity::Percent), list()->fontMetrics().horizontalAdvance("7.14285714285714"));
}

// Where the numbers need more room than the documented widths leave (a wide font), Words gives
// it up, and the list never scrolls sideways; where there is room, Words keeps its 400 pixels.
TEST_F(ArticleTools, WordListFitsItsWidthWithoutScrollingSideways)
{
    window->show();
    tabs()->setCurrentIndex(2);
    const auto used = [this] {
        return list()->columnWidth(0) + list()->columnWidth(1) + list()->columnWidth(2);
    };
    // Three hundred words, more than the list shows: shares like 0.333333333333333.
    QString many;
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("w%1 ").arg(i);
    for (const QString &text : {many, QStringLiteral("a b")}) {
        article()->setPlainText(text);
        Click(window.get(), "BitBtn5");
        QApplication::processEvents();
        EXPECT_LE(used(), list()->viewport()->width()) << text.size();
        EXPECT_EQ(list()->horizontalScrollBar()->maximum(), 0) << text.size();
    }
    EXPECT_EQ(list()->columnWidth(0), 400);  // two short numbers leave it the room
}

// An emptied number field reads as 1, the least it holds, not as the number it held before.
TEST_F(ArticleTools, EmptiedSentenceCountCountsAsOne)
{
    const auto empty = [this] {
        QLineEdit *edit = count()->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        ASSERT_EQ(count()->text(), "");
    };
    const auto leaveField = [this] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(count(), &out);
    };
    article()->setPlainText("One. Two. Three. Four. Five");
    check("CheckBox1")->setChecked(false);
    check("CheckBox2")->setChecked(false);  // one piece per line

    // Left: the field shows 1 and the mix takes one piece.
    count()->setValue(4);
    empty();
    leaveField();
    EXPECT_EQ(count()->value(), 1);
    EXPECT_EQ(count()->text(), "1");
    Click(window.get(), "BitBtn1");
    EXPECT_EQ(MemoText(result()).split(u'\n', Qt::SkipEmptyParts).size(), 1) << MemoText(result()).toStdString();

    // MIX pressed while the field is still empty: the same.
    count()->setValue(4);
    empty();
    Click(window.get(), "BitBtn1");
    EXPECT_EQ(MemoText(result()).split(u'\n', Qt::SkipEmptyParts).size(), 1) << MemoText(result()).toStdString();
    EXPECT_EQ(count()->value(), 1);
    EXPECT_EQ(count()->text(), "1");
}

TEST_F(ArticleTools, PercentUsesTheLocaleDecimalSeparator)
{
    article()->setPlainText("a b b");
    Click(window.get(), "BitBtn5");
    window->wordList().setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(list()->model()->index(0, 1).data().toString(), "33,3333333333333");
    window->wordList().setLocale(QLocale::c());
    EXPECT_EQ(list()->model()->index(0, 1).data().toString(), "33.3333333333333");
}

TEST_F(ArticleTools, PasteReplacesTheArticleWithExactlyTheClipboard)
{
    article()->setPlainText("old text");
    SetClipboard(QStringLiteral("new") + kNoBreakSpace + QStringLiteral("text\nsecond line\n"));
    Click(window.get(), "BitBtn4");
    EXPECT_EQ(MemoText(article()), QStringLiteral("new") + kNoBreakSpace + QStringLiteral("text\nsecond line\n"));
    SetClipboard(QString());
    Click(window.get(), "BitBtn4");
    EXPECT_EQ(MemoText(article()), "");
}

// Gleanor copies the whole result whatever is selected; Lexibox copies only the selection.
TEST_F(ArticleTools, CopyTakesTheWholeResultInGleanorAndTheSelectionInLexibox)
{
    for (HostProgram program : {HostProgram::Gleanor, HostProgram::Lexibox}) {
        make(program);
        result()->setPlainText("first line\nsecond line\n");
        Select(result(), 6, 10);
        SetClipboard("before");
        Click(window.get(), "BitBtn3");
        EXPECT_EQ(Clipboard(), program == HostProgram::Gleanor ? "first line\nsecond line\n" : "line");

        Select(result(), 0, 0);
        SetClipboard("before");
        Click(window.get(), "BitBtn3");
        EXPECT_EQ(Clipboard(), program == HostProgram::Gleanor ? "first line\nsecond line\n" : "before");
    }
    // An empty result leaves an empty text on the clipboard.
    make(HostProgram::Gleanor);
    SetClipboard("before");
    Click(window.get(), "BitBtn3");
    EXPECT_EQ(Clipboard(), "");
}

TEST_F(ArticleTools, EverythingIsStillThereWhenReopened)
{
    window->show();
    article()->setPlainText("Alpha beta. Gamma delta!");
    check("CheckBox1")->setChecked(false);
    check("CheckBox2")->setChecked(false);
    count()->setValue(1);
    Click(window.get(), "BitBtn1");
    const QString mixed = MemoText(result());
    tabs()->setCurrentIndex(2);
    Click(window.get(), "BitBtn5");
    clickHeader(2);
    const QStringList rows = shownRows();

    window->close();
    EXPECT_FALSE(window->isVisible());
    window->show();

    EXPECT_EQ(MemoText(article()), "Alpha beta. Gamma delta!");
    EXPECT_EQ(MemoText(result()), mixed);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    EXPECT_EQ(shownRows(), rows);
    EXPECT_EQ(list()->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_FALSE(check("CheckBox1")->isChecked());
    EXPECT_FALSE(check("CheckBox2")->isChecked());
    EXPECT_EQ(count()->value(), 1);
}

// Tab walks every control of the page shown in reading order and comes round: the memos and
// the word list pass it on instead of taking it.
TEST_F(ArticleTools, TabReachesEveryControlInReadingOrder)
{
    for (HostProgram program : {HostProgram::Gleanor, HostProgram::Lexibox}) {
        make(program);
        QWidget *paste = Control(window.get(), "BitBtn4");
        EXPECT_EQ(TabOrderNames(paste), (QStringList{"BitBtn4", "Memo1", "PageControl1", "CheckBox2", "BitBtn3",
                                                     "SpinEdit1", "CheckBox1", "BitBtn1", "Memo4", "BitBtn4"}));
        tabs()->setCurrentIndex(1);
        EXPECT_EQ(TabOrderNames(paste), (QStringList{"BitBtn4", "Memo1", "PageControl1", "BitBtn2", "BitBtn4"}));
        // A word list of many rows is one stop.
        article()->setPlainText(QStringLiteral("a b c d e f g h i j k l m n o p "));
        tabs()->setCurrentIndex(2);
        Click(window.get(), "BitBtn5");
        ASSERT_EQ(list()->model()->rowCount(), 16);
        list()->setCurrentIndex(list()->model()->index(0, 0));
        EXPECT_EQ(TabOrderNames(paste),
                  (QStringList{"BitBtn4", "Memo1", "PageControl1", "ListView1", "BitBtn5", "BitBtn4"}));
        // Tab typed in the article moves on and leaves the text alone.
        EXPECT_EQ(MemoText(article()), QStringLiteral("a b c d e f g h i j k l m n o p "));
    }
}

TEST_F(ArticleTools, EveryControlHasAnAccessibleName)
{
    for (HostProgram program : {HostProgram::Gleanor, HostProgram::Lexibox}) {
        make(program);
        window->show();
        for (int tab = 0; tab < 3; ++tab) {
            tabs()->setCurrentIndex(tab);
            EXPECT_EQ(UnnamedControls(window.get()), QStringList()) << "tab " << tab;
        }
    }
}

// Enter presses the focused button as Space does; Escape closes the window.
TEST_F(ArticleTools, EnterPressesTheFocusedButtonAndEscapeCloses)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    article()->setPlainText("One. Two. Three.");
    tabs()->setCurrentIndex(1);
    QWidget *update = Control(window.get(), "BitBtn2");
    update->setFocus();
    QTest::keyClick(update, Qt::Key_Return);
    EXPECT_EQ(label("Label9"), "3");
    article()->setPlainText("One. Two.");
    QTest::keyClick(update, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(label("Label9"), "2");
    article()->setPlainText("One.");
    QTest::keyClick(update, Qt::Key_Space);
    EXPECT_EQ(label("Label9"), "1");

    // Enter in the article is a line break, as ever.
    article()->setFocus();
    QTest::keyClick(article(), Qt::Key_Return);
    EXPECT_EQ(MemoText(article()), "\nOne.");
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(article(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
