#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hrefs of a document's links and its first <base href>, read by the HTML tokenizer alone,
// without building a tree: what a crawl asks of most pages, at a fraction of a full parse's
// cost. The tree builder can move, clone or drop elements (a link left open across a block is
// cloned into it, content in a table is moved before it, a select drops what it cannot hold,
// foreign and template content is not the document's), and it decides how the tokenizer goes
// on (raw text, CDATA): wherever that may change which links there are, or their order, the
// scan gives up and the page is parsed whole (HtmlDocument). It gives up too on character
// references in an href other than the few it decodes exactly, and on NUL bytes. So where it
// answers, it answers exactly what the whole parse does.
namespace HtmlLinkScan {

struct Links {
    Links() = default;
    Links(Links &&) = default;
    Links &operator=(Links &&) = default;
    Links(const Links &) = delete;  // hrefs may point into decoded
    Links &operator=(const Links &) = delete;

    std::vector<std::string_view> hrefs;  // of <a> and <area>, in document order (UTF-8)
    std::optional<std::string_view> baseHref;
    std::deque<std::string> decoded;  // the values that needed decoding, which hrefs point into
};

// html: the document as UTF-8 (the text the parser would get). nullopt: the tree is needed.
std::optional<Links> scan(std::string_view html);

} // namespace HtmlLinkScan
