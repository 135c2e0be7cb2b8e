#pragma once

#include "CommandTable.h"
#include "WizardDialog.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TextEditBox;

// The command wizard Form2 ("Wizard"): composes one command line at a time and appends it to
// the end of the script box. Choosing a keyword puts in use only the inputs that command takes,
// with start texts that say what belongs there; "Add" may be pressed any number of times.
// Created once; opening it keeps the chosen keyword and every input.
class CommandWizard : public WizardDialog {
    Q_OBJECT
public:
    explicit CommandWizard(MainWindow &window);
    ~CommandWizard() override;

private:
    void FormCreate();
    void ComboBox1Change(int index);
    void Button2Click();  // "Add"
    void listFileButtonClick();
    // The lines "Add" appends now.
    QStringList composedLines() const;

    void takeAllOutOfUse();
    void putInUse(CommandTable::Inputs inputs, bool picksFile);

    QComboBox *m_keywords;      // ComboBox1
    QLineEdit *m_text1;         // Edit1
    QToolButton *m_listFileButton;
    QLineEdit *m_text2;         // Edit2
    QSpinBox *m_number1;        // SpinEdit1
    QSpinBox *m_number2;        // SpinEdit2
    QSpinBox *m_number3;        // SpinEdit3
    QPlainTextEdit *m_urlEdit;  // RichEdit1, the wizard's own list
    std::unique_ptr<TextEditBox> m_urlList;
    CommandTable::Form m_form = CommandTable::Form::Bare;
};
