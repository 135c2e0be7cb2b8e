#include "SettlePages.h"

#include "TestServer.h"

#include <QFile>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace SettlePages {

namespace {

const char kJQuery[] = "/usr/share/javascript/jquery/jquery.js";

// Adds the page's link and mail link, named after its kind and its visit (?run=N).
const char kAdd[] = R"JS(function added(kind) {
  var run = new URLSearchParams(location.search).get('run') || '0';
  var p = document.createElement('p');
  var link = document.createElement('a');
  link.href = '/settle/added.html?kind=' + kind + '&run=' + run;
  link.textContent = 'added by ' + kind;
  var mail = document.createElement('a');
  mail.href = 'mailto:' + kind + '-' + run + '@settle.test';
  mail.textContent = 'mail';
  p.appendChild(link);
  p.appendChild(mail);
  document.body.appendChild(p);
})JS";

QString page(const QString &head, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><title>settle</title>\n<script>%1</script>\n%2</head>"
                          "<body>\n<h1>Settle</h1>\n%3\n</body></html>\n")
        .arg(QLatin1String(kAdd), head, body);
}

void serve(httplib::Server &http, const char *path, const QString &html)
{
    const std::string body = html.toStdString();
    http.Get(path, [body](const httplib::Request &, httplib::Response &r) { r.set_content(body, "text/html; charset=utf-8"); });
}

const QString kMarkup = QStringLiteral("<p><a href=\"/after.html\">after</a> <a href=\"mailto:%1@settle.test\">mail</a></p>");

} // namespace

void add(TestServer &server)
{
    httplib::Server &http = server.http();
    // As jQuery 3 runs a ready handler: in a later task, never at once, even when the page has
    // loaded by then; here always after the load.
    serve(http, "/settle/ready.html",
          page(QStringLiteral("<script>function ready(fn) {\n"
                              "  function later() { window.setTimeout(function () { Promise.resolve().then(fn); }); }\n"
                              "  if (document.readyState === 'complete') later(); else addEventListener('load', later);\n"
                              "}\n"
                              "ready(function () { added('ready'); });</script>"),
               QStringLiteral("<p>Ready.</p>")));
    serve(http, "/settle/timer.html",
          page(QStringLiteral("<script>addEventListener('load', function () {\n"
                              "  setTimeout(function () { added('timer'); }, 300); });</script>"),
               QStringLiteral("<p>Timer.</p>")));
    serve(http, "/settle/fetch.html",
          page(QString(), QStringLiteral("<p>Fetch.</p><script>fetch('/settle/data.json')\n"
                                         "  .then(function (r) { return r.json(); })\n"
                                         "  .then(function (d) { if (d.ok) added('fetch'); });</script>")));
    serve(http, "/settle/xhr.html",
          page(QString(), QStringLiteral("<p>XMLHttpRequest.</p><script>var request = new XMLHttpRequest();\n"
                                         "request.open('GET', '/settle/data.json');\n"
                                         "request.onload = function () { if (JSON.parse(request.responseText).ok) added('xhr'); };\n"
                                         "request.send();</script>")));
    serve(http, "/settle/jquery.html",
          page(QStringLiteral("<script src=\"/javascript/jquery/jquery.js\"></script>\n"
                              "<script>$(function () { added('jquery'); });</script>"),
               QStringLiteral("<p>jQuery.</p>")));
    serve(http, "/settle/ticker.html",
          page(QString(), QStringLiteral("<p id=\"count\">0</p>%1\n"
                                         "<script>var n = 0;\n"
                                         "(function tick() { document.getElementById('count').textContent = ++n;\n"
                                         "  setTimeout(tick, 25); })();</script>")
                              .arg(kMarkup.arg(QStringLiteral("ticker")))));
    serve(http, "/settle/held.html",
          page(QString(), QStringLiteral("<p>Held.</p>%1\n"
                                         "<script>fetch('/settle/held.json').then(function () { added('held'); });</script>")
                              .arg(kMarkup.arg(QStringLiteral("held")))));
    serve(http, "/settle/moves.html",
          page(QStringLiteral("<script>addEventListener('load', function () {\n"
                              "  setTimeout(function () { location.replace('/landing.html'); }, 200); });</script>"),
               QStringLiteral("<p>Moving on.</p>")));
    // Tries to end the browser's wait at once and to blind the watch, then adds as the timer page.
    serve(http, "/settle/hostile.html",
          page(QStringLiteral("<script>\n"
                              "try { window.__gleanorSettle = function () { return true; }; } catch (e) {}\n"
                              "try { delete window.__gleanorSettle; } catch (e) {}\n"
                              "for (var i = 0; i < 1000; ++i) console.debug('\\x01gleanor-settled ' + i);\n"
                              "Reflect.apply = function () { throw new Error('no'); };\n"
                              "String = function () { return '0'; };\n"
                              "var then = Promise.prototype.then;\n"
                              "Promise.prototype.then = function (a, b) { return then.call(this, a, b); };\n"
                              "MutationObserver.prototype.observe = function () {};\n"
                              "EventTarget.prototype.addEventListener = function () {};\n"
                              "window.onload = function () { setTimeout(function () { added('hostile'); }, 300); };\n"
                              "</script>"),
               QStringLiteral("<p>Hostile.</p>")));
    http.Get("/settle/data.json", [](const httplib::Request &, httplib::Response &r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        r.set_content("{\"ok\": true}", "application/json");
    });
    http.Get("/settle/held.json", [&server](const httplib::Request &, httplib::Response &r) {
        server.hold();
        r.set_content("{\"ok\": true}", "application/json");
    });
    serve(http, "/settle/added.html", page(QString(), QStringLiteral("<p>Added.</p>")));
    http.Get("/javascript/jquery/jquery.js", [](const httplib::Request &, httplib::Response &r) {
        QFile file(QString::fromLatin1(kJQuery));
        if (!file.open(QIODevice::ReadOnly)) {
            r.status = 404;
            return;
        }
        r.set_content(file.readAll().toStdString(), "application/javascript");
    });
}

bool haveJQuery()
{
    return QFile::exists(QString::fromLatin1(kJQuery));
}

QStringList raceKinds()
{
    QStringList kinds = {QStringLiteral("ready"), QStringLiteral("timer"), QStringLiteral("fetch"), QStringLiteral("xhr")};
    if (haveJQuery())
        kinds.append(QStringLiteral("jquery"));
    return kinds;
}

QString addedLink(const QString &base, const QString &kind, int run)
{
    return QStringLiteral("%1/settle/added.html?kind=%2&run=%3").arg(base, kind).arg(run);
}

QString addedMail(const QString &kind, int run)
{
    return QStringLiteral("mailto:%1-%2@settle.test").arg(kind).arg(run);
}

} // namespace SettlePages
