/*
 * Turns the runner's command line into a ParsedOptions, which carries either the filled options,
 * the help flag or an error text. One table of options serves both the help text and the parsing,
 * so the two cannot name different options. parseRunOptions goes through the arguments in a fixed
 * order and returns at the first thing it refuses, with the usage line added to the message. An
 * option that brings its own default is written only when it was given. The change-report options
 * come last, because their checks need the output folder to be stored already.
 */
#include "RunOptions.h"

#include "PageChecksum.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Ends the error texts that parseRunOptions returns.
const char kUsage[] = "usage: gleanor-run [options] SCRIPT.scrx";
// More at once would be an attack on the site rather than a crawl of it.
constexpr int kMaxParallel = 64;
// In megabytes, so the bound is 1048576 MB, which is one terabyte.
constexpr int kMaxPageMemoryMb = 1024 * 1024;
// One hour, as 3600000 milliseconds.
constexpr int kMaxDelayMs = 3600 * 1000;

// An entry with a third string takes a value, one without is a plain flag. The names must match
// the strings the parsing code asks for, since QCommandLineParser only warns about an undeclared
// name and answers as if it were not given. The defaults mentioned in the descriptions are text
// for the reader and are not handed to the parser, so a changed default has to be changed in the
// wording as well.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Runs a Gleanor crawl script without a window."));
    parser.addOptions({
        {QStringLiteral("follow"), QStringLiteral("Load the follow box from FILE before the run."), QStringLiteral("FILE")},
        {QStringLiteral("result"), QStringLiteral("Load the result box from FILE before the run."), QStringLiteral("FILE")},
        {QStringLiteral("exclude"), QStringLiteral("Load the exclude box from FILE before the run."), QStringLiteral("FILE")},
        {QStringLiteral("only"), QStringLiteral("Load the only-in box from FILE before the run."), QStringLiteral("FILE")},
        {QStringLiteral("out"),
         QStringLiteral("After the run write script.scrx, follow.txt, result.txt, exclude.txt, only.txt, "
                        "history.txt and visited.txt into DIR (UTF-8, LF). Without it the result box goes to "
                        "standard output."),
         QStringLiteral("DIR")},
        {QStringLiteral("save-script"),
         QStringLiteral("Write the script box back to SCRIPT after the run (keeps stored checksums).")},
        {QStringLiteral("page-timeout"),
         QStringLiteral("Seconds before a page load is given up (default 60, 0 for none)."), QStringLiteral("S")},
        {QStringLiteral("home"), QStringLiteral("The browser's home page (default about:blank)."), QStringLiteral("URL")},
        {QStringLiteral("no-sandbox"),
         QStringLiteral("Turn the Chromium sandbox off; honoured only when running as root.")},
        {QStringLiteral("quiet"), QStringLiteral("No progress on standard error.")},
        {QStringLiteral("checkpoint"),
         QStringLiteral("With --out: write every box into DIR at most every S seconds during the run (default 30, "
                        "0 for never), so a crash or a kill loses little."),
         QStringLiteral("S")},
        {QStringLiteral("shard"),
         QStringLiteral("Before the run keep only the follow-box lines whose host hashes to shard I of N "
                        "(1 <= I <= N), so that N machines each crawl a share of the hosts."),
         QStringLiteral("I/N")},
        {QStringLiteral("parallel"),
         QStringLiteral("Lookahead in follow-all blocks: up to K pages requested at once (default 4; 1 = one "
                        "at a time)."),
         QStringLiteral("K")},
        {QStringLiteral("engine"),
         QStringLiteral("chromium (default: the real browser), http (no renderer, no JavaScript, much faster) or "
                        "auto (HTTP, and the real browser where a page's scripts change what is read: it learns "
                        "which templates of pages need it)."),
         QStringLiteral("E")},
        {QStringLiteral("learn-pages"),
         QStringLiteral("Auto engine: a template's reads of a kind go over HTTP once N pages in a row read alike "
                        "both ways (default 3)."),
         QStringLiteral("N")},
        {QStringLiteral("check-one-in"),
         QStringLiteral("Auto engine: of the pages read over HTTP, one in M is still read both ways, and a "
                        "difference sends its template to the browser; each check that agrees halves how often "
                        "they come (default 10)."),
         QStringLiteral("M")},
        {QStringLiteral("page-memory"),
         QStringLiteral("Chromium engine: a page whose renderer takes more than MB megabytes is ended and counted "
                        "unreadable (default 1024, 0 for no limit)."),
         QStringLiteral("MB")},
        {QStringLiteral("settle"),
         QStringLiteral("Chromium engine: before the first read of a page, let the work its scripts started finish "
                        "(timers, requests, changes to the page), at most MS milliseconds from the end of its load "
                        "(default 1000, 0 = read at once). A page that never settles is read at the bound."),
         QStringLiteral("MS")},
        {QStringLiteral("obey-robots"),
         QStringLiteral("Honour robots.txt (RFC 9309) and its Crawl-delay, pages requested ahead included: an "
                        "address it disallows is skipped like one the only-in and exclude boxes refuse. "
                        "Recommended for crawls of other people's sites.")},
        {QStringLiteral("delay"),
         QStringLiteral("At least MS milliseconds between two requests to one host, whatever --parallel is "
                        "(default 0)."),
         QStringLiteral("MS")},
        {QStringLiteral("per-host"),
         QStringLiteral("At most K requests at once to one host (default: as many as --parallel)."),
         QStringLiteral("K")},
        {QStringLiteral("user-agent"),
         QStringLiteral("The User-Agent sent (default: the engine's usual text with Gleanor and its version)."),
         QStringLiteral("TEXT")},
        {QStringLiteral("changes"),
         QStringLiteral("Remember every page the run reads in STORE (a file, made by the first run) and report "
                        "the pages that are new, changed or gone since the last complete run: a line on standard "
                        "error, and changes.tsv in the --out folder."),
         QStringLiteral("STORE")},
        {QStringLiteral("changes-exit"),
         QStringLiteral("With --changes: exit status 3 when the report lists a change.")},
        {QStringLiteral("changes-diff"),
         QStringLiteral("With --changes and --out: keep each page's text, and add to the report a diff of every "
                        "changed page (diffs/) and the whole report as one HTML page (changes.html).")},
        {QStringLiteral("changes-ignore"),
         QStringLiteral("With --changes: parts of a page's text that never count as a change (dates, "
                        "counters); may be given more than once."),
         QStringLiteral("REGEX")},
        {QStringLiteral("job"),
         QStringLiteral("Keep the run in the folder DIR (made when missing): the boxes and the place in the script "
                        "are made durable before every page is visited, so a run that dies (kill, crash, power cut) "
                        "or is stopped goes on where it was when started again with the same script and DIR. "
                        "A finished job is not run again. Replaces --checkpoint."),
         QStringLiteral("DIR")},
        {QStringLiteral("restart"), QStringLiteral("With --job: begin the job afresh, dropping what DIR holds.")},
        {QStringLiteral("check"),
         QStringLiteral("Check the script instead of running it: one line per finding on standard output (a line "
                        "that fires no command or several, a follow-all block without its end or an end without "
                        "its block, a parameter read as a number that is none, a box name that names no box, a "
                        "list file that cannot be read), exit status 0 when clean and 1 with findings. Starts no "
                        "browser and takes no other option.")},
    });
    // Not addHelpOption(): its --help-all would promise Qt's own options, which this command
    // line does not take.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print the options and exit.")});
    // This only feeds the help text; that exactly one script is given is checked in
    // parseRunOptions.
    parser.addPositionalArgument(QStringLiteral("SCRIPT.scrx"), QStringLiteral("The crawl script to run."));
}

// A non-negative number of seconds, as milliseconds; a positive time never rounds to none.
std::optional<int> secondsToMs(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 86400.0 * 24)
        return std::nullopt;
    const int ms = int(std::lround(seconds * 1000));
    // "1.5" gives 1500 and "0" gives 0. "0.0001" is 0.1 ms and rounds to 0, which would mean no
    // limit or no checkpoint, so it becomes 1.
    return seconds > 0 && ms == 0 ? 1 : ms;
}

// --changes and the options that go with it; false with the message in parsed.error.
bool parseChangesOptions(const QCommandLineParser &parser, ParsedOptions &parsed)
{
    // A reference into parsed, so what is stored here reaches the caller.
    RunOptions &o = parsed.options;
    o.changesStore = parser.value(QStringLiteral("changes"));
    o.changesExit = parser.isSet(QStringLiteral("changes-exit"));
    o.changesDiff = parser.isSet(QStringLiteral("changes-diff"));
    o.changesIgnore = parser.values(QStringLiteral("changes-ignore"));
    // The parser answers with an empty text both for a missing option and for an empty value;
    // isSet tells them apart, so only an empty value is refused here.
    if (parser.isSet(QStringLiteral("changes")) && o.changesStore.isEmpty()) {
        parsed.error = QStringLiteral("--changes wants the file of its store");
        return false;
    }
    // Past the check above, an empty store can only mean that --changes was not given, and then
    // none of these three has anything to work on.
    for (const char *name : {"changes-exit", "changes-diff", "changes-ignore"}) {
        if (parser.isSet(QLatin1String(name)) && o.changesStore.isEmpty()) {
            parsed.error = QStringLiteral("--%1 goes with --changes STORE: give --changes too").arg(QLatin1String(name));
            return false;
        }
    }
    // Relies on outDir, which parseRunOptions stores before it calls this function.
    if (o.changesDiff && o.outDir.isEmpty()) {
        parsed.error = QStringLiteral("--changes-diff writes its report into the --out folder: give --out DIR too");
        return false;
    }
    // The patterns are tried while the command line is read, so a malformed one ends the command
    // before a crawl starts. The first bad pattern is the one reported. as_const keeps the loop
    // from detaching the shared list.
    for (const QString &pattern : std::as_const(o.changesIgnore)) {
        const QString error = PageChecksum::patternError(pattern);
        if (!error.isEmpty()) {
            parsed.error = QStringLiteral("--changes-ignore: ") + error;
            return false;
        }
    }
    return true;
}

} // namespace

QString helpText()
{
    QCommandLineParser parser;
    addOptions(parser);
    // Asked before any application object exists, the parser cannot know the program's name.
    return parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("gleanor-run"));
}

// args must begin with the program's name, as QCommandLineParser::parse skips the first entry. On
// an error the options may be partly filled, so a caller has to look at error and help before
// using them.
ParsedOptions parseRunOptions(const QStringList &args)
{
    ParsedOptions parsed;
    QCommandLineParser parser;
    addOptions(parser);
    // Stores the message in parsed and returns a copy of it, so that a check can report and leave
    // in one statement.
    auto usageError = [&](const QString &message) {
        parsed.error = message + u'\n' + QLatin1String(kUsage);
        return parsed;
    };

    // parse only records what went wrong, whereas process would print the message and end the
    // program itself.
    if (!parser.parse(args))
        return usageError(parser.errorText());
    // Asked before the script is looked for, so --help alone is no error. An unknown option beside
    // --help is still reported, because parsing has failed by then.
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.help = true;
        return parsed;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no script given"));
    if (positional.size() > 1)
        return usageError(QStringLiteral("one script only, not %1").arg(positional.size()));

    RunOptions &o = parsed.options;
    o.script = positional.first();
    // Returns before the other options are read, so a check carries only the script and its flag.
    if (parser.isSet(QStringLiteral("check"))) {
        // A check reads the script alone: an option of a run would seem to be checked too.
        for (const QString &name : parser.optionNames())
            if (name != u"check")
                return usageError(QStringLiteral("--check checks the script only: leave out --%1").arg(name));
        o.check = true;
        return parsed;
    }
    // For these files and the folder an empty text stands for "not given"; RunBoxes, for one,
    // loads no file for an empty name and writes no folder for an empty outDir.
    o.followFile = parser.value(QStringLiteral("follow"));
    o.resultFile = parser.value(QStringLiteral("result"));
    o.excludeFile = parser.value(QStringLiteral("exclude"));
    o.onlyFile = parser.value(QStringLiteral("only"));
    o.outDir = parser.value(QStringLiteral("out"));
    o.saveScript = parser.isSet(QStringLiteral("save-script"));
    o.noSandbox = parser.isSet(QStringLiteral("no-sandbox"));
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    // Guarded, unlike the values above, because an unset option would replace the default page
    // with an empty text.
    if (parser.isSet(QStringLiteral("home")))
        o.browser.home = parser.value(QStringLiteral("home"));
    // parseShard fills either o.shard or the message, and isSet comes first so that a missing
    // option is not parsed as an empty shard.
    QString shardError;
    if (parser.isSet(QStringLiteral("shard")) && !parseShard(parser.value(QStringLiteral("shard")), o.shard, shardError))
        return usageError(shardError);
    // Both options are given in seconds and kept in milliseconds: "--checkpoint 0.5" stores 500. A
    // missing option is skipped and its target keeps the value it had.
    for (const auto &[name, target] : {std::pair{"page-timeout", &o.browser.pageTimeoutMs}, std::pair{"checkpoint", &o.checkpointMs}}) {
        const QString option = QLatin1String(name);
        if (!parser.isSet(option))
            continue;
        const QString text = parser.value(option);
        const std::optional<int> ms = secondsToMs(text);
        if (!ms)
            return usageError(QStringLiteral("--%1 wants a number of seconds, not \"%2\"").arg(option, text));
        *target = *ms;
    }
    o.jobDir = parser.value(QStringLiteral("job"));
    o.restartJob = parser.isSet(QStringLiteral("restart"));
    // An empty folder name would otherwise look the same as no job at all, and the run would
    // quietly go on without one.
    if (parser.isSet(QStringLiteral("job")) && o.jobDir.isEmpty())
        return usageError(QStringLiteral("--job wants the folder of the job"));
    if (o.restartJob && o.jobDir.isEmpty())
        return usageError(QStringLiteral("--restart begins a job afresh: give --job DIR too"));
    // Must come before the --out check below, or a user of --job would first be told to add --out
    // and then be refused anyway.
    if (!o.jobDir.isEmpty() && parser.isSet(QStringLiteral("checkpoint")))
        return usageError(QStringLiteral("--checkpoint does not go with --job: the job folder keeps every box "
                                         "durable at each page"));
    // Tests whether the option was given and not the stored interval, which has a default of its
    // own; so even "--checkpoint 0" needs --out.
    if (parser.isSet(QStringLiteral("checkpoint")) && o.outDir.isEmpty())
        return usageError(QStringLiteral("--checkpoint writes into the --out folder: give --out DIR too"));
    if (parser.isSet(QStringLiteral("parallel"))) {
        const QString text = parser.value(QStringLiteral("parallel"));
        bool ok = false;
        const int k = text.toInt(&ok);
        // toInt fails on "", "4.5" and numbers too large for an int and then yields 0, so ok is
        // tested along with the range. 1 and 64 are both accepted.
        if (!ok || k < 1 || k > kMaxParallel)
            return usageError(QStringLiteral("--parallel wants a whole number of pages from 1 to %1, not \"%2\"")
                                  .arg(kMaxParallel)
                                  .arg(text));
        o.browser.parallel = k;
    }
    if (parser.isSet(QStringLiteral("page-memory"))) {
        const QString text = parser.value(QStringLiteral("page-memory"));
        bool ok = false;
        const int mb = text.toInt(&ok);
        // Unlike --parallel, 0 is let through here, since it stands for no limit.
        if (!ok || mb < 0 || mb > kMaxPageMemoryMb)
            return usageError(QStringLiteral("--page-memory wants a whole number of megabytes from 0 to %1, not \"%2\"")
                                  .arg(kMaxPageMemoryMb)
                                  .arg(text));
        o.browser.pageMemoryMb = mb;
    }
    // Written without a guard: leaving the option out means false.
    o.browser.politeness.obeyRobots = parser.isSet(QStringLiteral("obey-robots"));
    // Whole-number options that differ only in target, range and unit share one check. Both bounds
    // are inclusive, so "--delay 0" is accepted while "--per-host 0" is refused. A new option of
    // this kind needs a row here and an entry in addOptions.
    const struct {
        const char *name;
        int *target;
        int minimum, maximum;
        const char *what;
    } counts[] = {{"delay", &o.browser.politeness.delayMs, 0, kMaxDelayMs, "milliseconds"},
                  {"per-host", &o.browser.politeness.perHost, 1, kMaxParallel, "requests"},
                  {"settle", &o.browser.settleMs, 0, BrowserSetup::kMaxSettleMs, "milliseconds"},
                  {"learn-pages", &o.autoLearning.agreeing, 1, 1000, "pages"},
                  {"check-one-in", &o.autoLearning.checkOneIn, 1, 1000000, "pages"}};
    for (const auto &c : counts) {
        const QString option = QLatin1String(c.name);
        if (!parser.isSet(option))
            continue;
        const QString text = parser.value(option);
        bool ok = false;
        const int value = text.toInt(&ok);
        // The user's text is put into the message last, so a "%1" typed in it is not taken for a
        // placeholder.
        if (!ok || value < c.minimum || value > c.maximum)
            return usageError(QStringLiteral("--%1 wants a whole number of %2 from %3 to %4, not \"%5\"")
                                  .arg(option, QLatin1String(c.what))
                                  .arg(c.minimum)
                                  .arg(c.maximum)
                                  .arg(text));
        *c.target = value;
    }
    if (parser.isSet(QStringLiteral("user-agent"))) {
        // Trimming comes before the test, so a line break at the end is dropped while one inside
        // the text is refused.
        const QString text = parser.value(QStringLiteral("user-agent")).trimmed();
        // A line break would end the header and start another.
        const bool control = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
        // Text of spaces only is empty after trimming and is refused; a tab inside counts as a
        // control character too.
        if (text.isEmpty() || control)
            return usageError(QStringLiteral("--user-agent wants one line of text"));
        o.browser.politeness.userAgent = text;
    }
    if (parser.isSet(QStringLiteral("engine"))) {
        // The comparison is exact, so "HTTP" is refused. Without the option the engine keeps its
        // default.
        const QString text = parser.value(QStringLiteral("engine"));
        if (text == u"chromium")
            o.engine = BrowserEngine::Chromium;
        else if (text == u"http")
            o.engine = BrowserEngine::Http;
        else if (text == u"auto")
            o.engine = BrowserEngine::Auto;
        else
            return usageError(QStringLiteral("--engine wants chromium, http or auto, not \"%1\"").arg(text));
    }
    // parseChangesOptions leaves a bare message, and usageError adds the usage line to it as for
    // the other errors.
    return parseChangesOptions(parser, parsed) ? parsed : usageError(parsed.error);
}
