#pragma once

#include <QString>

// A generated site written as files, once, into a cache folder outside the source tree and
// reused by later runs (a million pages take a minute to write and a gigabyte of disk):
// /index.html and /p/N.html, page N linking to its children 5N+1 .. 5N+5; a page with fewer
// children links on to its parent, the index and the pages after it, so every page has five
// links, one mail link (mailto:info-N@bench.test) and 120 words of text.
namespace StaticSite {

// The folder of the site of n pages, written first unless a whole one is there: in
// $GLEANOR_BENCH_CACHE, else $XDG_CACHE_HOME/gleanor-bench, else ~/.cache/gleanor-bench.
// Empty when it cannot be written.
QString ensure(int pages);

QString pagePath(int n);  // "/index.html", "/p/N.html"

} // namespace StaticSite
