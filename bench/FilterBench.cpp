// Filtered crawl benchmark: a generated site whose pages also link to another host and to
// fragments, crawled the documented way to keep a crawl on one site (only-in the site, exclude
// "#", follow-all at depth 50), against the same pages listed in the follow box at depth -1.
// Both should visit every page once and take about the same time.
// Usage: filter_bench [PAGES]   (default 1000)

#include "CrawlRun.h"
#include "CrawlSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool writeFile(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(u'\n').toUtf8() + '\n');
    return true;
}

void report(const char *what, const Measured &run, const QString &out)
{
    const int visits = int(fileLines(QDir(out).filePath("history.txt")).size());
    const int results = int(fileLines(QDir(out).filePath("result.txt")).size());
    std::printf("%s: %d history lines, %d result lines in %.2f s, peak memory (PSS) %.0f MB%s\n", what, visits,
                results, run.seconds, run.memory ? run.memory->peakPssKb() / 1024.0 : 0.0, run.ok ? "" : " (FAILED)");
    if (!run.ok)
        std::printf("%s\n", run.detail.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(11, std::atoi(argv[1])) : 1000;
    CrawlSite site(pages);
    site.setOutsideLinks(true);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QProcessEnvironment env = runnerEnvironment();
    const QString siteRoot = site.indexUrl().chopped(QStringLiteral("index.html").size());

    const QString filtered = work.filePath("filtered.scrx");
    const QString listed = work.filePath("listed.scrx");
    const QString follow = work.filePath("follow.txt");
    QStringList all;
    for (int n = 0; n < pages; ++n)
        all << site.pageUrl(n);
    if (!writeFile(filtered, {QStringLiteral("AddLinkToFollow \"%1\"").arg(site.indexUrl()),
                              QStringLiteral("OnlyTextInLink \"%1\"").arg(siteRoot), "ExcludeTextInLink \"#\"",
                              "FollowAllLinksInFollow \"50\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"})
        || !writeFile(listed, {"FollowAllLinksInFollow \"-1\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"})
        || !writeFile(follow, all))
        return 1;

    std::printf("a generated %d-page site on 127.0.0.1 whose pages also link to another host and to fragments\n",
                pages);
    const QString outFiltered = work.filePath("out-filtered");
    const Measured a = timeProcess(QStringLiteral(GLEANOR_RUN), {"--quiet", "--out", outFiltered, filtered}, env, true);
    report("only-in + exclude, depth 50", a, outFiltered);
    const QString outListed = work.filePath("out-listed");
    const Measured b =
        timeProcess(QStringLiteral(GLEANOR_RUN), {"--quiet", "--follow", follow, "--out", outListed, listed}, env, true);
    report("the pages listed, depth -1  ", b, outListed);
    if (a.ok && b.ok)
        std::printf("filtered / listed time: %.2f\n", a.seconds / b.seconds);
    return a.ok && b.ok ? 0 : 1;
}
