// The HTTP engine's reading of a page, as it comes from a server: a Content-Type header, the
// page's address and its bytes. The charset is detected and the text decoded, the nesting guard
// judged, the document parsed for links, <base> and its first form, and every control of that
// form filled in and clicked. Checked: the detected encoding names itself, the guard never trips
// on a budget no page of this many tags can spend and trips at every budget below one it trips
// at, a page without <a> or <area> has no links, and the links read from the tokens alone, where
// they are, are those of the parse.
#include "DocumentCharset.h"
#include "EngineError.h"
#include "FuzzInput.h"
#include "HtmlDocument.h"
#include "NestingGuard.h"

#include <iterator>

using FuzzInput::check;

namespace {

void checkNestingGuard(const QString &html)
{
    const qint64 tags = html.count(u'<');
    check(!NestingGuard::tooDeeplyNested(html, tags * tags), "the guard trips on a budget no page can spend");
    const qint64 budgets[] = {0, 1, 16, 256, 4096};
    bool tripped = false;
    for (auto it = std::rbegin(budgets); it != std::rend(budgets); ++it) {
        const bool trips = NestingGuard::tooDeeplyNested(html, *it);
        check(trips || !tripped, "the guard passes a smaller budget than one it trips at");
        tripped = trips;
    }
}

void exerciseForm(HtmlForm form)
{
    (void)form.submission(-1);
    for (size_t i = 0; i < form.controls.size(); ++i) {
        const QString name = !form.controls[i].name.isEmpty() ? form.controls[i].name : form.controls[i].id;
        if (name.isEmpty())
            continue;
        try {
            form.setValue(name, QStringLiteral("fuzz \u00e9\u20ac\U0001F600"));
        } catch (const EngineError &) {
            // No such control, or a file control: the user sees why.
        }
        try {
            if (const std::optional<PageRequest> request = form.click(name))
                check(request->method == "GET" || request->method == "POST", "a submission uses another method");
        } catch (const EngineError &) {
        }
        (void)form.submission(int(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> f = FuzzInput::rawFields(data, size, 3);
    const QByteArray &contentType = f[0];
    const WebUrl url = WebUrl::parse(std::string_view(f[1].constData(), size_t(f[1].size()))).value_or(WebUrl());
    const QByteArray &body = f[2];

    const DocumentCharset::Decoded decoded = DocumentCharset::decode(body, contentType);
    check(!decoded.encoding.isEmpty(), "a page is decoded in no encoding");
    check(DocumentCharset::encodingForLabel(decoded.encoding) == decoded.encoding,
          "the encoding used does not name itself");
    (void)DocumentCharset::encode(decoded.text.left(64), decoded.encoding);

    checkNestingGuard(decoded.text);

    const HtmlDocument doc = HtmlDocument::parse(decoded.text, url, decoded.encoding);
    if (const std::optional<QStringList> scanned = HtmlDocument::scanLinks(decoded.text.toUtf8(), url, decoded.encoding))
        check(*scanned == doc.links, "the links read from the tokens are not those of the parse");
    // The parser may clone a misnested <a> many times, so links are bounded only by their tags.
    check(doc.links.isEmpty() || decoded.text.contains(QLatin1String("<a"), Qt::CaseInsensitive),
          "links from a page without <a> or <area>");
    if (doc.firstForm)
        exerciseForm(*doc.firstForm);
    return 0;
}
