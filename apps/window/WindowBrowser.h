#pragma once

#include <memory>

class CrawlSettingsDialog;
class QWebEngineView;
class WebEngineBrowser;
struct CrawlSettings;

// The browser of gleanor's window, as the program makes it and as the window's end-to-end tests
// and benchmark make it too.

// The WebEngine browser with the home page about:blank, pictures shown, crawling as crawl says.
std::unique_ptr<WebEngineBrowser> makeWindowBrowser(const CrawlSettings &crawl);

// Lookahead, page timeout and page memory from the browser's next load on.
void applyCrawlSettings(WebEngineBrowser &browser, const CrawlSettings &crawl);

// What the dialog's OK confirms is applied to the browser.
void connectCrawlSettings(CrawlSettingsDialog &dialog, WebEngineBrowser &browser);

// A view of the browser's page that moves to the page a visit takes over from a load ahead, at
// most every kViewFollowMs (to the latest). The window that receives it owns it; the browser
// must outlive it.
constexpr int kViewFollowMs = 250;
QWebEngineView *makeBrowserView(WebEngineBrowser &browser);
