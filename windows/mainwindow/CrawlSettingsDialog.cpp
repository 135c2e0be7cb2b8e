#include "CrawlSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSettings>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

int readNumber(QSpinBox *spin)
{
    spin->interpretText();
    return spin->value();
}

} // namespace

CrawlSettingsDialog::CrawlSettingsDialog(QSettings &store, QWidget *parent)
    : QDialog(parent), m_store(store), m_form(new QFormLayout)
{
    setObjectName(QStringLiteral("CrawlSettingsForm"));
    setWindowTitle(QStringLiteral("Crawl settings"));
    setModal(true);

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

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("Buttons"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_buttons);
    setForm(CrawlSettings::load(m_store));
}

QSpinBox *CrawlSettingsDialog::addNumberRow(const char *name, const QString &label, int minimum, int maximum,
                                            const QString &minimumText, const QString &hint)
{
    auto *spin = new QSpinBox(this);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    spin->setSpecialValueText(minimumText);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    spin->setToolTip(hint);
    m_form->addRow(label, spin);
    return spin;
}

CrawlSettings CrawlSettingsDialog::settings() const
{
    CrawlSettings s;
    s.parallel = readNumber(m_parallel);
    s.pageMemoryMb = readNumber(m_pageMemory);
    s.pageTimeoutS = readNumber(m_pageTimeout);
    return s;
}

void CrawlSettingsDialog::setForm(const CrawlSettings &settings)
{
    m_parallel->setValue(settings.parallel);
    m_pageMemory->setValue(settings.pageMemoryMb);
    m_pageTimeout->setValue(settings.pageTimeoutS);
}

void CrawlSettingsDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        setForm(CrawlSettings::load(m_store));
    QDialog::showEvent(event);
}

void CrawlSettingsDialog::accept()
{
    const CrawlSettings chosen = settings();
    chosen.save(m_store);
    emit applied(chosen);
    QDialog::accept();
}
