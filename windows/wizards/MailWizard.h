#pragma once

#include "CounterFields.h"
#include "WizardDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The e-mail wizard Form6 ("Email Wizard"): writes a whole e-mail harvesting job in one step.
// "OK" puts the start website (and, with "Counter", a run of numbered URLs) into the follow
// box and appends a follow-all block around ExtractEMailsToResult to the script box; with "Stay
// on this site" the block is framed by an only-in line for the start site and a line that
// empties the only-in box again. Closing the window any other way writes nothing. Each showing
// takes the address box's URL; every other input keeps what the user left in it.
class MailWizard : public WizardDialog {
    Q_OBJECT
public:
    explicit MailWizard(MainWindow &window);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Edit1Change();           // any input of the preview changed
    void CheckBox2Click(bool on); // "Counter"
    void Button1Click();          // "OK"

    QString previewText() const;
    // The counter as "OK" copies it into the counter panel.
    CounterFields counterFields() const;
    // The lines "OK" appends to the script box; throws EngineError when "Stay on this site"
    // is ticked and the start website names no site.
    QStringList jobLines() const;

    QLineEdit *m_start;           // Edit1: the start website, or the URL text before the number
    QLineEdit *m_suffix;          // Edit2: the URL text after the number
    QCheckBox *m_counter;         // CheckBox2 "Counter"
    QSpinBox *m_from;             // SpinEdit2
    QSpinBox *m_to;               // SpinEdit3
    QSpinBox *m_interval;         // SpinEdit4
    QSpinBox *m_digits;           // SpinEdit5
    QLabel *m_preview;            // Label5: the first URL
    QCheckBox *m_deepScan;        // CheckBox1 "Link deep scan:"
    QSpinBox *m_depth;            // SpinEdit1
    QCheckBox *m_stayOnSite;      // CheckBox3 "Stay on this site"
};
