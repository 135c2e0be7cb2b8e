#pragma once

#include <QString>
#include <QStringList>

// The HTTP engine against the crawlers it is measured by, on sites served by nginx (StaticSite,
// NginxServer), each contender run in turn within one round and the median of the rounds
// reported, with CPU time per page (the crawler's and the server's) and pages per second:
//  served:  5,000 pages at the default --parallel against wget -r; 10,000 pages at --parallel
//           16 and 4 against wget2 with 16 threads and wget -r; --job against the plain run; a
//           source search; 100,000 pages against wget2;
//  million: 1,000,000 pages at --parallel 16: the run's time and its memory per page.
// Returns whether every run went through.
bool runServedParts(const QString &program, const QString &dir, const QStringList &parts);
