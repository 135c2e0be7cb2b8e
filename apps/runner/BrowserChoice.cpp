#include "BrowserChoice.h"

#include "HttpBrowser.h"
#include "RunOptions.h"
#include "WebEngineBrowser.h"

std::unique_ptr<Browser> makeBrowser(const RunOptions &options)
{
    if (options.engine == BrowserEngine::Http) {
        HttpBrowserSettings settings;
        settings.homePage = options.home;
        settings.pageTimeoutMs = options.pageTimeoutMs;
        settings.parallel = options.parallel;
        settings.politeness = options.politeness;
        return std::make_unique<HttpBrowser>(settings);
    }
    WebBrowserSettings settings;
    settings.homePage = options.home;
    settings.pageTimeoutMs = options.pageTimeoutMs;
    settings.loadImages = false;  // a crawl reads documents, not pictures
    settings.crawlResourcesOnly = true;
    settings.parallel = options.parallel;
    settings.pageMemoryMb = options.pageMemoryMb;
    auto browser = std::make_unique<WebEngineBrowser>(settings);
    browser->setPoliteness(options.politeness);
    return browser;
}

BrowserTimings timingsOf(const Browser &browser)
{
    if (const auto *http = qobject_cast<const HttpBrowser *>(&browser))
        return http->timings();
    if (const auto *chromium = qobject_cast<const WebEngineBrowser *>(&browser))
        return chromium->timings();
    return {};
}
