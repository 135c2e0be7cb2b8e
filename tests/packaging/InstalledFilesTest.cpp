// The files installed beside the programs: manual pages that render cleanly and list exactly
// the options --help lists, desktop entries and AppStream data that pass their validators, and a
// Debian copyright file in the machine-readable format.

#include "QtPrinters.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// exitCode means something only when ran is true: runTool replaces the -1 with what QProcess holds
// even if the program never started. Callers assert ran first.
struct ToolOutput {
    bool ran = false;  // false: the tool is missing or did not end
    int exitCode = -1;
    QString out, err;
};

// Blocks for at most 60 seconds to start and 120 to finish; a program still running then is killed
// when process is destroyed. The fixed width and locale keep man's layout the same on different
// machines, which sections and the option tags depend on. extraEnv goes in last and so overrides
// both.
ToolOutput runTool(const QString &program, const QStringList &args, const QMap<QString, QString> &extraEnv = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
        env.insert(it.key(), it.value());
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
        // man puts headings at column 0 and indents the text, so the first character decides.
        // Blank lines stay with the section they stand in, and lines above the first heading go
        // under the empty key. The page's title line begins at column 0 too and becomes a key of
        // its own.
        if (!line.isEmpty() && !line.at(0).isSpace())
            current = line.trimmed();
        else
            result[current].append(line);
    }
    return result;
}

// The pattern needs a capture group, as only group 1 is kept. A set drops order and repeats, so
// two texts compare by which names occur in them.
QSet<QString> matches(const QString &text, const QRegularExpression &re)
{
    QSet<QString> found;
    for (const QRegularExpressionMatch &m : re.globalMatch(text))
        found.insert(m.captured(1));
    return found;
}

const char kProjectLicense[] = "GPL-3.0-or-later";

// Options named anywhere in a text: "-h", "--page-timeout", but not "only-in" or "UTF-8".
const QRegularExpression kOption(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));

struct Program {
    const char *name;
    const char *binary;
};

// GoogleTest finds this by argument lookup, so it must stay in Program's namespace; without it a
// failing case would print the raw bytes of the two pointers.
void PrintTo(const Program &p, std::ostream *out)
{
    *out << p.name;
}

class ManPageTest : public testing::TestWithParam<Program> {
protected:
    QString page() const { return QStringLiteral(PACKAGING_DIR "/man/%1.1").arg(QLatin1String(GetParam().name)); }
    ToolOutput render() const
    {
        // -l renders the file given rather than an installed page, -P cat avoids a pager that
        // would wait for keys, and --warnings sends formatting complaints to stderr, which must
        // stay empty.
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
    // Exactly seven blanks, then a dash. A tag line "-h, --help" at that indent yields -h and
    // --help, while a description line indented by 14 that mentions --page-timeout fails, because
    // its eighth character is a blank.
    static const QRegularExpression tag(QStringLiteral("^ {7}(-.*)$"));
    for (const QString &line : page.value(QStringLiteral("OPTIONS"))) {
        const QRegularExpressionMatch m = tag.match(line);
        if (m.hasMatch())
            documented += matches(m.captured(1), kOption);
    }
    EXPECT_EQ(documented, matches(help.out, kOption)) << "man page: " << documented.values().join(u' ').toStdString()
                                                       << "\n--help: " << help.out.toStdString();

    // Takes the word after the program's name. "lexibox-cli --help" gives none, as a dash cannot
    // begin the word, and a program without commands compares two empty sets.
    const QRegularExpression command(QStringLiteral("%1 ([a-z][a-z-]*)").arg(QLatin1String(GetParam().name)));
    EXPECT_EQ(matches(page.value(QStringLiteral("SYNOPSIS")).join(u'\n'), command), matches(help.out, command));
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPageTest,
                         testing::Values(Program{"gleanor-run", GLEANOR_RUN}, Program{"lexibox-cli", LEXIBOX_CLI}),
                         [](const testing::TestParamInfo<Program> &info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so gleanor-run becomes gleanorrun. A name needs exactly one
                             // dash: without one, find returns npos and erase throws; a second
                             // would remain.
                             std::string name = info.param.name;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

TEST(DesktopEntryTest, EveryWindowProgramHasAnEntryThatValidates)
{
    const QStringList programs = splitList(WINDOW_PROGRAMS);
    // With an empty list the loop would check nothing and pass.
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
        // --no-net keeps the result from depending on whether the addresses in the file can be
        // reached.
        const ToolOutput check = runTool(QStringLiteral("appstreamcli"),
                                         {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
        ASSERT_TRUE(check.ran) << "appstreamcli is missing (scripts/install-deps.sh installs appstream)";
        EXPECT_EQ(check.exitCode, 0) << file.toStdString() << "\n" << check.out.toStdString() << check.err.toStdString();
        QFile xml(file);
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << file.toStdString();
        // The validator accepts other licences as well, so the project's own is looked for as
        // text, with no blanks inside the element.
        EXPECT_TRUE(QString::fromUtf8(xml.readAll())
                        .contains(QStringLiteral("<project_license>%1</project_license>").arg(QLatin1String(kProjectLicense))))
            << file.toStdString() << " does not name the project's licence";
    }
}

// A Debian copyright file as the machine-readable format 1.0 reads it: paragraphs parted by blank
// lines, each a list of "Name: value" fields whose value runs on over lines that begin with a
// blank. Returns what breaks the format; empty for a valid file.
using Paragraph = QMap<QString, QStringList>;  // field name in lower case -> the value's lines

// Reads on after a fault, so one call returns the full list while paragraphs still receives what
// could be read. last names the field that a continuation line extends: "License: X" followed by "
// text" is stored under license as X, then text.
QStringList parseParagraphs(const QString &text, QList<Paragraph> &paragraphs)
{
    QStringList faults;
    // A field name is printable ASCII without a colon, so the line splits at its first colon and
    // the one in Format's address stays in the value.
    static const QRegularExpression field(QStringLiteral("^([!-9;-~][!-9;-~]*):[ \\t]*(.*)$"));
    Paragraph current;
    QString last;
    // Several blank lines in a row add no empty paragraph. Forgetting last makes an indented line
    // after a blank one a fault instead of an addition to the paragraph above.
    const auto close = [&] {
        if (!current.isEmpty())
            paragraphs.append(current);
        current.clear();
        last.clear();
    };
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        // Comes before the continuation test, since a line of blanks alone ends a paragraph and
        // line.at(0) needs a character to read.
        if (line.trimmed().isEmpty()) {
            close();
        } else if (line.at(0) == u' ' || line.at(0) == u'\t') {
            if (last.isEmpty())
                faults << where + QStringLiteral("a continuation line with no field before it");
            else
                current[last].append(line.trimmed());
        } else if (const QRegularExpressionMatch m = field.match(line); m.hasMatch() && !line.startsWith(u'-')
                                                                         && !line.startsWith(u'#')) {
            last = m.captured(1).toLower();
            if (current.contains(last))
                faults << where + QStringLiteral("field %1 twice in one paragraph").arg(m.captured(1));
            // Holds an entry even for a field with no value, so the licence name is at index 0 and
            // its text starts at index 1.
            current[last] = QStringList{m.captured(2).trimmed()};
        } else {
            faults << where + QStringLiteral("neither a field nor a continuation: ") + line;
        }
    }
    // Needed when the text has no final break; otherwise the empty last piece of the split has
    // closed the paragraph and this does nothing.
    close();
    return faults;
}

QStringList dep5Faults(const QString &text)
{
    QList<Paragraph> paragraphs;
    QStringList faults = parseParagraphs(text, paragraphs);
    if (paragraphs.isEmpty())
        return faults << QStringLiteral("no paragraph");

    const Paragraph header = paragraphs.takeFirst();
    if (header.value(QStringLiteral("format")) != QStringList{QStringLiteral(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")})
        faults << QStringLiteral("the first paragraph has no Format line naming the format 1.0");

    // Each licence a Files paragraph names by its short name alone needs its text in a
    // stand-alone License paragraph.
    QSet<QString> named, withText;
    bool everyFile = false;
    for (const Paragraph &p : std::as_const(paragraphs)) {
        const QStringList license = p.value(QStringLiteral("license"));
        // first() needs an entry, so a missing field is caught here. The paragraph is then left
        // alone: a Files: * without a licence is also reported as no Files: * paragraph.
        if (license.isEmpty() || license.first().isEmpty()) {
            faults << QStringLiteral("a paragraph without a licence name");
            continue;
        }
        const bool hasText = license.size() > 1;
        if (p.contains(QStringLiteral("files"))) {
            if (p.value(QStringLiteral("copyright")).join(QString()).trimmed().isEmpty())
                faults << QStringLiteral("Files: %1 has no Copyright").arg(p.value(QStringLiteral("files")).join(u' '));
            if (!hasText)
                named.insert(license.first());
            if (p.value(QStringLiteral("files")) == QStringList{QStringLiteral("*")}) {
                everyFile = true;
                if (license.first() != QLatin1String(kProjectLicense))
                    faults << QStringLiteral("Files: * is under ") + license.first();
            }
        } else if (hasText) {
            withText.insert(license.first());
        } else {
            faults << QStringLiteral("License: %1 stands alone without its text").arg(license.first());
        }
    }
    if (!everyFile)
        faults << QStringLiteral("no Files: * paragraph");
    // Compared after the loop, so a licence text may stand before or after the Files paragraphs
    // that name it. With header and files alone, named holds GPL-3.0-or-later and withText
    // nothing, which gives one fault. A text that no Files paragraph names is no fault.
    for (const QString &license : named - withText)
        faults << QStringLiteral("no text for License: ") + license;
    return faults;
}

// What the packaging folder installs, laid out in a scratch folder as the package lays it out
// under /: the same install rules CPack packs.
class InstalledPackagingTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        ASSERT_TRUE(root->isValid());
        // Installs once for the whole suite. DESTDIR goes in front of the /usr prefix, so files
        // land in root/usr and the machine's own /usr is not written to.
        const ToolOutput install = runTool(
            QStringLiteral(CMAKE_COMMAND),
            {QStringLiteral("-DCMAKE_INSTALL_PREFIX=/usr"), QStringLiteral("-P"), QStringLiteral(PACKAGING_INSTALL_SCRIPT)},
            {{QStringLiteral("DESTDIR"), root->path()}});
        ASSERT_TRUE(install.ran);
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete root;
        root = nullptr;
    }
    // Give the path without its leading slash, as filePath wants a relative one.
    static QString installed(const QString &path) { return root->filePath(path); }
    static QTemporaryDir *root;
};
QTemporaryDir *InstalledPackagingTest::root = nullptr;

TEST_F(InstalledPackagingTest, CopyrightFileIsInstalledWhereDebianLooksAndIsMachineReadable)
{
    QFile copyright(installed(QStringLiteral("usr/share/doc/gleanor/copyright")));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly)) << "no /usr/share/doc/gleanor/copyright";
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_EQ(dep5Faults(text), QStringList());
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("@[A-Z_]+@")))) << "a setting left unfilled:\n"
                                                                                << text.toStdString();
}

// The checker itself: each fault of the format it is meant to catch.
TEST(Dep5CheckerTest, FindsWhatBreaksTheFormat)
{
    // header and files end in a blank line, so whatever is joined after them starts a paragraph of
    // its own.
    const QString header = QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n");
    const QString text = QStringLiteral("License: GPL-3.0-or-later\n The text.\n");
    const QString files = QStringLiteral("Files: *\nCopyright: 2026 Tarn Software\nLicense: GPL-3.0-or-later\n\n");
    struct Case {
        const char *what;
        QString copyright;
        bool valid;
    };
    // chopped(1) takes away the blank line after files, so " The text." continues the License
    // field and no stand-alone paragraph is needed. With no Format line the Files paragraph is
    // taken as the header, which brings a second fault, no Files: *. QString(files) makes a copy
    // because replace and remove change the string they are called on.
    const Case cases[] = {
        {"valid", header + files + text, true},
        {"licence text inline", header + files.chopped(1) + QStringLiteral(" The text.\n"), true},
        {"no Format line", files + text, false},
        {"another format", QStringLiteral("Format: https://example.org/\n\n") + files + text, false},
        {"no Files: *", header + QString(files).replace(u'*', QStringLiteral("src/*")) + text, false},
        {"Files: * under another licence",
         header + QString(files).replace(QStringLiteral("GPL-3.0-or-later"), QStringLiteral("MIT")) + text, false},
        {"no Copyright", header + QString(files).remove(QStringLiteral("Copyright: 2026 Tarn Software\n")) + text, false},
        {"licence text missing", header + files, false},
        {"a line that is no field", header + files + QStringLiteral("GPL text\n"), false},
        {"continuation before any field", header + QStringLiteral(" stray\n") + files + text, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dep5Faults(c.copyright).isEmpty(), c.valid)
            << c.what << ": " << dep5Faults(c.copyright).join(u'\n').toStdString();
}

} // namespace
