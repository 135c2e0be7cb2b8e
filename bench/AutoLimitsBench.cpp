// The adaptive engine's limit: a template whose script makes a mail link on one page in ten
// only (tests/support/AutoPages' "rare" pages, served on 127.0.0.1). Auto learns such a template
// from its first pages, which make nothing, reads it over HTTP from then on and checks one page
// in M both ways; a check that lands on a page that makes its mail link sends the template to
// the browser, and the mails of the pages read over HTTP before that are missed. The Chromium
// engine reads every one of them. For each choice of N (--learn-pages) and M (--check-one-in):
// over RUNS runs (the pages checked follow from their addresses, whose port changes each run),
// the mails read of those there are, and the pages the browser read (its cost), medians.
// Usage: auto_limits_bench [PAGES] [RUNS]   (default 300 and 5)

#include "AutoPages.h"
#include "CrawlRun.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

struct Choice {
    int learnPages;
    int checkOneIn;
};

struct Count {
    int mails = 0;          // rare mails in the result box
    int browserPages = 0;   // pages the browser read (the run's report)
    bool ok = false;
};

void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((lines.join(u'\n') + u'\n').toUtf8());
}

Count runOnce(int pages, const Choice &choice, const QString &dir)
{
    TestServer server;
    AutoPages::add(server, pages);
    server.start();
    QStringList follow;
    for (int n = 0; n < pages; ++n)
        follow.append(server.url(QStringLiteral("/auto/rare/%1.html").arg(n)));
    writeLines(QDir(dir).filePath("follow.txt"), follow);
    writeLines(QDir(dir).filePath("job.scrx"),
               {"FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"});
    const QString out = QDir(dir).filePath("out");
    QDir(out).removeRecursively();
    const QStringList args = {"--quiet", "--engine", "auto", "--learn-pages", QString::number(choice.learnPages),
                              "--check-one-in", QString::number(choice.checkOneIn), "--follow",
                              QDir(dir).filePath("follow.txt"), "--out", out, QDir(dir).filePath("job.scrx")};
    const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN), args, runnerEnvironment());
    Count count;
    count.ok = m.ok;
    count.mails = int(fileLines(QDir(out).filePath("result.txt")).filter(QStringLiteral("rare-")).size());
    static const QRegularExpression browser(QStringLiteral(R"((\d+) in the browser)"));
    const QRegularExpressionMatch b = browser.match(m.detail);
    count.browserPages = b.hasMatch() ? b.captured(1).toInt() : -1;
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const Choice choices[] = {{3, 10}, {1, 10}, {10, 10}, {3, 3}, {3, 1}, {20, 10}};
    std::printf("%d pages, %d of them make a mail link; medians of %d runs\n", pages, (pages + 2) / 10, runs);
    std::printf("%5s %5s %12s %14s %s\n", "N", "M", "mails read", "browser pages", "(each run: mails/browser)");
    for (const Choice &choice : choices) {
        QList<double> mails, browserPages;
        QString each;
        for (int run = 0; run < runs; ++run) {
            const Count c = runOnce(pages, choice, dir.path());
            if (!c.ok)
                std::fprintf(stderr, "a run failed (N %d, M %d)\n", choice.learnPages, choice.checkOneIn);
            mails.append(c.mails);
            browserPages.append(c.browserPages);
            each += QStringLiteral(" %1/%2").arg(c.mails).arg(c.browserPages);
        }
        std::printf("%5d %5d %12.0f %14.0f %s\n", choice.learnPages, choice.checkOneIn, median(mails),
                    median(browserPages), qPrintable(each));
        std::fflush(stdout);
    }
    return 0;
}
