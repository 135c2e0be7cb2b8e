#pragma once

#include <QString>
#include <QWebEngineScript>
#include <optional>

class SilentPage;

// The settle step: before the first read of a page, the work its scripts have started is let
// finish, at most for a bound counted from the end of its load. A watch injected into each
// document as it is created (in the page's own world: only there are the page's timers and
// requests seen) follows
//   - timers (setTimeout) due within the bound, until they have run or are cleared;
//   - fetches and the reading of their bodies, and XMLHttpRequests, until they end;
//   - changes to the document (nodes, text, href and hidden attributes) from DOMContentLoaded on;
// and the document has settled once none of them is pending and nothing has happened for
// kQuietMs (counted from DOMContentLoaded, the last change, or the last end of a timer or a
// request: the load event is nothing by itself, so a page without scripts has mostly settled by
// the time its style sheets and scripts have come). Intervals, animation frames, sockets and event streams never end and are not waited
// for; a page that keeps busy (a ticker, an endless animation) is read at the bound.
//
// The watch only ever tells; the browser keeps the bound on its own clock, so a page that breaks
// or fakes the watch can at worst be read early or at the bound. It wraps what it follows with
// Proxy objects made before any script of the page runs, and uses only built-ins it took then.
namespace PageSettle {

// Nothing happened in the document for this long: it has settled.
constexpr int kQuietMs = 50;
// Timers set further ahead are never waited for: no bound is longer.
constexpr int kLongestBoundMs = 60000;

// The watch, for the profile's scripts (every document of every page, main frame only).
QWebEngineScript watchScript();

// The page's word that the document settled, from a console message: the number the browser's
// question carried; nullopt for any other message.
std::optional<quint64> settledWord(const QString &consoleMessage);

enum class Outcome {
    Quiet,    // it had settled already: nothing to wait for
    Settled,  // it settled while the browser waited
    Bound,    // the bound passed first (or the page did not answer in time)
    Left,     // the document went: the page began another load, or its renderer ended
};

// Lets the page's document settle, waiting on the event loop at most remainingMs (the rest of
// boundMs since its load ended).
Outcome await(SilentPage &page, int remainingMs, int boundMs);

} // namespace PageSettle
