#include "CrawlSettingsDialog.h"

#include "AccessibilityCheck.h"

#include <QLineEdit>

#include <QCheckBox>

#include "CrawlSettingsPrinter.h"
#include "QtPrinters.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The dialog over a settings file of the test's own: the user's settings are never touched.
class CrawlSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        makeDialog();
    }
    // A new dialog, as the next start of the program makes it.
    void makeDialog()
    {
        dialog = std::make_unique<CrawlSettingsDialog>(store);
        applied = std::make_unique<QSignalSpy>(dialog.get(), &CrawlSettingsDialog::applied);
    }
    QSpinBox *spin(const char *name) const
    {
        auto *s = dialog->findChild<QSpinBox *>(QLatin1String(name));
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    QAbstractButton *button(QDialogButtonBox::StandardButton which) const
    {
        return dialog->findChild<QDialogButtonBox *>(QStringLiteral("Buttons"))->button(which);
    }
    // The values the form shows.
    CrawlSettings shown() const
    {
        return {spin("PagesAhead")->value(), spin("PageMemory")->value(), spin("PageTimeout")->value(),
                spin("Settle")->value()};
    }
    // Replaces a field's text by typing, as a person would (the field keeps the focus).
    static void type(QSpinBox *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void typeAll(const CrawlSettings &s) const
    {
        type(spin("PagesAhead"), QString::number(s.parallel));
        type(spin("PageMemory"), QString::number(s.pageMemoryMb));
        type(spin("PageTimeout"), QString::number(s.pageTimeoutS));
        type(spin("Settle"), QString::number(s.settleMs));
    }
    void press(QDialogButtonBox::StandardButton which) const { QTest::mouseClick(button(which), Qt::LeftButton); }
    CrawlSettings lastApplied() const { return applied->last().at(0).value<CrawlSettings>(); }

    QTemporaryDir dir;
    QSettings store{dir.filePath(QStringLiteral("gleanor.conf")), QSettings::IniFormat};
    std::unique_ptr<CrawlSettingsDialog> dialog;
    std::unique_ptr<QSignalSpy> applied;
};

// The rows in order, each with its limits and what its minimum means; the defaults shown.
TEST_F(CrawlSettingsDialogTest, FormAndDefaults)
{
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Crawl settings"));
    auto *form = dialog->findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    const struct {
        const char *label;
        const char *field;
        int minimum, maximum, value;
        const char *atMinimum;  // the field's text at its minimum
    } rows[] = {
        {"Pages loaded ahead:", "PagesAhead", 1, 16, 4, "1"},
        {"Page memory (MB):", "PageMemory", 0, 65536, 1024, "no limit"},
        {"Page timeout (s):", "PageTimeout", 0, 3600, 60, "none"},
        {"Let scripts settle (ms):", "Settle", 0, 60000, 1000, "read at once"},
    };
    // Then the politeness rows: robots.txt, the delay, the cap per host, the User-Agent.
    ASSERT_EQ(form->rowCount(), int(std::size(rows)) + 4);
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const auto &row = rows[i];
        auto *label = qobject_cast<QLabel *>(form->itemAt(i, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr) << row.label;
        EXPECT_EQ(label->text(), QLatin1String(row.label));
        auto *field = qobject_cast<QSpinBox *>(form->itemAt(i, QFormLayout::FieldRole)->widget());
        ASSERT_EQ(field, spin(row.field)) << row.label;
        EXPECT_EQ(field->minimum(), row.minimum) << row.label;
        EXPECT_EQ(field->maximum(), row.maximum) << row.label;
        EXPECT_EQ(field->value(), row.value) << row.label;
        EXPECT_FALSE(field->toolTip().isEmpty()) << row.label;
        field->setValue(row.minimum);
        EXPECT_EQ(field->text(), QLatin1String(row.atMinimum)) << row.label;
    }
    // What 0 and 1 mean is said where the user looks.
    EXPECT_TRUE(spin("PagesAhead")->toolTip().contains(QLatin1String("1: one page at a time")));
    EXPECT_TRUE(spin("PageMemory")->toolTip().contains(QLatin1String("0: no limit")));
    EXPECT_TRUE(spin("PageTimeout")->toolTip().contains(QLatin1String("0: none")));
    EXPECT_TRUE(spin("Settle")->toolTip().contains(QLatin1String("0: read at once")));
}

// Politeness is off until asked for; OK saves and applies it with the rest, a User-Agent as one
// trimmed line.
TEST_F(CrawlSettingsDialogTest, PolitenessRowsStartOffAndAreSavedAndApplied)
{
    dialog->show();
    auto *obey = dialog->findChild<QCheckBox *>(QStringLiteral("ObeyRobots"));
    auto *agent = dialog->findChild<QLineEdit *>(QStringLiteral("UserAgent"));
    ASSERT_TRUE(obey && agent && spin("Delay") && spin("PerHost"));
    EXPECT_FALSE(obey->isChecked());
    EXPECT_EQ(spin("Delay")->text(), QStringLiteral("none"));
    EXPECT_EQ(spin("PerHost")->text(), QStringLiteral("no limit"));
    EXPECT_TRUE(agent->text().isEmpty());
    EXPECT_TRUE(agent->placeholderText().contains(QLatin1String("Gleanor/")));
    EXPECT_TRUE(obey->toolTip().contains(QLatin1String("Recommended")));

    obey->setChecked(true);
    spin("Delay")->setValue(250);
    spin("PerHost")->setValue(2);
    agent->setText(QStringLiteral("  AcmeBot/2\r\n(x) "));
    press(QDialogButtonBox::Ok);
    PolitenessSettings expected;
    expected.obeyRobots = true;
    expected.delayMs = 250;
    expected.perHost = 2;
    expected.userAgent = QStringLiteral("AcmeBot/2(x)");
    ASSERT_EQ(applied->count(), 1);
    EXPECT_EQ(lastApplied().politeness, expected);
    EXPECT_EQ(CrawlSettings::load(store).politeness, expected);
    makeDialog();
    dialog->show();
    EXPECT_TRUE(dialog->findChild<QCheckBox *>(QStringLiteral("ObeyRobots"))->isChecked());
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("UserAgent"))->text(), expected.userAgent);
}

// OK saves what the form shows and applies it once; the next program start shows it again.
TEST_F(CrawlSettingsDialogTest, OkSavesAndApplies)
{
    dialog->show();
    typeAll({8, 2048, 0, 0});
    press(QDialogButtonBox::Ok);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(applied->count(), 1);
    EXPECT_EQ(lastApplied(), (CrawlSettings{8, 2048, 0, 0}));
    EXPECT_EQ(CrawlSettings::load(store), (CrawlSettings{8, 2048, 0, 0}));

    store.sync();
    makeDialog();
    dialog->show();
    EXPECT_EQ(shown(), (CrawlSettings{8, 2048, 0, 0}));
    EXPECT_EQ(spin("PageTimeout")->text(), QStringLiteral("none"));
    EXPECT_EQ(spin("Settle")->text(), QStringLiteral("read at once"));
}

// Cancel (the button, Escape or the title bar's close) saves and applies nothing, and the next
// showing has forgotten the edit.
TEST_F(CrawlSettingsDialogTest, CancelNeitherSavesNorApplies)
{
    CrawlSettings{2, 512, 30, 400}.save(store);
    const std::function<void()> cancels[] = {
        [&] { press(QDialogButtonBox::Cancel); },
        [&] { QTest::keyClick(spin("PageTimeout"), Qt::Key_Escape); },
        [&] { dialog->close(); },
    };
    for (const auto &cancel : cancels) {
        dialog->show();
        EXPECT_EQ(shown(), (CrawlSettings{2, 512, 30, 400}));
        typeAll({9, 100, 5, 5});
        cancel();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(applied->count(), 0);
        EXPECT_EQ(CrawlSettings::load(store), (CrawlSettings{2, 512, 30, 400}));
    }
    dialog->show();
    EXPECT_EQ(shown(), (CrawlSettings{2, 512, 30, 400}));
}

// Nothing typed leaves a field's limits: a digit that would pass the maximum is refused, a number
// below the minimum becomes the minimum when OK is pressed at once.
TEST_F(CrawlSettingsDialogTest, TypedNumbersStayWithinTheLimits)
{
    const struct {
        const char *field;
        const char *typed;
        CrawlSettings applied;
    } cases[] = {
        {"PagesAhead", "0", {1, 1024, 60}},
        {"PagesAhead", "16", {16, 1024, 60}},
        {"PagesAhead", "17", {1, 1024, 60}},
        {"PagesAhead", "250", {2, 1024, 60}},
        {"PageMemory", "99999", {4, 9999, 60}},
        {"PageMemory", "65536", {4, 65536, 60}},
        {"PageTimeout", "7200", {4, 1024, 720}},
        {"PageTimeout", "0", {4, 1024, 0}},
        {"Settle", "70000", {4, 1024, 60, 7000}},
        {"Settle", "0", {4, 1024, 60, 0}},
    };
    for (const auto &c : cases) {
        store.clear();
        dialog->show();
        type(spin(c.field), QLatin1String(c.typed));
        dialog->accept();  // Enter in the field: its text is read as it stands
        ASSERT_GE(applied->count(), 1);
        EXPECT_EQ(lastApplied(), c.applied) << c.field << " " << c.typed;
        EXPECT_EQ(CrawlSettings::load(store), c.applied) << c.field << " " << c.typed;
    }
}

// Tab walks the rows in order and then the buttons, every field is named, Enter on the focused
// Cancel cancels and Escape cancels too: nothing is saved.
TEST_F(CrawlSettingsDialogTest, KeyboardReachesEveryRowAndCancels)
{
    dialog->show();
    const QStringList names = TabOrderNames(spin("PagesAhead"));
    ASSERT_GE(names.size(), 10);
    EXPECT_EQ(names.mid(0, 8),
              (QStringList{"PagesAhead", "PageMemory", "PageTimeout", "Settle", "ObeyRobots", "Delay", "PerHost",
                           "UserAgent"}));
    EXPECT_EQ(names.last(), "PagesAhead");
    EXPECT_EQ(UnnamedControls(dialog.get()), QStringList());

    type(spin("PageTimeout"), "7");
    auto *cancel = button(QDialogButtonBox::Cancel);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_TRUE(dialog->isHidden());
    dialog->show();
    type(spin("PageTimeout"), "8");
    QTest::keyClick(spin("PageTimeout"), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(applied->count(), 0);
    EXPECT_EQ(CrawlSettings::load(store).pageTimeoutS, CrawlSettings().pageTimeoutS);
}

} // namespace
