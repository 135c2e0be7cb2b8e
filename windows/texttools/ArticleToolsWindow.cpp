#include "ArticleToolsWindow.h"

#include "ArticleStats.h"
#include "ButtonKeys.h"
#include "Captions.h"
#include "Clipboard.h"
#include "Memo.h"
#include "NumberField.h"
#include "RandomSource.h"
#include "ResultMemo.h"
#include "SentenceMixer.h"
#include "ToolErrors.h"
#include "ToolJob.h"
#include "WindowPlacement.h"
#include "WordDensityModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kContext[] = "ArticleToolsWindow";

// Every caption that depends on the language, English as written in the source.
const Caption kCaptions[] = {
    {"Label4", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Your article:")},
    {"BitBtn4", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Paste from clipboard")},
    {"TabSheet1", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Mix sentence")},
    {"TabSheet2", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Article statistics")},
    {"TabSheet3", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Word density")},
    {"BitBtn3", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Copy to clipboard")},
    {"CheckBox2", QT_TRANSLATE_NOOP("ArticleToolsWindow", "No segmentation")},
    {"CheckBox1", QT_TRANSLATE_NOOP("ArticleToolsWindow", "All")},
    {"Label3", QT_TRANSLATE_NOOP("ArticleToolsWindow", "How many sentence")},
    {"BitBtn1", QT_TRANSLATE_NOOP("ArticleToolsWindow", "MIX")},
    {"Label5", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Words:")},
    {"Label6", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Letters:")},
    {"Label7", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Sentence:")},
    {"Label11", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Lines:")},
    {"BitBtn2", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Update")},
    {"BitBtn5", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Update")},
    // No label names these two; a screen reader announces these names.
    {"Memo4", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Mixed article")},
    {"ListView1", QT_TRANSLATE_NOOP("ArticleToolsWindow", "Word density")},
    // The hint is written for German readers; it is hidden in English.
    {"Label1", QT_TRANSLATE_NOOP("ArticleToolsWindow",
                                 "So that a mixed article still reads well, write every sentence so that it "
                                 "stands on its own. The advantage ")},
    {"Label2", QT_TRANSLATE_NOOP("ArticleToolsWindow",
                                 "is that one article can be used several times without filters finding it.")},
};

// Client areas and button heights in pixels; Lexibox's window is two pixels taller.
constexpr QSize kGleanorSize(694, 568);
constexpr QSize kLexiboxSize(694, 570);
constexpr int kGleanorButtonHeight = 21;
constexpr int kLexiboxButtonHeight = 25;
constexpr int kUpdateButtonHeight = 25;
// The word list's documented column widths: the number columns grow to show what they hold,
// Words yields them room where the list has too little (see fitColumns).
constexpr int kWordsColumnWidth = 400;
constexpr int kNumberColumnWidth = 50;

QPushButton *MakeButton(const char *name, int width, int height, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(width, height);
    button->setAutoDefault(false);
    return button;
}

QLabel *MakeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox *MakeCheckBox(const char *name, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

// The memo's height comes from its layout's stretch alone (the article memo and the tabs share
// the window as 209 to 289), not from the memo's own preferred size.
void ShareRoomByStretch(QPlainTextEdit *memo)
{
    QSizePolicy policy = memo->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Ignored);
    memo->setSizePolicy(policy);
    memo->setMinimumHeight(3 * memo->fontMetrics().lineSpacing());
}

} // namespace

ArticleToolsWindow::ArticleToolsWindow(HostProgram program, QWidget *parent)
    : QDialog(parent), m_program(program), m_wordList(new WordDensityModel(this))
{
    setObjectName(QStringLiteral("Form4"));
    // The generator is seeded once per program, at the latest when the first window is made.
    ProgramRandom();
    buildLayout();
    setWindowTitle(program == HostProgram::Lexibox ? QStringLiteral("Artikel Tools") : QString());
    retranslateUi();
    PressButtonsOnEnter(this);
    // Gleanor never shows the hint; Lexibox starts in German, with the hint, until English is chosen.
    setHintShown(program == HostProgram::Lexibox);

    SetFixedClientSize(this, program == HostProgram::Lexibox ? kLexiboxSize : kGleanorSize);
}

ArticleToolsWindow::~ArticleToolsWindow() = default;

void ArticleToolsWindow::buildLayout()
{
    const int buttonHeight = m_program == HostProgram::Lexibox ? kLexiboxButtonHeight : kGleanorButtonHeight;

    auto *top = new QHBoxLayout;
    QLabel *articleLabel = MakeLabel("Label4", QString(), this);
    top->addWidget(articleLabel);
    top->addStretch(1);
    auto *paste = MakeButton("BitBtn4", 235, buttonHeight, this);
    connect(paste, &QPushButton::clicked, this, &ArticleToolsWindow::BitBtn4Click);
    top->addWidget(paste);

    m_article = MakeMemo("Memo1", this);
    articleLabel->setBuddy(m_article);
    ShareRoomByStretch(m_article);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildMixerTab(), QString());
    m_tabs->addTab(buildStatisticsTab(), QString());
    m_tabs->addTab(buildDensityTab(), QString());
    m_tabs->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 21, 16);
    layout->addLayout(top);
    layout->addWidget(m_article, 209);
    layout->addSpacing(6);
    layout->addWidget(m_tabs, 289);
}

QWidget *ArticleToolsWindow::buildMixerTab()
{
    const int buttonHeight = m_program == HostProgram::Lexibox ? kLexiboxButtonHeight : kGleanorButtonHeight;
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet1"));

    m_hintFirst = MakeLabel("Label1", QString(), tab);
    m_hintSecond = MakeLabel("Label2", QString(), tab);
    // Hidden, the hint keeps its room, so the controls below stay where they are. A line longer
    // than the tab in the desktop's font wraps rather than widening the window.
    for (QLabel *hint : {m_hintFirst, m_hintSecond}) {
        QSizePolicy policy = hint->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        hint->setSizePolicy(policy);
        hint->setWordWrap(true);
        hint->setMinimumHeight(2 * hint->fontMetrics().lineSpacing());
    }

    // The row is full: its buttons take the width of their captions, the free room goes between.
    auto *copy = MakeButton("BitBtn3", 0, buttonHeight, tab);
    connect(copy, &QPushButton::clicked, this, &ArticleToolsWindow::BitBtn3Click);
    m_sentenceCount = new QSpinBox(tab);
    m_sentenceCount->setObjectName(QStringLiteral("SpinEdit1"));
    m_sentenceCount->setRange(kSentenceCountMin, kSentenceCountMax);
    m_sentenceCount->setValue(10);
    m_sentenceCount->setMinimumWidth(75);
    FollowNumberRule(m_sentenceCount);
    m_noSegmentation = MakeCheckBox("CheckBox2", true, tab);
    m_allSentences = MakeCheckBox("CheckBox1", true, tab);
    auto *mix = MakeButton("BitBtn1", 0, buttonHeight, tab);
    connect(mix, &QPushButton::clicked, this, &ArticleToolsWindow::BitBtn1Click);

    auto *controls = new QGridLayout;
    controls->setVerticalSpacing(4);
    controls->addWidget(m_noSegmentation, 0, 4);
    controls->addWidget(copy, 1, 0);
    // Free room widens the copy button first, as in the documented layout, then the gap after it.
    controls->setColumnStretch(0, 3);
    controls->setColumnStretch(1, 1);
    QLabel *countLabel = MakeLabel("Label3", QString(), tab);
    countLabel->setBuddy(m_sentenceCount);
    controls->addWidget(countLabel, 1, 2);
    controls->addWidget(m_sentenceCount, 1, 3);
    controls->addWidget(m_allSentences, 1, 4);
    controls->addWidget(mix, 1, 5);

    m_mixResult = MakeMemo("Memo4", tab);
    m_result = std::make_unique<ResultMemo>(m_mixResult);
    ShareRoomByStretch(m_mixResult);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(m_hintFirst);
    layout->addWidget(m_hintSecond);
    layout->addLayout(controls);
    layout->addWidget(m_mixResult, 1);
    // Reading order: "No segmentation" stands above the row of the other controls.
    setTabOrder(m_noSegmentation, copy);
    setTabOrder(copy, m_sentenceCount);
    return tab;
}

QWidget *ArticleToolsWindow::buildStatisticsTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet2"));

    m_words = MakeLabel("Label8", QStringLiteral("0"), tab);
    m_letters = MakeLabel("Label10", QStringLiteral("0"), tab);
    m_sentences = MakeLabel("Label9", QStringLiteral("0"), tab);
    m_lines = MakeLabel("Label12", QStringLiteral("0"), tab);
    auto *figures = new QGridLayout;
    figures->setHorizontalSpacing(16);
    figures->setVerticalSpacing(16);
    const std::pair<const char *, QLabel *> rows[] = {
        {"Label5", m_words}, {"Label6", m_letters}, {"Label7", m_sentences}, {"Label11", m_lines}};
    int row = 0;
    for (const auto &[caption, value] : rows) {
        figures->addWidget(MakeLabel(caption, QString(), tab), row, 0);
        figures->addWidget(value, row, 1);
        ++row;
    }
    figures->setColumnMinimumWidth(0, 72);
    figures->setColumnStretch(2, 1);

    auto *update = MakeButton("BitBtn2", 75, kUpdateButtonHeight, tab);
    connect(update, &QPushButton::clicked, this, &ArticleToolsWindow::BitBtn2Click);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(figures);
    layout->addStretch(1);
    layout->addWidget(update, 0, Qt::AlignRight);
    return tab;
}

QWidget *ArticleToolsWindow::buildDensityTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet3"));

    m_wordView = new QTableView(tab);
    m_wordView->setObjectName(QStringLiteral("ListView1"));
    m_wordView->setModel(m_wordList);
    m_wordView->setShowGrid(true);
    m_wordView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_wordView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wordView->setWordWrap(false);
    // Tab leaves the list rather than walking its cells; the arrow keys walk the rows.
    m_wordView->setTabKeyNavigation(false);
    m_wordView->verticalHeader()->hide();
    // One line per row and no measuring of contents: a list of a million words opens at once.
    m_wordView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_wordView->verticalHeader()->setDefaultSectionSize(m_wordView->fontMetrics().height() + 4);
    QHeaderView *header = m_wordView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionClicked, this, &ArticleToolsWindow::ListView1ColumnClick);
    // New rows, a new order or another decimal separator: the numbers are written anew.
    connect(m_wordList, &QAbstractItemModel::modelReset, this, &ArticleToolsWindow::fitColumns);
    connect(m_wordList, &QAbstractItemModel::dataChanged, this, &ArticleToolsWindow::fitColumns);
    // Shown at last, or at another size: the room the columns share is known now.
    m_wordView->installEventFilter(this);
    showSortColumn();
    fitColumns();

    auto *update = MakeButton("BitBtn5", 75, kUpdateButtonHeight, tab);
    connect(update, &QPushButton::clicked, this, &ArticleToolsWindow::BitBtn5Click);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(32, 16, 16, 16);
    layout->addWidget(m_wordView, 1);
    layout->addWidget(update, 0, Qt::AlignRight);
    return tab;
}

void ArticleToolsWindow::retranslateUi()
{
    ApplyCaptions(this, kContext, kCaptions, m_program == HostProgram::Lexibox);
}

void ArticleToolsWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

bool ArticleToolsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_wordView && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void ArticleToolsWindow::setHintShown(bool shown)
{
    m_hintFirst->setVisible(shown);
    m_hintSecond->setVisible(shown);
}

bool ArticleToolsWindow::hintShown() const
{
    return !m_hintFirst->isHidden();
}

void ArticleToolsWindow::BitBtn1Click()
{
    RunShowingErrors(this, [this] {
        m_result->clear();
        ToolJob job(this);
        const QString article = MemoText(m_article);
        const bool all = m_allSentences->isChecked();
        const int count = ReadNumberField(m_sentenceCount);
        const bool noSegmentation = m_noSegmentation->isChecked();
        struct Mixed {
            ResultMemo::Prepared text;
            int count;
        };
        const std::optional<Mixed> mix = job.onThread<Mixed>([&](JobControl &control) {
            SentenceMix mixed = MixSentences(article, all, count, noSegmentation, ProgramRandom(), &control);
            return Mixed{ResultMemo::prepare(std::move(mixed.text)), mixed.count};
        });
        // The spin edit shows the number of sentences actually taken, once the result is in.
        if (mix && m_result->fill(job, mix->text))
            m_sentenceCount->setValue(mix->count);
    });
}

void ArticleToolsWindow::BitBtn2Click()
{
    RunShowingErrors(this, [this] {
        // Updating the statistics empties the mixer's result too.
        m_result->clear();
        ToolJob job(this);
        const QString article = MemoText(m_article);
        const std::optional<ArticleStats> stats =
            job.onThread<ArticleStats>([&article](JobControl &) { return ComputeArticleStats(article); });
        if (!stats)
            return;
        m_sentences->setText(QString::number(stats->sentences));
        m_words->setText(QString::number(stats->words));
        m_lines->setText(QString::number(stats->lines));
        m_letters->setText(QString::number(stats->letters));
    });
}

void ArticleToolsWindow::BitBtn3Click()
{
    ToolJob job(this);  // the busy cursor, should the memo have to be read
    CopyResultToClipboard(*m_result, m_program);
}

void ArticleToolsWindow::BitBtn4Click()
{
    // The memo ends up holding exactly the clipboard's text, as one step the user can undo.
    QTextCursor cursor(m_article->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(ClipboardText());
}

void ArticleToolsWindow::BitBtn5Click()
{
    RunShowingErrors(this, [this] {
        ToolJob job(this);
        const QString article = MemoText(m_article);
        std::optional<WordDensity> table = job.onThread<WordDensity>([&article](JobControl &control) {
            WordDensity density;
            density.update(article, &control);
            return density;
        });
        if (table)
            m_wordList->setTable(std::move(*table));
    });
    showSortColumn();
}

void ArticleToolsWindow::ListView1ColumnClick(int column)
{
    RunShowingErrors(this, [this, column] { m_wordList->sortBy(WordDensity::Column(column)); });
    showSortColumn();
}

// Percent and Count: at least their documented width, and as wide as their widest value (with
// the cell's margins and the grid line) and their header (with the sort indicator) need, so no
// number and no header is cut. One row per count is measured, as rows of equal count read
// alike: a million words have at most some 1,400 different counts. Words keeps its documented
// width where the list has the room; where the numbers need more (a wide font), Words gives up
// the difference rather than the list scrolling sideways.
void ArticleToolsWindow::fitColumns()
{
    QHeaderView *header = m_wordView->horizontalHeader();
    const int gridLine = m_wordView->showGrid() ? 1 : 0;
    const QList<int> rows = m_wordList->rowsOfEachCount();
    int numbers = 0;
    for (const int column : {WordDensity::Percent, WordDensity::Count}) {
        int width = std::max(kNumberColumnWidth, header->sectionSizeHint(column));
        for (const int row : rows)
            width = std::max(width, m_wordView->sizeHintForIndex(m_wordList->index(row, column)).width() + gridLine);
        m_wordView->setColumnWidth(column, width);
        numbers += width;
    }
    int words = kWordsColumnWidth;
    if (m_wordView->isVisible()) {
        // The room with a vertical scroll bar, which a long list brings.
        const int room = m_wordView->contentsRect().width() - m_wordView->verticalScrollBar()->sizeHint().width();
        words = std::min(words, std::max(header->sectionSizeHint(WordDensity::Words), room - numbers));
    }
    m_wordView->setColumnWidth(WordDensity::Words, words);
}

void ArticleToolsWindow::showSortColumn()
{
    const WordDensity &table = m_wordList->table();
    m_wordView->horizontalHeader()->setSortIndicator(table.sortColumn(), table.isReversed() ? Qt::DescendingOrder
                                                                                          : Qt::AscendingOrder);
}
