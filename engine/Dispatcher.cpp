/*
 * Runs script lines by testing each one against a fixed table of keywords and calling the command
 * of every row whose keyword occurs in it. A line can therefore fire several commands, in table
 * order and not in the order they stand in the text. CommandsMaker walks the lines and rows, and
 * keeps its place in a RunFrame so that a saved run can go on from the same line and row. The
 * commands fetch their own parameters from the script box through the engine, so they see the line
 * as it stands when they run.
 */
#include "Dispatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "TextFold.h"

namespace {

using U = ParameterUse;
const ParameterRead kNotRead{};

QString first(const Engine &e, int line)
{
    return e.GetFirstParameter(line);
}

QString second(const Engine &e, int line)
{
    return e.GetSecondParameter(line);
}

// A change watch adds the page's address to a box when its checksum differs from the stored one.
void watchChange(Engine &e, int line, Box &target)
{
    const QString url = first(e, line);
    // Both parameters are read before the call, because CheckWebsiteChange may rewrite this line.
    // With an empty stored checksum it writes the new one into the line and returns false, so the
    // first check of a page adds nothing to the box.
    if (e.CheckWebsiteChange(url, second(e, line), line))
        target.append(url);
}

// One row per keyword test, in the order they are made: the keyword and how its command reads
// the first and the second parameter, then the command. GenerateLinksToResult comes last so
// that the keywords before it keep their order and effects.
std::vector<DispatchRow> makeTable()
{
    // The two parameter entries only describe what the command reads; the lambda does the reading
    // itself, so a change to one needs the same change in the other. The lambdas capture nothing,
    // as they must to convert to the plain function pointer in DispatchRow. In the search rows the
    // bool says whether the text must be present (true) or absent (false).
    return {
        {"SurfToFollowUrlOnly", {U::Url, "the address"}, kNotRead,
         [](Engine &e, int l) { e.VisitUrl(first(e, l)); }},
        {"ExtractLinksToFollow", kNotRead, kNotRead, [](Engine &e, int) { e.ExtractLinksToFollow(); }},
        {"ExtractAllLinksToFollow", kNotRead, kNotRead, [](Engine &e, int) { e.ExtractAllLinksToFollow(); }},
        {"FollowAllLinksInFollow", {U::Depth, "the depth"}, kNotRead,
         [](Engine &e, int l) { e.FollowAllLinksInFollow(first(e, l), l); }},
        {"ExtractEMailsToResult", kNotRead, kNotRead, [](Engine &e, int) { e.ExtractEMails(0); }},
        {"ExtractEMailLinkToResult", kNotRead, kNotRead, [](Engine &e, int) { e.ExtractEMails(1); }},
        {"ExtractEMailTagToResult", kNotRead, kNotRead, [](Engine &e, int) { e.ExtractEMails(2); }},
        {"SearchTextInSourceToResult", {U::Text, "the text sought"}, kNotRead,
         [](Engine &e, int l) { e.SearchTextInSource(first(e, l), true, e.boxes().result); }},
        {"SearchTextInSourceToFollow", {U::Text, "the text sought"}, kNotRead,
         [](Engine &e, int l) { e.SearchTextInSource(first(e, l), true, e.boxes().follow); }},
        {"SearchNoTextInSourceToFollow", {U::Text, "the text sought"}, kNotRead,
         [](Engine &e, int l) { e.SearchTextInSource(first(e, l), false, e.boxes().follow); }},
        {"SearchNoTextInSourceToResult", {U::Text, "the text sought"}, kNotRead,
         [](Engine &e, int l) { e.SearchTextInSource(first(e, l), false, e.boxes().result); }},
        {"FillTextInBrowser", {U::Text, "the form control's name"}, {U::Text, "the text filled in"},
         [](Engine &e, int l) { e.FillTextInBrowser(first(e, l), second(e, l)); }},
        {"ClickOnButtonInBrowser", {U::Text, "the button's name"}, kNotRead,
         [](Engine &e, int l) { e.ClickOnButtonInBrowser(first(e, l)); }},
        {"GetTextBetweenInSourceToResult", {U::Text, "the start text"}, {U::Text, "the end text"},
         [](Engine &e, int l) { e.GetTextBetweenInSourceToResult(first(e, l), second(e, l)); }},
        {"ExcludeTextInLink", {U::Text, "the text to keep out"}, kNotRead,
         [](Engine &e, int l) { e.boxes().exclude.append(first(e, l)); }},
        {"OnlyTextInLink", {U::Text, "the text required"}, kNotRead,
         [](Engine &e, int l) { e.boxes().only.append(first(e, l)); }},
        {"ResetExcludeTextBox", kNotRead, kNotRead, [](Engine &e, int) { e.boxes().exclude.clear(); }},
        {"ResetOnlyTextBox", kNotRead, kNotRead, [](Engine &e, int) { e.boxes().only.clear(); }},
        {"GenerateLinksToFollow", {U::NumberRange, "the address pattern"}, kNotRead,
         [](Engine &e, int l) { e.GenerateLinksToFollow(first(e, l)); }},
        {"CheckIfWebsiteChangeToFollow", {U::Url, "the address"}, {U::Checksum, "the stored checksum"},
         [](Engine &e, int l) { watchChange(e, l, e.boxes().follow); }},
        {"CheckIfWebsiteChangeToResult", {U::Url, "the address"}, {U::Checksum, "the stored checksum"},
         [](Engine &e, int l) { watchChange(e, l, e.boxes().result); }},
        {"AddLinkToFollow", {U::Url, "the address"}, kNotRead,
         [](Engine &e, int l) { e.boxes().follow.append(first(e, l)); }},
        {"ResetFollowBox", kNotRead, kNotRead, [](Engine &e, int) { e.boxes().follow.clear(); }},
        {"MoveLastLineBeforeInResult", {U::Text, "the separator"}, kNotRead,
         [](Engine &e, int l) { e.MoveLastLineBeforeInResult(first(e, l)); }},
        {"ResetResultBox", kNotRead, kNotRead, [](Engine &e, int) { e.boxes().result.clear(); }},
        {"RemoveLinesFromFileInResult", {U::FileToRead, "the list file"}, kNotRead,
         [](Engine &e, int l) { e.RemoveLinesFromFileInResult(first(e, l), false); }},
        {"RemoveLinesFromFileCSInResult", {U::FileToRead, "the list file"}, kNotRead,
         [](Engine &e, int l) { e.RemoveLinesFromFileInResult(first(e, l), true); }},
        {"CheckDoubleLinesIn", {U::BoxName, "the box"}, kNotRead,
         [](Engine &e, int l) { e.CheckDoubleLinesIn(first(e, l), false); }},
        {"CheckDoubleLinesCSIn", {U::BoxName, "the box"}, kNotRead,
         [](Engine &e, int l) { e.CheckDoubleLinesIn(first(e, l), true); }},
        {"Wait", {U::Integer, "the time in milliseconds"}, kNotRead, [](Engine &e, int l) { e.Wait(first(e, l)); }},
        {"GenerateLinksToResult", {U::NumberRange, "the address pattern"}, kNotRead,
         [](Engine &e, int l) { e.GenerateLinksToResult(first(e, l)); }},
    };
}

// Holds the keywords in table order, so one row index serves both this list and
// Dispatcher::table(). They are folded once because every line is tested against all of them.
const std::vector<QString> &foldedKeywords()
{
    static const std::vector<QString> folded = [] {
        std::vector<QString> keywords;
        for (const DispatchRow &row : Dispatcher::table())
            keywords.push_back(asciiFold(QLatin1String(row.keyword)));
        return keywords;
    }();
    return folded;
}

} // namespace

namespace Dispatcher {

const std::vector<DispatchRow> &table()
{
    static const std::vector<DispatchRow> rows = makeTable();
    return rows;
}

bool fires(size_t row, QStringView foldedLine)
{
    return foldedLine.contains(foldedKeywords()[row]);
}

std::vector<size_t> firedBy(const QString &line)
{
    const QString folded = asciiFold(line);
    std::vector<size_t> rows;
    for (size_t row = 0; row < table().size(); ++row)
        if (fires(row, folded))
            rows.push_back(row);
    return rows;
}

} // namespace Dispatcher

void Engine::CommandsMaker(int LineFrom, int LineTo)
{
    const std::vector<DispatchRow> &rows = Dispatcher::table();
    // A resumed run goes on at the keyword of the line it was saved at.
    size_t firstKeyword = 0;
    if (m_resuming && m_resumeNext < m_resume.frames.size()) {
        // The saved place is checked before use, since its keyword becomes an index into the table
        // and its line must lie within the range asked for. A frame that does not fit ends the run
        // with an error instead of starting at a wrong command.
        const RunFrame &saved = m_resume.frames[m_resumeNext];
        if (saved.kind != RunFrame::Line || saved.line < LineFrom || saved.line > LineTo || saved.keyword < 0
            || size_t(saved.keyword) >= rows.size())
            throw EngineError(QStringLiteral("the run's position does not fit the script (line %1)").arg(LineFrom + 1));
        LineFrom = saved.line;
        firstKeyword = size_t(saved.keyword);
        // Moves past the frame just used, so the next reader of the saved frames gets the one
        // after it.
        ++m_resumeNext;
    }
    FrameScope scope(*this, RunFrame::Line, LineFrom);
    RunFrame &frame = scope.frame;
    for (int line = LineFrom; line <= LineTo; ++line) {
        frame.line = line;
        // A gate that returns false ends the whole call, not just this line, and it is asked
        // before any keyword of the line is tested. Without a gate every line runs.
        if (m_lineGate && !m_lineGate(line))
            return;
        QString text, folded;
        bool haveFolded = false;
        for (size_t keyword = line == LineFrom ? firstKeyword : 0; keyword < rows.size(); ++keyword) {
            // Set before the command runs, so a place saved during the command names that command,
            // and a resumed run tests its keyword again instead of passing over it.
            frame.keyword = int(keyword);
            // Read afresh for every test: a handler may have rewritten the line. Fold again
            // only when it did.
            const QString current = m_boxes.script.line(line);
            if (!haveFolded || current != text) {
                text = current;
                folded = asciiFold(current);
                haveFolded = true;
            }
            if (!Dispatcher::fires(keyword, folded))
                continue;
            rows[keyword].run(*this, line);
            throwPendingError();
        }
    }
}
