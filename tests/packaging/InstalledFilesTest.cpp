// The files installed beside the programs: manual pages that render cleanly and list exactly
// the options --help lists, desktop entries and AppStream data that pass their validators.

#include "QtPrinters.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct ToolOutput {
    bool ran = false;  // false: the tool is missing or did not end
    int exitCode = -1;
    QString out, err;
};

ToolOutput runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    ToolOutput o;
    o.ran = process.waitForStarted(60000) && process.waitForFinished(120000)
            && process.exitStatus() == QProcess::NormalExit;
    o.exitCode = process.exitCode();
    o.out = QString::fromUtf8(process.readAllStandardOutput());
    o.err = QString::fromUtf8(process.readAllStandardError());
    return o;
}

QStringList splitList(const char *commaSeparated)
{
    return QString::fromUtf8(commaSeparated).split(u',', Qt::SkipEmptyParts);
}

// A page as man renders it: its sections by heading, each the lines below the heading.
QMap<QString, QStringList> sections(const QString &rendered)
{
    QMap<QString, QStringList> result;
    QString current;
    for (const QString &line : rendered.split(u'\n')) {
        if (!line.isEmpty() && !line.at(0).isSpace())
            current = line.trimmed();
        else
            result[current].append(line);
    }
    return result;
}

QSet<QString> matches(const QString &text, const QRegularExpression &re)
{
    QSet<QString> found;
    for (const QRegularExpressionMatch &m : re.globalMatch(text))
        found.insert(m.captured(1));
    return found;
}

// Options named anywhere in a text: "-h", "--page-timeout", but not "only-in" or "UTF-8".
const QRegularExpression kOption(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));

struct Program {
    const char *name;
    const char *binary;
};

void PrintTo(const Program &p, std::ostream *out)
{
    *out << p.name;
}

class ManPageTest : public testing::TestWithParam<Program> {
protected:
    QString page() const { return QStringLiteral(PACKAGING_DIR "/man/%1.1").arg(QLatin1String(GetParam().name)); }
    ToolOutput render() const
    {
        return runTool(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-P"),
                                              QStringLiteral("cat"), QStringLiteral("-l"), page()});
    }
};

TEST_P(ManPageTest, RendersWithEverySectionAndNoWarnings)
{
    const ToolOutput man = render();
    ASSERT_TRUE(man.ran) << "man is missing (scripts/install-deps.sh installs man-db)";
    EXPECT_EQ(man.exitCode, 0) << man.err.toStdString();
    EXPECT_TRUE(man.err.isEmpty()) << man.err.toStdString();
    const QMap<QString, QStringList> found = sections(man.out);
    for (const char *heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"})
        EXPECT_TRUE(found.contains(QLatin1String(heading))) << heading;
    EXPECT_TRUE(found.value(QStringLiteral("EXAMPLES")).join(u'\n').contains(QStringLiteral("* * *")))
        << "no cron example";
}

// The OPTIONS section holds one entry per option of --help, and the synopsis the same commands.
TEST_P(ManPageTest, ListsTheOptionsAndCommandsOfHelp)
{
    const ToolOutput help = runTool(QLatin1String(GetParam().binary), {QStringLiteral("--help")});
    ASSERT_TRUE(help.ran);
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    const ToolOutput man = render();
    ASSERT_TRUE(man.ran && man.exitCode == 0) << man.err.toStdString();
    const QMap<QString, QStringList> page = sections(man.out);

    // An entry's tag sits at the section's indent; its text is indented further.
    QSet<QString> documented;
    static const QRegularExpression tag(QStringLiteral("^ {7}(-.*)$"));
    for (const QString &line : page.value(QStringLiteral("OPTIONS"))) {
        const QRegularExpressionMatch m = tag.match(line);
        if (m.hasMatch())
            documented += matches(m.captured(1), kOption);
    }
    EXPECT_EQ(documented, matches(help.out, kOption)) << "man page: " << documented.values().join(u' ').toStdString()
                                                       << "\n--help: " << help.out.toStdString();

    const QRegularExpression command(QStringLiteral("%1 ([a-z][a-z-]*)").arg(QLatin1String(GetParam().name)));
    EXPECT_EQ(matches(page.value(QStringLiteral("SYNOPSIS")).join(u'\n'), command), matches(help.out, command));
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPageTest,
                         testing::Values(Program{"gleanor-run", GLEANOR_RUN}, Program{"lexibox-cli", LEXIBOX_CLI}),
                         [](const testing::TestParamInfo<Program> &info) {
                             std::string name = info.param.name;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

TEST(DesktopEntryTest, EveryWindowProgramHasAnEntryThatValidates)
{
    const QStringList programs = splitList(WINDOW_PROGRAMS);
    ASSERT_FALSE(programs.isEmpty());
    for (const QString &program : programs) {
        const QString entry = QStringLiteral(PACKAGING_DIR "/%1.desktop").arg(program);
        const ToolOutput check = runTool(QStringLiteral("desktop-file-validate"), {entry});
        ASSERT_TRUE(check.ran) << "desktop-file-validate is missing (scripts/install-deps.sh installs desktop-file-utils)";
        EXPECT_EQ(check.exitCode, 0) << program.toStdString();
        EXPECT_EQ(check.out + check.err, QString()) << program.toStdString();  // no warnings either
    }
}

TEST(AppStreamTest, EveryWindowProgramsMetainfoValidates)
{
    const QStringList files = splitList(METAINFO_FILES);
    EXPECT_EQ(files.size(), splitList(WINDOW_PROGRAMS).size());
    for (const QString &file : files) {
        const ToolOutput check = runTool(QStringLiteral("appstreamcli"),
                                         {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
        ASSERT_TRUE(check.ran) << "appstreamcli is missing (scripts/install-deps.sh installs appstream)";
        EXPECT_EQ(check.exitCode, 0) << file.toStdString() << "\n" << check.out.toStdString() << check.err.toStdString();
    }
}

} // namespace
