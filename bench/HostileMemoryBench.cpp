// Hostile servers against the Chromium engine's page memory limit: a compression bomb (a
// gzip body of a few megabytes that unpacks to 2 GiB) and a body that never ends, each twice in a
// row, then a good page. The goal: the whole process tree under 1.5 GB at its peak, the run ended with every box
// written and the good page read. The HTTP engine stops such pages at 32 MB; it is run too.

#include "CrawlRun.h"
#include "HostileAnswers.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <httplib.h>
#include <string>
#include <zlib.h>

namespace {

// A gzip member holding "<html><body><p>" and then `size` letters: runs of one byte pack about a
// thousand to one.
std::string gzipBomb(size_t size)
{
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_RLE);
    std::string out;
    const std::string head = "<!DOCTYPE html><html><body><p>";
    const std::string block(1 << 20, 'a');
    char buffer[1 << 16];
    auto feed = [&](const std::string &in, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (size_t done = 0; done < size; done += block.size())
        feed(block, Z_NO_FLUSH);
    feed(std::string(), Z_FINISH);
    deflateEnd(&z);
    return out;
}

void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(u'\n') + u'\n').toUtf8());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("packing the bomb...\n");
    std::fflush(stdout);
    const std::string bomb = gzipBomb(size_t(2) << 30);
    std::printf("bomb: %.1f MB packed, 2048 MB unpacked\n", bomb.size() / 1e6);

    TestServer server;
    httplib::Server &http = server.http();
    http.Get("/bomb.html", [&bomb](const httplib::Request &, httplib::Response &r) {
        r.set_header("Content-Encoding", "gzip");
        r.set_content(bomb, "text/html");
    });
    http.Get("/endless.html", [](const httplib::Request &, httplib::Response &r) { HostileAnswers::endlessBody(r); });
    http.Get("/good.html", [](const httplib::Request &, httplib::Response &r) {
        r.set_content("<html><body><a href=\"mailto:good@hostile.test\">mail</a></body></html>", "text/html");
    });
    server.start();

    QTemporaryDir dir;
    writeLines(dir.filePath("job.scrx"), {"FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult",
                                          "FollowAllLinksInFollowEnd"});
    // Each hostile page twice: with lookahead, up to three of them load at once.
    writeLines(dir.filePath("follow.txt"), {server.url("/bomb.html"), server.url("/endless.html"),
                                            server.url("/bomb.html?again"), server.url("/endless.html?again"),
                                            server.url("/good.html")});
    bool allMet = true;
    for (const char *engine : {"chromium", "http"}) {
        const QString out = dir.filePath(QLatin1String(engine));
        const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN),
                                       {"--quiet", "--engine", engine, "--page-timeout", "120", "--follow",
                                        dir.filePath("follow.txt"), "--out", out, dir.filePath("job.scrx")},
                                       runnerEnvironment(), true);
        const double peakMb = m.memory ? m.memory->peakRssSumKb() / 1024.0 : 0;
        const double peakPssMb = m.memory ? m.memory->peakPssKb() / 1024.0 : 0;
        const bool read = fileLines(QDir(out).filePath("result.txt")).contains("good@hostile.test");
        const bool written = QFile::exists(QDir(out).filePath("history.txt"));
        // PSS is the real footprint (shared libraries counted once); the RSS sum counts them per process.
        const bool met = m.ok && read && written && peakPssMb < 1536;
        allMet = allMet && met;
        std::printf("%-9s %6.1f s, peak over all processes %6.0f MB (PSS %6.0f MB), good page read: %s, boxes "
                    "written: %s  [%s]\n",
                    engine, m.seconds, peakMb, peakPssMb, read ? "yes" : "no", written ? "yes" : "no",
                    met ? "goal met" : "GOAL MISSED");
        for (const QString &line : m.detail.split(u'\n'))
            if (line.startsWith(QLatin1String("warning: cannot read")))
                std::printf("          %s\n", qPrintable(line));
    }
    return allMet ? 0 : 1;
}
