#pragma once

#include <QString>

// What a WebEngineBrowser is told when it is made; setCrawlSettings changes the last four.
struct WebBrowserSettings {
    QString homePage = QStringLiteral("about:blank");    // GoHome
    QString searchPage = QStringLiteral("about:blank");  // GoSearch
    int pageTimeoutMs = 60000;  // a load running longer is stopped and reported complete; 0 = none
    bool loadImages = true;
    // Fetch only what a crawl reads: no fonts, media, favicons or pings (the window shows pages
    // whole; gleanor-run crawls).
    bool crawlResourcesOnly = false;
    // Pages requested at once in follow-all blocks, the shown page's own load included: up to
    // parallel - 1 pages load ahead in the background. 1: one page at a time.
    int parallel = 1;
    // A renderer whose memory grows beyond this is ended and its page counted unreadable; 0 = no limit.
    int pageMemoryMb = 1024;
    // Before the first read of a page its scripts may settle this long at most, counted from the
    // end of its load (see PageSettle); 0: read at once. The programs ask for it (BrowserSetup);
    // a browser made without it reads at once.
    int settleMs = 0;
};
