// The WebEngine browser's document calls: the page's links, source and text, and its first form,
// each a script run in the page shown and awaited on the event loop.
#include "WebEngineBrowser.h"

#include "DocumentScripts.h"
#include "EngineError.h"
#include "LoadOutcome.h"
#include "PageScriptCall.h"
#include "PageSettle.h"
#include "SilentPage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <utility>

QString WebEngineBrowser::LocationURL() const
{
    return LoadOutcome::addressText(m_page->url());
}

void WebEngineBrowser::requireDocument() const
{
    if (m_shown.document() == ShownPage::Document::None)
        throw EngineError(QStringLiteral("The browser holds no document"));
}

int WebEngineBrowser::documentCallLimitMs() const
{
    if (m_settings.pageTimeoutMs > 0)
        return std::min(m_settings.pageTimeoutMs, kDocumentCallLimitMs);
    return kDocumentCallLimitMs;
}

std::optional<QVariant> WebEngineBrowser::documentCall(const QString &script, const QString &controlName, bool reread)
{
    m_linksReadWithText.reset();  // this call may change the page
    requireDocument();
    settleBeforeFirstCall();
    const auto suspect = [this] { return m_shown.document() == ShownPage::Document::Suspect; };
    for (int attempt = 0;; ++attempt) {
        if (m_shown.document() == ShownPage::Document::Unreadable)
            return std::nullopt;
        const QString url = LocationURL();
        if (m_shown.rendererGone()) {
            markUnreadable(url, rendererEndReason());
            return std::nullopt;
        }
        const int limitMs = suspect() ? std::min(kStuckProbeMs, documentCallLimitMs()) : documentCallLimitMs();
        QElapsedTimer clock;
        clock.start();
        const PageScriptAnswer answer = callPageScript(*m_page, script, limitMs);
        ++m_timings.documentCalls;
        m_timings.documentCallNs += clock.nsecsElapsed();

        switch (answer.outcome) {
        case PageScriptAnswer::TimedOut: {
            const QString reason = suspect() ? QStringLiteral("the page did not finish loading and does not answer")
                                             : QStringLiteral("the page did not answer within %1 seconds")
                                                   .arg(limitMs / 1000.0);
            markUnreadable(url, reason);
            killStuckRenderer();
            return std::nullopt;
        }
        case PageScriptAnswer::RendererGone:
            markUnreadable(url, rendererEndReason());
            return std::nullopt;
        case PageScriptAnswer::Answered:
            break;
        }
        m_shown.answered();
        // The document went away under the call, or the answer came from the one replacing it
        // before that had been parsed: the page replaced itself while it was read (a refresh, a
        // script reloading it). What it holds once the new document has come is read instead.
        const bool replaced = answer.value.typeId() != QMetaType::QVariantMap
                              || (DocumentScripts::fromDocumentInParse(answer.value) && ownLoadUnderWay());
        if (!replaced)
            return DocumentScripts::valueOf(answer.value, controlName);
        if (!reread || attempt == kRereads) {
            markUnreadable(url, attempt == 0 ? QStringLiteral("the page replaced itself while it was read")
                                             : QStringLiteral("the page kept replacing itself while it was read"));
            return std::nullopt;
        }
        ++m_timings.rereads;
        awaitOwnLoad(documentCallLimitMs());
    }
}

void WebEngineBrowser::settleBeforeFirstCall()
{
    if (m_settings.settleMs <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    bool waited = false;
    for (int attempt = 0; attempt <= kRereads; ++attempt) {
        // A document still loading, or one whose load timed out, is read as it stands.
        if (m_shown.loading() || m_shown.document() != ShownPage::Document::Readable || m_shown.rendererGone())
            break;
        const int remainingMs = m_page->settleRemainingMs(m_settings.settleMs);
        m_page->markSettled();
        if (remainingMs <= 0)
            break;
        const PageSettle::Outcome outcome = PageSettle::await(*m_page, remainingMs, m_settings.settleMs);
        if (attempt == 0)
            ++m_timings.settleChecks;
        waited = waited || outcome != PageSettle::Outcome::Quiet;
        if (outcome == PageSettle::Outcome::Bound)
            ++m_timings.settlesAtBound;
        // Its scripts took the page elsewhere: where they took it is what settles and is read.
        if (outcome != PageSettle::Outcome::Left || !ownLoadUnderWay())
            break;
        awaitOwnLoad(documentCallLimitMs());
    }
    m_timings.settleNs += clock.nsecsElapsed();
    if (waited)
        ++m_timings.settleWaits;
}

bool WebEngineBrowser::ownLoadUnderWay() const
{
    return m_shown.ownLoadUnderWay() || m_page->isLoading();
}

// Sleeps on events until the page's own load has ended (or the limit has passed).
void WebEngineBrowser::awaitOwnLoad(int limitMs)
{
    if (!ownLoadUnderWay())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto settle = [&] {
        if (!ownLoadUnderWay())
            loop.quit();
    };
    const QMetaObject::Connection ready = connect(this, &Browser::readyStateChanged, &loop, settle);
    const QMetaObject::Connection loading = connect(m_page, &QWebEnginePage::loadingChanged, &loop, settle);
    limit.start(limitMs);
    loop.exec();
    disconnect(ready);
    disconnect(loading);
}

QStringList WebEngineBrowser::links()
{
    if (std::optional<QStringList> read = takeLinksReadWithText())
        return *read;
    const std::optional<QVariant> value = documentCall(DocumentScripts::links(), QString(), true);
    return value ? value->toStringList() : QStringList();
}

void WebEngineBrowser::setFormControlValue(const QString &name, const QString &value)
{
    documentCall(DocumentScripts::setControlValue(name, value), name);
}

void WebEngineBrowser::clickFormControl(const QString &name)
{
    documentCall(DocumentScripts::clickControl(name), name);
}

std::optional<QString> WebEngineBrowser::pageSource()
{
    try {
        const std::optional<QVariant> value = documentCall(DocumentScripts::source(), QString(), true);
        if (!value)
            return std::nullopt;
        return value->toString();
    } catch (const EngineError &) {
        return std::nullopt;  // no document, or one that cannot serialise itself
    }
}

std::optional<QString> WebEngineBrowser::pageText()
{
    QVariantMap answer;
    try {
        // Read as the links are read: a page that replaces itself meanwhile is read once it has.
        const std::optional<QVariant> value = documentCall(DocumentScripts::linksAndVisibleText(), QString(), true);
        if (!value)
            return std::nullopt;
        answer = value->toMap();
    } catch (const EngineError &) {
        return std::nullopt;  // no document, or a page whose script broke the call
    }
    const quint64 serial = ++m_linksReadWithTextSerial;
    m_linksReadWithText = LinksReadWithText{answer.value(QStringLiteral("links")).toStringList(), m_delivery, m_page};
    // Events may change the document (its own scripts, a load): the links are good for this
    // turn of the event loop only.
    QTimer::singleShot(0, this, [this, serial] {
        if (serial == m_linksReadWithTextSerial)
            m_linksReadWithText.reset();
    });
    return answer.value(QStringLiteral("text")).toString();
}

std::optional<QStringList> WebEngineBrowser::takeLinksReadWithText()
{
    std::optional<LinksReadWithText> read = std::exchange(m_linksReadWithText, std::nullopt);
    if (!read || read->delivery != m_delivery || read->page != m_page || m_shown.loading()
        || m_shown.document() == ShownPage::Document::Unreadable)
        return std::nullopt;
    return std::move(read->links);
}
