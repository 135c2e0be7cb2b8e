// What Qt WebEngine itself can do on this machine, for the lookahead benchmark to hold
// gleanor-run's rate against: K pages of one profile load the listed addresses, each page the
// next address as soon as its load has ended, and each document is read once (its links, in an
// isolated world, as gleanor-run reads a page). No crawl, no boxes, no checks: an upper bound.
// Same Chromium flags as gleanor-run, and the same requests refused (favicons and the like).
// Usage: webengine_ceiling ADDRESS-FILE K   (one address a line)

#include "DocumentScripts.h"
#include "RequestFilter.h"
#include "WebEngineStartup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <cstdio>
#include <functional>

namespace {

class CrawlOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (RequestFilter::blocks({true}, info.resourceType()))
            info.block(true);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: webengine_ceiling ADDRESS-FILE K\n");
        return 2;
    }
    WebEngineStartup::applySandboxPolicy(false);
    WebEngineStartup::setDefaultChromiumFlags(QStringLiteral("--disable-renderer-backgrounding"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "webengine_ceiling: cannot read %s\n", argv[1]);
        return 2;
    }
    const QStringList addresses = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const int k = std::max(1, std::atoi(argv[2]));

    auto *profile = new QWebEngineProfile(&app);  // off the record, as gleanor-run's
    CrawlOnly filter;
    profile->setUrlRequestInterceptor(&filter);
    qsizetype next = 0;
    int read = 0, busy = 0;
    QElapsedTimer clock;
    clock.start();
    std::function<void(QWebEnginePage *)> loadNext = [&](QWebEnginePage *page) {
        if (next < addresses.size()) {
            ++busy;
            page->load(QUrl(addresses[next++]));
        } else if (busy == 0) {
            app.quit();
        }
    };
    for (int i = 0; i < k; ++i) {
        auto *page = new QWebEnginePage(profile, &app);
        page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [&, page](bool) {
            page->runJavaScript(DocumentScripts::links(), QWebEngineScript::ApplicationWorld,
                                [&, page](const QVariant &) {
                                    ++read;
                                    --busy;
                                    loadNext(page);
                                });
        });
        loadNext(page);
    }
    app.exec();
    std::printf("%d pages read in %lld ms\n", read, static_cast<long long>(clock.elapsed()));
    // Chromium's pages go before their profile.
    const QObjectList children = app.children();
    for (QObject *child : children)
        if (auto *page = qobject_cast<QWebEnginePage *>(child))
            delete page;
    return read == addresses.size() ? 0 : 1;
}
