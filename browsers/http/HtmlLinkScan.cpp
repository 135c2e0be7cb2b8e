#include "HtmlLinkScan.h"

#include "HtmlReferences.h"

#include <algorithm>
#include <cstring>

namespace HtmlLinkScan {

namespace {

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

constexpr bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool startsWithNoCase(std::string_view s, size_t at, std::string_view word)
{
    if (s.size() - std::min(at, s.size()) < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (lower(s[at + k]) != word[k])
            return false;
    return true;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Start tags after which the tree, not the tokens, decides what the document's links are: foreign
// content, template contents, what a select or a frameset keeps, content a table moves
// (foster parenting), plain text to the end, noscript (read as markup here, as text by others).
bool needsTree(std::string_view name)
{
    return isOneOf(name, {"svg", "math", "template", "select", "frameset", "frame", "plaintext", "noscript", "table",
                          "isindex", "image"});
}

// What may stand inside an open link without the tree builder closing it early (and cloning it
// into what follows): phrasing elements that close no paragraph and are no scope boundary.
bool keepsLinkOpen(std::string_view name)
{
    return isOneOf(name, {"span", "b", "i", "em", "strong", "small", "code", "abbr", "cite", "q", "sub", "sup", "u", "s",
                          "mark", "time", "kbd", "var", "samp", "dfn", "bdi", "bdo", "data", "font", "big", "tt",
                          "strike", "label", "picture", "ins", "del"});
}
bool isVoidInLink(std::string_view name)
{
    return isOneOf(name, {"img", "br", "wbr", "area", "input", "embed", "source"});
}

enum class TextKind { Markup, Script, RawText };
TextKind textKindOf(std::string_view name)
{
    if (name == "script")
        return TextKind::Script;
    if (isOneOf(name, {"style", "xmp", "iframe", "noembed", "noframes", "title", "textarea"}))
        return TextKind::RawText;  // RCDATA's references do not matter: only the end tag is looked for
    return TextKind::Markup;
}

// Whether script text from a "<!--" on holds a "<script" start, after which "</script>" does
// not end the script.
bool hidesEndTag(std::string_view escaped)
{
    for (size_t at = escaped.find('<'); at != std::string_view::npos; at = escaped.find('<', at + 1)) {
        if (startsWithNoCase(escaped, at + 1, "script")) {
            const size_t after = at + 7;
            if (after >= escaped.size() || isSpace(escaped[after]) || escaped[after] == '/' || escaped[after] == '>')
                return true;
        }
    }
    return false;
}

class Scanner {
public:
    explicit Scanner(std::string_view s) : m_s(s) {}
    std::optional<Links> run();

private:
    enum class Step { Go, End, GiveUp };  // End: the rest of the input holds no tag
    Step markup(size_t &i);
    Step skipTo(size_t &i, char c);
    Step comment(size_t &i);
    Step tag(size_t &i, bool end);
    Step attributes(size_t &i, bool wanted);
    Step value(size_t &i, bool href);
    Step started();
    Step ended();
    Step rawText(size_t &i, TextKind kind);

    std::string_view m_s;
    Links m_links;
    std::string m_name;  // of the tag being read, in small letters
    std::string m_attribute;
    std::optional<std::string_view> m_href;
    bool m_linkOpen = false;
    std::vector<std::string> m_inLink;  // elements opened inside the open link
};

std::optional<Links> Scanner::run()
{
    if (std::memchr(m_s.data(), 0, m_s.size()))
        return std::nullopt;  // NUL is replaced differently by state: not worth following
    size_t i = 0;
    for (;;) {
        const void *lt = std::memchr(m_s.data() + i, '<', m_s.size() - i);
        if (!lt)
            break;
        i = size_t(static_cast<const char *>(lt) - m_s.data());
        const Step step = markup(i);
        if (step == Step::GiveUp)
            return std::nullopt;
        if (step == Step::End)
            break;
    }
    return std::move(m_links);
}

// At a '<' in text: a tag, a comment, a doctype, or text.
Scanner::Step Scanner::markup(size_t &i)
{
    const size_t n = m_s.size();
    if (i + 1 >= n)
        return Step::End;
    const char c = m_s[i + 1];
    if (isAlpha(c)) {
        i += 1;
        return tag(i, false);
    }
    if (c == '/') {
        if (i + 2 >= n)
            return Step::End;
        if (isAlpha(m_s[i + 2])) {
            i += 2;
            return tag(i, true);
        }
        if (m_s[i + 2] == '>') {
            i += 3;
            return Step::Go;
        }
        return skipTo(i, '>');  // a bogus comment
    }
    if (c == '!') {
        if (m_s.substr(i + 2, 2) == "--") {
            i += 4;
            return comment(i);
        }
        return skipTo(i, '>');  // a doctype, CDATA outside foreign content, a bogus comment
    }
    if (c == '?')
        return skipTo(i, '>');
    i += 1;  // a '<' in text
    return Step::Go;
}

Scanner::Step Scanner::skipTo(size_t &i, char c)
{
    const size_t at = m_s.find(c, i);
    if (at == std::string_view::npos)
        return Step::End;
    i = at + 1;
    return Step::Go;
}

// After "<!--": up to "-->" or "--!>"; "<!-->" and "<!--->" are empty comments.
Scanner::Step Scanner::comment(size_t &i)
{
    if (m_s.substr(i, 1) == ">") {
        i += 1;
        return Step::Go;
    }
    if (m_s.substr(i, 2) == "->") {
        i += 2;
        return Step::Go;
    }
    for (size_t at = m_s.find("--", i); at != std::string_view::npos; at = m_s.find("--", at + 1)) {
        if (m_s.substr(at + 2, 1) == ">") {
            i = at + 3;
            return Step::Go;
        }
        if (m_s.substr(at + 2, 2) == "!>") {
            i = at + 4;
            return Step::Go;
        }
    }
    return Step::End;
}

// At the first letter of a tag's name. A tag the input ends in is no tag.
Scanner::Step Scanner::tag(size_t &i, bool end)
{
    const size_t n = m_s.size();
    m_name.clear();
    while (i < n && !isSpace(m_s[i]) && m_s[i] != '/' && m_s[i] != '>')
        m_name += lower(m_s[i++]);
    const bool wanted = !end && isOneOf(m_name, {"a", "area", "base"});
    m_href.reset();
    const Step step = attributes(i, wanted);
    if (step != Step::Go)
        return step;
    if (end)
        return ended();
    const Step opened = started();
    if (opened != Step::Go)
        return opened;
    const TextKind kind = textKindOf(m_name);
    return kind == TextKind::Markup ? Step::Go : rawText(i, kind);
}

// The attributes up to the tag's '>'; the first href of a wanted tag is kept in m_href.
Scanner::Step Scanner::attributes(size_t &i, bool wanted)
{
    const size_t n = m_s.size();
    for (;;) {
        while (i < n && (isSpace(m_s[i]) || m_s[i] == '/'))
            ++i;  // a '/' not before '>' is skipped; before it, it marks a self-closing tag, ignored here
        if (i >= n)
            return Step::End;
        if (m_s[i] == '>') {
            ++i;
            return Step::Go;
        }
        m_attribute.clear();
        m_attribute += lower(m_s[i++]);  // a name may begin with '='
        while (i < n && !isSpace(m_s[i]) && m_s[i] != '/' && m_s[i] != '>' && m_s[i] != '=')
            m_attribute += lower(m_s[i++]);
        while (i < n && isSpace(m_s[i]))
            ++i;
        if (i >= n)
            return Step::End;
        if (m_s[i] != '=') {
            if (wanted && m_attribute == "href" && !m_href)
                m_href = std::string_view();
            continue;
        }
        ++i;
        const Step step = value(i, wanted && m_attribute == "href" && !m_href);
        if (step != Step::Go)
            return step;
    }
}

// After an attribute's '=': its value, quoted or not; with href, kept (decoded) in m_href.
Scanner::Step Scanner::value(size_t &i, bool href)
{
    const size_t n = m_s.size();
    while (i < n && isSpace(m_s[i]))
        ++i;
    if (i >= n)
        return Step::End;
    size_t from = i, to = i;
    if (m_s[i] == '"' || m_s[i] == '\'') {
        to = m_s.find(m_s[i], i + 1);
        if (to == std::string_view::npos)
            return Step::End;
        from = i + 1;
        i = to + 1;
    } else if (m_s[i] == '>') {
        if (href)
            m_href = std::string_view();
        return Step::Go;  // no value: the '>' ends the tag
    } else {
        while (to < n && !isSpace(m_s[to]) && m_s[to] != '>')
            ++to;
        if (to >= n)
            return Step::End;
        i = to;
    }
    if (!href)
        return Step::Go;
    const std::string_view raw = m_s.substr(from, to - from);
    if (raw.find_first_of("&\r") == std::string_view::npos) {
        m_href = raw;
        return Step::Go;
    }
    std::optional<std::string> decoded = HtmlReferences::decodeAttribute(raw);
    if (!decoded)
        return Step::GiveUp;
    m_href = m_links.decoded.emplace_back(std::move(*decoded));
    return Step::Go;
}

Scanner::Step Scanner::started()
{
    if (needsTree(m_name))
        return Step::GiveUp;
    if (m_linkOpen) {
        if (m_name == "area" && m_href)
            m_links.hrefs.push_back(*m_href);
        if (isVoidInLink(m_name) || (textKindOf(m_name) != TextKind::Markup && m_name != "xmp"))
            return Step::Go;  // (xmp closes an open paragraph, and the link in it)
        if (!keepsLinkOpen(m_name))
            return Step::GiveUp;  // a block, a list item, another link...: the tree builder's to settle
        m_inLink.push_back(m_name);
        return Step::Go;
    }
    if (m_name == "a") {
        m_linkOpen = true;
        m_inLink.clear();
    }
    if ((m_name == "a" || m_name == "area") && m_href)
        m_links.hrefs.push_back(*m_href);
    else if (m_name == "base" && m_href && !m_links.baseHref)
        m_links.baseHref = m_href;
    return Step::Go;
}

// Inside a link only the innermost element may end; anything else would end the link under it.
Scanner::Step Scanner::ended()
{
    if (!m_linkOpen)
        return Step::Go;
    if (!m_inLink.empty()) {
        if (m_inLink.back() != m_name)
            return Step::GiveUp;
        m_inLink.pop_back();
        return Step::Go;
    }
    if (m_name != "a")
        return Step::GiveUp;
    m_linkOpen = false;
    return Step::Go;
}

// The content of a raw-text element, up to its end tag (which is read as one). In a script, a
// "<script" after "<!--" may hide the end tag (the tokenizer's double-escaped state), which is
// not followed here.
Scanner::Step Scanner::rawText(size_t &i, TextKind kind)
{
    const std::string name = m_name;
    const size_t escape = kind == TextKind::Script ? m_s.find("<!--", i) : std::string_view::npos;
    for (size_t at = m_s.find("</", i); at != std::string_view::npos; at = m_s.find("</", at + 2)) {
        if (!startsWithNoCase(m_s, at + 2, name))
            continue;
        const size_t after = at + 2 + name.size();
        if (after >= m_s.size())
            return Step::End;
        if (isSpace(m_s[after]) || m_s[after] == '/' || m_s[after] == '>') {
            if (escape < at && hidesEndTag(m_s.substr(escape, at - escape)))
                return Step::GiveUp;
            i = after;
            return attributes(i, false);  // the end tag of what was opened: nothing else to do
        }
    }
    return Step::End;
}

} // namespace

std::optional<Links> scan(std::string_view html)
{
    return Scanner(html).run();
}

} // namespace HtmlLinkScan
