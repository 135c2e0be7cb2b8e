// One request of the HTTP browser against a server on 127.0.0.1: the address sent is the
// address as the browser writes it (lone %, { | ^ \ kept where the browser keeps them), and a
// redirect's Location is read as the browser reads addresses.

#include "CurlSession.h"
#include "EventWait.h"
#include "PageFetch.h"
#include "QtPrinters.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>

namespace {

// Upper bound in milliseconds for one fetch, redirects included; the wait ends as soon as the
// fetch is done.
constexpr int kWaitMs = 60000;

// Records each request target as it arrived; /r/<name> answers with the status and Location
// given for <name>, anything else with a small page.
class RecordingServer {
public:
    struct Redirect {
        int status;
        std::string location;
    };

    RecordingServer()
    {
        // A pre-routing handler sees each request before any route does, so one function can serve
        // arbitrary paths, including those a route pattern would not match.
        m_server.http().set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
            // The handler runs on a server thread while the test thread calls redirect() and
            // takeTargets(); this mutex guards both the list and the map.
            std::lock_guard<std::mutex> lock(m_mutex);
            // The body is not read yet here: its length tells whether one came.
            const std::string length = request.get_header_value("Content-Length");
            // Uses the raw target rather than the decoded path, since the tests compare escapes
            // byte for byte. A request without Content-Length gets no suffix: "GET /landed",
            // against "POST /landed (3 bytes)".
            m_targets.push_back(request.method + ' ' + request.target + (length.empty() ? "" : " (" + length + " bytes)"));
            // "/r/hop" is looked up as "hop"; a path outside /r/ is looked up as the empty name,
            // which matches nothing as long as no redirect is registered under it.
            const auto redirect = m_redirects.find(request.path.substr(0, 3) == "/r/" ? request.path.substr(3) : "");
            if (redirect != m_redirects.end()) {
                response.status = redirect->second.status;
                response.set_header("Location", redirect->second.location);
                response.set_content("<p>moved</p>", "text/html");
            } else {
                response.set_content("<p>page</p>", "text/html");
            }
            // Handled ends the processing here, so the response set above is what goes out.
            return httplib::Server::HandlerResponse::Handled;
        });
        // Started only after the handler is installed, so no request can arrive unrecorded.
        m_server.start();
    }
    // Registering a name again replaces its answer, which lets the loops below reuse one name for
    // every case.
    void redirect(const std::string &name, int status, const std::string &location)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_redirects[name] = {status, location};
    }
    // Hands over the requests in order of arrival and empties the list under the same lock, so
    // none is lost or reported twice. Tests also call it just to discard what earlier fetches
    // left.
    std::vector<std::string> takeTargets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_targets, {});
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }

private:
    TestServer m_server;
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
    std::map<std::string, Redirect> m_redirects;
};

// The server is shared by the whole suite, while each test gets its own session, which all fetches
// of that test go through.
class PageFetchTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new RecordingServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // Runs one request to its end, following redirects, under the default limits. Running out of
    // time is recorded as a test failure.
    FetchedPage fetch(const PageRequest &request)
    {
        PageFetch fetch(m_session, request, FetchLimits());
        fetch.start();
        EXPECT_TRUE(waitUntil([&] { return fetch.isDone(); }, kWaitMs));
        return fetch.takeResult();
    }
    // Resolves a link against a page on the test server: with the default base, "search?q=1"
    // becomes /dir/search?q=1. A reference that does not parse fails the test and gives an empty
    // address.
    static WebUrl address(const std::string &reference, const std::string &base = "/dir/page.html")
    {
        const std::optional<WebUrl> baseUrl = WebUrl::parse(s_server->origin() + base);
        const std::optional<WebUrl> url = WebUrl::parse(reference, &*baseUrl);
        EXPECT_TRUE(url.has_value()) << reference;
        return url.value_or(WebUrl());
    }

    static RecordingServer *s_server;
    CurlSession m_session;
};

RecordingServer *PageFetchTest::s_server = nullptr;

// What the server is asked for is the address exactly as the browser writes the link.
TEST_F(PageFetchTest, TheRequestSendsTheAddressAsTheBrowserWritesIt)
{
    // The target holds path and query only, so "#part" must not reach the server.
    // "http:/one-slash" has the scheme of its base but no double slash, so it resolves as a path
    // on the same host.
    const struct {
        const char *href;
        const char *target;
    } cases[] = {
        {"search?q=a%20b&d=50%", "/dir/search?q=a%20b&d=50%"},
        {"/100%.html", "/100%.html"},
        {"?p=C:\\tmp\\x", "/dir/page.html?p=C:\\tmp\\x"},
        {"search?q={x}&r=a|b^c", "/dir/search?q={x}&r=a|b^c"},
        {"/%2fa%3a", "/%2fa%3a"},
        {"?q=O'Brien", "/dir/page.html?q=O%27Brien"},
        {"/a b/\xC3\xA4?\xC3\xA4#part", "/a%20b/%C3%A4?%C3%A4"},
        {"/{a}|b^c", "/%7Ba%7D%7Cb%5Ec"},
        {"/x/%41%7e", "/x/A~"},
        {"///127.0.0.1:PORT/extra-slashes", "/extra-slashes"},
        {"http:/one-slash", "/one-slash"},
    };
    // The port is known only at run time, so the cases write PORT for it. Searching from the end
    // skips the colon after "http" and finds the one before the number.
    const std::string port = s_server->origin().substr(s_server->origin().rfind(':') + 1);
    for (const auto &c : cases) {
        std::string href = c.href;
        if (const size_t at = href.find("PORT"); at != std::string::npos)
            href.replace(at, 4, port);
        s_server->takeTargets();
        const FetchedPage page = fetch(PageRequest(address(href)));
        EXPECT_EQ(page.kind, FetchedPage::Kind::Document) << href << ": " << page.reason.toStdString();
        // Comparing the whole list also checks that exactly one request was sent.
        EXPECT_EQ(s_server->takeTargets(), std::vector<std::string>{std::string("GET ") + c.target}) << href;
    }
}

// Location is read against the address that answered it, as a link is; a Location without a
// fragment keeps the fragment asked for.
TEST_F(PageFetchTest, RedirectsAreReadAsTheBrowserReadsAddresses)
{
    // Target and url differ in the fragment: the request goes out without it, while the page's
    // address carries it. "/there#end" brings its own, which replaces the "#top" asked for.
    const struct {
        const char *location;
        const char *target;  // what the second request asks for
        const char *url;     // the page's address after the redirect
    } cases[] = {
        {"/next?q=a%20b&d=50%", "/next?q=a%20b&d=50%", "/next?q=a%20b&d=50%#top"},
        {"other page.html", "/r/other%20page.html", "/r/other%20page.html#top"},
        {"\\back\\slash", "/back/slash", "/back/slash#top"},
        {"/\xC3\xA4?q={x}", "/%C3%A4?q={x}", "/%C3%A4?q={x}#top"},
        {"/there#end", "/there", "/there#end"},
        {"//127.0.0.1:PORT/protocol-relative", "/protocol-relative", "/protocol-relative#top"},
    };
    const std::string port = s_server->origin().substr(s_server->origin().rfind(':') + 1);
    for (const auto &c : cases) {
        std::string location = c.location;
        if (const size_t at = location.find("PORT"); at != std::string::npos)
            location.replace(at, 4, port);
        s_server->redirect("hop", 302, location);
        s_server->takeTargets();
        // The hop itself lives under /r/, which is why the relative "other page.html" lands at
        // /r/other%20page.html.
        const FetchedPage page = fetch(PageRequest(address("/r/hop#top")));
        EXPECT_EQ(page.kind, FetchedPage::Kind::Document) << location << ": " << page.reason.toStdString();
        EXPECT_EQ(page.url.href(), s_server->origin() + c.url) << location;
        // Two entries in this order: the address asked for, without its fragment, then the one
        // redirected to.
        EXPECT_EQ(s_server->takeTargets(), (std::vector<std::string>{"GET /r/hop", std::string("GET ") + c.target}))
            << location;
    }
}

// Such a redirect ends the fetch as Failed with a reason for the user. The first two locations
// parse but have a scheme that is not the web's; the third has a space in its host and does not
// parse at all.
TEST_F(PageFetchTest, ARedirectOutOfTheWebOrToNoAddressIsAPageThatCannotBeRead)
{
    const struct {
        const char *location;
        const char *reason;
    } cases[] = {
        {"file:///etc/passwd", "redirected to a file: address, which is not a web page"},
        {"mailto:someone@example.test", "redirected to a mailto: address, which is not a web page"},
        {"http://exa mple.test/", "redirected to an address that cannot be read"},
    };
    for (const auto &c : cases) {
        s_server->redirect("out", 301, c.location);
        const FetchedPage page = fetch(PageRequest(address("/r/out")));
        EXPECT_EQ(page.kind, FetchedPage::Kind::Failed) << c.location;
        EXPECT_EQ(page.reason.toStdString(), c.reason);
        // The page keeps the address requested, since the redirect led to none that could stand in
        // for it.
        EXPECT_EQ(page.url.href(), s_server->origin() + "/r/out") << "recorded at the address asked for";
    }
}

// 301, 302 and 303 turn a POST into a GET without its body; 307 and 308 send it again.
TEST_F(PageFetchTest, RedirectsOfAPostKeepOrDropItAsBrowsersDo)
{
    for (const int status : {301, 302, 303, 307, 308}) {
        s_server->redirect("post", status, "/landed");
        PageRequest post(address("/r/post"));
        post.method = "POST";
        // Three bytes, the length the recorded targets show whenever the body is sent.
        post.body = "q=1";
        post.contentType = "application/x-www-form-urlencoded";
        s_server->takeTargets();
        const FetchedPage page = fetch(post);
        EXPECT_EQ(page.kind, FetchedPage::Kind::Document) << status;
        // For 303 the second request must read "GET /landed", with no length since the body is
        // gone; for 307 it must read "POST /landed (3 bytes)".
        const std::string second = status >= 307 ? "POST /landed (3 bytes)" : "GET /landed";
        EXPECT_EQ(s_server->takeTargets(), (std::vector<std::string>{"POST /r/post (3 bytes)", second})) << status;
    }
}

} // namespace
