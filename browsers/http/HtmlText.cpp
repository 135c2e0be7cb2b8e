#include "HtmlText.h"

#include <gumbo.h>

namespace {

enum Role { Inline, Skipped, Block, Cell, LineBreak, Preformatted };

Role roleOf(const GumboNode *node)
{
    const GumboElement &e = node->v.element;
    if (e.tag_namespace != GUMBO_NAMESPACE_HTML)
        return Inline;
    if (e.attributes.length > 0 && gumbo_get_attribute(&e.attributes, "hidden"))
        return Skipped;
    switch (e.tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOFRAMES:
        return Skipped;
    case GUMBO_TAG_BR:
        return LineBreak;
    case GUMBO_TAG_TD: case GUMBO_TAG_TH:
        return Cell;
    case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT:
        return Preformatted;
    case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE: case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY: case GUMBO_TAG_CAPTION: case GUMBO_TAG_CENTER: case GUMBO_TAG_DD: case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR: case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM: case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4:
    case GUMBO_TAG_H5: case GUMBO_TAG_H6: case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_HR:
    case GUMBO_TAG_HTML: case GUMBO_TAG_LEGEND: case GUMBO_TAG_LI: case GUMBO_TAG_MAIN: case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV: case GUMBO_TAG_OL: case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_OPTION: case GUMBO_TAG_P:
    case GUMBO_TAG_SECTION: case GUMBO_TAG_SELECT: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY: case GUMBO_TAG_TFOOT: case GUMBO_TAG_THEAD: case GUMBO_TAG_TR: case GUMBO_TAG_UL:
        return Block;
    default:
        return Inline;
    }
}

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

// Neither white space nor the end of the text: one look-up a byte.
struct WordBytes {
    bool table[256] = {};
    constexpr WordBytes()
    {
        for (int c = 1; c < 256; ++c)
            table[c] = !isBlank(char(c));
    }
    bool operator()(char c) const { return table[static_cast<unsigned char>(c)]; }
};
constexpr WordBytes inWord;

} // namespace

// A line break ends a block; blanks before it and empty lines are of no account.
void HtmlText::breakLine()
{
    while (!m_out.empty() && m_out.back() == ' ')
        m_out.pop_back();
    if (!m_out.empty() && m_out.back() != '\n')
        m_out += '\n';
}

int HtmlText::enter(const GumboInternalNode *element)
{
    const Role role = roleOf(element);
    if (m_skipped > 0 || role == Skipped) {
        ++m_skipped;
        return Skipped;
    }
    switch (role) {
    case LineBreak:
        m_out += '\n';  // <br><br> is an empty line on the screen; kept, as innerText keeps it
        break;
    case Block:
        breakLine();
        break;
    case Preformatted:
        m_out += '\n';
        ++m_preformatted;
        break;
    default:
        break;
    }
    return role;
}

void HtmlText::leave(int entered)
{
    switch (entered) {
    case Skipped: --m_skipped; break;
    case Block: breakLine(); break;
    case Cell: m_out += '\t'; break;
    case Preformatted: m_out += '\n'; --m_preformatted; break;
    default: break;
    }
}

// Outside preformatted text a run of white space shows as one blank, and none at the start of
// a line; the text stays short, as a reader sees it.
void HtmlText::text(const GumboInternalNode *node)
{
    if (m_skipped > 0)
        return;
    const char *text = node->v.text.text;
    if (m_preformatted > 0) {
        m_out += text;
        return;
    }
    // Appended whole, then its white space collapsed where it stands: one copy of the bytes.
    size_t w = m_out.size();
    m_out.append(text);
    bool blank = w == 0 || isBlank(m_out[w - 1]);
    for (size_t r = w; r < m_out.size(); ++r) {
        const char c = m_out[r];
        if (inWord(c)) {
            m_out[w++] = c;
            blank = false;
        } else if (!blank) {
            m_out[w++] = ' ';
            blank = true;
        }
    }
    m_out.resize(w);
}

QString HtmlText::take()
{
    const QString text = QString::fromUtf8(m_out);
    m_out.clear();
    return text;
}
