/*
 * Plays a browser from a table of pages keyed by address, without any network. Navigate only
 * starts a load; a zero-delay timer completes it, so the caller must run the event loop before the
 * new page is there. The current page is looked up by its address at each call, so a test can
 * change an entry between calls. A generation number ties each pending load to its navigation, and
 * an address without an entry loads as an empty page.
 */
#include "FakeBrowser.h"

#include "EngineError.h"

#include <QTimer>
#include <QUrlQuery>

FakeBrowser::FakeBrowser(QObject *parent) : Browser(parent) {}

void FakeBrowser::Navigate(const QString &url)
{
    // Recorded first, so navigations that fail or turn into downloads are listed too.
    navigations.append(url);
    if (failingNavigate.contains(url))
        throw EngineError(QStringLiteral("Navigation to \"%1\" failed").arg(url));
    const auto it = pages.constFind(url);
    if (it != pages.constEnd() && it->download) {
        // The listener sets the flag through a pointer to this local, so it has to do so during
        // the emit.
        bool cancel = false;
        emit FileDownload(&cancel);
        if (cancel)
            ++downloadsCancelled;
        return;  // no load starts: the page stays as it was
    }
    if (m_hasDocument && !m_location.isEmpty())
        m_back.append(m_location);
    m_forward.clear();
    emit historyChanged();
    m_readyState = 1;
    emit readyStateChanged();
    // The timer keeps its own copy of the number. If a second Navigate raises it from 1 to 2, the
    // first timer finds 1 and does nothing.
    const int generation = ++m_generation;
    QTimer::singleShot(0, this, [this, url, generation] { complete(url, generation); });
}

void FakeBrowser::complete(const QString &requested, int generation)
{
    if (generation != m_generation)
        return;  // a newer navigation replaced this one
    QString url = requested;
    // The limit of ten hops ends a ring of redirects; the load then completes at the address
    // reached.
    for (int hops = 0; hops < 10; ++hops) {
        const auto it = pages.constFind(url);
        if (it == pages.constEnd() || it->redirectTo.isEmpty())
            break;
        url = it->redirectTo;
    }
    // Leaves the ready state at 1 and the former page in place until Stop or another navigation.
    if (pages.value(url).hangs)
        return;
    // The state is complete before the callback and the signals, so a listener that reads the page
    // gets the new one.
    m_location = url;
    m_hasDocument = true;
    m_readyState = 4;
    if (onLoad)
        onLoad(url);
    const auto it = pages.constFind(url);
    if (it != pages.constEnd() && it->unreadable)
        emit pageUnreadable(url, QStringLiteral("The page did not answer"));
    // Frames report first; the signal for the page itself comes last.
    if (it != pages.constEnd())
        for (const QString &frame : it->frames)
            emit DocumentComplete(frame);
    emit DocumentComplete(url);
    emit readyStateChanged();
}

// Switches at once, without signals or history changes; the callers see to those.
void FakeBrowser::show(const QString &url)
{
    m_location = url;
    m_hasDocument = true;
    m_readyState = 4;
}

// Null when the address has no entry. The pointer leads into pages, so do not keep it across a
// change to that table.
const FakePage *FakeBrowser::current() const
{
    const auto it = pages.constFind(m_location);
    return it == pages.constEnd() ? nullptr : &*it;
}

QStringList FakeBrowser::links()
{
    if (!m_hasDocument)
        throw EngineError(QStringLiteral("The browser holds no document"));
    const FakePage *page = current();
    if (page && page->unreadable)
        return {};
    if (page && page->noLinksCollection)
        throw EngineError(QStringLiteral("The document has no links collection"));
    return page ? page->links : QStringList();
}

FakeControl *FakeBrowser::control(const QString &name)
{
    if (!m_hasDocument)
        throw EngineError(QStringLiteral("The browser holds no document"));
    auto it = pages.find(m_location);
    if (it == pages.end() || !it->hasForm)
        throw EngineError(QStringLiteral("no form on the page"));
    auto c = it->firstForm.find(name);
    if (c == it->firstForm.end())
        throw EngineError(QStringLiteral("no control \"%1\" in the first form").arg(name));
    // Points at the stored control, so a value written through it stays with the page.
    return &*c;
}

void FakeBrowser::setFormControlValue(const QString &name, const QString &value)
{
    if (current() && current()->unreadable)
        return;
    control(name)->value = value;
}

void FakeBrowser::clickFormControl(const QString &name)
{
    if (current() && current()->unreadable)
        return;
    const QString target = control(name)->clickLoads;
    if (target.isEmpty())
        return;
    // A GET submission: the first form's values in the query.
    QUrlQuery query;
    // Empty values are left out: q as "a b" and an empty lang give ?q=a%20b, and the page loaded
    // is looked up under that full address.
    for (auto it = pages[m_location].firstForm.cbegin(); it != pages[m_location].firstForm.cend(); ++it)
        if (!it->value.isEmpty())
            query.addQueryItem(it.key(), it->value);
    const QString q = query.toString(QUrl::FullyEncoded);
    Navigate(q.isEmpty() ? target : target + u'?' + q);
}

// No value means the page cannot be read; an empty string means its address has no entry.
std::optional<QString> FakeBrowser::pageSource()
{
    if (!m_hasDocument)
        return std::nullopt;
    const FakePage *page = current();
    if (!page)
        return QString();
    if (page->unreadable)
        return std::nullopt;
    return page->source;
}

std::optional<QString> FakeBrowser::pageText()
{
    ++textReads;
    if (!m_hasDocument)
        return std::nullopt;
    const FakePage *page = current();
    if (page && page->unreadable)
        return std::nullopt;
    return page ? page->text : QString();
}

int FakeBrowser::errorStatus() const
{
    const FakePage *page = m_hasDocument ? current() : nullptr;
    return page && !page->unreadable ? page->errorStatus : 0;
}

void FakeBrowser::GoBack()
{
    if (m_back.isEmpty())
        throw EngineError(QStringLiteral("There is no page to go back to"));
    // From C with A and B behind it, this shows B, leaves A behind and puts C ahead.
    m_forward.append(m_location);
    show(m_back.takeLast());
    emit historyChanged();
}

void FakeBrowser::GoForward()
{
    if (m_forward.isEmpty())
        throw EngineError(QStringLiteral("There is no page to go forward to"));
    m_back.append(m_location);
    show(m_forward.takeLast());
    emit historyChanged();
}

void FakeBrowser::Stop()
{
    if (m_readyState != 4) {
        // Makes the pending complete() return early, so the former page stays.
        ++m_generation;
        m_readyState = 4;
        emit readyStateChanged();
    }
}

void FakeBrowser::Refresh()
{
    if (!m_location.isEmpty())
        Navigate(m_location);
}

RobotsVerdict FakeBrowser::robotsVerdict(const QString &url)
{
    robotsAsked.append(url);
    if (robotsPending.contains(url)) {
        // The first question starts one timer and repeats add no more. Once it fires the address
        // is no longer pending, and the caller must ask again for the verdict.
        if (!robotsNeverSettle && !m_robotsSettling.contains(url)) {
            m_robotsSettling.insert(url);
            QTimer::singleShot(0, this, [this, url] {
                robotsPending.remove(url);
                m_robotsSettling.remove(url);
                emit robotsSettled();
            });
        }
        return RobotsVerdict::Pending;
    }
    if (robotsRefused.contains(url)) {
        emit refusedByRobots(url, QStringLiteral("robots.txt"), QStringLiteral("disallowed by its robots.txt"));
        return RobotsVerdict::Refused;
    }
    return RobotsVerdict::Allowed;
}
