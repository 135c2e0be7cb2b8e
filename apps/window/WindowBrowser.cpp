#include "WindowBrowser.h"

#include "CrawlSettingsDialog.h"
#include "WebEngineBrowser.h"

#include <QWebEngineView>

std::unique_ptr<WebEngineBrowser> makeWindowBrowser(const CrawlSettings &crawl)
{
    WebBrowserSettings settings;
    settings.homePage = QStringLiteral("about:blank");
    settings.loadImages = true;
    auto browser = std::make_unique<WebEngineBrowser>(settings);
    // Nothing has loaded yet: these hold from the first load on.
    applyCrawlSettings(*browser, crawl);
    return browser;
}

void applyCrawlSettings(WebEngineBrowser &browser, const CrawlSettings &crawl)
{
    const CrawlSettings s = crawl.limited();
    browser.setCrawlSettings(s.parallel, s.pageTimeoutMs(), s.pageMemoryMb);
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
    QObject::connect(&browser, &WebEngineBrowser::shownPageChanged, view, &QWebEngineView::setPage);
    return view;
}
