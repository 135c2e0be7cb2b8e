#pragma once

#include "Browser.h"
#include "BrowserTimings.h"
#include "CompactUrls.h"
#include "HintAddresses.h"
#include "HttpBrowserSettings.h"
#include "LoadedPage.h"
#include "Lookahead.h"

#include "CurlSession.h"
#include "NavigationKind.h"
#include "Politeness.h"

#include <QElapsedTimer>
#include <memory>

// The engine's browser without a renderer: pages come over HTTP(S) through libcurl (or from
// file: addresses) and are read by an HTML5 parser; no script runs, nothing but the document is
// requested. It behaves towards the engine as the WebEngine browser does:
//
// ReadyState is 1 from Navigate until the load ends, then 4. A load that brings an HTML
// document sends DocumentComplete with its address after redirects (one report, not one per
// hop). A load that fails (network error, timeout, larger than the limit, an error status
// without a page) or brings something else a browser shows (text, an image) sends
// DocumentComplete with its address too, but shows a page without a document, and
// pageUnreadable says why. An error status with a page of the site's own is that page, shown
// and read as any other; errorStatus() tells its status. A download is offered with FileDownload, never saved, sends no
// DocumentComplete and leaves the page shown as it was, as the Chromium engine does. javascript:, mailto: and unknown schemes load nothing; a jump
// to another fragment of the page only changes the address. Cookies live as long as the browser.
//
// Lookahead: hintUpcoming() requests up to `parallel` pages ahead, never more than `parallel`
// in flight with the browser's own load; a Navigate to a hinted address takes its request as
// it stands (done or not) and reports it on the event loop exactly as a fresh load would.
//
// Politeness (settings.politeness, setPoliteness): every request, its own loads and those made
// ahead, waits for its host's turn (a load waiting is busy, and its timeout counts from when it
// goes out); robots.txt comes over the same session, and a hint it refuses is not requested.
class HttpBrowser : public Browser {
    Q_OBJECT
public:
    explicit HttpBrowser(const HttpBrowserSettings &settings, QObject *parent = nullptr);
    ~HttpBrowser() override;

    const HttpBrowserSettings &settings() const { return m_settings; }
    BrowserTimings timings() const;

    void Navigate(const QString &url) override;
    int ReadyState() const override { return m_load ? kReadyStateLoading : kReadyStateComplete; }
    QString LocationURL() const override;
    void setSilent(bool) override {}  // no page here can open a dialog

    QStringList links() override;
    void setFormControlValue(const QString &name, const QString &value) override;
    void clickFormControl(const QString &name) override;
    std::optional<QString> pageSource() override;
    std::optional<QString> pageText() override;
    int errorStatus() const override;

    void GoHome() override;
    void GoBack() override;
    void GoForward() override;
    bool canGoBack() const override { return m_historyIndex > 0; }
    bool canGoForward() const override { return m_historyIndex >= 0 && m_historyIndex + 1 < int(m_history.size()); }
    void Stop() override;
    void Refresh() override;
    void GoSearch() override;

    int lookahead() const override;
    void hintUpcoming(const QStringList &urls) override;
    void setPoliteness(const PolitenessSettings &settings) override;
    RobotsVerdict robotsVerdict(const QString &url) override;
    QByteArray userAgent() const;
    // The answer that brought the page shown, as it came (for a browser that shows it without
    // asking again); nullptr without a document.
    const FetchedPage *shownAnswer() const { return m_loadedAny && m_pageReadable ? &m_page.answer() : nullptr; }
    // The answer fetched ahead for a hinted address once it has come; nullptr otherwise.
    const FetchedPage *answerAhead(const QString &url) const;
    QList<QUrl> hinted() const;
    // The address a Navigate text names: a link's href as it reads, a typed address (no scheme,
    // "localhost:8080") as both browsers take it (navigationTarget); nullopt for none.
    static std::optional<WebUrl> addressOf(const QString &text);

    static constexpr int kReadyStateLoading = 1;

signals:
    // A page requested ahead has come (or failed): answerAhead() may know more.
    void answerAheadCame();

private:
    enum class HistoryStep { Push, Move };
    void startLoad(const PageRequest &request, HistoryStep step = HistoryStep::Push, int historyIndex = -1);
    void cancelLoad();
    void deliver(quint64 serial);
    // Sends the load waiting for its host's turn, if the turn has come.
    void startPacedLoad();
    std::unique_ptr<PageFetch> makeFetch(const PageRequest &request);
    NavigationKind navigationKind(const WebUrl &target) const;
    void pushHistory(const WebUrl &url, const QString &href = QString());
    // The page shown, for a document call; nullptr when it has no document (nothing to do).
    // Throws when the browser has loaded nothing yet.
    LoadedPage *documentPage();
    template <typename Call>
    auto timedDocumentCall(Call call);

    HttpBrowserSettings m_settings;
    CurlSession m_session;  // before everything that holds a transfer of it
    Politeness m_politeness;  // before everything that holds a slot of it
    Lookahead m_lookahead;
    HintAddresses m_hintAddresses{&HttpBrowser::addressOf};
    QString m_navigated;  // the text of the last Navigate
    QStringList m_lastHints;  // as last hinted, from the document last hinted from
    std::string m_lastHintBase;

    std::unique_ptr<PageFetch> m_load;  // the load under way
    quint64 m_loadSerial = 0;           // tells a queued delivery whether its load is still the one
    HistoryStep m_loadStep = HistoryStep::Push;
    std::optional<std::string> m_loadFragment;  // of the address the load is for (empty: a lone "#")
    int m_loadHistoryIndex = -1;
    QElapsedTimer m_loadClock;

    bool m_loadedAny = false;  // a load has ended, with or without a document
    LoadedPage m_page;
    bool m_pageReadable = false;
    CompactUrls m_history;
    int m_historyIndex = -1;

    BrowserTimings m_timings;
};
