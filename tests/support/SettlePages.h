#pragma once

#include <QString>
#include <QStringList>

class TestServer;

// Pages whose scripts add to them after they have loaded, for the settle step (served by TestSite
// under /settle/). Each race page /settle/<kind>.html?run=N adds a link to
// /settle/added.html?kind=<kind>&run=N and a mail link mailto:<kind>-N@settle.test, so every
// visit's additions are told apart:
//   ready   from a ready handler run as jQuery 3 runs them: in a later task, after the load
//   timer   from a timer set at the load, 300 ms ahead
//   fetch   once a fetch() started while the page is parsed has answered (the server takes 250 ms)
//   xhr     the same through XMLHttpRequest
//   jquery  from $(function) of Debian's jQuery (libjs-jquery), served as /javascript/jquery/jquery.js
//           when it is installed
// Besides:
//   /settle/ticker.html  changes its text every 25 ms for ever (it never settles); a link to
//                        /after.html and mailto:ticker@settle.test in its markup
//   /settle/held.html    a fetch the server holds until release(); its link and mail as the race
//                        pages' (kind "held") once it answers; /after.html and mailto:held@settle.test
//                        in its markup
//   /settle/moves.html   sends itself on to /landing.html 200 ms after its load
//   /settle/hostile.html tries to end the browser's wait early and to break the watch (replaced
//                        built-ins, faked words), then adds as a race page of kind "hostile" 300 ms
//                        after its load
namespace SettlePages {

void add(TestServer &server);

// The race pages' kinds; jquery only where Debian's jQuery is installed.
QStringList raceKinds();
bool haveJQuery();

// What a race page of that kind adds at visit run, as the browser reads it (base: the site's
// address, without a path).
QString addedLink(const QString &base, const QString &kind, int run);
QString addedMail(const QString &kind, int run);

} // namespace SettlePages
