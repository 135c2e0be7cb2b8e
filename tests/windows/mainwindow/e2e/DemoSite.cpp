/*
 * Builds a handful of linked pages in memory, gives each its own GET handler and starts the server
 * in the constructor. The script it offers begins at the address of the start page.
 */
#include "DemoSite.h"

#include <httplib.h>

namespace {

// Both texts go in unescaped, so callers pass finished HTML.
std::string page(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>"
           + title + "</h1>" + body + "</body></html>";
}

} // namespace

DemoSite::DemoSite()
{
    // The links between pages are relative, so they work on whatever port the server got.
    const struct {
        const char *path;
        std::string html;
    } pages[] = {
        {"/index.html", page("Demo start", "<p>Our people:</p><ul>"
                                           "<li><a href=\"a.html\">Anna's page</a></li>"
                                           "<li><a href=\"b.html\">Bert's page</a></li>"
                                           "<li><a href=\"b.html\">Bert again</a></li>"
                                           "<li><a href=\"mailto:office@demo.test\">Office</a></li>"
                                           "<li><a href=\"javascript:void(0)\">Menu</a></li></ul>")},
        {"/a.html", page("Anna", "<a href=\"mailto:anna@demo.test\">Write to Anna</a> "
                                 "<a href=\"c.html\">Carl's page</a>")},
        {"/b.html", page("Bert", "<a href=\"mailto:bert@demo.test?subject=Hello\">Write to Bert</a> "
                                 "<a href=\"mailto:anna@demo.test\">Anna</a>")},
        {"/c.html", page("Carl", "<a href=\"mailto:carl@demo.test\">Write to Carl</a>")},
        {"/noform.html", page("No form", "<p>Nothing to fill in.</p>")},
    };
    for (const auto &p : pages) {
        // The handler keeps its own copy, because the table is gone when the constructor ends
        // while requests come later.
        const std::string html = p.html;
        m_server.http().Get(p.path, [html](const httplib::Request &, httplib::Response &res) {
            res.set_content(html, "text/html; charset=utf-8");
        });
    }
    // Started last, so no request can arrive before its page is registered.
    m_server.start();
}

QStringList DemoSite::harvestingScript() const
{
    // The address is asked for at the call, when the server is already running.
    return {QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url(QStringLiteral("/index.html"))),
            QStringLiteral("ExtractLinksToFollow"), QStringLiteral("FollowAllLinksInFollow \"1\""),
            QStringLiteral("ExtractEMailsToResult"), QStringLiteral("FollowAllLinksInFollowEnd")};
}
