/*
 * Decides for each page template, meaning a host and a script fingerprint, and each kind of read
 * whether HTTP is enough. A kind starts in Learning, where pages are read both ways; enough
 * agreeing pages move it to Http, with spot checks that grow rarer, and one disagreement moves it
 * to Browser. wayFor() gives the decision and compared() feeds the outcome back. Each change is
 * also written as a record to the sink, and resume() rebuilds the same state from such records,
 * provided they come in the order they were written.
 */
#include "ReadLearning.h"

#include "Crc32.h"
#include "EngineError.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Written first in each record; apply() refuses any other value, so a change to the fields needs a
// new number.
constexpr quint8 kRecordFormat = 1;

QString shortened(const QString &text)
{
    constexpr int kLongest = 80;
    QString line = text.simplified();
    // A longer line becomes 79 characters and an ellipsis, 80 in all.
    return line.size() > kLongest ? line.left(kLongest - 1) + QChar(0x2026) : line;
}

// The lines of b that a does not hold (as many times as b holds them more often), in b's order.
QStringList beyond(const QStringList &b, const QStringList &a)
{
    // Counts the lines of a, then uses them up: for b = x, x, y and a = x, the first x is matched,
    // and the second x and y are returned.
    QHash<QString, int> left;
    for (const QString &line : a)
        ++left[line];
    QStringList extra;
    for (const QString &line : b) {
        int &count = left[line];
        if (count > 0)
            --count;
        else
            extra.append(line);
    }
    return extra;
}

QStringList asLines(const QStringList &read)
{
    // Source and text come as one string, so they are split to let a difference name a line
    // instead of the whole page.
    return read.size() == 1 ? read.first().split(u'\n') : read;
}

} // namespace

ReadLearning::ReadLearning(const Settings &settings) : m_settings(settings)
{
    // At least 1 each: checkOneIn becomes a divisor in checked(), where 0 would divide by zero.
    m_settings.agreeing = std::max(1, m_settings.agreeing);
    m_settings.checkOneIn = std::max(1, m_settings.checkOneIn);
}

QString ReadLearning::keyOf(const QString &host, quint64 fingerprint)
{
    return host + u'#' + QString::number(fingerprint, 16);
}

ReadLearning::Template &ReadLearning::templateOf(const Page &page)
{
    const QString key = keyOf(page.host, page.fingerprint.hash);
    auto it = m_templates.find(key);
    if (it == m_templates.end()) {
        Template t;
        t.host = page.host;
        t.fingerprint = page.fingerprint.hash;
        t.firstPage = page.address;
        t.firstScript = page.fingerprint.firstScript;
        it = m_templates.insert(key, t);
        // Remembers the order in which templates were first met, which report() follows.
        m_order.append(key);
    }
    return *it;
}

// The choice hangs on the address alone, not on chance, so it comes out the same in every run.
// Each agreed check doubles the divisor, up to kMostHalvings: with checkOneIn at 20 and 2 agreed
// checks it is 20 << 2 = 80, so about one address in 80 is checked.
bool ReadLearning::checked(const QString &address, qint32 agreedChecks) const
{
    const QByteArray bytes = address.toUtf8();
    const quint32 crc = ~UpdateCrc32(0xFFFFFFFFu, bytes.constData(), bytes.size());
    const quint64 oneIn = quint64(m_settings.checkOneIn) << std::min(agreedChecks, kMostHalvings);
    return crc % oneIn == 0;
}

ReadLearning::Way ReadLearning::wayFor(const Page &page, ReadKind kind, bool checkable)
{
    // Comes before the script test, so the source is read in the browser even on a page without
    // scripts.
    if (kind == ReadKind::Source)
        return Way::Browser;
    // Returns before templateOf(), so pages without scripts do not add templates here.
    if (!page.fingerprint.scripted)
        return Way::Http;
    const KindState &k = templateOf(page).kinds[size_t(kind)];
    switch (k.state) {
    case State::Learning:
        // An address compared before teaches nothing new, so learning waits for a different page
        // of the template.
        return k.compared.contains(page.address) ? Way::Http : Way::Both;
    case State::Browser:
        return Way::Browser;
    case State::Http:
        break;
    }
    // Only spot checks heed checkable; while learning, a page is compared whatever its size.
    return checkable && !k.compared.contains(page.address) && checked(page.address, k.agreeing) ? Way::Both : Way::Http;
}

void ReadLearning::compared(const Page &page, ReadKind kind, bool agreed, const QString &difference)
{
    Template &t = templateOf(page);
    KindState &k = t.kinds[size_t(kind)];
    if (k.state == State::Browser)
        return;
    // Tested before the list of compared pages, so a page that agreed earlier can still turn the
    // template over. Nothing in this method leads back from Browser.
    if (!agreed) {
        k.state = State::Browser;
        k.agreeing = 0;
        k.compared.clear();
        // Kept once for the whole template, whichever kind differed first; report() names it as
        // the reason.
        if (!t.firstDisagreement)
            t.firstDisagreement = Disagreement{page.address, kind, difference};
        record(t, kind, page.address);
        return;
    }
    if (k.compared.contains(page.address))
        return;
    k.compared.insert(page.address);
    // With agreeing set to 3, the third different page moves the kind to Http. The counter
    // restarts at 0 because from there on it counts agreed spot checks, and the page that caused
    // the move is not one of them.
    if (k.state == State::Learning && ++k.agreeing >= m_settings.agreeing) {
        k.state = State::Http;
        k.agreeing = 0;
    } else if (k.state == State::Http) {
        ++k.agreeing;  // a check that agreed: the next come half as often
    }
    // Written after the change, so the record holds the new state; a page that repeats an
    // agreement returned above and leaves no record.
    record(t, kind, page.address);
}

void ReadLearning::pageDone(bool overHttp, bool inBrowser)
{
    if (overHttp && inBrowser)
        ++m_pagesBoth;
    else if (inBrowser)
        ++m_pagesBrowserOnly;
    else if (overHttp)
        ++m_pagesHttpOnly;
}

void ReadLearning::record(const Template &t, ReadKind kind, const QString &page)
{
    if (!m_sink)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned here and in apply(), so records stay readable when the program
    // runs with another Qt 6.
    out.setVersion(QDataStream::Qt_6_0);
    const KindState &k = t.kinds[size_t(kind)];
    // apply() reads these fields in exactly this order and with these types. The disagreement
    // comes last, and only when the flag before it is true.
    out << kRecordFormat << t.host << t.fingerprint << t.firstPage << t.firstScript << quint8(kind) << quint8(k.state)
        << k.agreeing << page << bool(t.firstDisagreement);
    if (t.firstDisagreement)
        out << t.firstDisagreement->page << quint8(t.firstDisagreement->kind) << t.firstDisagreement->difference;
    m_sink(bytes);
}

void ReadLearning::apply(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint8 format = 0, kind = 0, state = 0;
    Page page;
    qint32 agreeing = 0;
    QString compared;
    bool disagreed = false;
    in >> format >> page.host >> page.fingerprint.hash >> page.address >> page.fingerprint.firstScript >> kind >> state
        >> agreeing >> compared >> disagreed;
    Disagreement first;
    quint8 firstKind = 0;
    if (disagreed)
        in >> first.page >> firstKind >> first.difference;
    // Everything is checked before a template is touched, so a bad record changes nothing.
    // Leftover bytes count as bad too, and the kinds are bounded because one of them indexes an
    // array below.
    if (in.status() != QDataStream::Ok || !in.atEnd() || format != kRecordFormat || kind >= kKinds
        || state > quint8(State::Browser) || firstKind >= kKinds)
        throw EngineError(QStringLiteral("a record of what the adaptive engine learned is unreadable"));
    Template &t = templateOf(page);
    KindState &k = t.kinds[kind];
    // A record carries the whole state after its event, so a later one simply overwrites it; only
    // the compared pages add up, one from each record.
    k.state = State(state);
    k.agreeing = agreeing;
    if (k.state == State::Browser)
        k.compared.clear();
    else
        k.compared.insert(compared);
    if (disagreed && !t.firstDisagreement) {
        first.kind = ReadKind(firstKind);
        t.firstDisagreement = first;
    }
}

void ReadLearning::resume(const QList<QByteArray> &records)
{
    // An unreadable record throws and ends the loop, with the ones before it already applied.
    for (const QByteArray &record : records)
        apply(record);
}

QString ReadLearning::kindName(ReadKind kind)
{
    switch (kind) {
    case ReadKind::Links:
        return QStringLiteral("links");
    case ReadKind::EMails:
        return QStringLiteral("e-mail links");
    case ReadKind::SourceSearch:
        return QStringLiteral("source search");
    case ReadKind::TextBetween:
        return QStringLiteral("text between");
    case ReadKind::Source:
        return QStringLiteral("page source");
    case ReadKind::Text:
        return QStringLiteral("page text");
    }
    return QString();
}

QString ReadLearning::difference(const QStringList &http, const QStringList &browser)
{
    const QStringList a = asLines(http), b = asLines(browser);
    const QStringList onlyBrowser = beyond(b, a), onlyHttp = beyond(a, b);
    QStringList parts;
    if (!onlyBrowser.isEmpty())
        parts.append(QStringLiteral("%1 only in the browser, as \"%2\"").arg(onlyBrowser.size()).arg(shortened(onlyBrowser.first())));
    if (!onlyHttp.isEmpty())
        parts.append(QStringLiteral("%1 only over HTTP, as \"%2\"").arg(onlyHttp.size()).arg(shortened(onlyHttp.first())));
    // Neither side has a line the other lacks, even counting repeats.
    if (parts.isEmpty())
        parts.append(QStringLiteral("the same lines in another order"));
    return parts.join(QStringLiteral("; "));
}

QStringList ReadLearning::report(bool oneLine) const
{
    const int pages = m_pagesHttpOnly + m_pagesBoth + m_pagesBrowserOnly;
    const int inBrowser = m_pagesBoth + m_pagesBrowserOnly;
    // One entry for each template that has disagreed, so its size also serves as the count in the
    // templates line.
    QStringList sent;
    for (const QString &key : m_order) {
        const Template &t = m_templates[key];
        if (!t.firstDisagreement)
            continue;
        const Disagreement &d = *t.firstDisagreement;
        sent.append(oneLine ? QStringLiteral("%1 on %2 (%3)").arg(kindName(d.kind), d.page, d.difference)
                            : QStringLiteral("auto: sent to the browser: the pages of %1 like %2 (scripts: %3); %4 "
                                             "differed first on %5: %6")
                                  .arg(t.host, t.firstPage, t.firstScript, kindName(d.kind), d.page, d.difference));
    }
    const QString pagesLine = QStringLiteral("auto: %1 pages: %2 read over HTTP only, %3 in the browser (%4 of them "
                                             "both ways)")
                                  .arg(pages)
                                  .arg(m_pagesHttpOnly)
                                  .arg(inBrowser)
                                  .arg(m_pagesBoth);
    const QString templatesLine = QStringLiteral("%1 of %2 templates with scripts sent to the browser")
                                      .arg(sent.size())
                                      .arg(m_templates.size());
    if (oneLine) {
        QString line = pagesLine + QStringLiteral("; ") + templatesLine;
        // Only the first case is spelled out: with three, the line ends in "and 2 more".
        if (!sent.isEmpty())
            line += QStringLiteral(": ") + sent.first()
                    + (sent.size() > 1 ? QStringLiteral(" and %1 more").arg(sent.size() - 1) : QString());
        return {line};
    }
    return QStringList{pagesLine, QStringLiteral("auto: ") + templatesLine} + sent;
}
