#include "LinkPages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

namespace {

// An attribute value that reads back as the text: markup characters and controls as references.
QString attributeValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'"' || u == u'<' || u == u'>' || (u < 0x20 && u != u'\t' && u != u'\n') || u == 0x7F)
            out += QStringLiteral("&#%1;").arg(int(u));
        else
            out += c;
    }
    return out;
}

} // namespace

QStringList linkForms()
{
    static const char *const kForms[] = {
        "search?q=a%20b&d=50%", "/100%.html", "?p=C:\\tmp\\x", "search?q={x}&r=a|b^c", "#/route#top", "/%2fa%3a",
        "?q=O'Brien", "https:example.test/x", "http:other.html", "http:/one-slash.html", "https:/example.test/x",
        "///cdn.test/x.js", "12:30.html", "a:b.html", "http://f:18446744073709551697/c", "http://f:65536/c",
        "http://f:65535/c", "/%zz/%41/%e2%82%ac", "/x?q=%zz&r=%", "/%", "/%%41", "/a%2eb/%7Euser/%5F%2D%30%61",
        "/{a}/|b|/^c^/`d`", "/x?`q`\"<>", "/x#a`b<c>\"d", "/x?'a'", "/x#'a'", "/x?a#b#c", "/x?a?b", "/x?a=%2f%2F",
        "/x?q=a+b&r=a%2Bb", "/~user/a;b=c/d", "/p/ !\"$&'()*+,;=:@[]\\^|~`{}<>%", "/q? !\"$&'()*+,;=:@[]\\^|~`{}<>%/?",
        "/f# !\"$&'()*+,;=:@[]\\^|~`{}<>%/?#", "\\\\example.test\\back.html", "/a\\b\\c.html", "https:\\\\example.test\\x",
        "http:////example.test///x//", "//example.test/proto-relative.html", "///", "//", "http://", "http:", "http:/",
        "  spaced link.html  ", "tab\tin\nside.html", "\t\n", "", "#", "#frag", " #top ", "?", "/x?a b", "/x#frag with space",
        "/path with spaces/\xC3\xA4.html", "?q=\xC3\xA4&r=\xE2\x82\xAC", "./a/../b/./c.html", "../../../../x.html",
        "a/%2e%2E/b", "/x/..%2fy", "/x/%2e", "/x/.%2e/y", "/x/%2E./y", "/.", "/..", "/C|/x", "/C:/x",
        "HTTP://EXAMPLE.TEST/Path", "http://Example.Test:8080/A", "http://example.test:80/x", "https://example.test:443/x",
        "https://example.test:0443/x", "ftp://example.test:21/", "ws://example.test:80/", "wss://example.test:443/x",
        "http://example.test:/x", "http://example.test:8080:/x", "http://host.test:abc/", "http://host.test:1 2/",
        "http://0x7f.1/hex.html", "http://2130706433/dec.html", "http://127.1/short.html", "http://0177.0.0.1/oct.html",
        "http://1.2.3/", "http://0x/", "http://1.2.3.4./", "http://1.2.3.4.5/", "http://1.2.3.256/", "http://999999999999/",
        "http://example.test./", "http://%65xample.test/", "http://ex%zzmple.test/", "http://exa mple.test/",
        "http://exa_mple.test/", "http://exa*mple.test/", "http://ex{a}mple.test/", "http://ex|ample.test/",
        "http://[0:0:0:0:0:0:0:1]/", "http://[::127.0.0.1]/", "http://[::1.2.3.]/", "http://[::1", "http://[zz]/x",
        "http://M\xC3\xBCnchen.test/", "http://xn--mnchen-3ya.test/", "http://%C3%BC.test/", "http://user:pass@host.test/x",
        "http://a@b@c.test/", "http://user@/x", "http://@host.test/", "http://a b:c d@host.test/",
        "mailto:Ann@Example.test?subject=Hi there", "MAILTO:x@y.test", "mailto:a@b.test#f g", "javascript:void(0)",
        "javascript:alert('a b')", "javascript: go('a b#c')", "javascript:a%20b", "tel:+1 555 0100", "sms:123?body=a b",
        "data:text/html,<p>x</p>", "about:blank", "view-source:http://x.test/", "foo://Example.Test/A%20b c",
        "foo:/a/../b", "foo:a b#c d", "urn:isbn:0451450523", "news:comp.lang", "HTTPS:EXAMPLE.TEST", "WS:example.test/x",
        "file:///etc/passwd",
    };
    QStringList forms;
    for (const char *form : kForms)
        forms.append(QString::fromUtf8(form));
    return forms;
}

QByteArray linkPage(const QString &base, const QStringList &hrefs)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">");
    if (!base.isEmpty())
        html += QStringLiteral("<base href=\"%1\">").arg(attributeValue(base));
    html += QStringLiteral("</head><body>\n");
    for (const QString &href : hrefs)
        html += QStringLiteral("<a href=\"%1\">link</a>\n").arg(attributeValue(href));
    return (html + QStringLiteral("</body></html>\n")).toUtf8();
}

// The query in the page's encoding, the rest in UTF-8; a character it lacks goes as &#N;.
QByteArray legacyLinkPage()
{
    return "<!DOCTYPE html><html><body><a href=\"?q=\xE4\">a</a><a href=\"/\xE4?\xE4#\xE4\">b</a>"
           "<a href=\"?q=\x80\">c</a><a href=\"?q=&#20013;\">d</a><a href=\"ws://h.test/?\xE4\">e</a>"
           "<a href=\"mailto:a@b.test?subject=\xE4\">f</a><a href=\"foo:x?\xE4#\xE4\">g</a></body></html>";
}

std::vector<WebPlatformCase> webPlatformCasesWithWebBase(const QString &jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<WebPlatformCase> cases;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject c = value.toObject();
        const QString base = c["base"].toString();
        if (!base.startsWith(u"http:") && !base.startsWith(u"https:"))
            continue;
        const QString input = c["input"].toString();
        cases.push_back({input, base, c["failure"].toBool() ? input : c["href"].toString()});
    }
    return cases;
}

void LinkPages::add(const QString &path, const QByteArray &body, const char *type)
{
    m_pages[path.toStdString()] = {body.toStdString(), type};
}

void LinkPages::start()
{
    m_server.http().set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        const auto it = m_pages.find(request.path);
        if (it == m_pages.end())
            response.status = 404;
        else
            response.set_content(it->second.first, it->second.second.c_str());
        return httplib::Server::HandlerResponse::Handled;
    });
    m_server.start();
}
