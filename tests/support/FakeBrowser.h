#pragma once

#include "Browser.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <QMap>
#include <QString>
#include <QStringList>

// A scripted in-memory browser for the engine's tests: pages by address, with their links,
// first form, source, redirects and frames. A load completes on the next turn of the event
// loop, as a real one completes later, so the engine's wait is exercised for real.
struct FakeControl {
    QString value;
    QString clickLoads;  // address a click navigates to ("" does nothing)
};

struct FakePage {
    QStringList links;              // absolute addresses, document order
    std::optional<QString> source;  // nullopt: the document cannot deliver its source
    bool hasForm = false;
    QMap<QString, FakeControl> firstForm;
    QString redirectTo;             // a redirect: the load ends at this address instead
    QStringList frames;             // addresses of frames completing before the page
    bool noLinksCollection = false; // the document offers no links collection
    bool download = false;          // the address is a download: no page loads
    bool hangs = false;             // the load never finishes
    bool unreadable = false;        // loads, but cannot be read (a crashed or stuck page)
    QString text;                   // what the page says (pageText)
    int errorStatus = 0;            // a site's own error page: the HTTP status it came with
};

class FakeBrowser : public Browser {
    Q_OBJECT
public:
    explicit FakeBrowser(QObject *parent = nullptr);

    QHash<QString, FakePage> pages;
    QStringList navigations;        // every Navigate call, in order
    QSet<QString> failingNavigate;  // Navigate throws for these addresses
    QString homePage = QStringLiteral("about:home");
    bool silent = false;
    int downloadsCancelled = 0;
    // Called when a load completes, before the events are sent (a test's hook into a wait).
    std::function<void(const QString &)> onLoad;
    // Lookahead: how many addresses to ask for, and every hint received, in order.
    int lookaheadWanted = 0;
    QList<QStringList> hints;
    int lookahead() const override { return lookaheadWanted; }
    void hintUpcoming(const QStringList &urls) override { hints.append(urls); }
    // robots.txt: addresses it refuses, and addresses whose site's robots.txt is still being
    // read when first asked about (settled on the next turn of the event loop, then refused
    // if among robotsRefused). Every address asked about, in order.
    QSet<QString> robotsRefused;
    QSet<QString> robotsPending;
    bool robotsNeverSettle = false;  // robots.txt never comes
    QStringList robotsAsked;
    RobotsVerdict robotsVerdict(const QString &url) override;

    void Navigate(const QString &url) override;
    int ReadyState() const override { return m_readyState; }
    QString LocationURL() const override { return m_location; }
    void setSilent(bool s) override { silent = s; }

    QStringList links() override;
    void setFormControlValue(const QString &name, const QString &value) override;
    void clickFormControl(const QString &name) override;
    std::optional<QString> pageSource() override;
    std::optional<QString> pageText() override;
    int textReads = 0;              // pageText calls
    int errorStatus() const override;

    void GoHome() override { Navigate(homePage); }
    void GoBack() override;
    void GoForward() override;
    bool canGoBack() const override { return !m_back.isEmpty(); }
    bool canGoForward() const override { return !m_forward.isEmpty(); }
    void Stop() override;
    void Refresh() override;
    void GoSearch() override { Navigate(QStringLiteral("about:search")); }

    // Shows a page at once, without a load (a test's starting point).
    void show(const QString &url);
    FakeControl *control(const QString &name);

private:
    void complete(const QString &requested, int generation);
    const FakePage *current() const;

    QSet<QString> m_robotsSettling;
    int m_readyState = 4;
    QString m_location;
    bool m_hasDocument = false;
    int m_generation = 0;
    QStringList m_back, m_forward;
};
