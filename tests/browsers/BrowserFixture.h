#pragma once

// A browser of one engine against the pages a TestSite serves on 127.0.0.1, and what it reports:
// the fixture of the Browser tests both engines run (BrowserTest.cpp) and of each engine's own.
// Engine names the browser's class and settings and what the engine says in its own words
// (tests/browsers/<engine>/EngineUnderTest.h).

#include "Browser.h"
#include "EventWait.h"
#include "QtPrinters.h"
#include "TestSite.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

constexpr int kWaitMs = 60000;  // generous: a loaded two-core machine runs these too

// Every report a browser sends, in order, as text: what the engine sees of a load. Downloads
// are refused.
class Reports : public QObject {
public:
    explicit Reports(Browser &browser)
    {
        connect(&browser, &Browser::DocumentComplete, this, [this](const QString &url) { list.append("complete " + url); });
        connect(&browser, &Browser::pageUnreadable, this,
                [this](const QString &url, const QString &reason) { list.append("unreadable " + url + " (" + reason + ")"); });
        connect(&browser, &Browser::FileDownload, this, [this](bool *cancel) {
            list.append(QStringLiteral("download"));
            *cancel = true;
        });
    }
    QStringList list;
};

// A page that cannot be read, as an engine reports it.
struct UnreadablePage {
    QString address;
    QString completes;  // the address DocumentComplete reports
    QString reason;     // words of the reason pageUnreadable gives
    bool atLoad;        // told with the load's report; else at the first document call
};

template <class Engine>
class BrowserFixture : public testing::Test {
public:
    using BrowserType = typename Engine::BrowserType;
    using Settings = typename Engine::Settings;

protected:
    static void SetUpTestSuite() { s_site = new TestSite; }
    static void TearDownTestSuite()
    {
        delete s_site;
        s_site = nullptr;
    }

    BrowserType &makeBrowser(const Settings &settings = Settings())
    {
        m_reports.reset();
        m_browser = std::make_unique<BrowserType>(settings);
        m_reports = std::make_unique<Reports>(*m_browser);
        return *m_browser;
    }
    BrowserType &browser() { return m_browser ? *m_browser : makeBrowser(); }
    QStringList &reports()
    {
        browser();
        return m_reports->list;
    }
    QStringList completed()
    {
        QStringList urls;
        for (const QString &r : reports())
            if (r.startsWith(u"complete "))
                urls.append(r.mid(9));
        return urls;
    }

    static TestSite &site() { return *s_site; }
    static QString url(const QString &path) { return s_site->url(path); }

    static bool waitFor(const std::function<bool()> &condition) { return waitUntil(condition, kWaitMs); }
    // The engine's way: sleep on events until the browser is complete.
    bool waitComplete()
    {
        return waitFor([this] { return browser().ReadyState() == Browser::kReadyStateComplete; });
    }
    void visit(const QString &address)
    {
        browser().Navigate(address);
        ASSERT_TRUE(waitComplete()) << address.toStdString();
    }
    QString source() { return browser().pageSource().value_or(QStringLiteral("<none>")); }

    static TestSite *s_site;
    std::unique_ptr<BrowserType> m_browser;
    std::unique_ptr<Reports> m_reports;
};

template <class Engine>
TestSite *BrowserFixture<Engine>::s_site = nullptr;
