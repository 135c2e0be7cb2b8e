#include "WindowBrowser.h"

#include "CrawlSettingsDialog.h"
#include "WebEngineBrowser.h"

#include <QTimer>
#include <QWebEngineView>

std::unique_ptr<WebEngineBrowser> makeWindowBrowser(const CrawlSettings &crawl)
{
    auto browser = std::make_unique<WebEngineBrowser>(crawl.setup().webEngine());
    browser->setPoliteness(crawl.setup().politeness);
    return browser;
}

void applyCrawlSettings(WebEngineBrowser &browser, const CrawlSettings &crawl)
{
    const BrowserSetup s = crawl.setup();
    browser.setCrawlSettings(s.parallel, s.pageTimeoutMs, s.pageMemoryMb, s.settleMs);
    browser.setPoliteness(s.politeness);
}

void connectCrawlSettings(CrawlSettingsDialog &dialog, WebEngineBrowser &browser)
{
    QObject::connect(&dialog, &CrawlSettingsDialog::applied, &browser,
                     [&browser](const CrawlSettings &crawl) { applyCrawlSettings(browser, crawl); });
}

QWebEngineView *makeBrowserView(WebEngineBrowser &browser)
{
    auto *view = new QWebEngineView;
    view->setPage(browser.page());
    // With lookahead a crawl takes over a new page at every visit, and a page in the view is
    // drawn: following each one cost more processor time than the crawl itself. The view moves to
    // the page shown at most every kViewFollowMs, always to the latest, so a person still
    // watches the crawl go and sees the last page once it ends.
    auto *follow = new QTimer(view);
    follow->setSingleShot(true);
    follow->setInterval(kViewFollowMs);
    QObject::connect(follow, &QTimer::timeout, view, [view, &browser] {
        if (view->page() != browser.page())
            view->setPage(browser.page());
    });
    QObject::connect(&browser, &WebEngineBrowser::shownPageChanged, view, [follow] {
        if (!follow->isActive())
            follow->start();
    });
    return view;
}
