#include "KeywordToolWindow.h"

#include "ButtonKeys.h"
#include "Captions.h"
#include "Clipboard.h"
#include "KeywordMixer.h"
#include "Memo.h"
#include "MemoLines.h"
#include "RandomSource.h"
#include "ResultMemo.h"
#include "ToolErrors.h"
#include "ToolJob.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char kContext[] = "KeywordToolWindow";

const Caption kCaptions[] = {
    {"Label1", QT_TRANSLATE_NOOP("KeywordToolWindow", "Keywords for mix:")},
    {"Label2", QT_TRANSLATE_NOOP("KeywordToolWindow", "Result:")},
    {"BitBtn1", QT_TRANSLATE_NOOP("KeywordToolWindow", "Mix")},
    {"BitBtn2", QT_TRANSLATE_NOOP("KeywordToolWindow", "Paste from clipboard")},
    {"BitBtn3", QT_TRANSLATE_NOOP("KeywordToolWindow", "Copy to clipboard")},
    {"CheckBox2", QT_TRANSLATE_NOOP("KeywordToolWindow", "Double filter")},
    {"CheckBox1", QT_TRANSLATE_NOOP("KeywordToolWindow", "No blank")},
};

// Client areas; Lexibox's window is resizable and a little wider.
constexpr QSize kGleanorSize(536, 368);
constexpr QSize kLexiboxSize(547, 366);
constexpr QSize kMemoSize(225, 185);
constexpr int kButtonHeight = 25;

// The lines as a memo holds them after adding each one: every line ends with a line break.
QString MemoTextOfLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return QString();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

KeywordToolWindow::KeywordToolWindow(HostProgram program, QWidget *parent) : QDialog(parent), m_program(program)
{
    setObjectName(QStringLiteral("Form5"));
    ProgramRandom();
    buildLayout();
    setWindowTitle(program == HostProgram::Lexibox ? QStringLiteral("Suchwörter Tools") : QString());
    retranslateUi();
    PressButtonsOnEnter(this);

    if (program == HostProgram::Lexibox)
        resize(RoomFor(this, kLexiboxSize));
    else
        SetFixedClientSize(this, kGleanorSize);
}

KeywordToolWindow::~KeywordToolWindow() = default;

void KeywordToolWindow::buildLayout()
{
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const char *name, int width, void (KeywordToolWindow::*handler)()) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(width, kButtonHeight);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto checkBox = [this](const char *name, bool checked) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        c->setChecked(checked);
        return c;
    };

    m_keywords = MakeMemo("Memo1", this);
    m_combinations = MakeMemo("Memo2", this);
    m_result = std::make_unique<ResultMemo>(m_combinations);
    for (QPlainTextEdit *memo : {m_keywords, m_combinations})
        memo->setFixedSize(kMemoSize);
    m_noBlank = checkBox("CheckBox1", false);
    m_doubleFilter = checkBox("CheckBox2", true);

    // The keywords' label wraps above its memo: its German text is longer than the memo is wide,
    // and its width must never push the result column aside nor run into the other label.
    QLabel *keywordsLabel = label("Label1");
    QSizePolicy wrapping = keywordsLabel->sizePolicy();
    wrapping.setHorizontalPolicy(QSizePolicy::Ignored);
    keywordsLabel->setSizePolicy(wrapping);
    keywordsLabel->setWordWrap(true);
    QLabel *resultLabel = label("Label2");
    keywordsLabel->setBuddy(m_keywords);
    resultLabel->setBuddy(m_combinations);
    // Each label stands on its memo. Lexibox, which switches the language, keeps room for a
    // wrapped label, so that a switch moves nothing.
    for (QLabel *l : {keywordsLabel, resultLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    // Two columns of memos with a gap between them.
    constexpr int kGap = 39;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(1, kGap);
    if (m_program == HostProgram::Lexibox)
        grid->setRowMinimumHeight(0, 2 * keywordsLabel->fontMetrics().lineSpacing());
    grid->addWidget(keywordsLabel, 0, 0);
    grid->addWidget(resultLabel, 0, 2);
    grid->addWidget(m_keywords, 1, 0);
    grid->addWidget(m_combinations, 1, 2);
    QPushButton *paste = button("BitBtn2", kMemoSize.width(), &KeywordToolWindow::BitBtn2Click);
    QPushButton *copy = button("BitBtn3", kMemoSize.width(), &KeywordToolWindow::BitBtn3Click);
    QPushButton *mix = button("BitBtn1", 75, &KeywordToolWindow::BitBtn1Click);
    grid->addWidget(paste, 2, 0);
    grid->addWidget(copy, 2, 2);
    grid->setRowMinimumHeight(3, 8);  // with the room for a wrapped label, Lexibox's 366 pixels hold it all
    grid->addWidget(m_noBlank, 4, 2);
    grid->addWidget(m_doubleFilter, 5, 2);
    grid->addWidget(mix, 6, 2, Qt::AlignRight);
    // Tab in reading order, row by row: the memos, the buttons under them, then the mixer's
    // options and its button.
    QWidget::setTabOrder(m_keywords, m_combinations);
    QWidget::setTabOrder(m_combinations, paste);
    QWidget::setTabOrder(paste, copy);
    QWidget::setTabOrder(copy, m_noBlank);
    QWidget::setTabOrder(m_noBlank, m_doubleFilter);
    QWidget::setTabOrder(m_doubleFilter, mix);

    // The controls keep their places when the window is resized: the free room goes right and below.
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(24, 8, 23, 16);
    outer->addLayout(grid, 0, 0);
    outer->setRowStretch(1, 1);
    outer->setColumnStretch(1, 1);
}

void KeywordToolWindow::retranslateUi()
{
    ApplyCaptions(this, kContext, kCaptions, m_program == HostProgram::Lexibox);
}

void KeywordToolWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void KeywordToolWindow::BitBtn1Click()
{
    m_result->clear();
    RunShowingErrors(this, [this] {
        ToolJob job(this);
        MemoLines memo;
        memo.setText(MemoText(m_keywords));
        const QStringList keywords = memo.lines();
        KeywordMixOptions options;
        options.noBlank = m_noBlank->isChecked();
        options.doubleFilter = m_doubleFilter->isChecked();
        const std::optional<ResultMemo::Prepared> result =
            job.onThread<ResultMemo::Prepared>([&keywords, options](JobControl &control) {
                QString text = MemoTextOfLines(MixKeywords(keywords, options, &control));  // the lines go here
                return ResultMemo::prepare(std::move(text));
            });
        if (result)
            m_result->fill(job, *result);
    });
}

void KeywordToolWindow::BitBtn2Click()
{
    m_keywords->insertPlainText(ClipboardText());
}

void KeywordToolWindow::BitBtn3Click()
{
    ToolJob job(this);  // the busy cursor, should the memo have to be read
    CopyResultToClipboard(*m_result, m_program);
}
