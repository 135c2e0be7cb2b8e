#include "ScriptHistory.h"

#include "StartPages.h"

#include <gtest/gtest.h>

namespace {

QString nameOf(const QStringList &script, const QStringList &follow)
{
    return ScriptHistory::storeName(script, StartPages::key(script, follow));
}

// What the e-mail wizard writes for any site: the site is in the follow box only.
const QStringList kWizardJob = {QStringLiteral("FollowAllLinksInFollow \"1\""), QStringLiteral("ExtractEMailsToResult"),
                                QStringLiteral("FollowAllLinksInFollowEnd")};

TEST(ScriptHistory, AScriptIsKnownByItsTextAndItsStartPages)
{
    const QString job = nameOf(kWizardJob, {"http://one.test/"});
    EXPECT_EQ(nameOf(kWizardJob, {"http://one.test/"}), job);           // the same job again
    EXPECT_NE(nameOf(kWizardJob, {"http://two.test/"}), job);           // another site
    EXPECT_NE(nameOf(kWizardJob + QStringList{"Wait \"10\""}, {"http://one.test/"}), job);  // another script
    EXPECT_TRUE(job.endsWith(".store"));

    // The checksum a change-watch line stores on its first run does not make it another script.
    const QStringList watch = {QStringLiteral("CheckIfWebsiteChangeToResult \"http://w.test/\":\"\"")};
    const QStringList watched = {QStringLiteral("CheckIfWebsiteChangeToResult \"http://w.test/\":\"1A2B3C4D\"")};
    EXPECT_EQ(nameOf(watched, {}), nameOf(watch, {}));
    const QStringList other = {QStringLiteral("CheckIfWebsiteChangeToResult \"http://v.test/\":\"\"")};
    EXPECT_NE(nameOf(other, {}), nameOf(watch, {}));
}

} // namespace
