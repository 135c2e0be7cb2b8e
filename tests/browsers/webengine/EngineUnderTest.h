#pragma once

// The WebEngine browser in the Browser tests both engines run (tests/browsers/BrowserTest.cpp).

#include "BrowserFixture.h"
#include "WebEngineBrowser.h"

struct WebEngine {
    using BrowserType = WebEngineBrowser;
    using Settings = WebBrowserSettings;

    // The addresses it loads ahead, in hint order.
    static QStringList ahead(const WebEngineBrowser &browser) { return browser.backgroundAddresses(); }
    // A page found unreadable at its load is reported unreadable, then complete.
    static constexpr bool kUnreadableFirst = true;
    static constexpr const char *kFileRedirectReason = "ERR_UNSAFE_REDIRECT";
    static QString timeoutReason(double seconds)
    {
        return QStringLiteral("the page did not load within %1 seconds").arg(seconds);
    }
    // The settings unreadablePages is written for. Reads wait for the page's scripts, so the
    // loop busy-later's load starts on a timer is under way before the first read: read at
    // once, the read raced that timer, and on a loaded machine it won.
    static Settings unreadableSettings()
    {
        Settings settings;
        settings.pageTimeoutMs = 4000;
        settings.settleMs = 1000;
        return settings;
    }
    // With unreadableSettings().
    static std::vector<UnreadablePage> unreadablePages(const TestSite &site, const QString &refused, const QString &resetting)
    {
        const auto at = [&](const char *path) { return site.url(QString::fromUtf8(path)); };
        return {
            {refused, refused, QStringLiteral("ERR_CONNECTION_REFUSED"), true},
            {resetting, resetting, QStringLiteral("ERR_CONNECTION_RESET"), true},
            {at("/loop"), at("/loop"), QStringLiteral("ERR_TOO_MANY_REDIRECTS"), true},
            {at("/hostile/loop"), at("/hostile/loop"), QStringLiteral("ERR_TOO_MANY_REDIRECTS"), true},
            {at("/missing-empty"), at("/missing-empty"), QStringLiteral("could not be loaded"), true},  // Chromium's own page
            {at("/no/such/page.html"), at("/no/such/page.html"), QStringLiteral("could not be loaded"), true},
            {at("/hang.html"), at("/hang.html"), QStringLiteral("did not load within"), true},  // the old page is still shown
            // A renderer stuck in a script: the load times out after the document came, or the
            // page loads and then gets stuck; the first document call finds out.
            {at("/hostile/busy-inline.html"), at("/hostile/busy-inline.html"), QStringLiteral("does not answer"), false},
            {at("/hostile/busy-later.html"), at("/hostile/busy-later.html"), QStringLiteral("did not answer within"), false},
        };
    }
};

using EngineUnderTest = WebEngine;
