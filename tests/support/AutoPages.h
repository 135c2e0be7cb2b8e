#pragma once

#include <QString>
#include <QStringList>

class TestServer;

// A site of several page templates for the adaptive engine, under /auto/. Each template has
// kPages pages, /auto/<template>/<n>.html, n from 0; /auto/index.html links to all of them and to
// mailto:index@auto.test. A page that makes something adds a link to /auto/made/<template>-<n>.html
// and mailto:<template>-<n>@auto.test (add.js):
//   static  no script: a link to the next static page and mailto:static-<n>@auto.test in its markup
//   parse   an inline script writes them while the page is parsed (document.write)
//   ready   ready.js adds them on DOMContentLoaded
//   timer   timer.js adds them 200 ms after the load
//   fetch   fetch.js adds them once /auto/data/<n>.json has answered (the server takes 150 ms)
//   quiet   quiet.js runs but changes nothing a command reads
//   rare    rare.js adds them on pages whose number ends in 7 only (one page in ten): the limit of
//           learning from a few pages (not linked from the index; rarePages pages of it)
// Every page also links to /auto/index.html.
namespace AutoPages {

constexpr int kPages = 6;

void add(TestServer &server, int rarePages = 30);

QStringList templates();  // linked from the index, static first
QString madeLink(const QString &base, const QString &templ, int n);
QString madeMail(const QString &templ, int n);

} // namespace AutoPages
