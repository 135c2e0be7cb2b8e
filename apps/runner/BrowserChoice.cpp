/*
 * Builds the browser a run uses, and later reads back what it learned and how long it took.
 * Callers hold a plain Browser, so the concrete type is found again by qobject_cast. The adaptive
 * browser owns both an HTTP and a Chromium browser, and its timings are put together from the two.
 */
#include "BrowserChoice.h"

#include "AutoBrowser.h"
#include "HttpBrowser.h"
#include "RunOptions.h"
#include "WebEngineBrowser.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

std::unique_ptr<Browser> makeBrowser(const RunOptions &options)
{
    if (options.engine == BrowserEngine::Http)
        return std::make_unique<HttpBrowser>(options.browser.http());
    auto browser = std::make_unique<WebEngineBrowser>(options.browser.webEngine());
    // Set before the engines part ways, so the Chromium half of the adaptive browser gets it too.
    browser->setPoliteness(options.browser.politeness);
    if (options.engine == BrowserEngine::Chromium)
        return browser;
    // The pages are fetched as the browser asks for them: a site answers both ways alike.
    HttpBrowserSettings http = options.browser.http();
    // Read while browser still owns the page: the return below moves it away.
    http.userAgent = browser->page()->profile()->httpUserAgent().toUtf8();
    http.keepAnswers = true;  // the browser is handed them
    return std::make_unique<AutoBrowser>(std::make_unique<HttpBrowser>(http), std::move(browser),
                                         options.autoLearning);
}

QStringList learnedReport(Browser &browser, bool oneLine)
{
    if (auto *adaptive = qobject_cast<AutoBrowser *>(&browser))
        return adaptive->report(oneLine);
    return {};
}

BrowserTimings timingsOf(const Browser &browser)
{
    if (const auto *adaptive = qobject_cast<const AutoBrowser *>(&browser)) {
        // The HTTP browser's loads and lookahead, the real browser's settling.
        BrowserTimings timings = adaptive->http().timings();
        const BrowserTimings browserTimings = adaptive->browser().timings();
        // Replaced, not added: the real browser's own loads are not in the load count.
        timings.settleChecks = browserTimings.settleChecks;
        timings.settleWaits = browserTimings.settleWaits;
        timings.settlesAtBound = browserTimings.settlesAtBound;
        timings.settleNs = browserTimings.settleNs;
        return timings;
    }
    if (const auto *http = qobject_cast<const HttpBrowser *>(&browser))
        return http->timings();
    if (const auto *chromium = qobject_cast<const WebEngineBrowser *>(&browser))
        return chromium->timings();
    return {};
}
