// The URL parser and serializer against web-platform-tests' URL cases, every one of them: the
// href and each part a browser's URL object reads.

#include "QtPrinters.h"
#include "WebUrl.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// What the URL object's getters read, as the test data writes them.
QJsonObject partsOf(const WebUrl &url)
{
    QJsonObject o;
    o["href"] = url.toString();
    o["protocol"] = qs(url.scheme() + ':');
    o["username"] = qs(url.username());
    o["password"] = qs(url.password());
    const QString port = url.port() >= 0 ? QString::number(url.port()) : QString();
    o["hostname"] = qs(url.host());
    o["host"] = port.isEmpty() ? qs(url.host()) : qs(url.host()) + ':' + port;
    o["port"] = port;
    o["pathname"] = qs(url.path());
    o["search"] = url.query().empty() ? QString() : qs('?' + url.query());
    o["hash"] = url.fragment().empty() ? QString() : qs('#' + url.fragment());
    return o;
}

struct Outcome {
    QString input;
    QString difference;  // empty: as the data says
};

// The cases whose result rests on IDNA: the hosts are made ASCII by Qt (QUrl::toAce), as
// they were before this parser, and as the browser does for the ones that matter (a domain
// with letters beyond ASCII). Qt's IDNA differs from the standard's on these.
const QStringList kIdnaDepartures = {
    QStringLiteral("file://xn--/p"),  // a label "xn--" with nothing after the prefix
    QStringLiteral("https://xn--/"),
};

std::vector<Outcome> runAllCases()
{
    QFile file(QStringLiteral(URL_TEST_DATA));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << URL_TEST_DATA;
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    std::vector<Outcome> outcomes;
    for (const QJsonValue &value : cases) {
        if (!value.isObject())
            continue;  // a comment
        const QJsonObject c = value.toObject();
        Outcome outcome{c["input"].toString(), {}};
        std::optional<WebUrl> base;
        if (c["base"].isString()) {
            base = WebUrl::parse(c["base"].toString(), nullptr, {}, UrlDialect::Standard);
            if (!base) {
                outcome.difference = QStringLiteral("the base does not parse");
                outcomes.push_back(outcome);
                continue;
            }
        }
        const std::optional<WebUrl> url = WebUrl::parse(outcome.input, base ? &*base : nullptr, {}, UrlDialect::Standard);
        if (c["failure"].toBool()) {
            if (url)
                outcome.difference = QStringLiteral("parsed as ") + url->toString() + QStringLiteral(", a failure expected");
        } else if (!url) {
            outcome.difference = QStringLiteral("failed, ") + c["href"].toString() + QStringLiteral(" expected");
        } else {
            const QJsonObject got = partsOf(*url);
            for (auto it = got.begin(); it != got.end(); ++it)
                if (c.contains(it.key()) && c[it.key()].toString() != it.value().toString())
                    outcome.difference += QStringLiteral("%1 %2 (expected %3) ")
                                              .arg(it.key(), it.value().toString(), c[it.key()].toString());
        }
        outcomes.push_back(outcome);
    }
    return outcomes;
}

TEST(WebUrlTest, EveryWebPlatformTestCase)
{
    const std::vector<Outcome> outcomes = runAllCases();
    ASSERT_GT(outcomes.size(), 800u);
    QStringList departures;
    for (const Outcome &o : outcomes) {
        if (o.difference.isEmpty())
            continue;
        departures.append(o.input);
        EXPECT_TRUE(kIdnaDepartures.contains(o.input)) << o.input.toStdString() << ": " << o.difference.toStdString();
    }
    for (const QString &input : kIdnaDepartures)
        EXPECT_TRUE(departures.contains(input)) << input.toStdString() << " now reads as the standard says";
}

// Where the bundled browser reads otherwise than the standard (measured with it): the
// Chromium dialect reads as it does, the standard one as the standard.
TEST(WebUrlTest, ChromiumDialectReadsAsTheBundledBrowser)
{
    const std::optional<WebUrl> base = WebUrl::parse(std::string_view("http://h.test/dir/page.html"));
    const struct {
        const char *input;
        const char *chromium;
        const char *standard;  // "-": no address
    } cases[] = {
        {"foo://Example.Test/a/../b c", "foo://Example.Test/a/../b c", "foo://Example.Test/b%20c"},
        {"foo:/a/../b", "foo:/a/../b", "foo:/b"},
        {"http://exa*mple.test/", "http://exa%2Ample.test/", "http://exa*mple.test/"},
        {"http://ex%7Bample.test/", "http://ex%7Bample.test/", "http://ex{ample.test/"},
        {"http://ex!a$m&p'l(e),;=~.test/", "http://ex%21a%24m%26p%27l%28e%29%2C%3B%3D%7E.test/", "http://ex!a$m&p'l(e),;=~.test/"},
        {"/%41%7e%2D/a%2eb", "http://h.test/A~-/a.b", "http://h.test/%41%7e%2D/a%2eb"},
        // Chromium writes "%4A" here, which reads as "J" the next time; an address is written
        // here so that it reads back the same (found by the fuzzer).
        {"/%4%41", "http://h.test/%4%41", "http://h.test/%4%41"},
        {"/a|b?c|d#e|f", "http://h.test/a%7Cb?c|d#e|f", "http://h.test/a|b?c|d#e|f"},
        {"http://[::1.2.3.]/", "http://[::102:3]/", "-"},
        {"http://[::127.0.0.1.]/", "http://[::7f00:1]/", "-"},
        {"file://LOCALHOST/x", "file://localhost/x", "file:///x"},
        {"file:///C|/x", "file:///C%7C/x", "file:///C:/x"},
    };
    for (const auto &c : cases) {
        const std::optional<WebUrl> chromium = WebUrl::parse(std::string_view(c.input), &*base, {}, UrlDialect::Chromium);
        const std::optional<WebUrl> standard = WebUrl::parse(std::string_view(c.input), &*base, {}, UrlDialect::Standard);
        EXPECT_EQ(chromium ? chromium->href() : "-", c.chromium) << c.input;
        EXPECT_EQ(standard ? standard->href() : "-", c.standard) << c.input;
    }
}

} // namespace
