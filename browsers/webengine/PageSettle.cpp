/*
 * Finds out when a loaded page has stopped changing. A script injected at document creation wraps
 * the page's timers, requests and body reads and observes its document, noting what is pending and
 * when something last happened. await asks that script whether the page is settled. A yes ends the
 * wait at once; otherwise the script keeps the question and later writes its number to the
 * console, which settledWord parses and await receives through settleReported. A new load, a lost
 * renderer or the time limit ends the wait too.
 */
#include "PageSettle.h"

#include "LoadOutcome.h"
#include "PageScriptCall.h"
#include "SilentPage.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineLoadingInfo>

namespace PageSettle {

namespace {

const QLatin1String kWordPrefix("\x01gleanor-settled ");
const QLatin1String kAskName("__gleanorSettle");

// The watch. It runs before any script of the document: every built-in it uses later is taken
// here, so nothing the page redefines reaches it. Its bookkeeping never throws into the page.
const char kWatch[] = R"JS((function () {
  'use strict';
  var askName = '%1', quietMs = %2, longestMs = %3, wordPrefix = '%4';
  if (Object.getOwnPropertyDescriptor(window, askName)) return;
  var apply = Reflect.apply, define = Object.defineProperty, create = Object.create;
  var now = performance.now.bind(performance);
  var console_ = console, debug = console.debug;
  var setTimer = window.setTimeout, clearTimer = window.clearTimeout;
  var then = Promise.prototype.then;
  var listen = EventTarget.prototype.addEventListener;
  var Observer = MutationObserver, observe = MutationObserver.prototype.observe;
  var select = Document.prototype.querySelector, evaluate = Document.prototype.evaluate;

  var timers = create(null);  // a timer's id -> when it is due
  var open = 0;               // requests and body reads under way
  var lastActivity = now();
  var loadedAt = -1;
  var waiting = null;         // the browser's question: {nonce, bound}
  var check = 0;

  // A loaded document with nothing that runs scripts (no script, frame or plug-in element, no
  // event-handler attribute) cannot change: it has settled without a quiet moment.
  var scripted = false;
  function mayRunScripts() {
    if (scripted) return true;
    try {
      scripted = apply(select, document, ['script, iframe, frame, object, embed']) !== null
                 || apply(evaluate, document, ["count(//@*[starts-with(name(), 'on')])", document, null, 1, null])
                        .numberValue > 0;
    } catch (e) { scripted = true; }
    return scripted;
  }
  function settledNow() {
    if (open > 0) return false;
    var t = now();
    var deadline = (loadedAt < 0 ? t : loadedAt) + waiting.bound;
    for (var id in timers)
      if (timers[id] <= deadline) return false;  // its end is activity, which looks again
    if (loadedAt >= 0 && !mayRunScripts()) return true;
    var quietAt = lastActivity + quietMs;
    if (t >= quietAt) return true;
    lookAgainIn(quietAt - t);
    return false;
  }
  function lookAgainIn(ms) {
    if (check) apply(clearTimer, window, [check]);
    check = apply(setTimer, window, [lookAgain, ms]);
  }
  function lookAgain() {
    check = 0;
    if (!waiting || !settledNow()) return;
    var nonce = waiting.nonce;
    waiting = null;
    apply(debug, console_, [wordPrefix + nonce]);
  }
  function activity() {
    lastActivity = now();
    if (waiting) lookAgainIn(quietMs);
  }
  function ask(nonce, bound) {
    waiting = {nonce: '' + nonce, bound: +bound || 0};
    if (!settledNow()) return false;
    waiting = null;
    return true;
  }
  define(window, askName, {value: ask});

  function wrap(owner, name, apply_) {
    var original = owner[name];
    if (typeof original === 'function') owner[name] = new Proxy(original, {apply: apply_});
  }
  wrap(window, 'setTimeout', function (target, self, args) {
    var handler = args[0];
    if (typeof handler !== 'function') return apply(target, self, args);
    var delay = args.length > 1 ? +args[1] : 0;  // converted once, as the timer would
    if (!(delay > 0)) delay = 0;
    if (args.length > 1) args[1] = delay;
    var id;
    args[0] = function () {
      delete timers[id];
      try { return apply(handler, this, arguments); } finally { activity(); }
    };
    id = apply(target, self, args);
    if (delay <= longestMs) timers[id] = now() + delay;
    return id;
  });
  function cleared(target, self, args) {
    var id = args[0];
    if (typeof id === 'number' && id in timers) {
      delete timers[id];
      activity();
    }
    return apply(target, self, args);
  }
  wrap(window, 'clearTimeout', cleared);
  wrap(window, 'clearInterval', cleared);

  // A request or a body read begins: what ends it, once.
  function opened() {
    var ended = false;
    ++open;
    return function () {
      if (ended) return;
      ended = true;
      --open;
      activity();
    };
  }
  function follow(promise) {
    var end = opened();
    try { apply(then, promise, [end, end]); } catch (e) { end(); }
    return promise;
  }
  function followed(target, self, args) { return follow(apply(target, self, args)); }
  wrap(window, 'fetch', followed);
  if (typeof Response === 'function')
    ['arrayBuffer', 'blob', 'formData', 'json', 'text'].forEach(function (name) { wrap(Response.prototype, name, followed); });
  wrap(XMLHttpRequest.prototype, 'send', function (target, self, args) {
    var end = opened();
    try {
      apply(listen, self, ['loadend', end]);
      return apply(target, self, args);
    } catch (e) {
      end();
      throw e;
    }
  });

  // Changes while the parser builds the document are its loading, not its scripts' later work.
  var observer = new Observer(activity);
  apply(listen, document, ['DOMContentLoaded', function () {
    activity();
    apply(observe, observer, [document, {childList: true, subtree: true, characterData: true,
                                         attributeFilter: ['href', 'hidden']}]);
  }, true]);
  // The load itself is no activity: what its handlers start (timers, requests, changes) is.
  apply(listen, window, ['load', function () { loadedAt = now(); }, true]);
})();)JS";

// The question, in the page's own world where the watch lives: true when settled now; otherwise
// the watch says so later with the nonce. A document without the watch (none was injected, as in
// Chromium's own pages) has nothing to wait for.
QString askScript(quint64 nonce, int boundMs)
{
    // The nonce is quoted because a JavaScript number holds integers exactly only up to 2^53, and
    // a rounded one would not match. A document keeps one question at a time: asking again
    // replaces the earlier one.
    return QStringLiteral("(function () { var ask = window.%1; "
                          "return typeof ask === 'function' ? ask('%2', %3) === true : true; })()")
        .arg(kAskName)
        .arg(nonce)
        .arg(boundMs);
}

} // namespace

QWebEngineScript watchScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("gleanor-settle-watch"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The wrappers must replace the setTimeout and fetch that the page's own scripts call, and
    // askScript looks for its function in this same world.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // Timers with a delay above kLongestBoundMs are not recorded when set, so a larger boundMs
    // would not wait for them. The prefix goes in as a JavaScript escape that yields the control
    // character there; the result must stay equal to kWordPrefix, or settledWord would recognise
    // no word.
    script.setSourceCode(QString::fromLatin1(kWatch)
                             .arg(kAskName)
                             .arg(kQuietMs)
                             .arg(kLongestBoundMs)
                             .arg(QStringLiteral("\\x01gleanor-settled ")));
    return script;
}

std::optional<quint64> settledWord(const QString &consoleMessage)
{
    if (!consoleMessage.startsWith(kWordPrefix))
        return std::nullopt;
    // The whole rest must be a number: after the prefix, 42 gives 42, while 42x or nothing gives
    // nullopt.
    bool ok = false;
    const quint64 nonce = consoleMessage.mid(kWordPrefix.size()).toULongLong(&ok);
    return ok ? std::optional<quint64>(nonce) : std::nullopt;
}

// remainingMs caps the wait on this side; boundMs goes to the watch, which counts it from the load
// event to choose the timers worth waiting for. With the load event at 1000 ms and a boundMs of
// 3000, a timer due at 3500 holds the page unsettled and one due at 4500 does not. Quiet means
// settled when asked, Settled means reported later.
Outcome await(SilentPage &page, int remainingMs, int boundMs)
{
    // A fresh number for each call keeps a late word for an earlier question from ending this
    // wait.
    const quint64 nonce = QRandomGenerator::global()->generate64();
    QEventLoop loop;
    std::optional<Outcome> outcome;
    const auto end = [&](Outcome o) {
        // The first ending wins. It is stored because the handlers can run inside callPageScript's
        // own loop, when this one is not yet running and quit() has no effect.
        if (!outcome)
            outcome = o;
        loop.quit();
    };
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] { end(Outcome::Bound); });
    QObject::connect(&page, &SilentPage::settleReported, &loop, [&](quint64 word) {
        if (word == nonce)
            end(Outcome::Settled);
    });
    QObject::connect(&page, &QWebEnginePage::loadingChanged, &loop, [&](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            end(Outcome::Left);
    });
    QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &loop,
                     [&](QWebEnginePage::RenderProcessTerminationStatus status) {
                         if (LoadOutcome::rendererLost(status))
                             end(Outcome::Left);
                     });
    // Started before the question, so the asking counts too: if it takes 400 of 2000 ms, 1600 are
    // left for the loop below.
    bound.start(remainingMs);
    // A renderer busy past the bound answers too late: the read that follows finds out.
    const PageScriptAnswer answer = callPageScript(page, askScript(nonce, boundMs), remainingMs, QWebEngineScript::MainWorld);
    // An ending seen during the call outranks the answer, which may come from the next document.
    // Entering the loop instead could leave nothing to stop it, as the bound may already have
    // fired.
    if (outcome)
        return *outcome;
    if (answer.outcome == PageScriptAnswer::RendererGone)
        return Outcome::Left;
    if (answer.outcome == PageScriptAnswer::TimedOut)
        return Outcome::Bound;
    // An invalid value, from a document that went away, reads as false like a plain no; the
    // handlers above then end the wait.
    if (answer.value.toBool())
        return Outcome::Quiet;
    loop.exec();
    // The loop can also return without an outcome when the application quits; that counts as the
    // bound.
    return outcome.value_or(Outcome::Bound);
}

} // namespace PageSettle
