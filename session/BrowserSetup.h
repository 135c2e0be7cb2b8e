#pragma once

#include "PolitenessSettings.h"

#include <QString>

struct HttpBrowserSettings;
struct WebBrowserSettings;

// What a run asks of its browser, whichever program runs it (gleanor-run's options, the window's
// crawl settings): the one place where each of these becomes a setting of either browser, so the
// two programs cannot drift apart on what a setting means.
struct BrowserSetup {
    // The window shows pages whole; a crawl reads documents and fetches nothing else it can skip
    // (pictures, fonts, media).
    enum class Use { Window, Crawl };

    Use use = Use::Crawl;
    QString home = QStringLiteral("about:blank");
    int pageTimeoutMs = 60000;  // 0: none
    int parallel = 4;           // pages requested at once in follow-all blocks; 1 = one at a time
    int pageMemoryMb = 1024;    // Chromium: a renderer above it is ended; 0 = no limit
    // Chromium: the longest a page's scripts may settle before its first read, from the end of
    // its load; 0 = read at once. The default was measured: see docs/ENGINE.md.
    static constexpr int kDefaultSettleMs = 1000;
    static constexpr int kMaxSettleMs = 60000;
    int settleMs = kDefaultSettleMs;
    PolitenessSettings politeness;

    WebBrowserSettings webEngine() const;
    HttpBrowserSettings http() const;
};
