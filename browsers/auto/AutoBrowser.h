#pragma once

#include "Browser.h"
#include "FetchedAnswer.h"
#include "ReadLearning.h"

#include <QHash>
#include <QUrl>
#include <array>
#include <memory>
#include <optional>

class HttpBrowser;
struct FetchedPage;
class WebEngineBrowser;

// The adaptive engine (gleanor-run --engine auto): every page is fetched over HTTP, and the real
// browser reads it only where its scripts may change what a command reads. The HTTP browser
// drives: its loads, history, lookahead, politeness and robots.txt are the run's, and only its
// reports reach the engine. A read (readFor) goes the way ReadLearning decides for the page's
// template and the kind of read: over HTTP; in the browser, which is handed the answer HTTP
// fetched (no second request: the page's scripts, styles and what they fetch go out from the
// browser as they would) and reads it once its scripts have settled; or both ways, compared,
// the browser's read used.
//
// Forms: on a page with scripts the browser fills and clicks them, and the browser drives from
// then on (its loads and reports are the engine's) until the next Navigate; on a page without
// scripts the HTTP browser does, as the HTTP engine. What the browser loads ahead are the
// upcoming pages whose answers HTTP has fetched and whose template needs the browser.
class AutoBrowser : public Browser {
    Q_OBJECT
public:
    // http keeps its answers (HttpBrowserSettings::keepAnswers) and sends the browser's User-Agent
    // (a site then answers both alike).
    AutoBrowser(std::unique_ptr<HttpBrowser> http, std::unique_ptr<WebEngineBrowser> browser,
                const ReadLearning::Settings &settings = {}, QObject *parent = nullptr);
    ~AutoBrowser() override;

    HttpBrowser &http() const { return *m_http; }
    WebEngineBrowser &browser() const { return *m_browser; }
    // What was learned so far, for the run's end (flushes the page shown into the counts).
    QStringList report(bool oneLine);

    void Navigate(const QString &url) override;
    int ReadyState() const override;
    QString LocationURL() const override;
    void setSilent(bool silent) override;

    QStringList links() override;
    void setFormControlValue(const QString &name, const QString &value) override;
    void clickFormControl(const QString &name) override;
    std::optional<QString> pageSource() override;
    std::optional<QString> pageText() override;
    int errorStatus() const override;
    QStringList readFor(ReadKind kind, const std::function<QStringList(Browser &)> &extract) override;

    void GoHome() override;
    void GoBack() override;
    void GoForward() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void Stop() override;
    void Refresh() override;
    void GoSearch() override;

    int lookahead() const override;
    void hintUpcoming(const QStringList &urls) override;
    void setPoliteness(const PolitenessSettings &settings) override;
    RobotsVerdict robotsVerdict(const QString &url) override;
    void setLearningSink(std::function<void(const QByteArray &)> sink) override;
    void resumeLearning(const QList<QByteArray> &records) override;

private:
    enum class Driver { Http, Browser };
    // What the page shown has been read with so far.
    struct PageReads {
        std::optional<ReadLearning::Page> page;  // known at its first read
        std::array<std::optional<ReadLearning::Way>, 6> ways;
        bool overHttp = false;
        bool inBrowser = false;
        bool shownInBrowser = false;  // the browser has loaded it
        bool browserReadable = false;
    };

    Browser &driver() const;
    void driveWithHttp();
    void newPage();
    const ReadLearning::Page &page();
    ReadLearning::Way wayFor(ReadKind kind);
    // The page shown, loaded in the browser from HTTP's answer; false when it cannot be read
    // there (the read then goes over HTTP).
    bool showInBrowser();
    QStringList readInBrowser(const std::function<QStringList(Browser &)> &extract);
    Browser &formBrowser();
    // The upcoming pages whose answers have come and whose template needs the browser for what
    // the last page was read for load ahead in the browser.
    void hintBrowser();
    // shown: the page shown, whose text the HTTP browser has decoded.
    ReadLearning::Page pageOf(const QString &url, const FetchedPage &answer, bool shown);

    std::unique_ptr<HttpBrowser> m_http;
    std::unique_ptr<WebEngineBrowser> m_browser;
    ReadLearning m_learning;
    Driver m_driver = Driver::Http;
    PageReads m_reads;
    bool m_loadingForRead = false;  // the browser loads the page shown for a read: its reports are no news
    bool m_readingInBrowser = false;  // a read in the browser is under way
    bool m_browserFailed = false;
    QHash<QUrl, FetchedAnswer> m_answers;  // handed to the browser, by document address
    QStringList m_hints;
    quint32 m_kindsRead = 0;      // bits of ReadKind: what the page shown was read for
    quint32 m_lastKindsRead = 0;  // what the last page read was read for
    QHash<QString, ScriptFingerprint> m_fingerprints;  // of the pages hinted, by address
};
