#pragma once

#include <QtGlobal>

// Where a browser's time went, for finding out what a crawl waits on.
struct BrowserTimings {
    int loads = 0;              // loads that ended (finished, failed, stopped or timed out)
    qint64 loadNs = 0;          // from their start to their end
    int committedLoads = 0;     // those of them that replaced the document
    qint64 toCommitNs = 0;      // their time until the new document was committed (request, answer)
    qint64 afterCommitNs = 0;   // and from then until complete (parsing, scripts, subresources)
    int documentCalls = 0;      // links, form and source calls
    qint64 documentCallNs = 0;  // waiting for their answers
    int aheadStarted = 0;       // pages requested ahead (lookahead)
    int aheadTaken = 0;         // of those, taken by a visit
    int aheadTakenDone = 0;     // of those, loaded already when the visit came
    int aheadLetGo = 0;         // pages loaded ahead ended to keep the renderers within their memory
    int rereads = 0;            // document reads made again: the page replaced itself meanwhile
    int settleChecks = 0;       // first reads that asked the page whether its scripts had settled
    int settleWaits = 0;        // of those, the ones that waited for it
    int settlesAtBound = 0;     // and of these, the pages read at the bound (never settled in time)
    qint64 settleNs = 0;        // the time the checks and the waits took
};
