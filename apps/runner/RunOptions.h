#pragma once

#include "BrowserSetup.h"
#include "ReadLearning.h"
#include "Shard.h"

#include <QString>
#include <QStringList>

// The browser a run uses: Chromium through Qt WebEngine, plain HTTP without a renderer, or HTTP
// with Chromium where a page's scripts matter.
enum class BrowserEngine { Chromium, Http, Auto };

// The command line of gleanor-run.
struct RunOptions {
    QString script;            // SCRIPT.scrx
    QString followFile, resultFile, excludeFile, onlyFile;  // boxes loaded before the run
    QString outDir;            // empty: the result box goes to stdout
    bool saveScript = false;
    BrowserSetup browser;      // --page-timeout, --home, --parallel, --page-memory, --settle and the politeness options
    bool noSandbox = false;
    bool quiet = false;
    int checkpointMs = 30000;  // with outDir: the boxes written at most this often; 0: never
    Shard shard;               // --shard I/N; 1/1 keeps the whole follow box
    BrowserEngine engine = BrowserEngine::Chromium;
    ReadLearning::Settings autoLearning;  // --learn-pages, --check-one-in
    QString changesStore;      // --changes STORE: every page read compared with the last run's; empty: none
    bool changesExit = false;  // exit status 3 when the report lists a change
    bool changesDiff = false;  // pages' texts kept, and diffs and an HTML page in the report
    QStringList changesIgnore; // regular expressions: parts of a page's text that never count
    QString jobDir;            // --job DIR: the run kept durable there, resumed when started again
    bool restartJob = false;   // --restart: the job in jobDir begun afresh
    bool check = false;        // --check: the script is checked, not run
};

struct ParsedOptions {
    RunOptions options;
    QString error;      // bad usage: the message, for stderr (exit status 2)
    bool help = false;  // --help: print helpText() and end
};

// args: the whole command line, the program name first.
ParsedOptions parseRunOptions(const QStringList &args);
QString helpText();
