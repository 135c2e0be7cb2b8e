// lexibox: the launcher for the text tools, in English or German.

#include "ArticleToolsWindow.h"
#include "KeywordToolWindow.h"
#include "LanguageSwitch.h"
#include "LauncherWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lexibox"));

    // The windows are made with the German captions; creating the keyword tool window, the last
    // one, selects English, which every start begins in.
    LanguageSwitch languages;
    languages.apply(Language::German);

    LauncherWindow launcher(languages);  // seeds the pseudo-random generator
    // Created once and only shown and hidden, so they keep their contents between openings.
    ArticleToolsWindow articleTools(HostProgram::Lexibox, &launcher);
    KeywordToolWindow keywordTool(HostProgram::Lexibox, &launcher);
    launcher.setTextToolsWindows(&articleTools, &keywordTool);
    launcher.selectLanguage(Language::English);

    launcher.show();
    return app.exec();
}
