/*
 * Builds the launcher window: buttons for the two tool windows, a language choice, an advertising
 * text and two links. A language choice, by click or by selectLanguage(), ends in one handler that
 * switches the translators and refills the advertising text, while the captions follow through the
 * language change event. The tool windows are handed in after construction and may be absent.
 * Until a language is selected the advertising text is empty and the homepage link does nothing,
 * so start-up has to call selectLanguage().
 */
#include "LauncherWindow.h"

#include "ArticleToolsWindow.h"
#include "ButtonKeys.h"
#include "Captions.h"
#include "KeywordToolWindow.h"
#include "LinkLabel.h"
#include "RandomSource.h"
#include "UrlOpener.h"
#include "WindowPlacement.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Must stay the same as the context in the QT_TRANSLATE_NOOP entries below, because translations
// are filed under it.
const char kContext[] = "LauncherWindow";

// The first string is the object name given in buildLayout(), so the two have to change together.
// QT_TRANSLATE_NOOP only marks the English text for translation; the table itself stays English.
const Caption kCaptions[] = {
    {"BitBtn1", QT_TRANSLATE_NOOP("LauncherWindow", "Article - Tools")},
    {"BitBtn2", QT_TRANSLATE_NOOP("LauncherWindow", "Keyword - Tools")},
    {"BitBtn3", QT_TRANSLATE_NOOP("LauncherWindow", "Exit")},
    {"Label3", QT_TRANSLATE_NOOP("LauncherWindow", "Send a mail")},
    // No label names the advertising text; a screen reader announces this name.
    {"Memo1", QT_TRANSLATE_NOOP("LauncherWindow", "About Morvane")},
};

// A least size: SetFixedClientSize() goes beyond it when the controls need more room.
constexpr QSize kClientSize(580, 421);
constexpr QSize kButtonSize(169, 25);
constexpr QSize kLanguageBoxSize(132, 73);
constexpr QSize kAdvertSize(401, 137);
constexpr int kHeaderPixels = 13;

QString SupportAddress()
{
    // QStringLiteral takes only a literal, so the build must define this macro as a quoted string.
    return QStringLiteral(LEXIBOX_SUPPORT_EMAIL);
}

// The Morvane website as the header names it: without the scheme and the final slash.
QString WebsiteForDisplay()
{
    const QUrl site(QStringLiteral(LEXIBOX_MORVANE_URL));
    QString shown = site.toString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
    // Removing the scheme leaves the two slashes in front of the host.
    while (shown.startsWith(QLatin1Char('/')))
        shown.remove(0, 1);
    return shown;
}

} // namespace

// Members are initialised in the order the class declares them, so m_ownOpener has to be declared
// before m_opener, which takes its pointer.
LauncherWindow::LauncherWindow(LanguageSwitch &languages, QWidget *parent)
    : QWidget(parent), m_languages(languages), m_ownOpener(std::make_unique<DesktopUrlOpener>()),
      m_opener(m_ownOpener.get())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    // FormCreate: the generator is seeded here, once for the whole program.
    ProgramRandom();
    // The order matters: captions are set on widgets found by name, the Enter filter reaches only
    // buttons that already exist, and the fixed size depends on the room the captioned controls
    // need.
    buildLayout();
    retranslateUi();
    PressButtonsOnEnter(this);
    SetFixedClientSize(this, kClientSize);
}

LauncherWindow::~LauncherWindow() = default;

QString LauncherWindow::caption()
{
    return QStringLiteral("Lexibox v0.2");
}

void LauncherWindow::buildLayout()
{
    // arg() with two arguments fills both places in one pass, so a percent sign in the website
    // text cannot be taken for a place marker.
    auto *header = new QLabel(QStringLiteral("Morvane: %1  \u2013  %2").arg(WebsiteForDisplay(), SupportAddress()), this);
    header->setObjectName(QStringLiteral("Label1"));
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPixelSize(kHeaderPixels);
    header->setFont(bold);

    // The button gets no text here; its object name ties it to its row in kCaptions.
    auto button = [this](const char *name, void (LauncherWindow::*handler)()) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(kButtonSize);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(23);
    buttons->addWidget(button("BitBtn1", &LauncherWindow::BitBtn1Click));
    buttons->addWidget(button("BitBtn2", &LauncherWindow::BitBtn2Click));
    buttons->addWidget(button("BitBtn3", &LauncherWindow::BitBtn3Click));
    buttons->addStretch(1);

    // The radio group's caption and items are the same in both languages; no item is selected
    // until the start-up selects English.
    auto *languageBox = new QGroupBox(QStringLiteral("Language / Sprache"), this);
    languageBox->setObjectName(QStringLiteral("RadioGroup1"));
    languageBox->setMinimumSize(kLanguageBoxSize);
    m_languageItems = new QButtonGroup(this);
    auto *items = new QVBoxLayout(languageBox);
    const QString names[] = {QStringLiteral("English"), QStringLiteral("Deutsch")};
    for (int index = 0; index < 2; ++index) {
        auto *item = new QRadioButton(names[index], languageBox);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(index));
        // The ids 0 for English and 1 for German are relied on by selectLanguage(),
        // RadioGroup1Click() and Label4Click(), so the order of the names must not change alone.
        m_languageItems->addButton(item, index);
        items->addWidget(item);
    }
    // Toggling, unlike a click signal, also reports setChecked() from selectLanguage(). A change
    // from one item to the other is reported twice, once for the item going off, which is ignored.
    connect(m_languageItems, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            RadioGroup1Click(index);
    });

    auto *middle = new QHBoxLayout;
    middle->addLayout(buttons);
    middle->addStretch(1);
    middle->addWidget(languageBox, 0, Qt::AlignTop);

    m_advert = new QPlainTextEdit(this);
    m_advert->setObjectName(QStringLiteral("Memo1"));
    m_advert->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_advert->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_advert->setFixedSize(kAdvertSize);
    // Text to read, not to edit: it takes no typing and passes Tab on to the links below it;
    // the keyboard still scrolls it and selects from it.
    m_advert->setReadOnly(true);
    // setReadOnly() sets interaction flags of its own, so this call has to come after it to keep
    // selection by keyboard.
    m_advert->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *homepage = new LinkLabel(this);
    homepage->setObjectName(QStringLiteral("Label4"));
    // Set here because the word is the same in both languages; the mail link has its text in
    // kCaptions instead.
    homepage->setText(QStringLiteral("Homepage"));
    connect(homepage, &LinkLabel::clicked, this, &LauncherWindow::Label4Click);
    auto *mail = new LinkLabel(this);
    mail->setObjectName(QStringLiteral("Label3"));
    connect(mail, &LinkLabel::clicked, this, &LauncherWindow::Label3Click);
    auto *links = new QHBoxLayout;
    links->addWidget(homepage);
    links->addStretch(1);
    links->addWidget(mail);

    // A column as wide as the memo, centred in the window.
    auto *column = new QVBoxLayout;
    column->addLayout(middle);
    column->addSpacing(12);
    column->addWidget(m_advert);
    column->addSpacing(16);
    column->addLayout(links);
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(column);
    centred->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->addWidget(header, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addLayout(centred, 1);
}

void LauncherWindow::retranslateUi()
{
    ApplyCaptions(this, kContext, kCaptions, true);
}

void LauncherWindow::changeEvent(QEvent *event)
{
    // Installing or removing a translator causes this event, so the language handler need not set
    // the captions itself.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void LauncherWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing centres the window; later ones leave it where the user has moved it.
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(this);
    }
}

void LauncherWindow::setTextToolsWindows(ArticleToolsWindow *articleTools, KeywordToolWindow *keywordTool)
{
    // Either may be null, and its button then does nothing.
    m_articleTools = articleTools;
    m_keywordTool = keywordTool;
}

void LauncherWindow::setUrlOpener(UrlOpener *opener)
{
    // Null brings back the window's own opener, so m_opener is never null and the link handlers
    // use it unchecked. An opener passed in stays the caller's and must outlive its use here.
    m_opener = opener ? opener : m_ownOpener.get();
}

void LauncherWindow::selectLanguage(Language language)
{
    // Checking the item sets off the toggled signal, which does the actual switch. If the item is
    // already checked there is no signal and nothing is done again.
    m_languageItems->button(language == Language::German ? 1 : 0)->setChecked(true);
}

void LauncherWindow::BitBtn1Click()
{
    if (m_articleTools)
        m_articleTools->exec();
}

void LauncherWindow::BitBtn2Click()
{
    if (m_keywordTool)
        m_keywordTool->exec();
}

void LauncherWindow::BitBtn3Click()
{
    // The launcher is the program's last window: closing it ends Lexibox.
    close();
}

void LauncherWindow::RadioGroup1Click(int index)
{
    const Language language = index == 1 ? Language::German : Language::English;
    m_advert->clear();
    // Every window's captions follow the translators; the articles and results stay as they are.
    m_languages.apply(language);
    if (m_articleTools)
        m_articleTools->setHintShown(language == Language::German);
    // tr() looks the text up at the moment of the call, so this must follow apply().
    // retranslateUi() does not cover this text. The address goes in after translation, so the
    // translated text has to keep the %1.
    m_advert->setPlainText(
        tr("Morvane provides backlinks from German, English, Italian, French, Spanish and other directories\n"
           "\n"
           "We specialise in creating backlinks from directories that help our customers to the best ranking "
           "and visibility on German, English, Italian, French, Spanish or any other international search "
           "engine. You will have backlinks from all important and relevant websites. Please write to us at "
           "%1.")
            .arg(SupportAddress()));
}

// QUrl parses tolerantly by default, so the blanks in subject and body can be written as they are.
QUrl LauncherWindow::mailLink()
{
    // The subject is the same in both languages; the body is one blank.
    return QUrl(QStringLiteral("mailto:") + SupportAddress() + QStringLiteral("?subject=")
                + QStringLiteral("Backlinks Anfrage") + QStringLiteral("&Body=") + QStringLiteral(" "));
}

QUrl LauncherWindow::homepageLink(Language language)
{
    // The English page is resolved relative to the German one, so a final slash counts: a path of
    // "/x/" leads to "/x/en/", but "/x" leads to "/en/".
    const QUrl german(QStringLiteral(LEXIBOX_MORVANE_URL));
    return language == Language::German ? german : german.resolved(QUrl(QStringLiteral("en/")));
}

void LauncherWindow::Label3Click()
{
    m_opener->openUrl(mailLink());
}

void LauncherWindow::Label4Click()
{
    // Nothing while no language is selected.
    switch (m_languageItems->checkedId()) {
    case 0:
        m_opener->openUrl(homepageLink(Language::English));
        break;
    case 1:
        m_opener->openUrl(homepageLink(Language::German));
        break;
    // checkedId() is -1 as long as no item is checked.
    default:
        break;
    }
}
