#pragma once

#include "LanguageSwitch.h"

#include <QWidget>

#include <memory>

class ArticleToolsWindow;
class KeywordToolWindow;
class LinkLabel;
class QButtonGroup;
class QPlainTextEdit;
class QUrl;
class UrlOpener;

// Lexibox's main window Form1: opens the two text-tools windows, switches all three windows
// between English and German, shows the advertising text and offers the two links.
class LauncherWindow : public QWidget {
    Q_OBJECT
public:
    explicit LauncherWindow(LanguageSwitch &languages, QWidget *parent = nullptr);
    ~LauncherWindow() override;

    static QString caption();

    // The windows the buttons open and the language switch retranslates; the launcher does not own them.
    void setTextToolsWindows(ArticleToolsWindow *articleTools, KeywordToolWindow *keywordTool);
    // Replaces the desktop's link opener (tests record the links). The window does not take ownership.
    void setUrlOpener(UrlOpener *opener);

    // Selects a language item of RadioGroup1, as the user's click does.
    void selectLanguage(Language language);

    // The two links, built from the program's settings.
    static QUrl mailLink();
    static QUrl homepageLink(Language language);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void retranslateUi();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void RadioGroup1Click(int index);
    void Label3Click();
    void Label4Click();

    LanguageSwitch &m_languages;
    ArticleToolsWindow *m_articleTools = nullptr;
    KeywordToolWindow *m_keywordTool = nullptr;
    std::unique_ptr<UrlOpener> m_ownOpener;
    UrlOpener *m_opener;

    QButtonGroup *m_languageItems = nullptr;  // the items of RadioGroup1
    QPlainTextEdit *m_advert = nullptr;       // Memo1
    bool m_centred = false;
};
