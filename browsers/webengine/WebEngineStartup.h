#pragma once

#include <QString>

// What must be settled before Qt WebEngine starts (before the application object exists):
// the Chromium sandbox and the Chromium switches.
namespace WebEngineStartup {

// The sandbox stays on. Chromium refuses to run as root with it; only then, and only when the
// user asks (--no-sandbox, or QTWEBENGINE_DISABLE_SANDBOX=1), it is turned off, with a warning.
struct SandboxDecision {
    bool disable = false;
    QString warning;  // for stderr; empty when there is nothing to say
    QString error;    // set when the browser cannot start this way: the program must not go on
};
SandboxDecision decideSandbox(bool runningAsRoot, bool noSandboxOption, bool disableSandboxVariable);

// Reads the user's wishes from the environment, decides, and applies the decision to the
// environment Qt WebEngine reads. Returns the decision for the caller to report.
SandboxDecision applySandboxPolicy(bool noSandboxOption);

// The Chromium switches for a machine that may have no GPU and no network beyond the pages it
// is sent to: no background traffic, no GPU. extra is added for this program (the headless
// runner adds its own). Set only when the user has not set QTWEBENGINE_CHROMIUM_FLAGS.
void setDefaultChromiumFlags(const QString &extra = QString());

} // namespace WebEngineStartup
