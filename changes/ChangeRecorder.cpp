/*
 * Turns the signals of a running engine into a RunRecord. begin() or resume() opens the record,
 * the two signal handlers fill it, and end() hands it over. While recording, each result goes
 * through addRead() or addUnreadable(), which update the record and the sink together so that both
 * hold the same steps.
 */
#include "ChangeRecorder.h"

#include "Engine.h"
#include "EngineError.h"
#include "PageText.h"
#include "TextBlob.h"

#include <QDateTime>

// The connections last as long as the recorder does; m_recording decides whether a signal counts.
ChangeRecorder::ChangeRecorder(Engine &engine, const Settings &settings, QObject *parent)
    : QObject(parent), m_engine(engine), m_settings(settings), m_checksum(settings.ignorePatterns)
{
    connect(&engine, &Engine::pageVisited, this, &ChangeRecorder::pageVisited);
    connect(&engine.browser(), &Browser::pageUnreadable, this, &ChangeRecorder::pageUnreadable);
}

void ChangeRecorder::begin(const QString &startKey)
{
    m_record = RunRecord();
    m_record.startKey = startKey;
    m_record.started = QDateTime::currentSecsSinceEpoch();
    // The start entry goes out here, so a sink set after begin() misses it.
    if (m_sink)
        m_sink(RunRecord::startEntry(m_record.startKey, m_record.started));
    m_textBytes = 0;
    m_textsNotKept = 0;
    m_recording = true;
}

RunRecord ChangeRecorder::end()
{
    m_recording = false;
    // The exchange leaves an empty record behind, so a second end() returns an empty one.
    return std::exchange(m_record, RunRecord());
}

void ChangeRecorder::pageVisited()
{
    if (!m_recording)
        return;
    Browser &browser = m_engine.browser();
    const QString address = RunRecord::addressOf(browser.LocationURL());
    if (address.isEmpty() || m_record.hasRead(address))
        return;
    // The site's own error page is no reading of the page: the page is gone, and says why.
    if (const int status = browser.errorStatus()) {
        addUnreadable(address, QStringLiteral("the server answered %1").arg(status));
        return;
    }
    // Compared as kept: a browser that reads the page two ways compares the texts the record
    // would hold (no list: no readable text).
    QStringList read;
    try {
        read = browser.readFor(ReadKind::Text, [](Browser &reader) {
            const std::optional<QString> raw = reader.pageText();
            return raw ? QStringList{PageText::normalised(*raw)} : QStringList();
        });
    } catch (const EngineError &) {
        // A page that cannot tell its text is a page that cannot be read; the run goes on.
    }
    // Also reached when reading threw, as the list is then still empty. A page whose text is an
    // empty string gives a list of one element and goes on as read.
    if (read.isEmpty()) {
        addUnreadable(address, QStringLiteral("the page has no readable text"));
        return;
    }
    const QString &text = read.first();
    RunRecord::Page page;
    page.checksum = m_checksum.of(text);
    page.readAt = QDateTime::currentSecsSinceEpoch();
    if (m_settings.keepTexts) {
        QByteArray blob = TextBlob::pack(text);
        // A text that does not fit is skipped, but a smaller one may still be kept later: with a
        // budget of 1000 and 900 used, 200 bytes are refused and 80 accepted. The checksum is
        // recorded either way.
        if (m_settings.textBudget > 0 && m_textBytes + blob.size() > m_settings.textBudget) {
            ++m_textsNotKept;
        } else {
            m_textBytes += blob.size();
            page.text = std::move(blob);
        }
    }
    addRead(address, page);
}

void ChangeRecorder::pageUnreadable(const QString &url, const QString &reason)
{
    if (!m_recording)
        return;
    const QString address = RunRecord::addressOf(url);
    if (!address.isEmpty())
        addUnreadable(address, reason);
}

void ChangeRecorder::addRead(const QString &address, const RunRecord::Page &page)
{
    m_record.addRead(address, page);
    if (m_sink)
        m_sink(RunRecord::readEntry(address, page));
}

void ChangeRecorder::addUnreadable(const QString &address, const QString &reason)
{
    m_record.addUnreadable(address, reason);
    if (m_sink)
        m_sink(RunRecord::unreadableEntry(address, reason));
}

// The old entries go straight into the record and not to the sink, which would otherwise get them
// a second time. Recording starts only once all of them are applied.
void ChangeRecorder::resume(const QList<QByteArray> &entries)
{
    m_record = RunRecord();
    m_textBytes = 0;
    m_textsNotKept = 0;
    for (const QByteArray &entry : entries)
        m_record.apply(entry);
    // Texts kept before the break count against the budget, so a resumed run does not start with a
    // fresh one.
    for (const RunRecord::Page &page : m_record.read())
        m_textBytes += page.text.size();
    m_recording = true;
}
