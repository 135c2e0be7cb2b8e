#include "BrowserChoice.h"

#include "HttpBrowser.h"
#include "RunOptions.h"
#include "WebEngineBrowser.h"

std::unique_ptr<Browser> makeBrowser(const RunOptions &options)
{
    if (options.engine == BrowserEngine::Http)
        return std::make_unique<HttpBrowser>(options.browser.http());
    auto browser = std::make_unique<WebEngineBrowser>(options.browser.webEngine());
    browser->setPoliteness(options.browser.politeness);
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
