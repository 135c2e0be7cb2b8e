#include "Engine.h"

#include "EngineError.h"
#include "TextFold.h"

#include <iterator>

namespace {

enum class Command {
    SurfToFollowUrlOnly, ExtractLinksToFollow, ExtractAllLinksToFollow, FollowAllLinksInFollow,
    ExtractEMailsToResult, ExtractEMailLinkToResult, ExtractEMailTagToResult,
    SearchTextInSourceToResult, SearchTextInSourceToFollow, SearchNoTextInSourceToFollow,
    SearchNoTextInSourceToResult, FillTextInBrowser, ClickOnButtonInBrowser,
    GetTextBetweenInSourceToResult, ExcludeTextInLink, OnlyTextInLink, ResetExcludeTextBox,
    ResetOnlyTextBox, GenerateLinksToFollow, CheckIfWebsiteChangeToFollow,
    CheckIfWebsiteChangeToResult, AddLinkToFollow, ResetFollowBox, MoveLastLineBeforeInResult,
    ResetResultBox, RemoveLinesFromFileInResult, RemoveLinesFromFileCSInResult,
    CheckDoubleLinesIn, CheckDoubleLinesCSIn, Wait, GenerateLinksToResult,
};

struct Keyword {
    const char16_t *folded;  // the keyword with ASCII letters in lower case
    Command command;
};

// The tests, in the order they are made on every line. GenerateLinksToResult comes last so
// that the keywords before it keep their order and effects.
const Keyword kKeywords[] = {
    {u"surftofollowurlonly", Command::SurfToFollowUrlOnly},
    {u"extractlinkstofollow", Command::ExtractLinksToFollow},
    {u"extractalllinkstofollow", Command::ExtractAllLinksToFollow},
    {u"followalllinksinfollow", Command::FollowAllLinksInFollow},
    {u"extractemailstoresult", Command::ExtractEMailsToResult},
    {u"extractemaillinktoresult", Command::ExtractEMailLinkToResult},
    {u"extractemailtagtoresult", Command::ExtractEMailTagToResult},
    {u"searchtextinsourcetoresult", Command::SearchTextInSourceToResult},
    {u"searchtextinsourcetofollow", Command::SearchTextInSourceToFollow},
    {u"searchnotextinsourcetofollow", Command::SearchNoTextInSourceToFollow},
    {u"searchnotextinsourcetoresult", Command::SearchNoTextInSourceToResult},
    {u"filltextinbrowser", Command::FillTextInBrowser},
    {u"clickonbuttoninbrowser", Command::ClickOnButtonInBrowser},
    {u"gettextbetweeninsourcetoresult", Command::GetTextBetweenInSourceToResult},
    {u"excludetextinlink", Command::ExcludeTextInLink},
    {u"onlytextinlink", Command::OnlyTextInLink},
    {u"resetexcludetextbox", Command::ResetExcludeTextBox},
    {u"resetonlytextbox", Command::ResetOnlyTextBox},
    {u"generatelinkstofollow", Command::GenerateLinksToFollow},
    {u"checkifwebsitechangetofollow", Command::CheckIfWebsiteChangeToFollow},
    {u"checkifwebsitechangetoresult", Command::CheckIfWebsiteChangeToResult},
    {u"addlinktofollow", Command::AddLinkToFollow},
    {u"resetfollowbox", Command::ResetFollowBox},
    {u"movelastlinebeforeinresult", Command::MoveLastLineBeforeInResult},
    {u"resetresultbox", Command::ResetResultBox},
    {u"removelinesfromfileinresult", Command::RemoveLinesFromFileInResult},
    {u"removelinesfromfilecsinresult", Command::RemoveLinesFromFileCSInResult},
    {u"checkdoublelinesin", Command::CheckDoubleLinesIn},
    {u"checkdoublelinescsin", Command::CheckDoubleLinesCSIn},
    {u"wait", Command::Wait},
    {u"generatelinkstoresult", Command::GenerateLinksToResult},
};

} // namespace

void Engine::CommandsMaker(int LineFrom, int LineTo)
{
    // A resumed run goes on at the keyword of the line it was saved at.
    int firstKeyword = 0;
    if (m_resuming && m_resumeNext < m_resume.frames.size()) {
        const RunFrame &saved = m_resume.frames[m_resumeNext];
        if (saved.kind != RunFrame::Line || saved.line < LineFrom || saved.line > LineTo || saved.keyword < 0
            || saved.keyword >= int(std::size(kKeywords)))
            throw EngineError(QStringLiteral("the run's position does not fit the script (line %1)").arg(LineFrom + 1));
        LineFrom = saved.line;
        firstKeyword = saved.keyword;
        ++m_resumeNext;
    }
    FrameScope scope(*this, RunFrame::Line, LineFrom);
    RunFrame &frame = scope.frame;
    for (int line = LineFrom; line <= LineTo; ++line) {
        frame.line = line;
        if (m_lineGate && !m_lineGate(line))
            return;
        QString text, folded;
        bool haveFolded = false;
        for (int keyword = line == LineFrom ? firstKeyword : 0; keyword < int(std::size(kKeywords)); ++keyword) {
            const Keyword &k = kKeywords[keyword];
            frame.keyword = keyword;
            // Read afresh for every test: a handler may have rewritten the line. Fold again
            // only when it did.
            const QString current = m_boxes.script.line(line);
            if (!haveFolded || current != text) {
                text = current;
                folded = asciiFold(current);
                haveFolded = true;
            }
            if (!folded.contains(QStringView(k.folded)))
                continue;
            switch (k.command) {
            case Command::SurfToFollowUrlOnly: VisitUrl(GetFirstParameter(line)); break;
            case Command::ExtractLinksToFollow: ExtractLinksToFollow(); break;
            case Command::ExtractAllLinksToFollow: ExtractAllLinksToFollow(); break;
            case Command::FollowAllLinksInFollow: FollowAllLinksInFollow(GetFirstParameter(line), line); break;
            case Command::ExtractEMailsToResult: ExtractEMails(0); break;
            case Command::ExtractEMailLinkToResult: ExtractEMails(1); break;
            case Command::ExtractEMailTagToResult: ExtractEMails(2); break;
            case Command::SearchTextInSourceToResult:
                SearchTextInSource(GetFirstParameter(line), true, m_boxes.result); break;
            case Command::SearchTextInSourceToFollow:
                SearchTextInSource(GetFirstParameter(line), true, m_boxes.follow); break;
            case Command::SearchNoTextInSourceToFollow:
                SearchTextInSource(GetFirstParameter(line), false, m_boxes.follow); break;
            case Command::SearchNoTextInSourceToResult:
                SearchTextInSource(GetFirstParameter(line), false, m_boxes.result); break;
            case Command::FillTextInBrowser:
                FillTextInBrowser(GetFirstParameter(line), GetSecondParameter(line)); break;
            case Command::ClickOnButtonInBrowser: ClickOnButtonInBrowser(GetFirstParameter(line)); break;
            case Command::GetTextBetweenInSourceToResult:
                GetTextBetweenInSourceToResult(GetFirstParameter(line), GetSecondParameter(line)); break;
            case Command::ExcludeTextInLink: m_boxes.exclude.append(GetFirstParameter(line)); break;
            case Command::OnlyTextInLink: m_boxes.only.append(GetFirstParameter(line)); break;
            case Command::ResetExcludeTextBox: m_boxes.exclude.clear(); break;
            case Command::ResetOnlyTextBox: m_boxes.only.clear(); break;
            case Command::GenerateLinksToFollow: GenerateLinksToFollow(GetFirstParameter(line)); break;
            case Command::CheckIfWebsiteChangeToFollow:
            case Command::CheckIfWebsiteChangeToResult: {
                const QString url = GetFirstParameter(line);
                if (CheckWebsiteChange(url, GetSecondParameter(line), line))
                    (k.command == Command::CheckIfWebsiteChangeToFollow ? m_boxes.follow : m_boxes.result).append(url);
                break;
            }
            case Command::AddLinkToFollow: m_boxes.follow.append(GetFirstParameter(line)); break;
            case Command::ResetFollowBox: m_boxes.follow.clear(); break;
            case Command::MoveLastLineBeforeInResult: MoveLastLineBeforeInResult(GetFirstParameter(line)); break;
            case Command::ResetResultBox: m_boxes.result.clear(); break;
            case Command::RemoveLinesFromFileInResult: RemoveLinesFromFileInResult(GetFirstParameter(line), false); break;
            case Command::RemoveLinesFromFileCSInResult: RemoveLinesFromFileInResult(GetFirstParameter(line), true); break;
            case Command::CheckDoubleLinesIn: CheckDoubleLinesIn(GetFirstParameter(line), false); break;
            case Command::CheckDoubleLinesCSIn: CheckDoubleLinesIn(GetFirstParameter(line), true); break;
            case Command::Wait: Wait(GetFirstParameter(line)); break;
            case Command::GenerateLinksToResult: GenerateLinksToResult(GetFirstParameter(line)); break;
            }
            throwPendingError();
        }
    }
}
