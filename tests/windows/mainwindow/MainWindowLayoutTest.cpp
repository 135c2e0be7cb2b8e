/*
 * Checks the main window as creation leaves it, without running a script: the named controls with
 * their classes, captions, menus, sizes and positions, and then what the menu items and buttons
 * set off. The WindowTest fixture supplies the window and the objects that record what it does,
 * such as browser, messages and opener. Controls and menu items are looked up by object name, so a
 * renamed object fails here even if the window looks the same. Tests of geometry or visibility
 * first show the window and wait until it is exposed, because positions and isVisible() mean
 * nothing before that; the others read properties from a window not yet shown.
 */
#include "WindowFixture.h"

#include "CounterPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using WindowStructure = WindowTest;

TEST_F(WindowStructure, EveryDocumentedControlIsFoundByItsName)
{
    // The object name and the title are separate: the first is what lookups use, the second is
    // what the user reads.
    EXPECT_EQ(window->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vexo Crawler v1.1"));

    // Class and name do not always suggest each other: ToolButton4 is a QFrame and ScrollBox1 a
    // plain QWidget. A typed lookup has to ask for the class listed here or one of its bases.
    const struct {
        const char *name;
        const char *className;
    } controls[] = {
        {"ToolBar1", "QToolBar"},     {"ToolButton1", "QToolButton"}, {"ToolButton2", "QToolButton"},
        {"ToolButton3", "QToolButton"}, {"ToolButton4", "QFrame"},    {"StatusBar1", "QStatusBar"},
        {"ScrollBox2", "QScrollArea"}, {"Splitter1", "QSplitterHandle"}, {"ScrollBox1", "QWidget"},
        {"Label1", "QLabel"},         {"RichEdit1", "ScriptEditor"}, {"Splitter4", "QSplitterHandle"},
        {"Label2", "QLabel"},         {"RichEdit2", "QPlainTextEdit"}, {"Splitter2", "QSplitterHandle"},
        {"Label3", "QLabel"},         {"RichEdit4", "QPlainTextEdit"}, {"Splitter5", "QSplitterHandle"},
        {"Panel1", "CounterPanel"},   {"Splitter6", "QSplitterHandle"}, {"Label6", "QLabel"},
        {"RichEdit5", "QPlainTextEdit"}, {"Splitter7", "QSplitterHandle"}, {"Label7", "QLabel"},
        {"RichEdit6", "QPlainTextEdit"}, {"Label4", "QLabel"},        {"Edit1", "QLineEdit"},
        {"Label5", "QLabel"},         {"Edit2", "QLineEdit"},         {"SpinEdit1", "QSpinBox"},
        {"SpinEdit2", "QSpinBox"},    {"SpinEdit3", "QSpinBox"},      {"SpinEdit4", "QSpinBox"},
        {"BitBtn1", "QPushButton"},   {"BitBtn2", "QPushButton"},     {"Panel2", "QFrame"},
        {"BitBtn3", "QPushButton"},   {"BitBtn4", "QPushButton"},     {"BitBtn5", "QPushButton"},
        {"BitBtn6", "QPushButton"},   {"BitBtn7", "QPushButton"},     {"BitBtn8", "QPushButton"},
        {"BitBtn9", "QPushButton"},   {"ComboBox1", "QComboBox"},     {"Panel3", "QWidget"},
        {"BitBtn10", "QPushButton"},  {"BitBtn11", "QPushButton"},    {"BitBtn12", "QPushButton"},
        {"BitBtn13", "QPushButton"},  {"WebBrowser1", "QWidget"},     {"Splitter3", "QSplitterHandle"},
        {"RichEdit3", "QPlainTextEdit"}, {"RichEdit7", "QPlainTextEdit"}, {"MainMenu1", "QMenuBar"},
        {"PopupMenu2", "QMenu"},      {"PopupMenu3", "QMenu"},        {"Timer2", "QTimer"},
    };
    for (const auto &c : controls) {
        // The search goes through the whole object tree and asks for QObject, not QWidget, because
        // Timer2 is no widget.
        QObject *found = window->findChild<QObject *>(QLatin1String(c.name));
        // A missing control must stop the test here, since the next line dereferences the pointer.
        // A wrong class is only recorded, so one run lists them all.
        ASSERT_NE(found, nullptr) << c.name;
        // className() names the object's own class, not a base, so a subclass put in place of a
        // listed class fails even though a cast to that class would still succeed.
        EXPECT_STREQ(found->metaObject()->className(), c.className) << c.name;
    }
    // The script box is the memo every box is, with a workbench's extras.
    EXPECT_NE(qobject_cast<QPlainTextEdit *>(window->findChild<QObject *>(QStringLiteral("RichEdit1"))), nullptr);
}

TEST_F(WindowStructure, CaptionsAndHints)
{
    const struct {
        const char *name;
        const char *text;
    } labels[] = {{"Label1", "Loaded Script:"},   {"Label2", "Follow Box:"},       {"Label3", "Result Box:"},
                  {"Label6", "Exclude Text Box:"}, {"Label7", "Only In Text Box:"}, {"Label4", "Counter"},
                  {"Label5", "?"}};
    for (const auto &l : labels)
        EXPECT_EQ(child<QLabel>(l.name)->text(), QString::fromUtf8(l.text)) << l.name;
    // alignment() is a set of flags that may also hold a vertical part, so the horizontal bit is
    // tested alone instead of comparing the whole value.
    EXPECT_TRUE(child<QLabel>("Label1")->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(child<QLabel>("Label5")->toolTip(), QStringLiteral("Here include the counter"));

    const struct {
        const char *name;
        const char *text;
    } buttons[] = {{"ToolButton1", "Start"}, {"ToolButton2", "Stop"}, {"ToolButton3", "Wait"},
                   {"BitBtn1", "to follow box"}, {"BitBtn2", "to result box"}};
    // QAbstractButton is the common base of QToolButton and QPushButton, which lets one loop read
    // both kinds.
    for (const auto &b : buttons)
        EXPECT_EQ(child<QAbstractButton>(b.name)->text(), QString::fromUtf8(b.text)) << b.name;
    // The tool buttons show pictures only; their tool tips say what they do.
    const struct {
        const char *name;
        const char *hint;
    } tools[] = {{"ToolButton1", "Start: run the script in the script box (F5)"},
                 {"ToolButton2", "Stop: end the run once the line under way is done"},
                 {"ToolButton3", "Mail Wizard: write an e-mail harvesting job for the page shown"}};
    for (const auto &t : tools) {
        // The captions checked above stay set on these buttons; the icon-only style merely keeps
        // them from being drawn.
        EXPECT_EQ(child<QToolButton>(t.name)->toolButtonStyle(), Qt::ToolButtonIconOnly) << t.name;
        EXPECT_EQ(child<QToolButton>(t.name)->toolTip(), QString::fromUtf8(t.hint)) << t.name;
    }
    // This button's text is "Wait", which Qt would give a screen reader if no accessible name were
    // set, so the name has to be set explicitly.
    EXPECT_EQ(child<QToolButton>("ToolButton3")->accessibleName(), "Mail Wizard");
    EXPECT_EQ(child<QWidget>("BitBtn12")->toolTip(), QStringLiteral("Add url to script box"));
    EXPECT_EQ(child<QWidget>("BitBtn13")->toolTip(), QStringLiteral("Add url to follow box"));
    // isNull() only tells whether an icon was set; a null one would leave a button showing
    // pictures only with nothing to show.
    for (const char *name : {"ToolButton1", "ToolButton2", "ToolButton3", "BitBtn3", "BitBtn9", "BitBtn12"})
        EXPECT_FALSE(child<QAbstractButton>(name)->icon().isNull()) << name;
}

// Stacked from the top in the documented order; the bars sit between their items.
TEST_F(WindowStructure, LeftColumnOrder)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const char *order[] = {"Label1", "RichEdit1", "Splitter4", "Label2", "RichEdit2", "Splitter2",
                           "Label3", "RichEdit4", "Splitter5", "Panel1",   "Splitter6", "Label6",
                           "RichEdit5", "Splitter7", "Label7",  "RichEdit6"};
    // Positions are taken relative to the scroll area's inner widget, so they depend neither on
    // how far the column is scrolled nor on how deeply an item is nested.
    QWidget *column = child<QScrollArea>("ScrollBox2")->widget();
    // Starting at -1 lets the first item sit at 0. The comparison is strict, so two items with the
    // same top, that is side by side, fail.
    int previousTop = -1;
    for (const char *name : order) {
        QWidget *w = child(name);
        // mapTo() requires its target to be an ancestor of the widget, hence an assertion that
        // ends the test before the call.
        ASSERT_TRUE(column->isAncestorOf(w)) << name;
        const int top = w->mapTo(column, QPoint(0, 0)).y();
        EXPECT_GT(top, previousTop) << name;
        previousTop = top;
    }
    // Taller than the window: the column scrolls, its boxes keep their height.
    EXPECT_GT(column->height(), child("ScrollBox2")->height());
    EXPECT_EQ(child("RichEdit1")->height(), 160);
    EXPECT_EQ(child("Panel1")->height(), 140);
}

TEST_F(WindowStructure, BrowserAreaArrangement)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The bars' heights depend on the style and are therefore read, not fixed: with a tool bar of
    // 40 and a status bar of 22 the central widget would be 868 by 613. The menu bar's height is
    // not part of the 675.
    EXPECT_EQ(window->centralWidget()->size(), QSize(868, 675 - child("ToolBar1")->height() - child("StatusBar1")->height()));
    EXPECT_EQ(child("ScrollBox2")->width(), 250);
    // x() counts from the widget's own parent, so this says "left of" only as long as both share a
    // parent.
    EXPECT_LT(child("ScrollBox2")->x(), child("ScrollBox1")->x());
    EXPECT_EQ(child("RichEdit3")->height(), 121);
    EXPECT_EQ(child("Panel2")->height(), 61);

    // Picture buttons side by side from the left, then the address box with Panel3 under it.
    int right = -1;
    // Each button must start beyond the last pixel column of the one before. A first button at x 0
    // with width 59 sets right to 58, so the next may start at 59: touching passes, an overlap of
    // one pixel fails.
    for (const char *name : {"BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9"}) {
        QWidget *b = child(name);
        EXPECT_EQ(b->size(), QSize(59, 59)) << name;
        EXPECT_GT(b->x(), right) << name;
        right = b->x() + b->width() - 1;
    }
    QWidget *combo = child("ComboBox1");
    QWidget *small = child("Panel3");
    EXPECT_GT(combo->x(), right);
    // y plus height is the first row below the address box, so exactly two pixel rows stay free
    // between it and Panel3.
    EXPECT_EQ(small->y(), combo->y() + combo->height() + 2);
    EXPECT_EQ(small->width(), combo->width());
    for (const char *name : {"BitBtn10", "BitBtn11", "BitBtn12", "BitBtn13"})
        EXPECT_EQ(child(name)->size(), QSize(27, 27)) << name;

    // Browser above the history box; the source view is hidden until asked for.
    EXPECT_LT(child("WebBrowser1")->mapTo(window.get(), QPoint()).y(), child("RichEdit3")->mapTo(window.get(), QPoint()).y());
    // On a window not shown, isVisible() is false for every child, so the check that RichEdit7 is
    // hidden says something only together with this one.
    EXPECT_TRUE(child("WebBrowser1")->isVisible());
    EXPECT_FALSE(child("RichEdit7")->isVisible());
}

TEST_F(WindowStructure, EveryBoxShowsBothScrollBarsAndNeverWraps)
{
    // RichEdit7 is included although it starts hidden, as these are properties that can be read
    // without showing the box. Without wrapping, long lines run past the edge and the horizontal
    // bar is needed to reach them.
    for (const char *name : {"RichEdit1", "RichEdit2", "RichEdit3", "RichEdit4", "RichEdit5", "RichEdit6", "RichEdit7"}) {
        QPlainTextEdit *e = edit(name);
        EXPECT_EQ(e->lineWrapMode(), QPlainTextEdit::NoWrap) << name;
        EXPECT_EQ(e->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << name;
        EXPECT_EQ(e->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << name;
    }
}

TEST_F(WindowStructure, MenusInOrder)
{
    // Flattens a menu into one string per entry, "-" for a separator and otherwise caption and
    // object name, such as "Exit|Exit1". One list comparison then covers order, grouping, captions
    // and the names that trigger() takes. text() keeps any "&" of a mnemonic, so adding one
    // changes the expected string.
    auto itemsOf = [&](const char *menuName) {
        QStringList items;
        for (QAction *a : child<QMenu>(menuName)->actions())
            items.append(a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->objectName());
        return items;
    };
    // Only the menu bar's own entries are listed, so the two popup menus do not appear among the
    // titles.
    QStringList titles;
    for (QAction *a : child<QMenuBar>("MainMenu1")->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"Files", "Tools", "About"}));
    EXPECT_EQ(itemsOf("Files1"),
              (QStringList{"Open Script|OpenScript1", "Save Script|SaveScript1", "Save As Script|SaveAsScript1",
                           "Close Script|CloseScript1", "-", "Open Example Scripts|OpenExampleScrips1",
                           "Import Script|ImportScript1", "-", "Exit|Exit1"}));
    EXPECT_EQ(itemsOf("Tools1"), (QStringList{"Article and text tools|Articleandtexttools1",
                                              "Keyword tool|Keywordtool1", "Mail Wizard|MailWizard1", "-",
                                              "Crawl settings\u2026|Crawlsettings1",
                                              "Changes since last run\u2026|ChangesSinceLastRun1", "-",
                                              "Toggle breakpoint|ToggleBreakpoint1", "Step|Step1",
                                              "Continue|Continue1", "Run log|RunLog1"}));
    EXPECT_EQ(itemsOf("About1"), (QStringList{"About Tarn Web Crawler|AboutTarnWebCrawler1", "Credits|Credits1",
                                              "Visit Homepage|VisitHomepage1", "-", "Morvane|Morvane1"}));
    EXPECT_EQ(itemsOf("PopupMenu2"), (QStringList{"Visit url with intern browser|Visiturlwithinternbrowser1",
                                                  "Visit url with standard browser|Visiturlwithstandardbrowser1"}));
    EXPECT_EQ(itemsOf("PopupMenu3"),
              (QStringList{"Add list from file|Addlistfromfile1", "Remove lines from file|Removelinesfromfile1",
                           "Remove lines from file (case sensitive)|Removelinesfromfilecasesensitive1",
                           "Remove double lines|Removedoublelines1",
                           "Remove double lines (case sensitive)|Removedoublelinescasesensitive1"}));
}

// What creating the window leaves: empty visible boxes, the hidden buffers' placeholders
// (the visited buffer already holding the home page), the address following the browser.
TEST_F(WindowStructure, StateAfterCreation)
{
    for (Box *box : {&window->scriptBox(), &window->followBox(), &window->resultBox(), &window->excludeBox(),
                     &window->onlyBox()})
        EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(window->sourceViewBox().lines(), QStringList{"HTML-Show"});
    EXPECT_EQ(window->visitedBuffer().lines(), (QStringList{"BufferFurDoppelteLinks", browser.homePage}));
    EXPECT_EQ(window->historyBox().lines(), QStringList{browser.homePage});
    // Creation navigates exactly once; a second load of the home page would show up here as
    // another entry.
    EXPECT_EQ(browser.navigations, QStringList{browser.homePage});
    EXPECT_FALSE(window->engine().StopRequested);
    EXPECT_FALSE(window->sourceViewShown());
    EXPECT_TRUE(window->currentScriptName().isEmpty());
    auto *timer = child<QTimer>("Timer2");
    EXPECT_TRUE(timer->isActive());
    // The interval is in milliseconds, so the timer fires about twice a second from creation on,
    // not just during a run.
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(child<QComboBox>("ComboBox1")->isEditable());
    EXPECT_EQ(window->statusText(), QStringLiteral("Idle"));
}

TEST_F(WindowStructure, AboutMenu)
{
    trigger("AboutTarnWebCrawler1");
    // The size is asserted because the lines below read element 0.
    ASSERT_EQ(messages.information.size(), 1);
    EXPECT_TRUE(messages.information[0].startsWith(QStringLiteral("Vexo Crawler v1.1\n\n")));
    // The prefix above already holds two line breaks, so more than three means at least two
    // further ones in the text after it.
    EXPECT_GT(messages.information[0].count(u'\n'), 3);  // the maker's details on several lines

    trigger("Credits1");
    trigger("VisitHomepage1");
    trigger("Morvane1");
    // Three items were triggered but only two addresses reach the opener, and the message count
    // below stays at one: one of the three neither opens an address nor shows an information
    // message.
    ASSERT_EQ(opener.urls.size(), 2);
    EXPECT_TRUE(opener.urls[0].isValid());
    EXPECT_TRUE(opener.urls[1].path().endsWith(QStringLiteral("/en/")));
    EXPECT_EQ(messages.information.size(), 1);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(WindowStructure, ExitClosesTheWindow)
{
    // The window has to be visible first, or the check after Exit1 would pass without anything
    // having closed.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    trigger("Exit1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The hooks for the windows that open from here.
TEST_F(WindowStructure, WizardAndToolHooks)
{
    // The lambdas hold these counters by reference and are connected without a context object, so
    // the connections last as long as the window, which outlives the counters. The signals may
    // therefore be emitted only while this test body runs.
    int mail = 0, command = 0, article = 0, keyword = 0, crawlSettings = 0;
    QObject::connect(window.get(), &MainWindow::mailWizardRequested, [&] { ++mail; });
    QObject::connect(window.get(), &MainWindow::commandWizardRequested, [&] { ++command; });
    QObject::connect(window.get(), &MainWindow::articleToolsRequested, [&] { ++article; });
    QObject::connect(window.get(), &MainWindow::keywordToolRequested, [&] { ++keyword; });
    QObject::connect(window.get(), &MainWindow::crawlSettingsRequested, [&] { ++crawlSettings; });

    // The tool button and the menu item must each raise the signal once, which makes two.
    click("ToolButton3");
    trigger("MailWizard1");
    EXPECT_EQ(mail, 2);
    trigger("Articleandtexttools1");
    trigger("Keywordtool1");
    EXPECT_EQ(article, 1);
    EXPECT_EQ(keyword, 1);
    trigger("Crawlsettings1");
    EXPECT_EQ(crawlSettings, 1);

    // A text box receives its mouse events on the viewport, so the clicks are sent there and not
    // to the box itself.
    QWidget *viewport = edit("RichEdit1")->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton);
    QTest::mouseClick(viewport, Qt::MiddleButton);
    // Left and middle clicks must leave the counter alone, so that placing the cursor or pasting
    // does not open the wizard.
    EXPECT_EQ(command, 0);
    QTest::mouseClick(viewport, Qt::RightButton);
    EXPECT_EQ(command, 1);
    // With this policy the box does not pop up its standard editing menu, which would otherwise
    // compete with the wizard for the right click.
    EXPECT_EQ(edit("RichEdit1")->contextMenuPolicy(), Qt::NoContextMenu);
}

} // namespace
