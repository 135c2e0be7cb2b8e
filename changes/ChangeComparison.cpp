/*
 * Compares in two passes. The first goes over the pages the run read, finds the new and changed
 * ones and brings their stored records up to date; the second goes over the stored pages, finds
 * the gone ones and erases what this run did not read. The second pass depends on the run number
 * that the first stamps on every page it handles. The old start key, ignored parts and run time
 * are needed throughout, so the state's own fields are overwritten only at the end, and the
 * finished report is both stored in the state and returned.
 */
#include "ChangeComparison.h"

#include "TextBlob.h"
#include "UnifiedDiff.h"

#include <QSet>
#include <algorithm>

namespace ChangeComparison {

namespace {

// An empty text gives no lines; split alone would give one empty line, which a diff would count.
QStringList linesOf(const QByteArray &blob)
{
    const QString text = TextBlob::unpack(blob);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The diff of a changed page, or why there is none.
void describeChange(ChangeEntry &entry, const StoredPage &before, const RunRecord::Page &now, qint64 previousRun)
{
    // A diff needs both texts. The reason is given only when this run has a text and the store has
    // none; when this run has none, diff and detail both stay empty.
    if (before.text.isEmpty() || now.text.isEmpty()) {
        if (!now.text.isEmpty())
            entry.detail = QStringLiteral("no diff: the last run kept no text");
        return;
    }
    entry.diff = UnifiedDiff::of(linesOf(before.text), linesOf(now.text),
                                 QStringLiteral("%1\t%2").arg(entry.address, ChangeReport::timeText(previousRun)),
                                 QStringLiteral("%1\t%2").arg(entry.address, ChangeReport::timeText(now.readAt)));
    if (entry.diff.isEmpty())
        entry.detail = QStringLiteral("only white space or ignored parts differ from the text kept");
}

} // namespace

ChangeReport apply(ChangeState &state, const RunRecord &run, const Settings &settings)
{
    const QStringList ignore = settings.checksum ? settings.checksum->ignorePatterns() : QStringList();
    ChangeReport report;
    report.firstRun = state.runs == 0;
    report.previousRun = state.lastRun;
    report.thisRun = settings.now;
    report.pagesRead = int(run.read().size());
    report.pagesUnreadable = int(run.unreadable().size());
    const bool sameStart = state.startKey == run.startKey;
    report.startPagesDiffer = !report.firstRun && !sameStart;
    report.ignoreChanged = !report.firstRun && state.ignorePatterns != ignore;
    const quint32 previous = state.runs;
    // After 3 runs previous is 3 and this run is 4, so a stored page with readInRun 3 was read
    // last time.
    const quint32 thisRun = previous + 1;

    QList<ChangeEntry> added, changed, gone;
    for (auto it = run.read().cbegin(); it != run.read().cend(); ++it) {
        const QString &address = it.key();
        const RunRecord::Page &page = it.value();
        auto stored = state.pages.find(address);
        if (stored == state.pages.end()) {
            // On a first run every page is unknown, so the pages are stored but not listed as new.
            if (!report.firstRun)
                added.append({ChangeEntry::Kind::New, address, page.readAt, QString(), QString()});
            stored = state.pages.insert(address, StoredPage{page.checksum, page.readAt, page.readAt, page.readAt,
                                                            thisRun, QByteArray()});
        } else {
            // This checksum was made with the last run's ignored parts. Where no text is kept it
            // is compared as it stands, so a page can count as changed because the patterns did.
            quint64 before = stored->checksum;
            // Other ignored parts than last time: the kept text says what the page said then.
            if (report.ignoreChanged && settings.checksum && !stored->text.isEmpty())
                before = settings.checksum->of(TextBlob::unpack(stored->text));
            if (before != page.checksum) {
                ChangeEntry entry{ChangeEntry::Kind::Changed, address, page.readAt, QString(), QString()};
                // Has to run before the stored text is replaced at the end of the loop, as it
                // reads the old one.
                describeChange(entry, *stored, page, state.lastRun);
                changed.append(entry);
                stored->lastChanged = page.readAt;
            }
            // Written for unchanged pages too: with new ignored parts the value can differ all the
            // same, and the next run compares with this one.
            stored->checksum = page.checksum;
            stored->lastRead = page.readAt;
            stored->readInRun = thisRun;
        }
        stored->text = settings.keepTexts ? page.text : QByteArray();
    }

    for (auto it = state.pages.begin(); it != state.pages.end();) {
        if (it->readInRun == thisRun || !sameStart) {
            ++it;
            continue;
        }
        // Only a page read in the run just before is told as gone. One read in run 3 and kept
        // through run 4, which started elsewhere, is dropped without an entry if run 5 starts like
        // run 4 and misses it.
        if (it->readInRun == previous && previous > 0) {
            const auto reason = run.unreadable().constFind(it.key());
            const QString why = reason != run.unreadable().cend() ? QStringLiteral("could not read: ") + *reason
                                                                  : QStringLiteral("not reached");
            gone.append({ChangeEntry::Kind::Gone, it.key(), settings.now,
                         QStringLiteral("%1; last read %2").arg(why, ChangeReport::timeText(it->lastRead)), QString()});
        }
        // erase returns the next page, which is why the loop header does not step forward.
        it = state.pages.erase(it);
    }

    auto byAddress = [](const ChangeEntry &a, const ChangeEntry &b) { return a.address < b.address; };
    // Sorting each list before appending it keeps the kinds together in the report, each in
    // address order.
    for (QList<ChangeEntry> *list : {&added, &changed, &gone}) {
        std::sort(list->begin(), list->end(), byAddress);
        report.entries += *list;
    }
    // The pages that could not be read and are not told as gone: named apart, no change.
    QSet<QString> told;
    for (const ChangeEntry &e : std::as_const(gone))
        told.insert(e.address);
    for (auto it = run.unreadable().cbegin(); it != run.unreadable().cend(); ++it)
        if (!told.contains(it.key()))
            report.unreadable.append({it.key(), it.value()});
    std::sort(report.unreadable.begin(), report.unreadable.end(),
              [](const ChangeReport::Unread &a, const ChangeReport::Unread &b) { return a.address < b.address; });

    state.runs = thisRun;
    state.lastRun = settings.now;
    state.startKey = run.startKey;
    state.ignorePatterns = ignore;
    state.lastReport = report;
    return report;
}

} // namespace ChangeComparison
