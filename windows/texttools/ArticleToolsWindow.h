#pragma once

#include "HostProgram.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class ResultMemo;
class WordDensityModel;

// The article tools window Form4: the article memo and three tabs, the sentence mixer, the
// article statistics and the word density. Created once at start-up and only shown (modally)
// and hidden, so everything in it is still there when it opens again.
class ArticleToolsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ArticleToolsWindow(HostProgram program, QWidget *parent = nullptr);
    ~ArticleToolsWindow() override;

    // The German hint on the mixer tab (Label1, Label2): shown only while Lexibox is in German.
    void setHintShown(bool shown);
    bool hintShown() const;

    WordDensityModel &wordList() const { return *m_wordList; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildMixerTab();
    QWidget *buildStatisticsTab();
    QWidget *buildDensityTab();
    void retranslateUi();

    // The buttons' work on the article is done off the GUI thread (ToolJob).
    void BitBtn1Click();  // MIX
    void BitBtn2Click();  // statistics Update
    void BitBtn3Click();  // Copy to clipboard
    void BitBtn4Click();  // Paste from clipboard
    void BitBtn5Click();  // word density Update
    void ListView1ColumnClick(int column);
    void showSortColumn();
    void fitColumns();

    HostProgram m_program;
    WordDensityModel *m_wordList;

    QPlainTextEdit *m_article = nullptr;     // Memo1
    QPlainTextEdit *m_mixResult = nullptr;   // Memo4
    std::unique_ptr<ResultMemo> m_result;    // Memo4 as MIX fills it
    QTabWidget *m_tabs = nullptr;            // PageControl1
    QLabel *m_hintFirst = nullptr;           // Label1
    QLabel *m_hintSecond = nullptr;          // Label2
    QSpinBox *m_sentenceCount = nullptr;     // SpinEdit1
    QCheckBox *m_allSentences = nullptr;     // CheckBox1
    QCheckBox *m_noSegmentation = nullptr;   // CheckBox2
    QLabel *m_words = nullptr;               // Label8
    QLabel *m_letters = nullptr;             // Label10
    QLabel *m_sentences = nullptr;           // Label9
    QLabel *m_lines = nullptr;               // Label12
    QTableView *m_wordView = nullptr;        // ListView1
};
