/*
 * Holds the wizard's commands as data and writes their script lines. A row's form decides both
 * which inputs the wizard shows and which values go into the line, so the two switches over Form
 * must agree. The row table supplies the start texts, and the composing step hands keyword and
 * parameters to CommandLine to be written as one line.
 */
#include "CommandTable.h"

#include "CommandLine.h"

namespace CommandTable {

namespace {

// The start text of a URL input; a list line that still reads exactly so was never filled in.
const QString kUrlPrompt = QStringLiteral("http://");

} // namespace

// Gives the inputs as a bit mask. PageWatch needs Text1 alone because its second parameter is a
// constant empty text. A form that uses an input in compose but lacks its bit here would write a
// value the user cannot see.
Inputs inputsOf(Form form)
{
    switch (form) {
    case Form::Bare: return NoInput;
    case Form::Text: return Text1;
    case Form::TextAndList: return Text1 | UrlList;
    case Form::Number: return Number1;
    case Form::TwoTexts: return Text1 | Text2;
    case Form::Range: return Text1 | Text2 | Number1 | Number2 | Number3;
    case Form::PageWatch: return Text1;
    }
    // Reached only by a value outside the enumerators; leaving out a default lets the compiler
    // warn when a new form is not handled.
    return NoInput;
}

// Built on the first call and kept until the program ends, so references to rows stay valid. The
// wizard fills its combo box in this order and uses the box's index as the row number, so a row's
// position matters.
const std::vector<Row> &rows()
{
    const QString search = QStringLiteral("Search Text");
    const QString link = QStringLiteral(".com");
    static const std::vector<Row> table = {
        {QStringLiteral("SurfToFollowUrlOnly"), Form::TextAndList, kUrlPrompt, {}, {kUrlPrompt, kUrlPrompt}},
        {QStringLiteral("ExtractLinksToFollow"), Form::Bare, {}, {}, {}},
        {QStringLiteral("ExtractAllLinksToFollow"), Form::Bare, {}, {}, {}},
        {QStringLiteral("FollowAllLinksInFollow"), Form::Number, {}, {}, {}},
        {QStringLiteral("FollowAllLinksInFollowEnd"), Form::Bare, {}, {}, {}},
        {QStringLiteral("ExtractEMailsToResult"), Form::Bare, {}, {}, {}},
        {QStringLiteral("ExtractEMailLinkToResult"), Form::Bare, {}, {}, {}},
        {QStringLiteral("ExtractEMailTagToResult"), Form::Bare, {}, {}, {}},
        {QStringLiteral("GenerateLinksToFollow"), Form::Range, kUrlPrompt, {}, {}},
        {QStringLiteral("GenerateLinksToResult"), Form::Range, kUrlPrompt, {}, {}},
        {QStringLiteral("SearchTextInSourceToResult"), Form::Text, search, {}, {}},
        {QStringLiteral("SearchTextInSourceToFollow"), Form::Text, search, {}, {}},
        {QStringLiteral("SearchNoTextInSourceToFollow"), Form::Text, search, {}, {}},
        {QStringLiteral("SearchNoTextInSourceToResult"), Form::Text, search, {}, {}},
        {QStringLiteral("GetTextBetweenInSourceToResult"), Form::TwoTexts, QStringLiteral("Search text between this"),
         QStringLiteral("and this"), {}},
        {QStringLiteral("ExcludeTextInLink"), Form::Text, link, {}, {}},
        {QStringLiteral("OnlyTextInLink"), Form::Text, link, {}, {}},
        {QStringLiteral("ResetExcludeTextBox"), Form::Bare, {}, {}, {}},
        {QStringLiteral("ResetOnlyTextBox"), Form::Bare, {}, {}, {}},
        {QStringLiteral("FillTextInBrowser"), Form::TwoTexts, QStringLiteral("EditFieldName"),
         QStringLiteral("Value for Field"), {}},
        {QStringLiteral("ClickOnButtonInBrowser"), Form::Text, QStringLiteral("ButtonName"), {}, {}},
        {QStringLiteral("CheckIfWebsiteChangeToFollow"), Form::PageWatch, kUrlPrompt, {}, {}},
        {QStringLiteral("CheckIfWebsiteChangeToResult"), Form::PageWatch, kUrlPrompt, {}, {}},
        // The parameter is a separator; no prompt would be a sensible one.
        {QStringLiteral("MoveLastLineBeforeInResult"), Form::Text, {}, {}, {}},
        {QStringLiteral("ResetResultBox"), Form::Bare, {}, {}, {}},
        {QStringLiteral("RemoveLinesFromFileInResult"), Form::Text, QStringLiteral("ListFile.txt"), {}, {}, true},
    };
    return table;
}

// The using declaration hides this function's own name within its body, so the calls below go to
// CommandLine's compose and do not recurse.
QStringList compose(const QString &keyword, Form form, const Values &v)
{
    using CommandLine::compose;
    switch (form) {
    case Form::Bare:
        return {keyword};
    case Form::Text:
        return {compose(keyword, {v.text1})};
    case Form::TextAndList: {
        // Edit1's line is always written, also when it still reads "http://".
        QStringList lines{compose(keyword, {v.text1})};
        for (const QString &url : v.list)
            if (url != kUrlPrompt)
                lines.append(compose(keyword, {url}));
        return lines;
    }
    case Form::Number:
        return {compose(keyword, {QString::number(v.number1)})};
    case Form::TwoTexts:
        return {compose(keyword, {v.text1, v.text2})};
    case Form::Range:
        // The whole range is one parameter: "page", 1, 20, 1 and ".html" become
        // page$\1:20:1\$.html.
        return {compose(keyword, {v.text1 + QStringLiteral("$\\") + QString::number(v.number1) + u':'
                                  + QString::number(v.number2) + u':' + QString::number(v.number3)
                                  + QStringLiteral("\\$") + v.text2})};
    case Form::PageWatch:
        // The empty second parameter is passed on purpose, so that the line has a place for the
        // checksum.
        return {compose(keyword, {v.text1, QString()})};
    }
    return {};
}

} // namespace CommandTable
