// gleanor-run: runs a crawl script with the real browser, or the HTTP one, and no window (cron,
// scripts, CI).

#include "EngineError.h"
#include "HeadlessRun.h"
#include "QuietMessages.h"
#include "RunBoxes.h"
#include "RunOptions.h"
#include "WebEngineStartup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {

constexpr int kBadUsage = 2;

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

    // The script and the named boxes are read before the browser starts: a wrong name costs nothing.
    RunBoxes boxes;
    try {
        boxes.load(options);
    } catch (const EngineError &e) {
        printLine(stderr, QStringLiteral("error: ") + e.message());
        return kBadUsage;
    }

    installQuietMessages();
    if (options.engine == BrowserEngine::Http) {
        // No renderer: Chromium is never started, and a core application is all the run needs.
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
