/*
 * Loads, saves and limits the crawl settings through one table that pairs each key with its member
 * and range, and turns them into a browser setup. Values are limited after loading, before saving
 * and before a setup is made, so one assigned directly to a member reaches neither the store nor a
 * setup out of range. Politeness has its own reader and writer.
 */
#include "CrawlSettings.h"

#include <QSettings>
#include <algorithm>

namespace {

// One table of keys: load and save cannot disagree, and a new setting is one more row.
struct Field {
    const char *key;
    int CrawlSettings::*value;
    int minimum;
    int maximum;
};

constexpr Field kFields[] = {
    {"crawl/parallel", &CrawlSettings::parallel, CrawlSettings::kMinParallel, CrawlSettings::kMaxParallel},
    {"crawl/pageMemoryMb", &CrawlSettings::pageMemoryMb, 0, CrawlSettings::kMaxPageMemoryMb},
    {"crawl/pageTimeoutS", &CrawlSettings::pageTimeoutS, 0, CrawlSettings::kMaxPageTimeoutS},
    {"crawl/settleMs", &CrawlSettings::settleMs, 0, BrowserSetup::kMaxSettleMs},
};

} // namespace

CrawlSettings CrawlSettings::limited() const
{
    CrawlSettings s = *this;
    // A parallel of 0 becomes 1 and 40 becomes 16, while a timeout of 0 stays 0.
    for (const Field &f : kFields)
        s.*f.value = std::clamp(s.*f.value, f.minimum, f.maximum);
    return s;
}

CrawlSettings CrawlSettings::load(const QSettings &store)
{
    CrawlSettings s;
    for (const Field &f : kFields) {
        bool ok = false;
        const int value = store.value(QLatin1String(f.key)).toInt(&ok);
        // A missing key gives an invalid QVariant, whose toInt() reports failure, so the default
        // stays.
        if (ok)
            s.*f.value = value;
    }
    s.politeness = readPoliteness(store);
    return s.limited();
}

void CrawlSettings::save(QSettings &store) const
{
    const CrawlSettings s = limited();
    for (const Field &f : kFields)
        store.setValue(QLatin1String(f.key), s.*f.value);
    writePoliteness(store, s.politeness);
}

BrowserSetup CrawlSettings::setup() const
{
    const CrawlSettings s = limited();
    BrowserSetup setup;
    setup.use = BrowserSetup::Use::Window;
    setup.parallel = s.parallel;
    setup.pageTimeoutMs = s.pageTimeoutMs();
    setup.pageMemoryMb = s.pageMemoryMb;
    setup.settleMs = s.settleMs;
    setup.politeness = s.politeness;
    return setup;
}
