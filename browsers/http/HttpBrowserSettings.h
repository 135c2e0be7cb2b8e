#pragma once

#include "PolitenessSettings.h"

#include <QByteArray>
#include <QString>

// What an HttpBrowser is told when it is made; setPoliteness changes the politeness.
struct HttpBrowserSettings {
    QString homePage = QStringLiteral("about:blank");    // GoHome
    QString searchPage = QStringLiteral("about:blank");  // GoSearch
    int pageTimeoutMs = 60000;  // a request running longer is given up, the page unreadable; 0 = none
    qint64 maxDocumentBytes = 32 * 1024 * 1024;  // a larger answer is given up, the page unreadable
    int parallel = 4;  // requests in flight at most, hinted ones included; 1 = one page at a time
    // The engine's usual User-Agent; politeness.userAgent replaces it when set.
    QByteArray userAgent = "Mozilla/5.0 (X11; Linux x86_64) " + ProductName::withVersion() + " (no JavaScript)";
    PolitenessSettings politeness;
    // The answer of the page shown keeps its bytes once decoded (shownAnswer()), for a browser
    // that shows it later; otherwise they go, the text holding the page.
    bool keepAnswers = false;
};
