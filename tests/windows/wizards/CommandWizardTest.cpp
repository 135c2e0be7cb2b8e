/*
 * Tests the wizard that composes script commands: a keyword chosen in ComboBox1 decides which
 * inputs are in use and what they start with, and "Add" turns keyword and inputs into lines at the
 * end of the main window's script box. Some tests open the wizard by a right click on that box,
 * others work on its controls directly. The script box keeps growing within a test, so the helper
 * add() returns just the lines of its own press. One test goes on to run the composed script and
 * checks the boxes it fills.
 */
#include "WizardFixture.h"

#include "AccessibilityCheck.h"

#include "EngineError.h"
#include "TextEditBox.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class CommandWizardTest : public WizardTest {
protected:
    QComboBox *keywords() const { return in<QComboBox>(commandWizard, "ComboBox1"); }
    QLineEdit *text1() const { return in<QLineEdit>(commandWizard, "Edit1"); }
    QLineEdit *text2() const { return in<QLineEdit>(commandWizard, "Edit2"); }
    // n runs from 1 to 3. In the range commands these fields are start, end and step: 2, 6 and 2
    // give the numbers 2, 4 and 6.
    QSpinBox *number(int n) const
    {
        return in<QSpinBox>(commandWizard, ("SpinEdit" + std::to_string(n)).c_str());
    }
    QPlainTextEdit *urlList() const { return in<QPlainTextEdit>(commandWizard, "RichEdit1"); }
    QStringList urlLines() const { return TextEditBox(urlList()).lines(); }

    // Picks a keyword from the list as a person does: by choosing its entry.
    void choose(const QString &keyword) const
    {
        // findText() compares the whole text with case by default, so the keyword must be spelled
        // as in the list. A failed ASSERT leaves only this helper; the calling test goes on with
        // the old choice.
        const int index = keywords()->findText(keyword);
        ASSERT_GE(index, 0) << keyword.toStdString();
        // Setting the index that is already current signals no change, so choosing the same
        // keyword again prepares nothing. A test that wants the start texts back has to choose
        // another keyword in between.
        keywords()->setCurrentIndex(index);
    }
    // The lines one press of "Add" appends.
    QStringList add() const
    {
        // The count before the press marks where the new lines begin, so lines of earlier presses
        // stay out of the result. When the box takes nothing, the result is empty.
        const int before = window->scriptBox().count();
        press(commandWizard, "Button2");
        return window->scriptBox().lines().mid(before);
    }
    // The wizard's inputs by name, with whether each is in use (shown and enabled).
    QStringList inputsInUse() const
    {
        QStringList names;
        for (const char *name : {"Edit1", "listFileButton", "Edit2", "SpinEdit1", "SpinEdit2", "SpinEdit3", "RichEdit1"}) {
            // isHidden() tells the widget's own state, whereas isVisible() would be false for all
            // inputs while the wizard itself is closed. So this also works in tests that never
            // open it.
            QWidget *w = in<QWidget>(commandWizard, name);
            EXPECT_EQ(w->isHidden(), !w->isEnabled()) << name << ": shown and enabled go together";
            if (!w->isHidden())
                names.append(QLatin1String(name));
        }
        return names;
    }
};

// The order counts: it is compared with the entries of ComboBox1 one by one. The table in
// ComposesEveryKeywordByItsInputs must have as many rows.
const QStringList kKeywords = {
    "SurfToFollowUrlOnly", "ExtractLinksToFollow", "ExtractAllLinksToFollow", "FollowAllLinksInFollow",
    "FollowAllLinksInFollowEnd", "ExtractEMailsToResult", "ExtractEMailLinkToResult", "ExtractEMailTagToResult",
    "GenerateLinksToFollow", "GenerateLinksToResult", "SearchTextInSourceToResult", "SearchTextInSourceToFollow",
    "SearchNoTextInSourceToFollow", "SearchNoTextInSourceToResult", "GetTextBetweenInSourceToResult",
    "ExcludeTextInLink", "OnlyTextInLink", "ResetExcludeTextBox", "ResetOnlyTextBox", "FillTextInBrowser",
    "ClickOnButtonInBrowser", "CheckIfWebsiteChangeToFollow", "CheckIfWebsiteChangeToResult",
    "MoveLastLineBeforeInResult", "ResetResultBox", "RemoveLinesFromFileInResult",
};

// First opening, from the script box: keyword 1 prepared, and "Add" at once writes its line.
TEST_F(CommandWizardTest, FirstOpeningFromTheScriptBox)
{
    QStringList itemsSeen, addedInside;
    // The first lambda opens the wizard, the second works in it while it is open and has to close
    // it again; opened and leftOpen report on both. What is gathered inside is compared after the
    // visit.
    const ModalVisit visit = whileOpen(commandWizard, [&] { rightClickScriptBox(); }, [&] {
        EXPECT_EQ(commandWizard->windowTitle(), QStringLiteral("Wizard"));
        for (int i = 0; i < keywords()->count(); ++i)
            itemsSeen.append(keywords()->itemText(i));
        EXPECT_EQ(keywords()->currentText(), QStringLiteral("SurfToFollowUrlOnly"));
        EXPECT_EQ(inputsInUse(), (QStringList{"Edit1", "RichEdit1"}));
        EXPECT_EQ(text1()->text(), QStringLiteral("http://"));
        EXPECT_EQ(urlLines(), (QStringList{"http://", "http://"}));
        addedInside = add();
        press(commandWizard, "Button1");  // "Close"
    });
    EXPECT_TRUE(visit.opened);
    EXPECT_FALSE(visit.leftOpen);
    EXPECT_EQ(itemsSeen, kKeywords);
    EXPECT_EQ(addedInside, QStringList{"SurfToFollowUrlOnly \"http://\""});
    EXPECT_EQ(window->scriptBox().lines(), addedInside);
}

// Only the right button opens it; the left one edits the box as usual.
TEST_F(CommandWizardTest, LeftButtonOpensNothing)
{
    // The visit has nothing to do, as the wizard is expected to stay closed.
    const ModalVisit visit = whileOpen(
        commandWizard, [&] { QTest::mouseClick(edit("RichEdit1")->viewport(), Qt::LeftButton); }, [] {});
    EXPECT_FALSE(visit.opened);
    EXPECT_TRUE(commandWizard->isHidden());
}

// One row per keyword. The inputs in use are listed in the fixed order in which inputsInUse() asks
// for them, not in the order of the tab walk.
struct CompositionCase {
    const char *keyword;
    QStringList inUse;
    // Checked for inputs out of use too: these must be blank, not just hidden, so a row gives ""
    // for them.
    const char *text1, *text2;  // start texts
    QStringList list;           // the list's start lines
    QStringList atOnce;         // "Add" with the start texts (numbers 7, 8, 9)
    QStringList typed;          // "Add" after typing «a b» into Edit1 and «c» into Edit2, where in use
};

// Every keyword of the list: the inputs it puts in use, their start texts, and what "Add" writes.
TEST_F(CommandWizardTest, ComposesEveryKeywordByItsInputs)
{
    const QStringList none, text{"Edit1"}, two{"Edit1", "Edit2"};
    // A range goes between the two texts as start:end:step. With 7, 8 and 9, "a b" and "c" become
    // a b$\7:8:9\$c; the doubled backslashes in the rows are C++ escapes for single ones. Edit2
    // starts blank, so the lines added at once end right after the closing $.
    const QStringList range{"Edit1", "Edit2", "SpinEdit1", "SpinEdit2", "SpinEdit3"};
    const CompositionCase cases[] = {
        {"SurfToFollowUrlOnly", {"Edit1", "RichEdit1"}, "http://", "", {"http://", "http://"},
         {"SurfToFollowUrlOnly \"http://\""}, {"SurfToFollowUrlOnly \"a b\""}},
        {"ExtractLinksToFollow", none, "", "", {}, {"ExtractLinksToFollow"}, {"ExtractLinksToFollow"}},
        {"ExtractAllLinksToFollow", none, "", "", {}, {"ExtractAllLinksToFollow"}, {"ExtractAllLinksToFollow"}},
        {"FollowAllLinksInFollow", {"SpinEdit1"}, "", "", {}, {"FollowAllLinksInFollow \"7\""},
         {"FollowAllLinksInFollow \"7\""}},
        {"FollowAllLinksInFollowEnd", none, "", "", {}, {"FollowAllLinksInFollowEnd"}, {"FollowAllLinksInFollowEnd"}},
        {"ExtractEMailsToResult", none, "", "", {}, {"ExtractEMailsToResult"}, {"ExtractEMailsToResult"}},
        {"ExtractEMailLinkToResult", none, "", "", {}, {"ExtractEMailLinkToResult"}, {"ExtractEMailLinkToResult"}},
        {"ExtractEMailTagToResult", none, "", "", {}, {"ExtractEMailTagToResult"}, {"ExtractEMailTagToResult"}},
        {"GenerateLinksToFollow", range, "http://", "", {}, {"GenerateLinksToFollow \"http://$\\7:8:9\\$\""},
         {"GenerateLinksToFollow \"a b$\\7:8:9\\$c\""}},
        {"GenerateLinksToResult", range, "http://", "", {}, {"GenerateLinksToResult \"http://$\\7:8:9\\$\""},
         {"GenerateLinksToResult \"a b$\\7:8:9\\$c\""}},
        {"SearchTextInSourceToResult", text, "Search Text", "", {}, {"SearchTextInSourceToResult \"Search Text\""},
         {"SearchTextInSourceToResult \"a b\""}},
        {"SearchTextInSourceToFollow", text, "Search Text", "", {}, {"SearchTextInSourceToFollow \"Search Text\""},
         {"SearchTextInSourceToFollow \"a b\""}},
        {"SearchNoTextInSourceToFollow", text, "Search Text", "", {},
         {"SearchNoTextInSourceToFollow \"Search Text\""}, {"SearchNoTextInSourceToFollow \"a b\""}},
        {"SearchNoTextInSourceToResult", text, "Search Text", "", {},
         {"SearchNoTextInSourceToResult \"Search Text\""}, {"SearchNoTextInSourceToResult \"a b\""}},
        {"GetTextBetweenInSourceToResult", two, "Search text between this", "and this", {},
         {"GetTextBetweenInSourceToResult \"Search text between this\":\"and this\""},
         {"GetTextBetweenInSourceToResult \"a b\":\"c\""}},
        {"ExcludeTextInLink", text, ".com", "", {}, {"ExcludeTextInLink \".com\""}, {"ExcludeTextInLink \"a b\""}},
        {"OnlyTextInLink", text, ".com", "", {}, {"OnlyTextInLink \".com\""}, {"OnlyTextInLink \"a b\""}},
        {"ResetExcludeTextBox", none, "", "", {}, {"ResetExcludeTextBox"}, {"ResetExcludeTextBox"}},
        {"ResetOnlyTextBox", none, "", "", {}, {"ResetOnlyTextBox"}, {"ResetOnlyTextBox"}},
        {"FillTextInBrowser", two, "EditFieldName", "Value for Field", {},
         {"FillTextInBrowser \"EditFieldName\":\"Value for Field\""}, {"FillTextInBrowser \"a b\":\"c\""}},
        {"ClickOnButtonInBrowser", text, "ButtonName", "", {}, {"ClickOnButtonInBrowser \"ButtonName\""},
         {"ClickOnButtonInBrowser \"a b\""}},
        {"CheckIfWebsiteChangeToFollow", text, "http://", "", {}, {"CheckIfWebsiteChangeToFollow \"http://\":\"\""},
         {"CheckIfWebsiteChangeToFollow \"a b\":\"\""}},
        {"CheckIfWebsiteChangeToResult", text, "http://", "", {}, {"CheckIfWebsiteChangeToResult \"http://\":\"\""},
         {"CheckIfWebsiteChangeToResult \"a b\":\"\""}},
        {"MoveLastLineBeforeInResult", text, "", "", {}, {"MoveLastLineBeforeInResult \"\""},
         {"MoveLastLineBeforeInResult \"a b\""}},
        {"ResetResultBox", none, "", "", {}, {"ResetResultBox"}, {"ResetResultBox"}},
        {"RemoveLinesFromFileInResult", {"Edit1", "listFileButton"}, "ListFile.txt", "", {},
         {"RemoveLinesFromFileInResult \"ListFile.txt\""}, {"RemoveLinesFromFileInResult \"a b\""}},
    };
    // Compares the numbers of entries only; that each keyword exists in the list is left to
    // choose().
    ASSERT_EQ(std::size(cases), size_t(kKeywords.size()));
    // Three different values, so that a mix-up of the fields would show in the composed line. Set
    // once before the loop, because a new choice keeps the numbers.
    number(1)->setValue(7);
    number(2)->setValue(8);
    number(3)->setValue(9);

    // From the second keyword on and the first one last, so that every one is a new choice.
    for (size_t k = 0; k < std::size(cases); ++k) {
        // The wizard starts with the first keyword chosen, and choosing it again would be no
        // change. The remainder turns the order: k = 0 takes row 1, and the last k, 25 of 26 rows,
        // takes row 0. For this the first keyword of the list has to stay in the first row.
        const CompositionCase &c = cases[(k + 1) % std::size(cases)];
        SCOPED_TRACE(c.keyword);
        choose(QLatin1String(c.keyword));
        EXPECT_EQ(inputsInUse(), c.inUse);
        EXPECT_EQ(text1()->text(), QLatin1String(c.text1));
        EXPECT_EQ(text2()->text(), QLatin1String(c.text2));
        EXPECT_EQ(urlLines(), c.list);
        // Has to come before the typing below, which replaces the start texts.
        EXPECT_EQ(add(), c.atOnce);

        if (c.inUse.contains("Edit1"))
            type(text1(), QStringLiteral("a b"));
        if (c.inUse.contains("Edit2"))
            type(text2(), QStringLiteral("c"));
        // With the list emptied, Edit1's line is the only one left to write.
        if (c.inUse.contains("RichEdit1"))
            urlList()->clear();
        EXPECT_EQ(add(), c.typed);
    }
    // Both presses for every keyword fitted into the script box; a full one would have left a
    // message here.
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The list's lines each give a line of their own, except a line that still reads exactly
// "http://"; Edit1's line comes first, whatever it reads.
TEST_F(CommandWizardTest, ListLinesBecomeLinesButUntouchedPrompts)
{
    const struct {
        const char *name;
        const char *text1;
        const char *listText;  // as typed into the list
        QStringList lines;
    } cases[] = {
        {"three urls and a prompt", "http://a.test/", "http://a.test/1\nhttp://\nhttp://a.test/2\nhttp://a.test/3\n",
         {"S \"http://a.test/\"", "S \"http://a.test/1\"", "S \"http://a.test/2\"", "S \"http://a.test/3\""}},
        {"an empty line", "http://", "\nhttp://\n", {"S \"http://\"", "S \"\""}},
        {"prompt compared exactly", "http://", " http://\nHTTP://\nhttp:// \n",
         {"S \"http://\"", "S \" http://\"", "S \"HTTP://\"", "S \"http:// \""}},
        {"last line typed without a break", "x", "http://a.test/1\nhttp://a.test/2",
         {"S \"x\"", "S \"http://a.test/1\"", "S \"http://a.test/2\""}},
        {"empty list", "", "", {"S \"\""}},
    };
    for (const auto &c : cases) {
        type(text1(), QLatin1String(c.text1));
        // "Add" leaves the inputs as they are, so each case sets both the field and the whole list
        // anew.
        urlList()->setPlainText(QString::fromUtf8(c.listText));
        QStringList expected;
        // Puts the full keyword in place of the "S": mid(1) keeps the blank and the quoted text.
        for (const QString &l : c.lines)
            expected.append(QStringLiteral("SurfToFollowUrlOnly") + l.mid(1));
        EXPECT_EQ(add(), expected) << c.name;
    }
}

TEST_F(CommandWizardTest, NumberKeptAcrossChoices)
{
    choose(QStringLiteral("FollowAllLinksInFollow"));
    type(number(1), 3);
    // This keyword uses no number, so the field is out of use in between and must still hold its 3
    // afterwards.
    choose(QStringLiteral("ExtractLinksToFollow"));
    choose(QStringLiteral("FollowAllLinksInFollow"));
    EXPECT_EQ(number(1)->value(), 3);
    EXPECT_EQ(add(), QStringList{"FollowAllLinksInFollow \"3\""});
    // The same field serves as the range's start.
    choose(QStringLiteral("GenerateLinksToFollow"));
    // The 3 typed for the other keyword is the start; end and step are still at their untouched
    // value of 1. The text is the fresh start text.
    EXPECT_EQ(add(), QStringList{"GenerateLinksToFollow \"http://$\\3:1:1\\$\""});
}

TEST_F(CommandWizardTest, NewChoiceReplacesStartTexts)
{
    choose(QStringLiteral("FillTextInBrowser"));
    type(text1(), QStringLiteral("q"));
    type(text2(), QStringLiteral("term"));
    choose(QStringLiteral("GetTextBetweenInSourceToResult"));
    // Both keywords use the same two fields, yet what was typed for the first is not carried over
    // to the second.
    EXPECT_EQ(text1()->text(), QStringLiteral("Search text between this"));
    EXPECT_EQ(text2()->text(), QStringLiteral("and this"));

    choose(QStringLiteral("SurfToFollowUrlOnly"));
    urlList()->setPlainText(QStringLiteral("http://a.test/\n"));
    choose(QStringLiteral("ExtractLinksToFollow"));
    // A keyword without the list empties it, so the typed address is gone and not merely out of
    // sight.
    EXPECT_TRUE(urlLines().isEmpty());
    EXPECT_TRUE(text1()->text().isEmpty());
    choose(QStringLiteral("SurfToFollowUrlOnly"));
    // Coming back brings the two prompts again, not the lines typed before.
    EXPECT_EQ(urlLines(), (QStringList{"http://", "http://"}));
}

// "Add" appends after what the script holds, as often as pressed; the inputs stay.
TEST_F(CommandWizardTest, TwoAddsAppendTheLineTwice)
{
    window->scriptBox().append(QStringLiteral("ExtractLinksToFollow"));
    // Shown directly instead of by the right click, so the test runs on without a visit to wrap
    // it.
    commandWizard->show();
    choose(QStringLiteral("ExcludeTextInLink"));
    type(text1(), QStringLiteral("logout"));
    add();
    add();
    // "Add" leaves the wizard open; closing takes "Close", Escape or the title bar.
    EXPECT_TRUE(commandWizard->isVisible());
    EXPECT_EQ(text1()->text(), QStringLiteral("logout"));
    EXPECT_EQ(window->scriptBox().lines(),
              (QStringList{"ExtractLinksToFollow", "ExcludeTextInLink \"logout\"", "ExcludeTextInLink \"logout\""}));
}

// Closing keeps the keyword and every input; opening again prepares nothing.
TEST_F(CommandWizardTest, KeepsItsStateBetweenOpenings)
{
    whileOpen(commandWizard, [&] { rightClickScriptBox(); }, [&] {
        choose(QStringLiteral("FillTextInBrowser"));
        type(text1(), QStringLiteral("q"));
        press(commandWizard, "Button1");
    });
    const ModalVisit again = whileOpen(commandWizard, [&] { rightClickScriptBox(); }, [&] {
        EXPECT_EQ(keywords()->currentText(), QStringLiteral("FillTextInBrowser"));
        // Preparing the keyword again on opening would have put "EditFieldName" here.
        EXPECT_EQ(text1()->text(), QStringLiteral("q"));
        // Never typed over, so it is still the start text from the choice in the first visit.
        EXPECT_EQ(text2()->text(), QStringLiteral("Value for Field"));
        commandWizard->close();  // the title bar's close
    });
    EXPECT_TRUE(again.opened);
    EXPECT_FALSE(again.leftOpen);
    // "Add" was not pressed in either visit, and choosing, typing and closing write nothing by
    // themselves.
    EXPECT_EQ(window->scriptBox().count(), 0);
}

// The "..." button beside Edit1 picks the list file through the window's list-file dialog.
TEST_F(CommandWizardTest, ListFileButtonPicksTheFile)
{
    auto *button = in<QToolButton>(commandWizard, "listFileButton");
    choose(QStringLiteral("RemoveLinesFromFileInResult"));
    // The name has a blank in it, to see that the composed line keeps the path whole within its
    // quotes.
    const QString list = writeFile(QStringLiteral("drop list.txt"), "b\n");
    // One answer per request, in order; the empty one stands for a cancelled dialog.
    dialogs.answers = QStringList{list, QString()};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(text1()->text(), list);
    QTest::mouseClick(button, Qt::LeftButton);  // cancelled: Edit1 stays
    EXPECT_EQ(text1()->text(), list);
    // Stops the test before the two elements are read if the dialog was not asked exactly twice.
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[0].dialogName, QStringLiteral("OpenDialog3"));
    EXPECT_EQ(dialogs.requests[1].fileName, list);  // offers the file chosen last
    EXPECT_EQ(add(), QStringList{"RemoveLinesFromFileInResult \"" + list + "\""});
}

// Lines the wizard writes do what their commands do when the script runs.
TEST_F(CommandWizardTest, ComposedLinesRunThroughTheEngine)
{
    // Builds a script of three lines, whose order matters. The first fills the follow box from
    // start 2, end 6 and step 2: p2.html, p4.html, p6.html. The second puts r2, r4 and r6 into the
    // result box, and the third takes out the lines found in the list file, here r4, so r2 and r6
    // remain. Placed before the second, the third would find nothing to remove.
    choose(QStringLiteral("GenerateLinksToFollow"));
    type(text1(), QStringLiteral("http://a.test/p"));
    type(text2(), QStringLiteral(".html"));
    type(number(1), 2);
    type(number(2), 6);
    type(number(3), 2);
    add();
    choose(QStringLiteral("GenerateLinksToResult"));  // the texts start afresh, the numbers stay
    // Edit2 was blanked by the new choice, so ".html" does not follow these numbers.
    type(text1(), QStringLiteral("r"));
    add();
    choose(QStringLiteral("RemoveLinesFromFileInResult"));
    // The answer has to be in place before the press, which asks for the file at once.
    dialogs.answers = QStringList{writeFile(QStringLiteral("list.txt"), "r4\n")};
    press(commandWizard, "listFileButton");
    add();

    // Runs the script composed so far.
    click("ToolButton1");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    EXPECT_EQ(window->followBox().lines(),
              (QStringList{"http://a.test/p2.html", "http://a.test/p4.html", "http://a.test/p6.html"}));
    EXPECT_EQ(window->resultBox().lines(), (QStringList{"r2", "r6"}));
}

// A script box too full for all of the lines takes none of them, and says why.
TEST_F(CommandWizardTest, FullScriptBoxTakesNoneOfTheLines)
{
    urlList()->setPlainText(QStringLiteral("http://a.test/1\nhttp://a.test/2\n"));
    // Room for two lines of 30 characters, break included, so 60. Edit1's line takes 30 and would
    // fit alone, but each of the two addresses needs 38 and all three lines come to 106. A box
    // filled line by line would end up holding the first.
    const int room = int(QStringLiteral("SurfToFollowUrlOnly \"http://\"\n").size()) * 2;
    window->setBoxCapacity(room);
    add();
    EXPECT_EQ(window->scriptBox().count(), 0);
    // One message for the whole press, not one for each line.
    EXPECT_EQ(messages.errors, QStringList{boxFullMessage()});
}

// Tab walks the inputs in use in reading order, the URL list passing it on, and every input is
// named. Enter presses the focused button and only that: Enter in a text field adds nothing.
TEST_F(CommandWizardTest, KeyboardReachesAndPressesEverything)
{
    commandWizard->show();
    const struct {
        const char *keyword;
        QStringList order;
    } cases[] = {
        {"RemoveLinesFromFileInResult", {"ComboBox1", "Edit1", "listFileButton", "Button2", "Button1", "ComboBox1"}},
        {"SurfToFollowUrlOnly", {"ComboBox1", "Edit1", "RichEdit1", "Button2", "Button1", "ComboBox1"}},
        {"GenerateLinksToFollow",
         {"ComboBox1", "Edit1", "Edit2", "SpinEdit1", "SpinEdit2", "SpinEdit3", "Button2", "Button1", "ComboBox1"}},
    };
    for (const auto &c : cases) {
        choose(QLatin1String(c.keyword));
        // Kept for comparison after the walk: a Tab typed into the URL list would change its
        // lines.
        const QStringList list = urlLines();
        // The walk starts at the keyword box and ends there, so the order closes into a ring;
        // inputs out of use have no place in it.
        EXPECT_EQ(TabOrderNames(keywords()), c.order) << c.keyword;
        EXPECT_EQ(urlLines(), list) << c.keyword;
        EXPECT_EQ(UnnamedControls(commandWizard), QStringList()) << c.keyword;
    }

    choose("ExcludeTextInLink");
    text1()->setFocus();
    // The text field has the focus, not a button, so this key must not reach "Add".
    QTest::keyClick(text1(), Qt::Key_Return);
    EXPECT_EQ(window->scriptBox().count(), 0);
    QWidget *addButton = in(commandWizard, "Button2");
    addButton->setFocus();
    QTest::keyClick(addButton, Qt::Key_Return);
    // Exactly one line, from the press just made.
    EXPECT_EQ(window->scriptBox().count(), 1);
    // Sent to the focused button, and still closes the wizard.
    QTest::keyClick(addButton, Qt::Key_Escape);
    EXPECT_TRUE(commandWizard->isHidden());
}

} // namespace
