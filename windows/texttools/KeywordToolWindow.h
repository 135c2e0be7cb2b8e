#pragma once

#include "HostProgram.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QPlainTextEdit;
class ResultMemo;

// The keyword tool window Form5: keywords in, every ordered pair of them out. Created once at
// start-up and only shown (modally) and hidden, so it keeps its keywords and results.
class KeywordToolWindow : public QDialog {
    Q_OBJECT
public:
    explicit KeywordToolWindow(HostProgram program, QWidget *parent = nullptr);
    ~KeywordToolWindow() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void retranslateUi();

    // Mix: the pairs are made off the GUI thread and put into Memo2 in slices (ToolJob).
    void BitBtn1Click();
    void BitBtn2Click();  // Paste from clipboard
    void BitBtn3Click();  // Copy to clipboard

    HostProgram m_program;
    QPlainTextEdit *m_keywords = nullptr;      // Memo1
    QPlainTextEdit *m_combinations = nullptr;  // Memo2
    std::unique_ptr<ResultMemo> m_result;      // Memo2 as the mix fills it
    QCheckBox *m_noBlank = nullptr;            // CheckBox1
    QCheckBox *m_doubleFilter = nullptr;       // CheckBox2
};
