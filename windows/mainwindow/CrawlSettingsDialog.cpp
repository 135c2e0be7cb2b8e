/*
 * Edits the crawl settings kept in a QSettings store. The form is loaded from the store when built
 * and again each time the program shows it, so edits dropped by Cancel do not reappear. OK reads
 * the widgets into one CrawlSettings, saves it, announces it with applied() and then closes. A new
 * setting needs a row in the constructor and a line in both settings() and setForm(); otherwise it
 * is not shown or does not come back from the form.
 */
#include "CrawlSettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QFormLayout>
#include <QSettings>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// 3,600,000 ms, which is one hour.
constexpr int kMaxDelayMs = 3600 * 1000;

// Commits text still being typed before reading, as value() alone may return the number from
// before the edit.
int readNumber(QSpinBox *spin)
{
    spin->interpretText();
    return spin->value();
}

} // namespace

// The store is held by reference and must outlive the dialog. m_form is created in the initialiser
// list because addNumberRow() adds to it before the outer layout exists; that layout takes it over
// at the end. Rows appear in the order of the calls.
CrawlSettingsDialog::CrawlSettingsDialog(QSettings &store, QWidget *parent)
    : QDialog(parent), m_store(store), m_form(new QFormLayout)
{
    setObjectName(QStringLiteral("CrawlSettingsForm"));
    setWindowTitle(QStringLiteral("Crawl settings"));
    setModal(true);

    // The empty text means that this box shows its minimum as a plain number, having no "off"
    // state as the others do.
    m_parallel = addNumberRow(
        "PagesAhead", QStringLiteral("Pages loaded ahead:"), CrawlSettings::kMinParallel, CrawlSettings::kMaxParallel,
        QString(),
        QStringLiteral("How many pages a follow-all block requests at once, the one it visits included: up to this "
                       "number less one load ahead in the background. 1: one page at a time."));
    m_pageMemory = addNumberRow(
        "PageMemory", QStringLiteral("Page memory (MB):"), 0, CrawlSettings::kMaxPageMemoryMb,
        QStringLiteral("no limit"),
        QStringLiteral("A page whose renderer uses more memory is ended and counted unreadable. 0: no limit."));
    m_pageMemory->setSingleStep(128);
    m_pageTimeout = addNumberRow(
        "PageTimeout", QStringLiteral("Page timeout (s):"), 0, CrawlSettings::kMaxPageTimeoutS, QStringLiteral("none"),
        QStringLiteral("A page still loading after this many seconds is given up. 0: none."));
    m_settle = addNumberRow(
        "Settle", QStringLiteral("Let scripts settle (ms):"), 0, BrowserSetup::kMaxSettleMs,
        QStringLiteral("read at once"),
        QStringLiteral("Before a page is first read, the work its scripts started when it loaded (timers, requests, "
                       "changes to the page) may finish, for at most this long after the load. 0: read at once."));
    m_settle->setSingleStep(100);

    // Politeness: off at first, so a script runs as written; recommended for others' sites.
    m_obeyRobots = new QCheckBox(QStringLiteral("Obey robots.txt"), this);
    m_obeyRobots->setObjectName(QStringLiteral("ObeyRobots"));
    m_obeyRobots->setToolTip(QStringLiteral("Addresses a site's robots.txt disallows are skipped like those the "
                                            "only-in and exclude boxes refuse, and its Crawl-delay is kept. "
                                            "Recommended when crawling other people's sites."));
    m_form->addRow(QString(), m_obeyRobots);
    m_delay = addNumberRow("Delay", QStringLiteral("Least time between requests to one host (ms):"), 0,
                           kMaxDelayMs, QStringLiteral("none"),
                           QStringLiteral("No two requests to one host closer than this, whatever the pages loaded "
                                          "ahead. 0: none."));
    m_delay->setSingleStep(100);
    m_perHost = addNumberRow("PerHost", QStringLiteral("Requests at once to one host:"), 0, CrawlSettings::kMaxParallel,
                             QStringLiteral("no limit"),
                             QStringLiteral("At most this many requests at once to one host. 0: only the pages "
                                            "loaded ahead limit them."));
    m_userAgent = new QLineEdit(this);
    m_userAgent->setObjectName(QStringLiteral("UserAgent"));
    m_userAgent->setPlaceholderText(QStringLiteral("the browser's usual text with %1")
                                        .arg(QString::fromLatin1(ProductName::withVersion())));
    m_userAgent->setToolTip(QStringLiteral("The User-Agent sent with every request. Empty: the browser's usual text "
                                           "naming this program and its version."));
    m_form->addRow(QStringLiteral("User-Agent:"), m_userAgent);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("Buttons"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_buttons);
    // Comes last, since setForm() writes to every field; settings() thus gives the stored values
    // even before the dialog is first shown.
    setForm(CrawlSettings::load(m_store));
}

// Adds one labelled number box to the form and returns it, so the caller can set its step size.
// The name becomes the object name.
QSpinBox *CrawlSettingsDialog::addNumberRow(const char *name, const QString &label, int minimum, int maximum,
                                            const QString &minimumText, const QString &hint)
{
    auto *spin = new QSpinBox(this);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    // Shown in place of the number at the minimum; the value itself stays. Page memory at 0 reads
    // "no limit", and settings() still returns 0.
    spin->setSpecialValueText(minimumText);
    // An entry out of range moves to the nearest limit instead of falling back to the previous
    // number.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    spin->setToolTip(hint);
    m_form->addRow(label, spin);
    return spin;
}

// Starts from a default CrawlSettings, not from the store. Although const, it can change what the
// boxes display, because reading a number commits its pending text.
CrawlSettings CrawlSettingsDialog::settings() const
{
    CrawlSettings s;
    s.parallel = readNumber(m_parallel);
    s.pageMemoryMb = readNumber(m_pageMemory);
    s.pageTimeoutS = readNumber(m_pageTimeout);
    s.settleMs = readNumber(m_settle);
    s.politeness.obeyRobots = m_obeyRobots->isChecked();
    s.politeness.delayMs = readNumber(m_delay);
    s.politeness.perHost = readNumber(m_perHost);
    // One line of text: a line break would end the header and start another.
    QString agent = m_userAgent->text().trimmed();
    // Drops codes 0 to 31 and 127, tabs included, without putting a space in their place: "My", a
    // tab and "Bot" become "MyBot". Text left empty stays empty, which selects the browser's usual
    // User-Agent.
    agent.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    s.politeness.userAgent = agent;
    return s;
}

// The number boxes clamp what they are given, so a stored value outside the limits shows as the
// nearest limit, and OK then saves that one.
void CrawlSettingsDialog::setForm(const CrawlSettings &settings)
{
    m_parallel->setValue(settings.parallel);
    m_pageMemory->setValue(settings.pageMemoryMb);
    m_pageTimeout->setValue(settings.pageTimeoutS);
    m_settle->setValue(settings.settleMs);
    m_obeyRobots->setChecked(settings.politeness.obeyRobots);
    m_delay->setValue(settings.politeness.delayMs);
    m_perHost->setValue(settings.politeness.perHost);
    m_userAgent->setText(settings.politeness.userAgent);
}

void CrawlSettingsDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // reloading then would throw away edits in progress.
    if (!event->spontaneous())
        setForm(CrawlSettings::load(m_store));
    QDialog::showEvent(event);
}

// Saves before emitting, so a receiver that reads the store already finds the new values. Both
// happen before the base class closes the dialog, and the same snapshot is saved and sent.
void CrawlSettingsDialog::accept()
{
    const CrawlSettings chosen = settings();
    chosen.save(m_store);
    emit applied(chosen);
    QDialog::accept();
}
