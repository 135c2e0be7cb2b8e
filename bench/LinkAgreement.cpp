// How alike the two engines read addresses, measured on the browsers themselves (not timed):
// web-platform-tests' URL cases with an http(s) base, each engine against the standard and
// against the other, and the link forms real pages carry (tests/support/LinkPages).
// Usage: link_agreement [--list]   (--list: every case that is not read alike)

#include "HttpBrowser.h"
#include "LinkPages.h"
#include "WebEngineBrowser.h"
#include "WebEngineStartup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// The limit for one page in one browser; when it passes, linksOf returns whatever links the
// browser has by then.
constexpr int kWaitMs = 60000;

// Loads the page and runs an event loop until the browser is complete. The one-second timer wakes
// the loop even if no signal comes, so that the state and the time limit are checked again.
QStringList linksOf(Browser &browser, const QString &url)
{
    browser.Navigate(url);
    QElapsedTimer clock;
    clock.start();
    while (browser.ReadyState() != Browser::kReadyStateComplete && clock.elapsed() < kWaitMs) {
        QEventLoop loop;
        QObject::connect(&browser, &Browser::readyStateChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return browser.links();
}

// A page to be served at path. An empty base stands for a page without a base address of its own,
// and the order of hrefs is the order in which readings are paired.
struct Page {
    QString path, base;
    QStringList hrefs;
};

struct Reading {
    QString input, chromium, http;
};

// Each page's links read by both browsers, paired with the hrefs the page was made of.
std::vector<Reading> readBoth(Browser &chromium, Browser &http, const LinkPages &site, const std::vector<Page> &pages)
{
    std::vector<Reading> readings;
    for (const Page &page : pages) {
        const QStringList a = linksOf(chromium, site.url(page.path)), b = linksOf(http, site.url(page.path));
        for (qsizetype i = 0; i < page.hrefs.size(); ++i)
            readings.push_back({page.hrefs[i], a.value(i, QStringLiteral("<none>")), b.value(i, QStringLiteral("<none>"))});
    }
    return readings;
}

void print(const char *what, const Reading &r)
{
    std::printf("    %s %s\n      chromium %s\n      http     %s\n", what, qPrintable(r.input), qPrintable(r.chromium),
                qPrintable(r.http));
}

} // namespace

int main(int argc, char **argv)
{
    // The environment, the Chromium flags and the shared OpenGL attribute must all be set before
    // the application object is made. Chromium does not start as root with its sandbox on, hence
    // the check of the user.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    const bool list = app.arguments().contains(QStringLiteral("--list"));

    const std::vector<WebPlatformCase> cases = webPlatformCasesWithWebBase(QStringLiteral(URL_TEST_DATA));
    // One page for each run of cases with one base.
    std::vector<Page> wptPages;
    // One entry per case, in the order of the hrefs across all pages, so expected[i] belongs to
    // wpt[i] below.
    std::vector<QString> expected;
    for (const WebPlatformCase &c : cases) {
        // Only neighbouring cases share a page: bases A, A, B, A make three pages, /wpt/0.html to
        // /wpt/2.html.
        if (wptPages.empty() || c.base != wptPages.back().base)
            wptPages.push_back({QStringLiteral("/wpt/%1.html").arg(wptPages.size()), c.base, {}});
        wptPages.back().hrefs.append(c.input);
        expected.push_back(c.href);
    }
    const std::vector<Page> formPages = {{QStringLiteral("/dir/page.html"), QString(), linkForms()},
                                         {QStringLiteral("/dir/based.html"), QStringLiteral("https://base.test/a/b/c.html?q#f"),
                                          linkForms()}};
    LinkPages site;
    for (const std::vector<Page> &pages : {std::cref(wptPages), std::cref(formPages)})
        for (const Page &page : pages)
            site.add(page.path, linkPage(page.base, page.hrefs));
    site.start();

    WebBrowserSettings webSettings;
    WebEngineBrowser chromium(webSettings);
    HttpBrowserSettings httpSettings;
    // Pages are read one at a time and none is hinted, so there is nothing to load in parallel.
    httpSettings.parallel = 1;
    HttpBrowser http(httpSettings);

    const std::vector<Reading> wpt = readBoth(chromium, http, site, wptPages);
    // Alike is counted apart from the standard: if both engines read X where Y is expected, only
    // alike goes up. httpWhereChromium counts the cases where both match the standard, so it never
    // exceeds chromiumStandard.
    int chromiumStandard = 0, httpStandard = 0, httpWhereChromium = 0, alike = 0;
    for (size_t i = 0; i < wpt.size(); ++i) {
        const bool c = wpt[i].chromium == expected[i], h = wpt[i].http == expected[i];
        chromiumStandard += c;
        httpStandard += h;
        httpWhereChromium += c && h;
        alike += wpt[i].chromium == wpt[i].http;
    }
    std::printf("web-platform-tests URL cases with an http(s) base: %zu\n", wpt.size());
    std::printf("  Chromium as the standard:    %d\n", chromiumStandard);
    std::printf("  HTTP engine as the standard: %d (%d of the %d Chromium reads as the standard)\n", httpStandard,
                httpWhereChromium, chromiumStandard);
    std::printf("  both engines alike:          %d (%.1f %%)\n", alike, 100.0 * alike / double(wpt.size()));
    // Comparing Chromium with both others is enough: where the HTTP engine alone departs from the
    // standard, the two engines differ as well.
    for (size_t i = 0; list && i < wpt.size(); ++i)
        if (wpt[i].chromium != wpt[i].http || wpt[i].chromium != expected[i])
            print(wpt[i].chromium == wpt[i].http ? "alike, not the standard:" : "not alike:", wpt[i]);

    // These forms have no expected values, so the engines are only compared with each other.
    const std::vector<Reading> forms = readBoth(chromium, http, site, formPages);
    int formsAlike = 0;
    for (const Reading &r : forms)
        formsAlike += r.chromium == r.http;
    std::printf("link forms of real pages (without and with a <base>): %zu, alike %d\n", forms.size(), formsAlike);
    for (const Reading &r : forms)
        if (r.chromium != r.http)
            print("not alike:", r);
    // Disagreements are reported, not treated as failure, so the exit code does not depend on
    // them.
    return 0;
}
