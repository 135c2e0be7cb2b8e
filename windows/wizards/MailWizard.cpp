#include "MailWizard.h"

#include "CommandLine.h"
#include "ComboAddressBox.h"
#include "CounterPanel.h"
#include "EngineError.h"
#include "MainWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kNumberMax = 999999999;

// The depth written when "Link deep scan:" is not ticked: the block visits the follow-box
// pages only and walks none of the links found on them.
const QString kFollowBoxOnly = QStringLiteral("-1");

// The start of every address on the start website's site, as its links read (a.href):
// "scheme://host[:port]/", the port only when it is not the scheme's own. Empty when the text
// names no site. The final "/" keeps out hosts whose names merely begin with this one.
QString siteOf(const QString &start)
{
    const QUrl url(start.trimmed(), QUrl::TolerantMode);
    if (url.scheme().isEmpty() || url.host().isEmpty())
        return QString();
    QUrl site;
    site.setScheme(url.scheme().toLower());
    site.setHost(url.host());
    const int ownPort = url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1;
    if (url.port() >= 0 && url.port() != ownPort)
        site.setPort(url.port());
    return site.toString(QUrl::FullyEncoded) + u'/';
}

} // namespace

MailWizard::MailWizard(MainWindow &window) : WizardDialog(window, "Form6", QStringLiteral("Email Wizard"))
{
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto number = [this](const char *name, int minimum, int maximum, int value) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(name));
        spin->setRange(minimum, maximum);
        spin->setValue(value);
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        return spin;
    };

    QLabel *startLabel = label("Label1", QStringLiteral("Start at Website:"));
    m_start = new QLineEdit(QStringLiteral("http://"), this);
    m_start->setObjectName(QStringLiteral("Edit1"));
    startLabel->setBuddy(m_start);
    m_start->setMinimumWidth(288);
    QLabel *marker = label("Label7", QStringLiteral("?"));
    m_suffix = new QLineEdit(this);
    m_suffix->setObjectName(QStringLiteral("Edit2"));
    m_suffix->setMinimumWidth(241);
    // Fields no label stands before: a screen reader announces these names.
    m_suffix->setAccessibleName(QStringLiteral("URL text after the number"));

    m_counter = new QCheckBox(QStringLiteral("Counter"), this);
    m_counter->setObjectName(QStringLiteral("CheckBox2"));
    m_from = number("SpinEdit2", 0, kNumberMax, 0);
    m_to = number("SpinEdit3", 0, kNumberMax, 1000);
    m_interval = number("SpinEdit4", 1, kNumberMax, 1);
    m_digits = number("SpinEdit5", 0, 9, 0);
    m_digits->setFixedWidth(49);
    m_from->setAccessibleName(QStringLiteral("Counter from"));

    m_preview = label("Label5", QStringLiteral("http://"));
    // A URL is shown as it stands, never read as markup; a long one does not widen the window.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_deepScan = new QCheckBox(QStringLiteral("Link deep scan:"), this);
    m_deepScan->setObjectName(QStringLiteral("CheckBox1"));
    m_deepScan->setChecked(true);
    m_depth = number("SpinEdit1", 1, 999, 5);
    m_depth->setFixedWidth(72);
    m_depth->setAccessibleName(QStringLiteral("Link depth"));
    m_stayOnSite = new QCheckBox(QStringLiteral("Stay on this site"), this);
    m_stayOnSite->setObjectName(QStringLiteral("CheckBox3"));
    m_stayOnSite->setToolTip(QStringLiteral("Visit only the pages of the start website's site, then empty the "
                                            "only-in box again"));
    QPushButton *ok = button("Button1", QStringLiteral("OK"));

    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(m_start, 288);
    urlRow->addWidget(marker);
    urlRow->addWidget(m_suffix, 241);
    auto *counterRow = new QHBoxLayout;
    // Each label stands before the field it names, and is its buddy: a screen reader announces it.
    const auto named = [&](const char *name, const QString &text, QWidget *field) {
        QLabel *l = label(name, text);
        l->setBuddy(field);
        return l;
    };
    counterRow->addWidget(m_counter);
    counterRow->addWidget(m_from, 1);
    counterRow->addWidget(named("Label3", QStringLiteral("to"), m_to));
    counterRow->addWidget(m_to, 1);
    counterRow->addWidget(named("Label4", QStringLiteral("intervall"), m_interval));
    counterRow->addWidget(m_interval, 1);
    counterRow->addWidget(named("Label6", QStringLiteral("\"0\" digits"), m_digits));
    counterRow->addWidget(m_digits);
    auto *depthRow = new QHBoxLayout;
    depthRow->addWidget(m_deepScan);
    depthRow->addWidget(m_depth);
    depthRow->addSpacing(16);
    depthRow->addWidget(m_stayOnSite);
    depthRow->addStretch(1);
    depthRow->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(startLabel);
    layout->addLayout(urlRow);
    layout->addLayout(counterRow);
    layout->addWidget(m_preview);
    layout->addStretch(1);
    layout->addLayout(depthRow);

    // A fixed-size dialog, 604 x 204 unless the desktop's font needs more.
    const QSize hint = sizeHint();
    setFixedSize(qMax(604, hint.width()), qMax(204, hint.height()));

    CheckBox2Click(false);
    m_depth->setEnabled(m_deepScan->isChecked());
    connect(m_start, &QLineEdit::textChanged, this, &MailWizard::Edit1Change);
    connect(m_suffix, &QLineEdit::textChanged, this, &MailWizard::Edit1Change);
    for (QSpinBox *spin : {m_from, m_to, m_interval, m_digits})
        connect(spin, &QSpinBox::valueChanged, this, &MailWizard::Edit1Change);
    connect(m_counter, &QCheckBox::toggled, this, &MailWizard::CheckBox2Click);
    // Unticked, the depth is not used: the field says so by being disabled.
    connect(m_deepScan, &QCheckBox::toggled, m_depth, &QWidget::setEnabled);
    connect(ok, &QPushButton::clicked, this, &MailWizard::Button1Click);
}

void MailWizard::showEvent(QShowEvent *event)
{
    WizardDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Every showing starts at the page the browser shows; the preview shows that URL alone until
// an input changes, also with "Counter" ticked.
void MailWizard::FormShow()
{
    m_start->setText(window().addressBox().text());
    m_start->setCursorPosition(0);  // a long URL shows its beginning
    m_preview->setText(m_start->text());
}

QString MailWizard::previewText() const
{
    if (!m_counter->isChecked())
        return m_start->text();
    // The first number as it is, without the zeros that "0" digits adds.
    return m_start->text() + QString::number(m_from->value()) + m_suffix->text();
}

void MailWizard::Edit1Change()
{
    m_preview->setText(previewText());
}

void MailWizard::CheckBox2Click(bool on)
{
    for (QWidget *input : std::initializer_list<QWidget *>{m_suffix, m_from, m_to, m_interval, m_digits})
        input->setEnabled(on);
    Edit1Change();
}

CounterFields MailWizard::counterFields() const
{
    for (QSpinBox *spin : {m_from, m_to, m_interval, m_digits})
        spin->interpretText();
    CounterFields f;
    f.prefix = m_start->text();
    f.suffix = m_suffix->text();
    f.start = m_from->value();
    f.end = m_to->value();
    f.step = m_interval->value();
    f.digits = m_digits->value();
    return f;
}

QStringList MailWizard::jobLines() const
{
    m_depth->interpretText();
    const QString depth = m_deepScan->isChecked() ? QString::number(m_depth->value()) : kFollowBoxOnly;
    QStringList lines{CommandLine::compose(QStringLiteral("FollowAllLinksInFollow"), {depth}),
                      QStringLiteral("ExtractEMailsToResult"), QStringLiteral("FollowAllLinksInFollowEnd")};
    if (!m_stayOnSite->isChecked())
        return lines;
    const QString site = siteOf(m_start->text());
    if (site.isEmpty())
        throw EngineError(QStringLiteral("\"Stay on this site\" needs a start website with its scheme and host, "
                                         "such as http://www.example.com/"));
    lines.prepend(CommandLine::compose(QStringLiteral("OnlyTextInLink"), {site}));
    lines.append(QStringLiteral("ResetOnlyTextBox"));
    return lines;
}

void MailWizard::Button1Click()
{
    MainWindow &w = window();
    QStringList lines;
    // A job that cannot be written leaves every box as it was.
    if (!w.guarded([&] { lines = jobLines(); }))
        return;
    if (!w.guarded([&] { w.followBox().append(m_start->text()); }))
        return;
    if (m_counter->isChecked()) {
        // Through the counter panel, which keeps the values afterwards.
        w.counterPanel().setFields(counterFields());
        w.GenerateCounter(1);
    }
    // The lines go in together or not at all; after a failure the wizard stays open.
    if (w.guarded([&] { w.scriptBox().append(lines.join(u'\n')); }))
        accept();
}
