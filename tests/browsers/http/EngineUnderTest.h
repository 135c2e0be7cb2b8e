#pragma once

// The HTTP browser in the Browser tests both engines run (tests/browsers/BrowserTest.cpp).

#include "BrowserFixture.h"
#include "HttpBrowser.h"

struct HttpEngine {
    using BrowserType = HttpBrowser;
    using Settings = HttpBrowserSettings;

    // The documents it requests ahead, in hint order.
    static QStringList ahead(const HttpBrowser &browser)
    {
        QStringList addresses;
        for (const QUrl &url : browser.hinted())
            addresses.append(url.toString());
        return addresses;
    }
    // A page found unreadable at its load is reported complete, then unreadable.
    static constexpr bool kUnreadableFirst = false;
    static constexpr const char *kFileRedirectReason = "a file: address";
    static QString timeoutReason(double seconds) { return QStringLiteral("no answer within %1 seconds").arg(seconds); }
    // The settings unreadablePages is written for.
    static Settings unreadableSettings()
    {
        Settings settings;
        settings.pageTimeoutMs = 4000;
        return settings;
    }
    // With unreadableSettings().
    static std::vector<UnreadablePage> unreadablePages(const TestSite &site, const QString &refused, const QString &resetting)
    {
        const auto at = [&](const char *path) { return site.url(QString::fromUtf8(path)); };
        return {
            {refused, refused, QStringLiteral("connect"), true},
            {resetting, resetting, QStringLiteral("reset"), true},
            {at("/loop"), at("/loop"), QStringLiteral("too many redirects"), true},
            {at("/hostile/loop"), at("/hostile/loop"), QStringLiteral("too many redirects"), true},
            {at("/missing-empty"), at("/missing-empty"), QStringLiteral("the server answered 404 without a page"), true},
            {at("/no/such/page.html"), at("/no/such/page.html"), QStringLiteral("the server answered 404"), true},
            {at("/hang.html"), at("/hang.html"), QStringLiteral("no answer within 4 seconds"), true},
            // No document this browser reads: a redirect out of the web, answers that are no HTML,
            // a tree too deep to walk.
            {at("/to-file"), at("/to-file"), QStringLiteral("which is not a web page"), true},
            {at("/plain.txt"), at("/plain.txt"), QStringLiteral("not an HTML page (text/plain)"), true},
            {at("/data.json"), at("/data.json"), QStringLiteral("not an HTML page (application/json)"), true},
            {at("/pixel.png"), at("/pixel.png"), QStringLiteral("not an HTML page (image/png)"), true},
            {at("/nested.html"), at("/nested.html"), QStringLiteral("nested too deeply"), true},
        };
    }
};

using EngineUnderTest = HttpEngine;
