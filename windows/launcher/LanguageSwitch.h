#pragma once

#include <QTranslator>

enum class Language { English, German };

// Lexibox's two languages the Qt way: English is the text in the source; German comes from the
// translation built into the program and, when the system has it, Qt's own German translation
// (standard buttons, the text fields' context menus).
class LanguageSwitch {
public:
    LanguageSwitch();
    ~LanguageSwitch();
    LanguageSwitch(const LanguageSwitch &) = delete;
    LanguageSwitch &operator=(const LanguageSwitch &) = delete;

    // Installs the German translators or removes them. Every window retranslates itself on the
    // language change it is sent; that has happened when this returns.
    void apply(Language language);
    Language language() const { return m_language; }

    // Whether Qt's own German strings were found on this system.
    bool hasQtTranslation() const { return m_qtLoaded; }

private:
    QTranslator m_own;
    QTranslator m_qt;
    bool m_qtLoaded = false;
    bool m_installed = false;
    Language m_language = Language::English;
};
