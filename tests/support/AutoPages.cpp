/*
 * Registers a small generated site on a test server, whose pages differ in how and when their link
 * and mail address come into being. The markup of each page is built once, when the routes are
 * added, and kept by its handler; the data and made routes answer by pattern instead. The page
 * number reaches the scripts through data-n attributes. The scripts and the helpers that give the
 * expected addresses build the same kind-number names separately, so a change to one needs the
 * same change in the other.
 */
#include "AutoPages.h"

#include "TestServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace AutoPages {

namespace {

const char kAdd[] = R"JS(function add(kind) {
  var n = document.body.getAttribute('data-n');
  var p = document.createElement('p');
  var link = document.createElement('a');
  link.href = '/auto/made/' + kind + '-' + n + '.html';
  link.textContent = 'made by ' + kind;
  var mail = document.createElement('a');
  mail.href = 'mailto:' + kind + '-' + n + '@auto.test';
  mail.textContent = 'write to ' + kind;
  p.appendChild(link);
  p.appendChild(mail);
  document.body.appendChild(p);
}
)JS";

// The script stands in the head, where the body does not exist yet; the event puts the call off
// until it does.
const char kReady[] = "document.addEventListener('DOMContentLoaded', function () { add('ready'); });\n";
const char kTimer[] = "addEventListener('load', function () { setTimeout(function () { add('timer'); }, 200); });\n";
// The number is read before the request goes out, as currentScript is null by the time the
// callbacks run.
const char kFetch[] = R"JS(fetch('/auto/data/' + document.currentScript.getAttribute('data-n') + '.json')
  .then(function (r) { return r.json(); })
  .then(function (d) { if (d.ok) add('fetch'); });
)JS";
// Only attributes of the root element change, one of them to a new time on each load; links and
// text stay the same.
const char kQuiet[] = "document.documentElement.className = 'js';\n"
                      "document.documentElement.setAttribute('data-seen', String(Date.now()));\n";
// Tests the last digit as text, so with 30 pages the numbers 7, 17 and 27 get the link.
const char kRare[] = "addEventListener('DOMContentLoaded', function () {\n"
                     "  if (document.body.getAttribute('data-n').slice(-1) === '7') add('rare'); });\n";

// head and body are filled in by one arg call, so a percent sign followed by a digit in head is
// not taken for a placeholder when body is put in.
QString page(const QString &templ, int n, const QString &head, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1 %2</title>\n%3</head>\n"
                          "<body data-n=\"%2\">\n<h1>%1 page %2</h1>\n<p>Some text of page %2.</p>\n%4\n"
                          "<p><a href=\"/auto/index.html\">index</a></p>\n</body></html>\n")
        .arg(templ)
        .arg(n)
        .arg(head, body);
}

QString scripts(const char *name, int n = -1)
{
    const QString own = n >= 0 ? QStringLiteral("<script src=\"/auto/js/%1.js\" data-n=\"%2\"></script>").arg(QLatin1String(name)).arg(n)
                               : QStringLiteral("<script src=\"/auto/js/%1.js\"></script>").arg(QLatin1String(name));
    // add.js comes first: plain scripts run in document order, so add() is defined before the
    // second one can call it.
    return QStringLiteral("<script src=\"/auto/js/add.js\"></script>\n") + own + u'\n';
}

QString pageOf(const QString &templ, int n, int count)
{
    // The links form a ring: with 6 pages, page 5 links to 0.html.
    if (templ == u"static")
        return page(templ, n, QString(),
                    QStringLiteral("<p><a href=\"/auto/static/%1.html\">next</a> <a href=\"mailto:static-%2@auto.test\">"
                                   "mail</a></p>")
                        .arg((n + 1) % count)
                        .arg(n));
    if (templ == u"parse")
        return page(templ, n, QStringLiteral("<script src=\"/auto/js/add.js\"></script>\n"),
                    QStringLiteral("<script>document.write('<p><a href=\"/auto/made/parse-%1.html\">made</a> "
                                   "<a href=\"mailto:parse-%1@auto.test\">m</a></p>');</script>")
                        .arg(n));
    // The script goes into the body rather than the head, so the body exists whenever the answer
    // comes.
    if (templ == u"fetch")
        return page(templ, n, QStringLiteral("<script src=\"/auto/js/add.js\"></script>\n"),
                    QStringLiteral("<script src=\"/auto/js/fetch.js\" data-n=\"%1\"></script>").arg(n));
    // For the remaining templates the name is also that of their script, so a new one needs an
    // entry in the js table in add.
    return page(templ, n, scripts(templ.toLatin1().constData()), QString());
}

// The body is captured by copy, as the handler outlives the caller's string. The type is captured
// as a bare pointer and must live as long as the server; string literals do.
void serve(httplib::Server &http, const std::string &path, const std::string &body, const char *type)
{
    http.Get(path, [body, type](const httplib::Request &, httplib::Response &r) { r.set_content(body, type); });
}

} // namespace

QStringList templates()
{
    return {QStringLiteral("static"), QStringLiteral("parse"), QStringLiteral("ready"), QStringLiteral("timer"),
            QStringLiteral("fetch"), QStringLiteral("quiet")};
}

void add(TestServer &server, int rarePages)
{
    httplib::Server &http = server.http();
    QString index = QStringLiteral("<!DOCTYPE html>\n<html><head><title>auto</title></head><body>\n"
                                   "<p><a href=\"mailto:index@auto.test\">mail</a></p>\n");
    // One pass fills both the index and the routes, 6 templates of 6 pages giving 36 links, so the
    // index is served only after the loop.
    for (const QString &templ : templates()) {
        for (int n = 0; n < kPages; ++n) {
            index += QStringLiteral("<a href=\"/auto/%1/%2.html\">%1 %2</a>\n").arg(templ).arg(n);
            serve(http, QStringLiteral("/auto/%1/%2.html").arg(templ).arg(n).toStdString(),
                  pageOf(templ, n, kPages).toStdString(), "text/html; charset=utf-8");
        }
    }
    serve(http, "/auto/index.html", (index + QStringLiteral("</body></html>\n")).toStdString(),
          "text/html; charset=utf-8");
    for (int n = 0; n < rarePages; ++n)
        serve(http, QStringLiteral("/auto/rare/%1.html").arg(n).toStdString(),
              page(QStringLiteral("rare"), n, scripts("rare"), QString()).toStdString(), "text/html; charset=utf-8");
    const std::pair<const char *, const char *> js[] = {{"add", kAdd},     {"ready", kReady}, {"timer", kTimer},
                                                         {"fetch", kFetch}, {"quiet", kQuiet}, {"rare", kRare}};
    for (const auto &[name, code] : js)
        serve(http, std::string("/auto/js/") + name + ".js", code, "application/javascript");
    // Answers for whatever number is asked. The wait makes the link appear well after the page's
    // own markup has arrived.
    http.Get(R"(/auto/data/(\d+)\.json)", [](const httplib::Request &, httplib::Response &r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        r.set_content("{\"ok\": true}", "application/json");
    });
    // Takes any lower-case kind and number, whether or not a page made that link; timer-3.html
    // answers with the text timer-3.
    http.Get(R"(/auto/made/([a-z]+-\d+)\.html)", [](const httplib::Request &request, httplib::Response &r) {
        r.set_content("<!DOCTYPE html><html><head><title>made</title></head><body><p>" + request.matches[1].str()
                          + "</p></body></html>\n",
                      "text/html; charset=utf-8");
    });
}

// base must not end in a slash, as the path begins with one.
QString madeLink(const QString &base, const QString &templ, int n)
{
    return QStringLiteral("%1/auto/made/%2-%3.html").arg(base, templ).arg(n);
}

// Holds for static pages too, whose markup carries the same form of address.
QString madeMail(const QString &templ, int n)
{
    return QStringLiteral("mailto:%1-%2@auto.test").arg(templ).arg(n);
}

} // namespace AutoPages
