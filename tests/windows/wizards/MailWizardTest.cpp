#include "WizardFixture.h"

#include "AccessibilityCheck.h"

#include "CounterPanel.h"
#include "EngineError.h"

#include <QCheckBox>

namespace {

class MailWizardTest : public WizardTest {
protected:
    QLineEdit *start() const { return in<QLineEdit>(mailWizard, "Edit1"); }
    QLineEdit *suffix() const { return in<QLineEdit>(mailWizard, "Edit2"); }
    QCheckBox *counter() const { return in<QCheckBox>(mailWizard, "CheckBox2"); }
    QCheckBox *deepScan() const { return in<QCheckBox>(mailWizard, "CheckBox1"); }
    QCheckBox *stayOnSite() const { return in<QCheckBox>(mailWizard, "CheckBox3"); }
    QSpinBox *spin(const char *name) const { return in<QSpinBox>(mailWizard, name); }
    QString preview() const { return in<QLabel>(mailWizard, "Label5")->text(); }
    QList<QWidget *> counterInputs() const
    {
        return {suffix(), spin("SpinEdit2"), spin("SpinEdit3"), spin("SpinEdit4"), spin("SpinEdit5")};
    }
    // The browser moves to a page, as a script line or the address box would take it there.
    void visit(const QString &url)
    {
        page(url);
        window->engine().VisitUrl(url);
        ASSERT_EQ(window->addressBox().text(), url);
    }
    void setCounter(const QString &prefix, const QString &suffixText, int from, int to, int step, int digits)
    {
        type(start(), prefix);
        type(suffix(), suffixText);
        type(spin("SpinEdit2"), from);
        type(spin("SpinEdit3"), to);
        type(spin("SpinEdit4"), step);
        type(spin("SpinEdit5"), digits);
    }
    static QStringList job(const char *depth)
    {
        return {QStringLiteral("FollowAllLinksInFollow \"%1\"").arg(QLatin1String(depth)),
                QStringLiteral("ExtractEMailsToResult"), QStringLiteral("FollowAllLinksInFollowEnd")};
    }
};

bool operator==(const CounterFields &a, const CounterFields &b)
{
    return a.prefix == b.prefix && a.suffix == b.suffix && a.start == b.start && a.end == b.end && a.step == b.step
           && a.digits == b.digits;
}

// With the browser on a page and every start value: the page's URL into the follow box, the
// block into the script box after its lines, the counter panel untouched, the wizard closed.
TEST_F(MailWizardTest, OkWritesTheJobForTheShownPage)
{
    const QString url = QStringLiteral("http://a.test/team.html");
    visit(url);
    window->scriptBox().append(QStringLiteral("ResetResultBox"));
    const CounterFields panelBefore = window->counterPanel().fields();

    const ModalVisit visit = whileOpen(mailWizard, [&] { click("ToolButton3"); }, [&] {
        EXPECT_EQ(mailWizard->windowTitle(), QStringLiteral("Email Wizard"));
        EXPECT_EQ(start()->text(), url);
        EXPECT_EQ(preview(), url);
        press(mailWizard, "Button1");
    });
    EXPECT_TRUE(visit.opened);
    EXPECT_FALSE(visit.leftOpen);
    EXPECT_EQ(window->followBox().lines(), QStringList{url});
    EXPECT_EQ(window->scriptBox().lines(), QStringList{"ResetResultBox"} + job("5"));
    EXPECT_TRUE(window->counterPanel().fields() == panelBefore);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// "Mail Wizard" in the Tools menu opens the same window; its title bar's close writes nothing.
TEST_F(MailWizardTest, MenuOpensTheSameWizardAndClosingWritesNothing)
{
    const CounterFields panelBefore = window->counterPanel().fields();
    const ModalVisit visit = whileOpen(mailWizard, [&] { trigger("MailWizard1"); }, [&] {
        counter()->setChecked(true);
        setCounter(QStringLiteral("http://a.test/p"), QStringLiteral(".html"), 1, 3, 1, 0);
        mailWizard->close();
    });
    EXPECT_TRUE(visit.opened);
    EXPECT_FALSE(visit.leftOpen);
    EXPECT_EQ(window->followBox().count(), 0);
    EXPECT_EQ(window->scriptBox().count(), 0);
    EXPECT_TRUE(window->counterPanel().fields() == panelBefore);

    // Escape closes it the same way.
    mailWizard->show();
    QTest::keyClick(mailWizard, Qt::Key_Escape);
    EXPECT_TRUE(mailWizard->isHidden());
    EXPECT_EQ(window->followBox().count(), 0);
}

TEST_F(MailWizardTest, CounterInputsEnabledExactlyWhileTicked)
{
    mailWizard->show();
    type(start(), QStringLiteral("http://a.test/p"));
    for (QWidget *w : counterInputs())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    QTest::mouseClick(counter(), Qt::LeftButton);
    for (QWidget *w : counterInputs())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(preview(), QStringLiteral("http://a.test/p0"));
    type(suffix(), QStringLiteral(".html"));
    type(spin("SpinEdit2"), 40);
    type(spin("SpinEdit5"), 4);  // the preview shows no zeros
    EXPECT_EQ(preview(), QStringLiteral("http://a.test/p40.html"));

    QTest::mouseClick(counter(), Qt::LeftButton);
    for (QWidget *w : counterInputs())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(counter()->isEnabled());
    EXPECT_EQ(preview(), QStringLiteral("http://a.test/p"));
    EXPECT_EQ(suffix()->text(), QStringLiteral(".html"));
    EXPECT_EQ(spin("SpinEdit2")->value(), 40);
}

TEST_F(MailWizardTest, PreviewFollowsEveryKeystroke)
{
    mailWizard->show();
    start()->clear();
    const QString typed = QStringLiteral("http://b.test/x");
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClick(start(), typed.at(i).toLatin1());
        EXPECT_EQ(preview(), typed.left(i + 1));
    }
    counter()->setChecked(true);
    QTest::keyClicks(suffix(), QStringLiteral("/"));
    EXPECT_EQ(preview(), typed + QStringLiteral("0/"));
    QTest::keyClick(spin("SpinEdit2"), Qt::Key_Up);
    EXPECT_EQ(preview(), typed + QStringLiteral("1/"));
}

struct CounterJob {
    const char *name;
    const char *suffix;
    int from, to, step, digits;
    QStringList numbered;  // what follows the prefix in the follow box
};

// "OK" with "Counter": the start text itself, then the numbered URLs through the counter
// panel, which keeps the values; what the follow box held before stays in front.
TEST_F(MailWizardTest, OkWithCounterFillsTheFollowBoxThroughThePanel)
{
    const QString prefix = QStringLiteral("http://a.test/p");
    const CounterJob jobs[] = {
        {"one to three", ".html", 1, 3, 1, 0, {"1.html", "2.html", "3.html"}},
        {"zero padding", ".html", 8, 10, 1, 3, {"008.html", "009.html", "010.html"}},
        {"interval", "", 5, 10, 3, 0, {"5", "8"}},
        {"start past end", "", 9, 8, 1, 0, {}},
    };
    for (const CounterJob &j : jobs) {
        window->followBox().setLines({QStringLiteral("earlier")});
        window->scriptBox().clear();
        mailWizard->show();
        counter()->setChecked(true);
        setCounter(prefix, QLatin1String(j.suffix), j.from, j.to, j.step, j.digits);
        press(mailWizard, "Button1");
        EXPECT_TRUE(mailWizard->isHidden()) << j.name;

        QStringList follow{QStringLiteral("earlier"), prefix};
        for (const QString &n : j.numbered)
            follow.append(prefix + n);
        EXPECT_EQ(window->followBox().lines(), follow) << j.name;
        EXPECT_EQ(window->scriptBox().lines(), job("5")) << j.name;
        EXPECT_TRUE(window->counterPanel().fields()
                    == (CounterFields{prefix, QLatin1String(j.suffix), j.from, j.to, j.step, j.digits}))
            << j.name;
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

// Every showing takes the address box's URL, shown alone in the preview even with "Counter"
// ticked; everything else stays as the user left it.
TEST_F(MailWizardTest, ReopenedAfterTheBrowserMoved)
{
    visit(QStringLiteral("http://a.test/one.html"));
    mailWizard->show();
    counter()->setChecked(true);
    setCounter(QStringLiteral("http://a.test/p"), QStringLiteral(".html"), 7, 9, 2, 2);
    deepScan()->setChecked(false);
    mailWizard->close();

    const QString moved = QStringLiteral("http://a.test/two.html");
    visit(moved);
    whileOpen(mailWizard, [&] { click("ToolButton3"); }, [&] {
        EXPECT_EQ(start()->text(), moved);
        EXPECT_EQ(preview(), moved);
        EXPECT_TRUE(counter()->isChecked());
        EXPECT_FALSE(deepScan()->isChecked());
        EXPECT_EQ(suffix()->text(), QStringLiteral(".html"));
        EXPECT_EQ(spin("SpinEdit2")->value(), 7);
        EXPECT_EQ(spin("SpinEdit3")->value(), 9);
        EXPECT_EQ(spin("SpinEdit4")->value(), 2);
        EXPECT_EQ(spin("SpinEdit5")->value(), 2);
        mailWizard->close();
    });
    // The next change of an input brings the counter back into the preview.
    type(suffix(), QStringLiteral(".htm"));
    EXPECT_EQ(preview(), moved + QStringLiteral("7.htm"));
}

// "Link deep scan:" ticked writes the depth; unticked writes "-1", which visits the follow
// box's pages only, and the depth field says it is not used.
TEST_F(MailWizardTest, DepthFollowsLinkDeepScan)
{
    const struct {
        bool deep;
        int depth;
        const char *written;
        QStringList addresses;  // after a run of the job
    } cases[] = {
        {true, 5, "5", {"team@a.test", "deep@a.test"}},
        {true, 1, "1", {"team@a.test", "deep@a.test"}},
        {false, 3, "-1", {"team@a.test"}},
    };
    page(QStringLiteral("http://a.test/team.html"), {"mailto:team@a.test", "http://a.test/deep.html"});
    page(QStringLiteral("http://a.test/deep.html"), {"mailto:deep@a.test"});
    for (const auto &c : cases) {
        window->followBox().clear();
        window->scriptBox().clear();
        window->resultBox().clear();
        browser.show(QStringLiteral("http://a.test/team.html"));
        window->addressBox().setText(QStringLiteral("http://a.test/team.html"));
        mailWizard->show();
        deepScan()->setChecked(c.deep);
        type(spin("SpinEdit1"), c.depth);
        EXPECT_EQ(spin("SpinEdit1")->isEnabled(), c.deep);
        press(mailWizard, "Button1");
        EXPECT_EQ(window->scriptBox().lines(), job(c.written));

        click("ToolButton1");
        EXPECT_EQ(window->resultBox().lines(), c.addresses) << c.written;
    }
}

// Opened while a run waits for a page, the wizard holds the run until it is closed; its lines
// do not extend that run.
TEST_F(MailWizardTest, RunWaitsForTheWizard)
{
    page(QStringLiteral("http://a.test/slow.html"));
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://a.test/slow.html\""),
                                  QStringLiteral("AddLinkToFollow \"after\"")});
    ModalVisit visit;
    browser.onLoad = [&](const QString &url) {
        if (url != QStringLiteral("http://a.test/slow.html") || visit.opened)
            return;
        visit = whileOpen(mailWizard, [&] { click("ToolButton3"); }, [&] {
            EXPECT_EQ(window->engine().runDepth(), 1);
            EXPECT_EQ(window->followBox().count(), 0);
            press(mailWizard, "Button1");
        });
    };
    click("ToolButton1");
    browser.onLoad = nullptr;

    EXPECT_TRUE(visit.opened);
    EXPECT_EQ(window->engine().runDepth(), 0);
    EXPECT_EQ(window->followBox().lines(), (QStringList{browser.homePage, "after"}));
    EXPECT_EQ(window->scriptBox().count(), 5);
    EXPECT_EQ(window->resultBox().count(), 0);  // the block was not run
}

// "Stay on this site" (unticked at first, then kept like the other inputs) frames the block
// with an only-in line for the start website's scheme and host and a line that empties the
// only-in box again.
TEST_F(MailWizardTest, StayOnThisSiteKeepsTheJobOnTheStartSite)
{
    const struct {
        const char *start;
        const char *site;
    } cases[] = {
        {"http://a.test/team.html", "http://a.test/"},
        {"https://A.Test:443/x/?page=", "https://a.test/"},
        {"http://127.0.0.1:8080/p?id=", "http://127.0.0.1:8080/"},
        {"http://user@a.test:80", "http://a.test/"},
    };
    mailWizard->show();
    EXPECT_FALSE(stayOnSite()->isChecked());
    for (const auto &c : cases) {
        window->followBox().clear();
        window->scriptBox().clear();
        mailWizard->show();
        stayOnSite()->setChecked(true);
        type(start(), QString::fromUtf8(c.start));
        press(mailWizard, "Button1");
        EXPECT_TRUE(messages.errors.isEmpty()) << c.start;
        EXPECT_EQ(window->scriptBox().lines(), QStringList{QStringLiteral("OnlyTextInLink \"%1\"").arg(c.site)}
                                                   + job("5") + QStringList{"ResetOnlyTextBox"})
            << c.start;
    }
    mailWizard->show();
    EXPECT_TRUE(stayOnSite()->isChecked());
}

TEST_F(MailWizardTest, StayOnThisSiteRunsOnTheStartHostAloneAndEmptiesTheOnlyInBox)
{
    visit(QStringLiteral("http://a.test/team.html"));
    page(QStringLiteral("http://a.test/team.html"),
         {"mailto:team@a.test", "http://b.test/other.html", "http://a.test/deep.html", "http://a.test.b.test/x.html"});
    page(QStringLiteral("http://a.test/deep.html"), {"mailto:deep@a.test", "http://b.test/other.html"});
    page(QStringLiteral("http://b.test/other.html"), {"mailto:other@b.test"});
    page(QStringLiteral("http://a.test.b.test/x.html"), {"mailto:x@b.test"});
    mailWizard->show();
    stayOnSite()->setChecked(true);
    press(mailWizard, "Button1");
    browser.navigations.clear();
    click("ToolButton1");
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(browser.navigations, (QStringList{"http://a.test/team.html", "http://a.test/deep.html"}));
    EXPECT_EQ(window->resultBox().lines(), (QStringList{"team@a.test", "deep@a.test"}));
    EXPECT_EQ(window->onlyBox().count(), 0);
}

// Without a site to stay on, nothing is written and the wizard stays open to be corrected.
TEST_F(MailWizardTest, StayOnThisSiteWithoutASiteWritesNothing)
{
    mailWizard->show();
    stayOnSite()->setChecked(true);
    type(start(), QStringLiteral("www.example.com/team.html"));
    press(mailWizard, "Button1");
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("Stay on this site"))) << messages.errors[0].toStdString();
    EXPECT_TRUE(mailWizard->isVisible());
    EXPECT_EQ(window->followBox().count(), 0);
    EXPECT_EQ(window->scriptBox().count(), 0);
}

// A follow box too full for the start website: the message, nothing written, the wizard open.
TEST_F(MailWizardTest, FullFollowBoxWritesNothing)
{
    window->setBoxCapacity(10);
    mailWizard->show();
    type(start(), QStringLiteral("http://a.test/far/too/long"));
    press(mailWizard, "Button1");
    EXPECT_EQ(messages.errors, QStringList{boxFullMessage()});
    EXPECT_TRUE(mailWizard->isVisible());
    EXPECT_EQ(window->followBox().count(), 0);
    EXPECT_EQ(window->scriptBox().count(), 0);
}

// Tab walks every input in reading order (the counter's only while it is ticked), every input is
// named, and Enter on the focused "OK" writes the job as a click does.
TEST_F(MailWizardTest, KeyboardReachesAndPressesEverything)
{
    visit(QStringLiteral("http://a.test/"));
    mailWizard->show();
    EXPECT_EQ(TabOrderNames(start()),
              (QStringList{"Edit1", "CheckBox2", "CheckBox1", "SpinEdit1", "CheckBox3", "Button1", "Edit1"}));
    counter()->setChecked(true);
    EXPECT_EQ(TabOrderNames(start()), (QStringList{"Edit1", "Edit2", "CheckBox2", "SpinEdit2", "SpinEdit3", "SpinEdit4",
                                                   "SpinEdit5", "CheckBox1", "SpinEdit1", "CheckBox3", "Button1",
                                                   "Edit1"}));
    EXPECT_EQ(UnnamedControls(mailWizard), QStringList());
    counter()->setChecked(false);

    start()->setFocus();
    QTest::keyClick(start(), Qt::Key_Return);
    EXPECT_TRUE(mailWizard->isVisible());
    EXPECT_EQ(window->scriptBox().count(), 0);
    QWidget *ok = in(mailWizard, "Button1");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(mailWizard->isHidden());
    EXPECT_EQ(window->scriptBox().lines(), job("5"));
}

} // namespace
