/*
 * Finds the lines of a script that would do nothing, do more than they seem to, or fail, without
 * running it. ScriptLines first works out for every line which dispatcher rows it fires and
 * whether it starts or ends a block. Checker then goes through the lines, testing commands and
 * parameters, and afterwards pairs the blocks, which needs the marks of all lines. What a
 * parameter must look like comes from the ParameterUse in the dispatcher's table, so the checks
 * follow that table. Findings gather in one list, sorted by line at the end.
 */
#include "ScriptCheck.h"

#include "CommandLine.h"
#include "Dispatcher.h"
#include "FollowAllWalk.h"
#include "TextFold.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

using Kind = ScriptFinding::Kind;
using Rows = std::vector<size_t>;

const QString &kEndKeyword = kFollowAllEndKeyword;

const char *keywordOf(size_t row)
{
    return Dispatcher::table()[row].keyword;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// "A", "A and B", "A, B and C".
QString listed(const QStringList &names)
{
    // No names give an empty string and one name gives itself. With three, mid(0, 2) joins "A, B"
    // and the last is added as " and C".
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// The part of a line before its first double quote: where a script writes the command.
QString commandPart(const QString &line)
{
    // The result is folded, so a keyword looked for in it must go through asciiFold too. Without a
    // quote the whole line counts as the command part.
    const qsizetype quote = line.indexOf(u'"');
    return asciiFold(quote < 0 ? line : line.left(quote));
}

// A line that names the end keyword in its command part but is no end line.
bool isNotAnEnd(const QString &line)
{
    // A proper end line holds the keyword as well, so it has to be ruled out first.
    return !isFollowAllEndLine(line) && commandPart(line).contains(asciiFold(kEndKeyword));
}

// What a script's lines fire, and which of them are a follow-all block's start or end.
struct ScriptLines {
    // A reference, not a copy: the caller's list must outlive this object. The three vectors below
    // have one element per line, at the line's own index.
    const QStringList &text;
    std::vector<Rows> fired;
    std::vector<bool> starts, ends;

    explicit ScriptLines(const QStringList &lines) : text(lines)
    {
        for (const QString &line : lines) {
            fired.push_back(Dispatcher::firedBy(line));
            const Rows &rows = fired.back();
            const bool block = std::any_of(rows.begin(), rows.end(), [](size_t row) {
                return Dispatcher::table()[row].first.use == ParameterUse::Depth;
            });
            // The engine's rule: the block keyword and a whole number for the depth.
            starts.push_back(block && IsInteger(CommandLine::firstParameter(line)));
            ends.push_back(isFollowAllEndLine(line));
        }
    }
};

// Serves one call of run(): m_found is never cleared, so a second call would report everything
// twice.
class Checker {
public:
    Checker(const QStringList &lines, const QString &folder) : m_lines(lines), m_folder(folder) {}

    QList<ScriptFinding> run()
    {
        for (int i = 0; i < m_lines.text.size(); ++i) {
            commands(i);
            // A keyword that stands only inside the quotes fires too, but its parameters are not
            // checked here; commands() names it if the line fires other commands as well.
            for (const size_t row : m_lines.fired[size_t(i)])
                if (commandPart(m_lines.text[i]).contains(asciiFold(QLatin1String(keywordOf(row)))))
                    parameters(i, row);
        }
        blocks();
        // The block findings were appended after those of all lines, so the list is out of order
        // here. A stable sort keeps the findings of one line in the order they were made:
        // commands, parameters, blocks.
        std::stable_sort(m_found.begin(), m_found.end(),
                         [](const ScriptFinding &a, const ScriptFinding &b) { return a.line < b.line; });
        return m_found;
    }

private:
    void add(int line, Kind kind, const QString &message) { m_found.append(ScriptFinding{line, kind, message}); }
    void commands(int i);
    void parameters(int i, size_t row);
    void parameter(int i, const char *keyword, const ParameterRead &read, const QString &value);
    void file(int i, const char *keyword, const ParameterRead &read, const QString &path);
    void blocks();

    const ScriptLines m_lines;
    const QString m_folder;
    QList<ScriptFinding> m_found;
};

void Checker::commands(int i)
{
    const QString &line = m_lines.text[i];
    const Rows &rows = m_lines.fired[size_t(i)];
    // A blank line passes without a finding; with no rows it leaves at the size test below.
    if (rows.empty() && !line.trimmed().isEmpty()) {
        add(i, Kind::NoCommand,
            QStringLiteral("Fires no command: no keyword stands in the line, so it does nothing (a keyword misspelt? "
                           "Scripts have no comments)."));
    }
    if (rows.size() < 2)
        return;
    QStringList names, inParameters;
    for (const size_t row : rows) {
        const QString keyword = QLatin1String(keywordOf(row));
        names.append(keyword);
        if (!commandPart(line).contains(asciiFold(keyword)))
            inParameters.append(keyword);
    }
    QString message = QStringLiteral("Fires %1 commands, %2: every keyword in a line fires, parameters included.")
                          .arg(rows.size())
                          .arg(listed(names));
    if (!inParameters.isEmpty())
        message += QStringLiteral(" %1 stands in a parameter.").arg(listed(inParameters));
    add(i, Kind::SeveralCommands, message);
}

void Checker::parameters(int i, size_t row)
{
    const DispatchRow &command = Dispatcher::table()[row];
    const QString &line = m_lines.text[i];
    parameter(i, command.keyword, command.first, CommandLine::firstParameter(line));
    // The first parameter needs no such test, because parameter() lets NotRead pass.
    if (command.second.use != ParameterUse::NotRead)
        parameter(i, command.keyword, command.second, CommandLine::secondParameter(line));
}

void Checker::parameter(int i, const char *keyword, const ParameterRead &read, const QString &value)
{
    const QString command = QLatin1String(keyword);
    // The value is the script's own text and may hold a "%1". The messages below therefore fill
    // their places with one arg() call of several arguments, which does not search the inserted
    // text again.
    const QString what = QLatin1String(read.meaning) + u' ' + quoted(value);
    // Without a double quote the whole line is the parameter: say so, it is the likely slip.
    const QString noQuotes = m_lines.text[i].contains(u'"')
                                 ? QString()
                                 : QStringLiteral(" The line has no double quotes, so the whole line is the parameter.");
    switch (read.use) {
    case ParameterUse::Integer:
        if (!IsInteger(value))
            add(i, Kind::NotANumber,
                QStringLiteral("%1 does nothing: %2 is no whole number.%3").arg(command, what, noQuotes));
        break;
    // A line that is nearly an end line gets its finding from blocks(), so it is left out here to
    // avoid a second, misleading one.
    case ParameterUse::Depth:
        // The end line fires the block keyword by design; one with more around it is told apart.
        if (!IsInteger(value) && !isFollowAllEndLine(m_lines.text[i]) && !isNotAnEnd(m_lines.text[i]))
            add(i, Kind::NotANumber,
                QStringLiteral("%1 starts no block: %2 is no whole number, so the lines after it run once as plain "
                               "lines.%3")
                    .arg(command, what, noQuotes));
        break;
    case ParameterUse::NumberRange: {
        QString why;
        if (!CommandLine::numberRange(value, &why))
            add(i, Kind::NotANumber, QStringLiteral("%1 adds nothing: %2 %3.%4").arg(command, what, why, noQuotes));
        break;
    }
    case ParameterUse::BoxName:
        if (!CommandLine::namedBox(value))
            add(i, Kind::NoSuchBox,
                QStringLiteral("%1 does nothing: %2 names none of the boxes result, follow, exclude and only.%3")
                    .arg(command, what, noQuotes));
        break;
    case ParameterUse::FileToRead:
        file(i, keyword, read, value);
        break;
    // Values of these uses give no finding, whatever they hold.
    case ParameterUse::NotRead:
    case ParameterUse::Text:
    case ParameterUse::Url:
    case ParameterUse::Checksum:
        break;
    }
}

void Checker::file(int i, const char *keyword, const ParameterRead &read, const QString &path)
{
    const QString ends = QStringLiteral("%1 would end the run with an error: %2 ")
                             .arg(QLatin1String(keyword), QLatin1String(read.meaning) + u' ' + quoted(path));
    // Settled before the path is joined to the folder, since an empty path would then name the
    // folder itself.
    if (path.isEmpty()) {
        add(i, Kind::MissingFile, ends + QStringLiteral("names no file."));
        return;
    }
    // An absolute path ignores the folder, so filePath() equals the path and the message adds
    // nothing. For "a.txt" in "/scripts" the two differ, and the message adds " (/scripts/a.txt)".
    const QFileInfo info(m_folder.isEmpty() ? QDir::current() : QDir(m_folder), path);
    const QString where = info.filePath() == path ? QString() : QStringLiteral(" (%1)").arg(info.absoluteFilePath());
    // arg() applies to the literal alone, not to the joined text, so a "%1" in the path stays as
    // it is.
    if (!info.exists())
        add(i, Kind::MissingFile, ends + QStringLiteral("does not exist%1.").arg(where));
    else if (!info.isFile() || !info.isReadable())
        add(i, Kind::MissingFile, ends + QStringLiteral("is no file this program may read%1.").arg(where));
}

// A block ends at the first end line after its start line, so blocks inside one another share
// one end; an end line no start line reaches ends nothing.
void Checker::blocks()
{
    const int count = int(m_lines.text.size());
    // Filled from the back, with count meaning "none". For five lines with an end at 3 it holds 3,
    // 3, 3, 3, 5, 5, so starts at 0 and 1 both get end 3. The extra element lets the last line
    // look one past itself.
    std::vector<int> nextEnd(size_t(count) + 1, count);  // the first end line at or after each line
    for (int i = count - 1; i >= 0; --i)
        nextEnd[size_t(i)] = m_lines.ends[size_t(i)] ? i : nextEnd[size_t(i) + 1];
    std::vector<bool> used(size_t(count), false);
    bool anyStart = false;
    // One forward pass is enough: a start marks an end further down, so used is final for a line
    // by the time the loop reaches it.
    for (int i = 0; i < count; ++i) {
        if (isNotAnEnd(m_lines.text[i]))
            add(i, Kind::NotAnEnd,
                QStringLiteral("Is no block's end: an end line is %1 alone, without blanks, quotes or parameters; "
                               "this line reads as a FollowAllLinksInFollow line.")
                    .arg(kEndKeyword));
        // With a start above, an unused end means an earlier end came first; otherwise that start
        // would have marked this line. anyStart picks the message that fits.
        if (m_lines.ends[size_t(i)] && !used[size_t(i)])
            add(i, Kind::EndWithoutBlock,
                anyStart ? QStringLiteral("Ends no follow-all block: each start line above it ends at an earlier end "
                                          "line (a block ends at the first end line after it, so blocks inside one "
                                          "another share one end).")
                         : QStringLiteral("Ends no follow-all block: no start line stands above it."));
        if (!m_lines.starts[size_t(i)])
            continue;
        anyStart = true;
        // The search begins after the start line, so a line can never end its own block.
        const int end = nextEnd[size_t(i) + 1];
        if (end < count)
            used[size_t(end)] = true;
        else
            add(i, Kind::BlockWithoutEnd,
                QStringLiteral("Starts a follow-all block without an end: no line after it is %1 alone, so its pages "
                               "are visited and their links collected, but no block line runs on them.")
                    .arg(kEndKeyword));
    }
}

} // namespace

namespace ScriptCheck {

// The Checker refers to lines without copying them, which holds because it lives only within this
// statement.
QList<ScriptFinding> check(const QStringList &lines, const QString &folder)
{
    return Checker(lines, folder).run();
}

} // namespace ScriptCheck
