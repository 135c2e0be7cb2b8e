#pragma once

#include "TestServer.h"

#include <QString>
#include <QStringList>

// A small web site on 127.0.0.1 (a port the system picks) for the window's end-to-end runs:
//   /index.html  links to /a.html, /b.html (twice), a mail link and a script link
//   /a.html      anna@demo.test, a link to /c.html      /b.html  bert@demo.test, anna@demo.test
//   /c.html      carl@demo.test                         /noform.html  a page without a form
class DemoSite {
public:
    DemoSite();

    QString url(const QString &path) const { return m_server.url(path); }
    // The typical e-mail harvesting job, starting at /index.html.
    QStringList harvestingScript() const;

private:
    TestServer m_server;
};
