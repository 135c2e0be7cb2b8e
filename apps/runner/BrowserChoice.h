#pragma once

#include "BrowserTimings.h"

#include <memory>

class Browser;
struct RunOptions;

// The browser a headless run uses, as --engine chooses it, told the run's page timeout, home
// page, --parallel and politeness. The application object must exist (a GUI one for Chromium).
std::unique_ptr<Browser> makeBrowser(const RunOptions &options);

// Where the browser's time went so far (GLEANOR_TIMING=1).
BrowserTimings timingsOf(const Browser &browser);
