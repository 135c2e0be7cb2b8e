// The wizards' jobs run in the window on the real browser, against a site on 127.0.0.1.
#include "CommandWizard.h"
#include "Engine.h"
#include "EventWait.h"
#include "MailWizard.h"
#include "MainWindow.h"
#include "ModalDriver.h"
#include "QtPrinters.h"
#include "RecordingHost.h"
#include "RecordingMessages.h"
#include "TestServer.h"
#include "WebEngineBrowser.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QWebEngineView>
#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

std::string page(const std::string &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

// /people/ (office@, a link to /about.html), the numbered pages /people/1 to /people/3
// (personN@, a link to /people/N/cv.html, which holds cvN@), and /watch.html, whose text
// changes when the test says so.
class PeopleSite {
public:
    // The handlers are all registered before the server starts, so the first request already finds
    // the full site. A pattern has to match the whole path, so "/people/" doesn't also answer
    // "/people/1".
    PeopleSite()
    {
        auto serve = [this](const char *pattern, std::function<std::string(const httplib::Request &)> body) {
            // The inner handler keeps its own copy of body, because it runs on later requests,
            // when serve's parameter no longer exists.
            m_server.http().Get(pattern, [body](const httplib::Request &req, httplib::Response &res) {
                res.set_content(page(body(req)), "text/html; charset=utf-8");
            });
        };
        serve("/people/", [](const auto &) {
            return std::string("<a href=\"mailto:office@people.test\">Office</a> <a href=\"/about.html\">About</a>");
        });
        serve(R"(/people/(\d+))", [](const httplib::Request &req) {
            const std::string n = req.matches[1];
            return "<a href=\"mailto:person" + n + "@people.test\">Mail</a> <a href=\"/people/" + n
                   + "/cv.html\">CV</a>";
        });
        serve(R"(/people/(\d+)/cv.html)", [](const httplib::Request &req) {
            return "<a href=\"mailto:cv" + std::string(req.matches[1]) + "@people.test\">Mail</a>";
        });
        serve("/about.html", [](const auto &) { return std::string("<a href=\"mailto:about@people.test\">Us</a>"); });
        // Reads edition anew on each request, so a changed value shows at the next visit.
        serve("/watch.html", [this](const auto &) { return "<p>Edition " + std::to_string(edition.load()) + "</p>"; });
        m_server.start();
    }
    QString url(const QString &path) const { return m_server.url(path); }

    // Atomic because the test sets it on its own thread while the server's handlers read it on
    // another. Declared before m_server, so it outlives the server whose handler uses it.
    std::atomic<int> edition{1};

private:
    TestServer m_server;
};

// The window and both wizards as the program builds them, on the WebEngine browser.
class WizardsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new QWebEngineView;
        view->setPage(browser.page());
        window = std::make_unique<MainWindow>(browser, view);
        window->setMessagePresenter(&messages);
        commandWizard = new CommandWizard(*window);
        mailWizard = new MailWizard(*window);
        // exec runs inside the signal, so the click that asks for a wizard returns only after the
        // dialog has closed. The tests therefore hand their work on the open dialog to whileOpen.
        QObject::connect(window.get(), &MainWindow::commandWizardRequested, commandWizard, &QDialog::exec);
        QObject::connect(window.get(), &MainWindow::mailWizardRequested, mailWizard, &QDialog::exec);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The browser must have finished loading before a test visits its first page; up to a
        // minute is allowed for the engine to come up.
        ASSERT_TRUE(waitUntil([&] { return browser.ReadyState() == Browser::kReadyStateComplete; }, 60000));
    }
    // The window goes first, while the browser, the message recorder and the site are still alive.
    void TearDown() override { window.reset(); }

    template <class T>
    static T *in(QWidget *parent, const char *name)
    {
        T *widget = parent->findChild<T *>(QLatin1String(name));
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. The name in the message tells which widget is missing.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void press(QWidget *parent, const char *name)
    {
        QTest::mouseClick(in<QAbstractButton>(parent, name), Qt::LeftButton);
    }
    // Start; returns when the run has ended.
    void start() { press(window.get(), "ToolButton1"); }

    // On the people page, the e-mail wizard writes a job for it and its numbered pages 1 to 3.
    void writePeopleJob(bool deepScan)
    {
        window->engine().VisitUrl(site.url(QStringLiteral("/people/")));
        // The first function opens the dialog by clicking the window's button, the second works on
        // it while it is open. The visit then tells whether the dialog appeared and whether it was
        // still open afterwards.
        const ModalVisit visit = whileOpen(mailWizard, [&] { press(window.get(), "ToolButton3"); }, [&] {
            // The wizard takes over the address of the page just visited; the numbered pages are
            // built from it.
            EXPECT_EQ(in<QLineEdit>(mailWizard, "Edit1")->text(), site.url(QStringLiteral("/people/")));
            in<QCheckBox>(mailWizard, "CheckBox2")->setChecked(true);
            in<QSpinBox>(mailWizard, "SpinEdit2")->setValue(1);
            in<QSpinBox>(mailWizard, "SpinEdit3")->setValue(3);
            in<QCheckBox>(mailWizard, "CheckBox1")->setChecked(deepScan);
            in<QSpinBox>(mailWizard, "SpinEdit1")->setValue(1);
            press(mailWizard, "Button1");
        });
        ASSERT_TRUE(visit.opened);
        ASSERT_FALSE(visit.leftOpen);
    }
    // Takes a copy, so the tests can compare what was harvested without depending on the order in
    // which pages were visited.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    PeopleSite site;
    WebEngineBrowser browser{WebBrowserSettings{}};
    QWebEngineView *view = nullptr;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
    CommandWizard *commandWizard = nullptr;
    MailWizard *mailWizard = nullptr;
};

TEST_F(WizardsEndToEnd, MailWizardJobWithCounterHarvestsTheSite)
{
    writePeopleJob(true);
    // The page itself comes first, then one line for each counter value from 1 to 3.
    EXPECT_EQ(window->followBox().lines(),
              (QStringList{site.url("/people/"), site.url("/people/1"), site.url("/people/2"), site.url("/people/3")}));
    start();

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    // The four listed pages give office@ and person1@ to person3@. Following their links adds
    // about@ from /about.html and cv1@ to cv3@ from the CV pages, eight addresses in all.
    EXPECT_EQ(sorted(window->resultBox().lines()),
              (QStringList{"about@people.test", "cv1@people.test", "cv2@people.test", "cv3@people.test",
                           "office@people.test", "person1@people.test", "person2@people.test",
                           "person3@people.test"}));
}

// Without "Link deep scan:" only the follow box's pages are visited.
TEST_F(WizardsEndToEnd, MailWizardJobWithoutDeepScanVisitsTheFollowBoxOnly)
{
    writePeopleJob(false);
    start();

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    EXPECT_EQ(sorted(window->resultBox().lines()),
              (QStringList{"office@people.test", "person1@people.test", "person2@people.test",
                           "person3@people.test"}));
    // The page /people/ does link to /about.html, so its absence from the history shows that the
    // link was left alone.
    EXPECT_FALSE(window->historyBox().lines().contains(site.url(QStringLiteral("/about.html"))));
}

// The change watch the command wizard writes stores the page's checksum on its first run and
// reports the page once it has changed.
// "Stay on this site" on a site whose pages link to another local host: only the start host's
// pages are visited (the other host sees no request at all), and the only-in box is as empty
// after the run as it was before.
TEST_F(WizardsEndToEnd, MailWizardStayingOnTheSiteVisitsTheStartHostAlone)
{
    // A second loopback address makes this a different host although both servers run on the same
    // machine.
    RecordingHost other(QStringLiteral("127.0.0.2"));
    other.setPage("/elsewhere.html", "<a href=\"mailto:far@other.test\">Mail</a>");
    other.start();
    // The link needs the other host's URL, so that host is started before home's pages are
    // written.
    const std::string away = "<a href=\"" + other.url("/elsewhere.html").toStdString() + "\">Away</a>";
    RecordingHost home;
    // Both home pages carry the link away, so the limit is tested on the start page and again on
    // the page reached from it.
    home.setPage("/start.html", "<a href=\"mailto:start@home.test\">Mail</a> <a href=\"/more.html\">More</a> " + away);
    home.setPage("/more.html", "<a href=\"mailto:more@home.test\">Mail</a> " + away);
    home.start();

    window->engine().VisitUrl(home.url(QStringLiteral("/start.html")));
    const ModalVisit visit = whileOpen(mailWizard, [&] { press(window.get(), "ToolButton3"); }, [&] {
        EXPECT_FALSE(in<QCheckBox>(mailWizard, "CheckBox3")->isChecked());
        in<QCheckBox>(mailWizard, "CheckBox3")->setChecked(true);
        in<QSpinBox>(mailWizard, "SpinEdit1")->setValue(3);
        press(mailWizard, "Button1");
    });
    ASSERT_TRUE(visit.opened);
    ASSERT_FALSE(visit.leftOpen);
    // Checked before the run as well, so that the same check at the end shows the run left nothing
    // behind in the box.
    EXPECT_EQ(window->onlyBox().count(), 0);
    start();

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    EXPECT_EQ(sorted(window->resultBox().lines()), (QStringList{"more@home.test", "start@home.test"}));
    // Stricter than looking at the results: even a page fetched without harvesting it would show
    // up here.
    EXPECT_TRUE(other.requests().empty()) << other.paths().join(u' ').toStdString();
    EXPECT_EQ(window->onlyBox().count(), 0);
    // The blank page is the one exception allowed, as it belongs to no host.
    for (const QString &visited : window->visitedBuffer().lines())
        EXPECT_TRUE(visited.startsWith(home.url(QStringLiteral("/"))) || visited == "about:blank") << visited.toStdString();
}

TEST_F(WizardsEndToEnd, CommandWizardPageWatchRuns)
{
    const QString watched = site.url(QStringLiteral("/watch.html"));
    auto *scriptBox = in<QPlainTextEdit>(window.get(), "RichEdit1");
    whileOpen(commandWizard, [&] { QTest::mouseClick(scriptBox->viewport(), Qt::RightButton); }, [&] {
        auto *keywords = in<QComboBox>(commandWizard, "ComboBox1");
        keywords->setCurrentIndex(keywords->findText(QStringLiteral("CheckIfWebsiteChangeToResult")));
        in<QLineEdit>(commandWizard, "Edit1")->setText(watched);
        press(commandWizard, "Button2");
        press(commandWizard, "Button1");
    });
    // The second pair of quotes is still empty; the first run puts the checksum there.
    ASSERT_EQ(window->scriptBox().lines(), QStringList{"CheckIfWebsiteChangeToResult \"" + watched + "\":\"\""});

    start();
    // The command and URL are escaped because characters such as the dots would otherwise act as
    // pattern signs. Only the checksum may vary: eight uppercase hexadecimal digits before the
    // closing quote at the end of the line.
    const QRegularExpression stored(QRegularExpression::escape("CheckIfWebsiteChangeToResult \"" + watched + "\":\"")
                                    + QStringLiteral("[0-9A-F]{8}\"$"));
    EXPECT_TRUE(stored.match(window->scriptBox().line(0)).hasMatch()) << window->scriptBox().line(0).toStdString();
    // The first run has nothing to compare with, so it stores the checksum without reporting the
    // page.
    EXPECT_EQ(window->resultBox().count(), 0);

    // The page is unchanged in this second run, so the stored checksum must match and nothing is
    // reported.
    start();
    EXPECT_EQ(window->resultBox().count(), 0);
    // Set between runs, so the third one reads "Edition 2" where the stored checksum stands for
    // "Edition 1".
    site.edition = 2;
    start();
    EXPECT_EQ(window->resultBox().lines(), QStringList{watched});
    // Messages pile up over the whole test, so this covers all three runs.
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
}

} // namespace
