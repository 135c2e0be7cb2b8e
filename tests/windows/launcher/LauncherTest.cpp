/*
 * Runs the launcher together with its article and keyword tool windows and checks captions,
 * language switching, links, keyboard use and layout. The Lexibox fixture builds the windows anew
 * for each test, starts the switch in German and then selects English through the launcher. Tests
 * act through simulated clicks and keys and read the result from controls found by object name.
 * kCaptionTable holds the expected captions in both languages, and a RecordingOpener collects the
 * addresses that the links would open.
 */
#include "AccessibilityCheck.h"
#include "ArticleToolsWindow.h"
#include "KeywordToolWindow.h"
#include "LanguageSwitch.h"
#include "LauncherWindow.h"
#include "RecordingOpener.h"
#include "WidgetHelpers.h"
#include "WordDensityModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace {

// Every caption that depends on the language, as the windows must show it.
struct CaptionRow {
    // Object names, used to find the window and then the control in it.
    const char *window;
    const char *control;
    // Both captions are UTF-8 bytes and must be read with fromUtf8, or the umlauts would not
    // match.
    const char *english;
    const char *german;
};

// Captions are compared character for character, so a changed caption in a window needs the same
// change here. The Form4 and Form5 rows also serve the test of the windows made for the other host
// program, which uses only their English column.
const CaptionRow kCaptionTable[] = {
    {"Form1", "BitBtn1", "Article - Tools", "Artikel - Tools"},
    {"Form1", "BitBtn2", "Keyword - Tools", "Suchwörter - Tools"},
    {"Form1", "BitBtn3", "Exit", "Beenden"},
    {"Form1", "Label3", "Send a mail", "Mail senden"},
    {"Form4", "Label4", "Your article:", "Ihren Artikel bitte hier einfügen:"},
    {"Form4", "BitBtn4", "Paste from clipboard", "von Zwischenablage holen"},
    {"Form4", "TabSheet1", "Mix sentence", "Sätze mischen"},
    {"Form4", "TabSheet2", "Article statistics", "Artikel Statistik"},
    {"Form4", "TabSheet3", "Word density", "Wortdichte"},
    {"Form4", "BitBtn3", "Copy to clipboard", "in Zwischenablage kopieren"},
    {"Form4", "CheckBox2", "No segmentation", "keine Abteilung"},
    {"Form4", "CheckBox1", "All", "alle"},
    {"Form4", "Label3", "How many sentence", "Wieviel Sätze"},
    {"Form4", "BitBtn1", "MIX", "mischen"},
    {"Form4", "Label5", "Words:", "Wörteranzahl:"},
    {"Form4", "Label6", "Letters:", "Zeichenanzahl:"},
    {"Form4", "Label7", "Sentence:", "Sätzeanzahl:"},
    {"Form4", "Label11", "Lines:", "Zeilen:"},
    {"Form4", "BitBtn2", "Update", "Aktualisieren"},
    {"Form4", "BitBtn5", "Update", "Aktualisieren"},
    {"Form5", "Label1", "Keywords for mix:", "Wörter zum mischen hier rein (pro Zeile ein Wort):"},
    {"Form5", "Label2", "Result:", "Ergebniss:"},
    {"Form5", "BitBtn1", "Mix", "mischen"},
    {"Form5", "BitBtn2", "Paste from clipboard", "von Zwischenablage holen"},
    {"Form5", "BitBtn3", "Copy to clipboard", "in Zwischenablage kopieren"},
    {"Form5", "CheckBox2", "Double filter", "doppelte Einträge filtern"},
    {"Form5", "CheckBox1", "No blank", "ohne Leerzeichen"},
};

// One hint spread over two labels: the first part ends in the middle of a sentence, with a space,
// and the second goes on from there.
const char kGermanHintFirst[] = "Damit beim Sätze mischen der Artikel trozdem lesefähig bleibt, muss man jeden Satz "
                                "eigenständig schreiben. Der Vorteil ";
const char kGermanHintSecond[] = "liegt darin, um einen Artikel so öfters verwenden zu können ohne das der Artikel "
                                 "von Filter gefunden wird.";

// The text a control shows: a button's or label's text, a tab page's tab text.
QString ShownCaption(QWidget *control)
{
    // QAbstractButton covers push buttons, check boxes and radio buttons alike.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    // A tab page has no caption of its own. QTabWidget keeps its pages in an inner QStackedWidget,
    // so the page's parent is that stack and the stack's parent is the tab widget that knows the
    // tab text.
    if (auto *stack = qobject_cast<QStackedWidget *>(control->parentWidget())) {
        auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
        return tabs->tabText(tabs->indexOf(control));
    }
    // Marks the test as failed but lets it run on, so the remaining rows of the table are still
    // checked.
    ADD_FAILURE() << "no caption on " << control->objectName().toStdString();
    return QString();
}

// Where a label draws its text, in its window's coordinates.
QRect TextRect(const QLabel *label)
{
    // Measuring needs the label's own alignment and wrapping; without the wrap flag, a wrapped
    // text would be measured as one long line.
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // The rectangle starts out in the label's own coordinates. Moving it to the window's makes the
    // rectangles of two labels comparable.
    return label->fontMetrics()
        .boundingRect(label->contentsRect(), flags, label->text())
        .translated(label->mapTo(label->window(), QPoint()));
}

// Lexibox's windows made in the program's order.
class Lexibox : public testing::Test {
protected:
    void SetUp() override
    {
        // Fixes number formatting, so that the texts do not depend on the machine's settings;
        // TearDown puts the system locale back.
        QLocale::setDefault(QLocale::c());
        languages = std::make_unique<LanguageSwitch>();
        // German is applied before the windows exist and English is selected only after the tool
        // windows are registered, so the English captions in the tests are the result of a switch.
        languages->apply(Language::German);
        launcher = std::make_unique<LauncherWindow>(*languages);
        launcher->setUrlOpener(&opener);
        article = new ArticleToolsWindow(HostProgram::Lexibox, launcher.get());
        keyword = new KeywordToolWindow(HostProgram::Lexibox, launcher.get());
        launcher->setTextToolsWindows(article, keyword);
        launcher->selectLanguage(Language::English);
    }
    void TearDown() override
    {
        // The launcher was built on the LanguageSwitch and holds a pointer to the opener, so it
        // goes first, while both still exist. The fixture does not delete article and keyword
        // itself, and nothing may use them after this line.
        launcher.reset();
        languages.reset();
        QLocale::setDefault(QLocale::system());
    }

    // Gives nullptr for a name that none of the three windows has.
    QWidget *windowNamed(const char *name) const
    {
        for (QWidget *w : {static_cast<QWidget *>(launcher.get()), static_cast<QWidget *>(article),
                           static_cast<QWidget *>(keyword)})
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }
    void expectCaptions(Language language) const
    {
        for (const CaptionRow &row : kCaptionTable) {
            // A missing control ends the check at once, since there is nothing to read a caption
            // from. A wrong caption is only recorded, so one run lists them all.
            QWidget *control = Control(windowNamed(row.window), row.control);
            ASSERT_NE(control, nullptr) << row.window << " " << row.control;
            EXPECT_EQ(ShownCaption(control),
                      QString::fromUtf8(language == Language::English ? row.english : row.german))
                << row.window << " " << row.control;
        }
    }
    // Index 0 is English and 1 is German. Clicking the radio button itself, instead of calling
    // selectLanguage, also tests that the button is connected.
    void clickLanguage(int index) const
    {
        QTest::mouseClick(Control<QRadioButton>(launcher.get(), index == 0 ? "RadioGroup1Item0" : "RadioGroup1Item1"),
                          Qt::LeftButton);
    }
    QString advert() const { return MemoText(Memo(launcher.get(), "Memo1")); }

    // What the user made in the tools: it must survive every switch of the language.
    QStringList work() const
    {
        // Everything goes into one flat list, so a single comparison covers memos, numbers, table
        // rows and check boxes. A lost table row shows up as well, because the list gets shorter.
        QStringList state = {MemoText(Memo(article, "Memo1")), MemoText(Memo(article, "Memo4")),
                             MemoText(Memo(keyword, "Memo1")), MemoText(Memo(keyword, "Memo2")),
                             QString::number(Control<QSpinBox>(article, "SpinEdit1")->value())};
        for (const char *value : {"Label8", "Label9", "Label10", "Label12"})
            state.append(Control<QLabel>(article, value)->text());
        const QAbstractItemModel *words = Control<QTableView>(article, "ListView1")->model();
        for (int r = 0; r < words->rowCount(); ++r)
            state.append(words->index(r, 0).data().toString() + u'|' + words->index(r, 2).data().toString());
        // Both tool windows have check boxes with these names, so each pass records one from
        // either window.
        for (const char *box : {"CheckBox1", "CheckBox2"}) {
            state.append(QString::number(Control<QCheckBox>(article, box)->isChecked()));
            state.append(QString::number(Control<QCheckBox>(keyword, box)->isChecked()));
        }
        return state;
    }

    // Declared before the launcher, so it is destroyed after it even without TearDown.
    std::unique_ptr<LanguageSwitch> languages;
    std::unique_ptr<LauncherWindow> launcher;
    ArticleToolsWindow *article = nullptr;
    KeywordToolWindow *keyword = nullptr;
    RecordingOpener opener;
};

TEST_F(Lexibox, StartsInEnglish)
{
    EXPECT_EQ(launcher->objectName(), "Form1");
    EXPECT_EQ(launcher->windowTitle(), "Lexibox v0.2");
    EXPECT_EQ(launcher->size(), QSize(580, 421));
    for (const char *name : {"Label1", "Label3", "Label4"})
        Control<QLabel>(launcher.get(), name);
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3"})
        Control<QAbstractButton>(launcher.get(), name);
    Control<QGroupBox>(launcher.get(), "RadioGroup1");
    EXPECT_TRUE(Control<QLabel>(launcher.get(), "Label1")->font().bold());
    EXPECT_TRUE(Control<QRadioButton>(launcher.get(), "RadioGroup1Item0")->isChecked());
    expectCaptions(Language::English);
    EXPECT_FALSE(article->hintShown());
    EXPECT_TRUE(advert().startsWith("Morvane provides backlinks from German, English, Italian, French, Spanish"));
    EXPECT_TRUE(advert().contains("support@example.com"));
    EXPECT_EQ(article->windowTitle(), QString::fromUtf8("Artikel Tools"));
    EXPECT_EQ(keyword->windowTitle(), QString::fromUtf8("Suchwörter Tools"));
}

// Fills both tools with input and results, switches to German and back, and compares the snapshot
// from work() after each switch.
TEST_F(Lexibox, LanguageRoundTripChangesCaptionsAndLeavesTheWorkAlone)
{
    Memo(article, "Memo1")->setPlainText("Erster Satz. Zweiter Satz! Dritter?");
    Click(article, "BitBtn2");
    Click(article, "BitBtn5");
    Control<QCheckBox>(article, "CheckBox2")->setChecked(false);
    Click(article, "BitBtn1");
    Memo(keyword, "Memo1")->setPlainText("billig\nhotel\nrom");
    Control<QCheckBox>(keyword, "CheckBox1")->setChecked(true);
    Click(keyword, "BitBtn1");
    // Taken before the first switch, as the state that both later comparisons refer to.
    const QStringList before = work();
    // An empty result would make the later comparisons pass without proving that a mixed text
    // survives.
    ASSERT_FALSE(MemoText(Memo(article, "Memo4")).isEmpty());
    // Unlike the tools' memos, the advertising text belongs to the language: the next switch must
    // replace even what was written over it.
    Memo(launcher.get(), "Memo1")->setPlainText("the user's own words");

    clickLanguage(1);
    expectCaptions(Language::German);
    EXPECT_TRUE(article->hintShown());
    EXPECT_EQ(Control<QLabel>(article, "Label1")->text(), QString::fromUtf8(kGermanHintFirst));
    EXPECT_EQ(Control<QLabel>(article, "Label2")->text(), QString::fromUtf8(kGermanHintSecond));
    EXPECT_TRUE(advert().startsWith(QString::fromUtf8("Morvane bietet Backlinks aus deutschen, englischen")));
    EXPECT_EQ(work(), before);
    // The same in both languages.
    EXPECT_EQ(launcher->windowTitle(), "Lexibox v0.2");
    EXPECT_EQ(article->windowTitle(), QString::fromUtf8("Artikel Tools"));
    EXPECT_EQ(Control<QLabel>(launcher.get(), "Label4")->text(), "Homepage");
    EXPECT_EQ(Control<QGroupBox>(launcher.get(), "RadioGroup1")->title(), "Language / Sprache");
    EXPECT_EQ(Control<QRadioButton>(launcher.get(), "RadioGroup1Item1")->text(), "Deutsch");

    clickLanguage(0);
    expectCaptions(Language::English);
    EXPECT_FALSE(article->hintShown());
    EXPECT_TRUE(advert().startsWith("Morvane provides"));
    EXPECT_EQ(work(), before);
}

TEST_F(Lexibox, QtsOwnStringsFollowTheLanguage)
{
    // Whether the translation is there depends on the Qt installation, so its absence skips the
    // test instead of failing it.
    if (!languages->hasQtTranslation())
        GTEST_SKIP() << "Qt's German translation is not installed";
    clickLanguage(1);
    // This text comes from Qt's own catalogue, not from the caption table. Switching back must
    // bring the English text again, so the German translation may not stay in effect.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    clickLanguage(0);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(Lexibox, ButtonsOpenTheToolWindowsModally)
{
    for (const auto &[button, window] : {std::pair<const char *, QWidget *>{"BitBtn1", article},
                                         std::pair<const char *, QWidget *>{"BitBtn2", keyword}}) {
        // Has to exist before the click: a modal window keeps the click from returning until it is
        // closed, so a check placed after the click would come too late to see it open.
        WhenModal modal;
        Click(launcher.get(), button);
        EXPECT_EQ(modal.seen(), window) << button;
        // The window is closed but not destroyed; the fixture's pointer to it stays in use.
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(Lexibox, ExitClosesTheLauncher)
{
    // The test goes on after the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Shown first, because a launcher that was never visible would pass the last check without
    // Exit doing anything.
    launcher->show();
    Click(launcher.get(), "BitBtn3");
    EXPECT_FALSE(launcher->isVisible());
    // The setting applies to the whole process, so it is put back for the tests that follow.
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(Lexibox, HomepageLinkFollowsTheLanguageAndMailLinkNever)
{
    auto clickLink = [this](const char *name) {
        QTest::mouseClick(Control(launcher.get(), name), Qt::LeftButton);
    };
    clickLink("Label4");
    clickLink("Label3");
    clickLanguage(1);
    clickLink("Label4");
    clickLink("Label3");
    // The clicks alternate, so homepage addresses are at 0 (English) and 2 (German) and mail
    // addresses at 1 and 3. Stopping on a wrong count keeps those indexes valid.
    ASSERT_EQ(opener.urls.size(), 4);
    EXPECT_EQ(opener.urls[0], QUrl("https://www.example.com/morvane/en/"));
    EXPECT_EQ(opener.urls[2], QUrl("https://www.example.com/morvane/"));
    for (int i : {1, 3}) {
        const QUrl &mail = opener.urls[i];
        EXPECT_EQ(mail.scheme(), "mailto");
        EXPECT_EQ(mail.path(), "support@example.com");
        // Fully decoded, so the comparison does not depend on how the spaces are percent-encoded.
        // The space after "Body=" is part of the expected text.
        EXPECT_EQ(mail.query(QUrl::FullyDecoded), "subject=Backlinks Anfrage&Body= ");
    }
}

// Does without the fixture, because its SetUp already selects a language.
TEST(LexiboxLinks, HomepageDoesNothingBeforeALanguageIsChosen)
{
    LanguageSwitch languages;
    LauncherWindow launcher(languages);
    RecordingOpener opener;
    launcher.setUrlOpener(&opener);
    QTest::mouseClick(Control(&launcher, "Label4"), Qt::LeftButton);
    EXPECT_TRUE(opener.urls.isEmpty());
}

// The keyword tool window in both languages: its two labels whole and apart, the result column
// where it was, the documented width (the test's font needs no more).
TEST_F(Lexibox, KeywordToolLabelsStandApartAndItsColumnsStayPut)
{
    keyword->show();
    const auto look = [this](const char *language) {
        // Applies a pending layout now; otherwise positions and sizes could still be those from
        // before the caption change.
        keyword->layout()->activate();
        auto *keywords = Control<QLabel>(keyword, "Label1");
        auto *result = Control<QLabel>(keyword, "Label2");
        for (QLabel *label : {keywords, result}) {
            // Brings the label's area into window coordinates, the same ones that TextRect uses.
            // Text reaching outside it would be cut off.
            const QRect shown = label->contentsRect().translated(label->mapTo(keyword, QPoint()));
            EXPECT_TRUE(shown.contains(TextRect(label))) << language << ": " << label->text().toStdString() << " is cut";
        }
        // The first label's text is widened by one space, so the two texts must be at least that
        // far apart, not merely free of overlap.
        const int blank = keywords->fontMetrics().horizontalAdvance(u' ');
        EXPECT_FALSE(TextRect(keywords).adjusted(0, 0, blank, 0).intersects(TextRect(result)))
            << language << ": the labels run into each other";
        EXPECT_EQ(keyword->width(), 547) << language;
        // Collected in a fixed order, so the vectors from different languages can be compared
        // directly. The third look, after switching back, shows that the positions do not drift
        // over a round trip.
        std::vector<QPoint> places;
        for (const char *name : {"Label1", "Memo1", "BitBtn2", "Label2", "Memo2", "BitBtn3", "CheckBox1", "CheckBox2",
                                 "BitBtn1"})
            places.push_back(Control(keyword, name)->pos());
        return places;
    };
    const std::vector<QPoint> english = look("English");
    clickLanguage(1);
    EXPECT_EQ(look("German"), english);
    clickLanguage(0);
    EXPECT_EQ(look("English again"), english);
}

// Tab reaches every control, the links under the advertising text included: the text passes Tab
// on and takes no typing. Every control is named, in both languages.
TEST_F(Lexibox, TabReachesTheLinksPastTheAdvertisingText)
{
    QPlainTextEdit *text = Memo(launcher.get(), "Memo1");
    const QString advertText = advert();
    // The start is repeated at the end, which shows that the walk closes. RadioGroup1Item1 is
    // absent because Qt gives an exclusive group of radio buttons one Tab stop, the checked
    // button.
    const QStringList order{"BitBtn1", "BitBtn2", "BitBtn3", "RadioGroup1Item0", "Memo1", "Label4", "Label3", "BitBtn1"};
    EXPECT_EQ(TabOrderNames(Control(launcher.get(), "BitBtn1")), order);
    text->setFocus();
    // The keys go straight to the text widget, so an unchanged text shows that it refuses typing
    // itself.
    QTest::keyClicks(text, "typed");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(advert(), advertText);
    // German first and English last, so both checks follow a real switch.
    for (int language : {1, 0}) {
        clickLanguage(language);
        EXPECT_EQ(UnnamedControls(launcher.get()), QStringList()) << language;
    }
}

// Enter and Space press the focused button and follow the focused link.
TEST_F(Lexibox, EnterPressesButtonsAndFollowsLinks)
{
    launcher->show();
    launcher->activateWindow();
    // Setting the focus takes effect only in an active window, so the test cannot go on without
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(launcher.get()));
    auto *homepage = Control(launcher.get(), "Label4");
    homepage->setFocus(Qt::TabFocusReason);
    QTest::keyClick(homepage, Qt::Key_Return);
    auto *mail = Control(launcher.get(), "Label3");
    mail->setFocus(Qt::TabFocusReason);
    // Space is tried on this link and Return on the other, so between them both keys are covered.
    QTest::keyClick(mail, Qt::Key_Space);
    ASSERT_EQ(opener.urls.size(), 2);
    EXPECT_EQ(opener.urls[0], QUrl("https://www.example.com/morvane/en/"));
    EXPECT_EQ(opener.urls[1].scheme(), "mailto");

    auto *articleButton = Control(launcher.get(), "BitBtn1");
    articleButton->setFocus(Qt::TabFocusReason);
    WhenModal modal;
    QTest::keyClick(articleButton, Qt::Key_Return);
    EXPECT_EQ(modal.seen(), article);

    QApplication::setQuitOnLastWindowClosed(false);
    auto *exit = Control(launcher.get(), "BitBtn3");
    exit->setFocus(Qt::TabFocusReason);
    // The keypad's Enter has a key code of its own, different from Return, and needs its own
    // check.
    QTest::keyClick(exit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(launcher->isVisible());
    QApplication::setQuitOnLastWindowClosed(true);
}

// Gleanor's windows stay English even where the German translation is installed.
TEST_F(Lexibox, GleanorWindowsNeverShowGerman)
{
    clickLanguage(1);
    ArticleToolsWindow gleanorArticle(HostProgram::Gleanor);
    KeywordToolWindow gleanorKeyword(HostProgram::Gleanor);
    for (int round = 0; round < 2; ++round) {
        for (const CaptionRow &row : kCaptionTable) {
            // Picks the window that a table row belongs to. Rows for Form1 give nullptr and are
            // skipped, since no launcher is made here.
            QWidget *window = row.window == QLatin1String("Form4")   ? static_cast<QWidget *>(&gleanorArticle)
                              : row.window == QLatin1String("Form5") ? static_cast<QWidget *>(&gleanorKeyword)
                                                                     : nullptr;
            if (window) {
                EXPECT_EQ(ShownCaption(Control(window, row.control)), QString::fromUtf8(row.english)) << row.control;
            }
        }
        EXPECT_FALSE(gleanorArticle.hintShown());
        // These windows carry no title, while the same classes made for the launcher do.
        EXPECT_EQ(gleanorArticle.windowTitle(), "");
        EXPECT_EQ(gleanorKeyword.windowTitle(), "");
        // A second language change reaches them too.
        clickLanguage(0);
        clickLanguage(1);
    }
}

} // namespace
