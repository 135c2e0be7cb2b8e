/*
 * Builds the command wizard's window and turns what the user enters into lines for the main
 * window's script box. Choosing a keyword looks up its row in CommandTable, loads the start texts
 * and shows just the inputs that row's form uses. "Add" reads the inputs, has CommandTable compose
 * the lines for the current form and appends them. The keyword's index, its row and m_form must
 * stay in step, because the composing uses the combo box's text together with the stored form.
 */
#include "CommandWizard.h"

#include "ButtonKeys.h"
#include "MainWindow.h"
#include "Memo.h"
#include "TextEditBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 217;
constexpr int kNumberWidth = 121;
constexpr int kNumberMax = 99999999;

// An input keeps its place while out of use, so the others do not move about.
template <class W>
W *keepPlace(W *widget)
{
    // sizePolicy() returns a copy, so the flag takes effect only once the policy is set back.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return widget;
}

} // namespace

// The widgets are all made before FormCreate runs, because it clears, shows and hides them through
// the member pointers.
CommandWizard::CommandWizard(MainWindow &window) : WizardDialog(window, "Form2", QStringLiteral("Wizard"))
{
    m_keywords = new QComboBox(this);
    m_keywords->setObjectName(QStringLiteral("ComboBox1"));
    m_keywords->setEditable(false);
    m_keywords->setMinimumWidth(kFieldWidth);
    m_keywords->setMaxVisibleItems(int(CommandTable::rows().size()));

    // The edits have the dialog as their parent, which deletes them; the object name is the one
    // the form's controls go by.
    auto text = [this](const char *name) {
        auto *edit = keepPlace(new QLineEdit(this));
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(kFieldWidth);
        return edit;
    };
    m_text1 = text("Edit1");
    m_text2 = text("Edit2");
    m_listFileButton = keepPlace(new QToolButton(this));
    m_listFileButton->setObjectName(QStringLiteral("listFileButton"));
    m_listFileButton->setText(QStringLiteral("..."));
    m_listFileButton->setToolTip(QStringLiteral("Choose the list file"));
    m_listFileButton->setAccessibleName(m_listFileButton->toolTip());
    PressOnEnter(m_listFileButton);

    auto number = [this](const char *name) {
        auto *spin = keepPlace(new QSpinBox(this));
        spin->setObjectName(QLatin1String(name));
        // The range starts at 1, the same value the box starts with. A typed 0 is corrected to 1,
        // the nearest valid number, and not put back to the number before it.
        spin->setRange(1, kNumberMax);
        spin->setValue(1);
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        spin->setMinimumWidth(kNumberWidth);
        return spin;
    };
    m_number1 = number("SpinEdit1");
    m_number2 = number("SpinEdit2");
    m_number3 = number("SpinEdit3");

    m_urlEdit = keepPlace(MakeMemo("RichEdit1", this));
    m_urlEdit->setMinimumSize(440, 102);
    // No labels stand by the inputs (which ones are in use depends on the command); a screen
    // reader announces these names.
    const std::pair<QWidget *, const char *> names[] = {
        {m_text1, "Text"},           {m_text2, "Second text"},   {m_number1, "Number"},
        {m_number2, "Second number"}, {m_number3, "Third number"}, {m_urlEdit, "URL list"}};
    for (const auto &[input, name] : names)
        input->setAccessibleName(QLatin1String(name));
    // A wrapper over the same memo: the list's text is set, cleared and read through it, while
    // showing and enabling go to m_urlEdit itself.
    m_urlList = std::make_unique<TextEditBox>(m_urlEdit);

    QPushButton *add = button("Button2", QStringLiteral("Add"));
    QPushButton *close = button("Button1", QStringLiteral("Close"));

    auto *texts = new QHBoxLayout;
    texts->addWidget(m_text1);
    texts->addWidget(m_listFileButton);
    texts->addWidget(m_text2);
    texts->addStretch(1);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(m_number1);
    numbers->addWidget(m_number2);
    numbers->addWidget(m_number3);
    numbers->addStretch(1);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->addWidget(m_keywords);
    keywordRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(keywordRow);
    layout->addLayout(texts);
    layout->addLayout(numbers);
    // The stretch factor gives the list the extra height when the window grows.
    layout->addWidget(m_urlEdit, 1);
    layout->addLayout(buttons);
    resize(498, 315);
    // Reading order: the "..." button stands between the two texts.
    setTabOrder(m_text1, m_listFileButton);
    setTabOrder(m_listFileButton, m_text2);

    // Runs before the connections below, so filling the combo box does not call ComboBox1Change;
    // only the direct call in FormCreate prepares the first command.
    FormCreate();
    connect(m_keywords, &QComboBox::currentIndexChanged, this, &CommandWizard::ComboBox1Change);
    connect(add, &QPushButton::clicked, this, &CommandWizard::Button2Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_listFileButton, &QToolButton::clicked, this, &CommandWizard::listFileButtonClick);
}

// Defined here, where TextEditBox is a complete type, as destroying the owned m_urlList requires.
CommandWizard::~CommandWizard() = default;

// Once, at creation: every input out of use, then keyword 1 prepared as if the user chose it.
void CommandWizard::FormCreate()
{
    for (const CommandTable::Row &row : CommandTable::rows())
        m_keywords->addItem(row.keyword);
    takeAllOutOfUse();
    m_keywords->setCurrentIndex(0);
    // Called by hand because index 0 is already current once the first item is added to an empty
    // combo box, so setting it again signals no change.
    ComboBox1Change(0);
}

// A new choice resets the texts and the list to the command's start texts; the numbers keep
// their values.
void CommandWizard::ComboBox1Change(int index)
{
    // A combo box reports -1 when nothing is selected, which the cast to size_t below would turn
    // into a huge index.
    if (index < 0 || index >= int(CommandTable::rows().size()))
        return;
    const CommandTable::Row &row = CommandTable::rows()[size_t(index)];
    // Cleared whatever the new form is, so a text typed for the last command does not linger in an
    // input that is now hidden.
    m_text1->clear();
    m_text2->clear();
    m_urlList->clear();

    // Kept for composedLines, which must write the line in the form of the keyword shown.
    m_form = row.form;
    const CommandTable::Inputs inputs = CommandTable::inputsOf(row.form);
    if (inputs & CommandTable::Text1)
        m_text1->setText(row.text1);
    if (inputs & CommandTable::Text2)
        m_text2->setText(row.text2);
    if (inputs & CommandTable::UrlList)
        m_urlList->setLines(row.list);
    putInUse(inputs, row.picksFile);
}

void CommandWizard::takeAllOutOfUse()
{
    putInUse(CommandTable::NoInput, false);
}

// The one place that changes which inputs are in use. It sets the state of every input on each
// call, so nothing carries over from the command before. The "..." button needs both the Text1 bit
// and picksFile, since the path it picks goes into Edit1.
void CommandWizard::putInUse(CommandTable::Inputs inputs, bool picksFile)
{
    const struct {
        QWidget *widget;
        bool inUse;
    } states[] = {
        {m_text1, bool(inputs & CommandTable::Text1)},
        {m_listFileButton, bool(inputs & CommandTable::Text1) && picksFile},
        {m_text2, bool(inputs & CommandTable::Text2)},
        {m_number1, bool(inputs & CommandTable::Number1)},
        {m_number2, bool(inputs & CommandTable::Number2)},
        {m_number3, bool(inputs & CommandTable::Number3)},
        {m_urlEdit, bool(inputs & CommandTable::UrlList)},
    };
    for (const auto &s : states) {
        // Hidden inputs still take up their room in the layout, through keepPlace.
        s.widget->setVisible(s.inUse);
        s.widget->setEnabled(s.inUse);
    }
}

QStringList CommandWizard::composedLines() const
{
    // A number still being typed counts as it reads.
    for (QSpinBox *spin : {m_number1, m_number2, m_number3})
        spin->interpretText();
    // Inputs out of use are read too, and compose ignores those its form does not name. A number
    // left over from a range command therefore never gets into a bare keyword's line.
    CommandTable::Values values;
    values.text1 = m_text1->text();
    values.text2 = m_text2->text();
    values.number1 = m_number1->value();
    values.number2 = m_number2->value();
    values.number3 = m_number3->value();
    values.list = m_urlList->lines();
    return CommandTable::compose(m_keywords->currentText(), m_form, values);
}

// Nothing is cleared and the wizard stays open, so another press adds the same lines again.
void CommandWizard::Button2Click()
{
    const QStringList lines = composedLines();
    // One append: a full script box takes all of the lines or none of them.
    window().guarded([&] { window().scriptBox().append(lines.join(u'\n')); });
}

void CommandWizard::listFileButtonClick()
{
    const QString path = window().askListFile(this);
    // An empty path means there is no file to take, and Edit1 keeps its text. Otherwise the path
    // replaces all of it, the start text included.
    if (!path.isEmpty())
        m_text1->setText(path);
}
