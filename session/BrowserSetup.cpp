/*
 * Copies one run's setup into the settings of either browser: the memory limit, settling time and
 * resource choices go to the web engine, politeness to the HTTP browser.
 */
#include "BrowserSetup.h"

#include "HttpBrowserSettings.h"
#include "WebBrowserSettings.h"

WebBrowserSettings BrowserSetup::webEngine() const
{
    WebBrowserSettings s;
    s.homePage = home;
    s.pageTimeoutMs = pageTimeoutMs;
    s.parallel = parallel;
    s.pageMemoryMb = pageMemoryMb;
    s.settleMs = settleMs;
    // Window turns images on and the crawl restriction off; Crawl does the reverse.
    s.loadImages = use == Use::Window;
    s.crawlResourcesOnly = use == Use::Crawl;
    return s;
}

HttpBrowserSettings BrowserSetup::http() const
{
    HttpBrowserSettings s;
    s.homePage = home;
    s.pageTimeoutMs = pageTimeoutMs;
    s.parallel = parallel;
    s.politeness = politeness;
    return s;
}
