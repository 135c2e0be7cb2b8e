// The engine's commands that read a page as a server sent it: the three e-mail extractions over
// the page's links, and the source searches (SourceContains, GetTextBetweenInSourceToResult),
// driven through the engine with the fake browser. Checked: the search agrees with a plain
// search of the whole source, an extract sits between the two texts on a line of the source,
// and the e-mail extractions keep or cut exactly what they promise.
#include "EngineFixture.h"
#include "FuzzInput.h"
#include "TextFold.h"

using FuzzInput::check;

namespace {

const QString kPage = QStringLiteral("http://page.test/");

EngineFixture &fixture()
{
    static EngineFixture *f = new EngineFixture;  // one engine for the whole run
    return *f;
}

QStringList mailLinks(const QStringList &links)
{
    QStringList out;
    for (const QString &link : links)
        if (asciiFold(link).contains(u"mailto:"))
            out.append(link);
    return out;
}

void checkEMails(EngineFixture &f, const QStringList &links)
{
    const QStringList mails = mailLinks(links);
    QStringList whole;  // mode 1 keeps each link as it stands, a box line per piece of it
    qsizetype chars = 0;
    for (const QString &link : mails) {
        whole += splitAppendedText(link);
        chars += link.size();
    }
    for (int mode : {0, 1, 2}) {
        f.result.clear();
        f.engine.ExtractEMails(mode);
        const QStringList got = f.result.lines();
        if (mode == 1) {
            check(got == whole, "the mailto links are not kept as they stand");
            continue;
        }
        qsizetype gotChars = 0;
        for (const QString &line : got) {
            gotChars += line.size();
            if (mode == 0)
                check(!line.contains(u'?') && !line.contains(u','), "an address keeps its query or a comma");
        }
        check(gotChars <= chars - 7 * mails.size(), "the extraction kept more than the links after \"mailto:\"");
        check(mails.isEmpty() || !got.isEmpty(), "a mailto link gave no line");
    }
}

void checkSearch(EngineFixture &f, const QString &source, const QString &start, const QString &end)
{
    const bool found = f.engine.SourceContains(start);
    if (!start.contains(u'\r') && !start.contains(u'\n'))
        check(found == asciiFoldContains(source, start), "the source search disagrees with a plain search");

    f.result.clear();
    f.engine.GetTextBetweenInSourceToResult(start, end);
    const QStringList got = f.result.lines();
    check(got.size() <= 1, "text between made more than one line");
    if (got.isEmpty())
        return;
    check(found, "text between found a line without the start text");
    const QString suffix = QStringLiteral(" - ") + kPage;
    check(got[0].endsWith(suffix), "text between lost the page's address");
    const QString extract = got[0].chopped(suffix.size());
    if (!extract.isEmpty())
        check(asciiFoldContains(source, start + extract + end), "the extract does not sit between the two texts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList f = FuzzInput::fields(data, size, 4);
    const QString &start = f[0], &end = f[1], &source = f[2];
    const QStringList links = f[3].split(u'\n');

    EngineFixture &fx = fixture();
    FakePage &page = fx.browser.pages[kPage];
    page.links = links;
    page.source = source;
    fx.browser.show(kPage);

    checkEMails(fx, links);
    checkSearch(fx, source, start, end);
    return 0;
}
