#pragma once

#include "BrowserSetup.h"
#include "PolitenessSettings.h"

#include <QtGlobal>

class QSettings;

// How the window's browser crawls: pages requested at once in follow-all blocks (as gleanor-run's
// --parallel), the memory a page's renderer may use, how long a page may take to load and how
// long its scripts may settle before it is read (--settle). Kept in the user's settings; the
// program hands them to its browser at start-up and on every change.
struct CrawlSettings {
    static constexpr int kMinParallel = 1;
    static constexpr int kMaxParallel = 16;
    static constexpr int kMaxPageMemoryMb = 65536;
    static constexpr int kMaxPageTimeoutS = 3600;

    CrawlSettings(int parallel = 4, int pageMemoryMb = 1024, int pageTimeoutS = 60,
                  int settleMs = BrowserSetup::kDefaultSettleMs)
        : parallel(parallel), pageMemoryMb(pageMemoryMb), pageTimeoutS(pageTimeoutS), settleMs(settleMs)
    {
    }

    int parallel = 4;          // 1: one page at a time; K: up to K - 1 pages loaded ahead
    int pageMemoryMb = 1024;   // 0: no limit
    int pageTimeoutS = 60;     // 0: none
    int settleMs = BrowserSetup::kDefaultSettleMs;  // 0: read at once
    PolitenessSettings politeness;  // robots.txt, the pace and the User-Agent (all off at first)

    int pageTimeoutMs() const { return pageTimeoutS * 1000; }
    // What the window's browser is made with and told at every change.
    BrowserSetup setup() const;
    // Each value brought into its range.
    CrawlSettings limited() const;

    // What the settings hold (missing or unreadable values are the defaults), within range.
    static CrawlSettings load(const QSettings &store);
    void save(QSettings &store) const;

    friend bool operator==(const CrawlSettings &a, const CrawlSettings &b)
    {
        return a.parallel == b.parallel && a.pageMemoryMb == b.pageMemoryMb && a.pageTimeoutS == b.pageTimeoutS
               && a.settleMs == b.settleMs && a.politeness == b.politeness;
    }
    friend bool operator!=(const CrawlSettings &a, const CrawlSettings &b) { return !(a == b); }
};
