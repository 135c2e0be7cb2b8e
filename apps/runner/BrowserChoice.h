#pragma once

#include "BrowserTimings.h"

#include <QStringList>
#include <memory>

class Browser;
struct RunOptions;

// The browser a headless run uses, as --engine chooses it, told the run's page timeout, home
// page, --parallel and politeness. The application object must exist (a GUI one for Chromium).
std::unique_ptr<Browser> makeBrowser(const RunOptions &options);

// What the adaptive engine learned, for the run's end (one line, or several); nothing from the others.
QStringList learnedReport(Browser &browser, bool oneLine);

// Where the browser's time went so far (GLEANOR_TIMING=1).
BrowserTimings timingsOf(const Browser &browser);
