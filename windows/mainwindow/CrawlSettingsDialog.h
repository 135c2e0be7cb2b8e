#pragma once

#include "CrawlSettings.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QFormLayout;
class QSettings;
class QSpinBox;

// "Tools" > "Crawl settings…": the crawl settings as a form, one row each. Every showing reads
// them from the store, so a cancelled edit is gone the next time; OK saves them there and emits
// applied, which the program passes on to its browser.
class CrawlSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CrawlSettingsDialog(QSettings &store, QWidget *parent = nullptr);

    // The settings as the form reads now (a number being typed is brought into range first).
    CrawlSettings settings() const;

    void accept() override;

signals:
    void applied(const CrawlSettings &settings);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A row of the form: a number field with its limits; at the minimum it reads minimumText
    // (when given) instead of the number.
    QSpinBox *addNumberRow(const char *name, const QString &label, int minimum, int maximum,
                           const QString &minimumText, const QString &hint);
    void setForm(const CrawlSettings &settings);

    QSettings &m_store;
    QFormLayout *m_form;
    QSpinBox *m_parallel;
    QSpinBox *m_pageMemory;
    QSpinBox *m_pageTimeout;
    QSpinBox *m_settle;
    QCheckBox *m_obeyRobots;
    QSpinBox *m_delay;
    QSpinBox *m_perHost;
    QLineEdit *m_userAgent;
    QDialogButtonBox *m_buttons;
};
