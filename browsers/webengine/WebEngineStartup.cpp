#include "WebEngineStartup.h"

#include <QByteArray>
#include <unistd.h>

namespace WebEngineStartup {

namespace {
const char kDisableVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
} // namespace

SandboxDecision decideSandbox(bool runningAsRoot, bool noSandboxOption, bool disableSandboxVariable)
{
    SandboxDecision decision;
    const bool asked = noSandboxOption || disableSandboxVariable;
    if (runningAsRoot && asked) {
        decision.disable = true;
        decision.warning = QStringLiteral("warning: running as root with the Chromium sandbox turned off: "
                                          "pages are not isolated from this system");
    } else if (runningAsRoot) {
        decision.error = QStringLiteral("the browser's sandbox cannot run as root: run as another user, or turn "
                                        "the sandbox off with --no-sandbox (or QTWEBENGINE_DISABLE_SANDBOX=1)");
    } else if (asked) {
        decision.warning = QStringLiteral("warning: the Chromium sandbox stays on: it is turned off only when "
                                          "running as root");
    }
    return decision;
}

SandboxDecision applySandboxPolicy(bool noSandboxOption)
{
    const QByteArray variable = qgetenv(kDisableVariable);
    const bool variableAsks = !variable.isEmpty() && variable != "0";
    const SandboxDecision decision = decideSandbox(::geteuid() == 0, noSandboxOption, variableAsks);
    if (decision.disable)
        qputenv(kDisableVariable, "1");
    else
        qunsetenv(kDisableVariable);
    return decision;
}

void setDefaultChromiumFlags(const QString &extra)
{
    if (qEnvironmentVariableIsSet(kFlagsVariable))
        return;
    // Pages without a view are hidden to Chromium, which would slow their timers down to one run a
    // second or less: a crawl's pages (and pages loaded ahead) run their scripts as a shown page
    // does, so they settle in the time they take there.
    QString flags = QStringLiteral("--disable-gpu --disable-background-networking --disable-component-update "
                                   "--no-first-run --disable-sync --disable-background-timer-throttling");
    if (!extra.isEmpty())
        flags += u' ' + extra;
    qputenv(kFlagsVariable, flags.toUtf8());
}

} // namespace WebEngineStartup
