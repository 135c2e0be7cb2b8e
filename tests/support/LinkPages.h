#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "TestServer.h"

// Pages of links for comparing how the engines read addresses: the link forms real pages carry,
// and web-platform-tests' URL cases with an http(s) base (tests/browsers/http/url/data).

// Percent signs, query characters, backslashes, schemes without "//", colons in a first
// segment, extra slashes, white space inside, IPv4 forms, capitals, default ports, dot segments,
// empty and fragment-only hrefs, other schemes, and hrefs that are no address.
QStringList linkForms();

// A UTF-8 page with one link per href (written so that each reads back as the text), under a
// <base href> unless base is empty.
QByteArray linkPage(const QString &base, const QStringList &hrefs);
// A page in Windows-1252 whose links have characters beyond ASCII in their queries.
QByteArray legacyLinkPage();
constexpr const char *kLegacyLinkPageType = "text/html; charset=windows-1252";

struct WebPlatformCase {
    QString input, base;
    QString href;  // what the standard writes; the input when it is no address
};
// The cases of urltestdata.json whose base is an http(s) address, in the file's order.
std::vector<WebPlatformCase> webPlatformCasesWithWebBase(const QString &jsonPath);

// The pages, served on 127.0.0.1 as they are added (before start()).
class LinkPages {
public:
    void add(const QString &path, const QByteArray &body, const char *type = "text/html; charset=utf-8");
    void start();
    QString url(const QString &path) const { return m_server.url(path); }

private:
    TestServer m_server;
    std::map<std::string, std::pair<std::string, std::string>> m_pages;
};
