#pragma once

#include "PolitenessSettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What a command reads of a page, as one kind: a browser that can read a page in more than one
// way (the adaptive engine) decides per kind which way to read it.
enum class ReadKind {
    Links,         // the web links a crawl follows or collects (links())
    EMails,        // the mailto links the e-mail commands take (links())
    SourceSearch,  // whether a text is in the source (pageSource())
    TextBetween,   // the text between two texts of the source (pageSource())
    Source,        // the whole source, as the change checks hash it (pageSource())
    Text,          // what a reader sees, as the change watch keeps it (pageText())
};

// Everything the engine asks of an embedded browser, and nothing more. Implementations: the
// Qt WebEngine browser (window and headless runner) and a scripted fake for the engine's tests.
// Document calls throw EngineError with a clear message when the page cannot answer them
// (no document, no links collection, no form, no such control, a script error in the page).
//
// A page that cannot be read (its load failed, its renderer crashed or was killed, its document
// did not answer in time, or the browser shows an error page of its own) is a page without a
// document, and the run goes on: links() gives none, pageSource() nullopt, and the form calls do
// nothing. The browser says so once per page with pageUnreadable().
class Browser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Browser() override = default;

    static constexpr int kReadyStateComplete = 4;

    // Starts loading url and returns at once; the load goes on while events are processed.
    virtual void Navigate(const QString &url) = 0;
    // 4 once the page and its frames have loaded (or the load failed or was given up).
    virtual int ReadyState() const = 0;
    // The address of the page now shown; empty before any page.
    virtual QString LocationURL() const = 0;
    // true: the page shows no dialogs.
    virtual void setSilent(bool silent) = 0;

    // links.item(0 .. length-1) of the document as absolute addresses, in document order.
    virtual QStringList links() = 0;
    // forms.item(0).elements.item(name).value = value
    virtual void setFormControlValue(const QString &name, const QString &value) = 0;
    // forms.item(0).elements.item(name).click()
    virtual void clickFormControl(const QString &name) = 0;
    // The serialised document as decoded text; nullopt when the document cannot deliver it.
    virtual std::optional<QString> pageSource() = 0;
    // What the page says: the text of its body as a reader sees it (no script, style or hidden
    // parts), block boundaries as line breaks; nullopt when the page has no readable document or
    // the browser cannot tell. Reading it changes nothing on the page or in any box.
    virtual std::optional<QString> pageText() { return std::nullopt; }
    // The HTTP error status (400 or more) of the answer that brought the page shown, when the site
    // sent a page of its own with it (a "not found" page); 0 for any other page. Such a page is
    // the site's document and reads as any other: only the change watch counts it as not read.
    virtual int errorStatus() const { return 0; }

    // Every read a command makes goes through here: extract reads the page of the browser it is
    // given and returns what the command makes of it (the lines it would append). A browser
    // whose reads have one way calls it on itself; one that can read a page in two ways may call
    // it on either or both, and the lines returned are those of its last call, so whatever else
    // extract leaves behind (the search box refilled) is that call's too. extract changes no box
    // that a job keeps.
    virtual QStringList readFor(ReadKind kind, const std::function<QStringList(Browser &)> &extract)
    {
        Q_UNUSED(kind);
        return extract(*this);
    }

    virtual void GoHome() = 0;
    // A step back or forward in the pages shown; an error when there is no page to go to.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // Whether GoBack / GoForward have a page to go to now; historyChanged() says when either may
    // have changed, so a window greys its buttons at the ends.
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual void GoSearch() = 0;

    // What a browser learns about the pages of a run (the adaptive engine: which templates read
    // alike both ways), as records a job keeps beside its boxes: each change goes to sink, and a
    // resumed run hands back what was kept, before it goes on. Other browsers learn nothing.
    virtual void setLearningSink(std::function<void(const QByteArray &)> sink) { Q_UNUSED(sink); }
    virtual void resumeLearning(const QList<QByteArray> &records) { Q_UNUSED(records); }

    // Lookahead. How many upcoming addresses this browser wants to hear of (0: none, it loads one
    // page at a time). hintUpcoming() passes the addresses the engine will visit next, in visit
    // order, at most lookahead() of them; each call replaces the last, and an empty list drops
    // them all. A browser may request them ahead; a later Navigate to one of them shows that page
    // and sends the events of its load at that moment, in their order, exactly as a fresh load
    // would, so the boxes cannot tell the difference.
    virtual int lookahead() const { return 0; }
    virtual void hintUpcoming(const QStringList &urls) { Q_UNUSED(urls); }

    // Politeness (off unless asked for): robots.txt, each host's pace and the User-Agent, from the
    // next request on. A browser paces its own requests, those it makes ahead included, and
    // loads nothing ahead that robots.txt refuses; the engine asks robotsVerdict() before each
    // visit and skips a refused address as it skips one the filters refuse. Pending: the site's
    // robots.txt is being read (asking starts it); robotsSettled() says when to ask again.
    virtual void setPoliteness(const PolitenessSettings &settings) { Q_UNUSED(settings); }
    virtual RobotsVerdict robotsVerdict(const QString &url)
    {
        Q_UNUSED(url);
        return RobotsVerdict::Allowed;
    }

signals:
    // Once per finished load (each frame and the page), with the loaded document's address.
    void DocumentComplete(const QString &url);
    // Before a download; a handler sets *cancel to true to refuse it.
    void FileDownload(bool *cancel);
    // Whenever ReadyState() may have changed: lets a wait sleep on events instead of polling.
    void readyStateChanged();
    // The page at url could not be read (see above); reason is the message a user sees.
    void pageUnreadable(const QString &url, const QString &reason);
    // Each Refused verdict: the address, the robots.txt that refused it and why, as a user reads it.
    void refusedByRobots(const QString &url, const QString &robotsUrl, const QString &reason);
    void robotsSettled();
    void historyChanged();
};
