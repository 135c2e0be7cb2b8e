// gleanor-run: runs a crawl script with the real browser, or the HTTP one, and no window (cron,
// scripts, CI).

#include "EngineError.h"
#include "HeadlessRun.h"
#include "QuietMessages.h"
#include "RunBoxes.h"
#include "RunOptions.h"
#include "ScriptCheck.h"
#include "Shard.h"
#include "TextFile.h"
#include "WebEngineStartup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {

constexpr int kBadUsage = 2;
constexpr int kFindings = 1;

void printLine(std::FILE *out, const QString &text)
{
    std::fprintf(out, "%s\n", text.toLocal8Bit().constData());
}

QStringList commandLine(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// GLEANOR_BOX_CAPACITY: the most characters a box holds (default 64 Mi; 0 for no limit).
qsizetype boxCapacity()
{
    bool ok = false;
    const qlonglong value = qEnvironmentVariable("GLEANOR_BOX_CAPACITY").toLongLong(&ok);
    return ok && value >= 0 ? qsizetype(value) : MemoryBox::kDefaultCapacity;
}

// --check: one line per finding, "SCRIPT:LINE: what it means", on standard output.
int checkScript(const QString &script)
{
    QStringList lines;
    try {
        lines = TextFile::readLines(script);
    } catch (const EngineError &e) {
        printLine(stderr, QStringLiteral("error: ") + e.message());
        return kBadUsage;
    }
    const QList<ScriptFinding> findings = ScriptCheck::check(lines);
    for (const ScriptFinding &finding : findings)
        printLine(stdout, QStringLiteral("%1:%2: %3").arg(script, QString::number(finding.line + 1), finding.message));
    return findings.isEmpty() ? 0 : kFindings;
}

} // namespace

int main(int argc, char **argv)
{
    const ParsedOptions parsed = parseRunOptions(commandLine(argc, argv));
    if (parsed.help) {
        printLine(stdout, helpText());
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        printLine(stderr, QStringLiteral("gleanor-run: ") + parsed.error);
        return kBadUsage;
    }
    const RunOptions &options = parsed.options;
    if (options.check)
        return checkScript(options.script);

    // The script and the named boxes are read before the browser starts: a wrong name costs nothing.
    RunBoxes boxes(boxCapacity());
    try {
        boxes.load(options);
    } catch (const EngineError &e) {
        printLine(stderr, QStringLiteral("error: ") + e.message());
        return kBadUsage;
    }
    if (options.shard.count > 1) {
        const int before = boxes.follow.count();
        const int kept = keepShard(boxes.follow, options.shard);
        const QString shard = QStringLiteral("shard %1/%2: ").arg(options.shard.index).arg(options.shard.count);
        if (before == 0)  // a warning, not progress: every machine would do the same whole run
            printLine(stderr, QStringLiteral("warning: ") + shard
                                  + QStringLiteral("the follow box is empty before the run, so nothing is split "
                                                   "(give the start pages with --follow)"));
        else if (!options.quiet)
            printLine(stderr, shard + QStringLiteral("%1 of the follow box's %2 lines kept").arg(kept).arg(before));
    }

    installQuietMessages();
    if (options.engine == BrowserEngine::Http) {
        // No renderer: Chromium is never started, and a core application is all the run needs.
        // Qt's own event loop rather than GLib's: GLib's writes to its wake-up descriptor at every
        // event posted, Qt's once until the loop wakes, which saved four system calls a page.
        if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
            qputenv("QT_NO_GLIB", "1");
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("gleanor-run"));
        return runHeadless(options, boxes);
    }

    const WebEngineStartup::SandboxDecision sandbox = WebEngineStartup::applySandboxPolicy(options.noSandbox);
    if (!sandbox.error.isEmpty()) {
        printLine(stderr, QStringLiteral("error: ") + sandbox.error);
        return kBadUsage;
    }
    if (!sandbox.warning.isEmpty())
        printLine(stderr, sandbox.warning);

    // The adaptive engine's HTTP side drives the run: on GLib's event loop, with Chromium's work
    // posted into it too, the same crawl took half as long again as on Qt's own.
    if (options.engine == BrowserEngine::Auto && !qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // No display needed: the page is never shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page is never shown, so Chromium would treat its renderer as a background tab and
    // lower its priority; here the crawl is the foreground work.
    WebEngineStartup::setDefaultChromiumFlags(QStringLiteral("--disable-renderer-backgrounding"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gleanor-run"));

    return runHeadless(options, boxes);
}
