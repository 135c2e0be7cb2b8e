#include "HtmlText.h"

#include <gumbo.h>

#include <string>
#include <vector>

namespace HtmlText {

namespace {

enum class Role { Inline, Skipped, Block, Cell, LineBreak, Preformatted };

Role roleOf(const GumboNode *node)
{
    const GumboElement &e = node->v.element;
    if (e.tag_namespace != GUMBO_NAMESPACE_HTML)
        return Role::Inline;
    if (gumbo_get_attribute(&e.attributes, "hidden"))
        return Role::Skipped;
    switch (e.tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOFRAMES:
        return Role::Skipped;
    case GUMBO_TAG_BR:
        return Role::LineBreak;
    case GUMBO_TAG_TD: case GUMBO_TAG_TH:
        return Role::Cell;
    case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT:
        return Role::Preformatted;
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
        return Role::Block;
    default:
        return Role::Inline;
    }
}

struct Frame {
    const GumboNode *node;
    unsigned next = 0;
    Role role = Role::Inline;
};

// Outside preformatted text every white space of the source shows as a blank.
void appendCollapsingBreaks(std::string &out, const char *text)
{
    const size_t from = out.size();
    out.append(text);
    for (size_t i = from; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f')
            out[i] = ' ';
    }
}

} // namespace

QString visibleText(const GumboInternalNode *document)
{
    std::string out;  // UTF-8 as gumbo holds it, decoded once at the end
    int preformatted = 0;
    std::vector<Frame> stack;
    stack.push_back({document, 0, Role::Inline});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const GumboNode *node = frame.node;
        const GumboVector *children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                      : node->type == GUMBO_NODE_ELEMENT ? &node->v.element.children
                                                                         : nullptr;
        if (!children || frame.next >= children->length) {
            switch (frame.role) {
            case Role::Block: out += '\n'; break;
            case Role::Cell: out += '\t'; break;
            case Role::Preformatted: out += '\n'; --preformatted; break;
            default: break;
            }
            stack.pop_back();
            continue;
        }
        const GumboNode *child = static_cast<const GumboNode *>(children->data[frame.next++]);
        switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            if (preformatted > 0)
                out += child->v.text.text;
            else
                appendCollapsingBreaks(out, child->v.text.text);
            break;
        case GUMBO_NODE_ELEMENT: {
            const Role role = roleOf(child);
            if (role == Role::Skipped)
                break;
            if (role == Role::LineBreak) {
                out += '\n';
                break;
            }
            if (role == Role::Block || role == Role::Preformatted)
                out += '\n';
            if (role == Role::Preformatted)
                ++preformatted;
            stack.push_back({child, 0, role});
            break;
        }
        default:
            break;  // comments, and templates with their contents
        }
    }
    return QString::fromUtf8(out);
}

} // namespace HtmlText
