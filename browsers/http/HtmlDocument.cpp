#include "HtmlDocument.h"

#include "HtmlText.h"
#include "WebAddress.h"

#include <gumbo.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// All of one parse's memory, freed at once: gumbo frees its tree by recursion, which a hostile
// page nested a million levels deep would turn into a stack overflow.
class Arena {
public:
    ~Arena()
    {
        for (void *block : m_blocks)
            std::free(block);
    }
    void *allocate(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (size > kChunk / 4)
            return newBlock(size);
        if (m_used + size > kChunk) {
            m_chunk = static_cast<char *>(newBlock(kChunk));
            m_used = 0;
        }
        void *p = m_chunk + m_used;
        m_used += size;
        return p;
    }
    static void *allocate(void *arena, size_t size) { return static_cast<Arena *>(arena)->allocate(size); }
    static void release(void *, void *) {}

private:
    static constexpr size_t kChunk = 256 * 1024;
    void *newBlock(size_t size)
    {
        void *block = std::malloc(size);
        if (!block)
            throw std::bad_alloc();
        m_blocks.push_back(block);
        return block;
    }
    std::vector<void *> m_blocks;
    char *m_chunk = nullptr;
    size_t m_used = kChunk;
};

std::optional<QString> attribute(const GumboNode *node, const char *name)
{
    const GumboAttribute *a = gumbo_get_attribute(&node->v.element.attributes, name);
    if (!a)
        return std::nullopt;
    return QString::fromUtf8(a->value);
}

QString attributeOr(const GumboNode *node, const char *name, const QString &fallback = QString())
{
    return attribute(node, name).value_or(fallback);
}

bool hasAttribute(const GumboNode *node, const char *name)
{
    return gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

// The text of a node's descendants, in order.
QString textOf(const GumboNode *root)
{
    QString text;
    std::vector<const GumboNode *> stack{root};
    while (!stack.empty()) {
        const GumboNode *node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            text += QString::fromUtf8(node->v.text.text);
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboVector &children = node->v.element.children;
            for (unsigned i = children.length; i > 0; --i)
                stack.push_back(static_cast<const GumboNode *>(children.data[i - 1]));
        }
    }
    return text;
}

// An option's label as its value: blanks stripped and collapsed.
QString collapsed(const QString &text)
{
    return text.simplified();
}

QString inputType(const GumboNode *node)
{
    static const QStringList kKnown = {
        "hidden", "text", "search", "tel", "url", "email", "password", "date", "month", "week", "time",
        "datetime-local", "number", "range", "color", "checkbox", "radio", "file", "submit", "image", "reset", "button"};
    const QString type = attributeOr(node, "type").trimmed().toLower();
    return kKnown.contains(type) ? type : QStringLiteral("text");
}

QString buttonType(const GumboNode *node)
{
    const QString type = attributeOr(node, "type").trimmed().toLower();
    return type == u"reset" || type == u"button" ? type : QStringLiteral("submit");
}

// A listed element and what decides its form: the form attribute, else being inside the form.
struct Candidate {
    FormControl control;
    bool insideFirstForm = false;
    std::optional<QString> formAttribute;
};

FormControl controlOf(const GumboNode *node, bool disabledByFieldset)
{
    FormControl c;
    c.tag = QString::fromUtf8(gumbo_normalized_tagname(node->v.element.tag));
    c.name = attributeOr(node, "name");
    c.id = attributeOr(node, "id");
    c.disabled = disabledByFieldset || hasAttribute(node, "disabled");
    if (c.tag == u"input") {
        c.type = inputType(node);
        const std::optional<QString> value = attribute(node, "value");
        if (c.type == u"checkbox" || c.type == u"radio")
            c.value = value.value_or(QStringLiteral("on"));
        else if (c.type == u"file")
            c.value.clear();
        else
            c.value = value.value_or(QString());
        if (c.type == u"text" || c.type == u"search" || c.type == u"tel" || c.type == u"url" || c.type == u"email"
            || c.type == u"password")
            c.value.remove(u'\r').remove(u'\n');
        c.checked = hasAttribute(node, "checked");
    } else if (c.tag == u"button") {
        c.type = buttonType(node);
        c.value = attributeOr(node, "value");
    } else if (c.tag == u"textarea") {
        c.value = textOf(node);
    } else if (c.tag == u"select") {
        c.multiple = hasAttribute(node, "multiple");
    }
    if (c.tag == u"input" || c.tag == u"button") {
        c.formAction = attribute(node, "formaction");
        c.formMethod = attribute(node, "formmethod");
        c.formEnctype = attribute(node, "formenctype");
    }
    c.defaultValue = c.value;
    c.defaultChecked = c.checked;
    return c;
}

// A select shows one option at a time unless it is multiple: the last selected one wins, and
// with none selected the first enabled one is.
void settleSelection(FormControl &select)
{
    if (select.multiple)
        return;
    int last = -1;
    for (size_t i = 0; i < select.options.size(); ++i)
        if (select.options[i].selected)
            last = int(i);
    if (last < 0) {
        for (size_t i = 0; i < select.options.size(); ++i)
            if (!select.options[i].disabled) {
                last = int(i);
                break;
            }
    }
    for (size_t i = 0; i < select.options.size(); ++i)
        select.options[i].selected = select.options[i].defaultSelected = int(i) == last;
}

struct Frame {
    const GumboNode *node;
    unsigned next = 0;
    int textRole = 0;             // what the visible text's enter() said of it
    bool closesFieldset = false;  // leaving this node ends a disabled fieldset
    bool closesForm = false;      // leaving this node leaves the first form
    bool closesSelect = false;
    bool closesOptgroup = false;
};

} // namespace

HtmlDocument HtmlDocument::parse(const QString &text, const QUrl &url, const QByteArray &encoding, Text wanted)
{
    HtmlDocument doc;
    doc.baseUrl = url;

    const QByteArray utf8 = text.toUtf8();
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    options.max_errors = 0;  // the parse errors are of no use here, and cost time
    const GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    // The visible text is read in the same walk as the links: the tree is gone through once.
    std::optional<HtmlText> visible;
    if (wanted == Text::Read)
        visible.emplace();

    QStringList rawLinks;
    std::optional<QString> baseHref;
    const GumboNode *firstForm = nullptr;
    std::vector<Candidate> candidates;
    int disabledFieldsets = 0;
    bool insideForm = false;
    int currentSelect = -1;  // index into candidates
    bool disabledOptgroup = false;

    std::vector<Frame> stack;
    stack.push_back({output->document});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const GumboNode *node = frame.node;
        const GumboVector *children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                      : node->type == GUMBO_NODE_ELEMENT ? &node->v.element.children
                                                                         : nullptr;
        if (!children || frame.next >= children->length) {
            if (frame.closesFieldset)
                --disabledFieldsets;
            if (frame.closesForm)
                insideForm = false;
            if (frame.closesSelect) {
                settleSelection(candidates[size_t(currentSelect)].control);
                currentSelect = -1;
            }
            if (frame.closesOptgroup)
                disabledOptgroup = false;
            if (visible && stack.size() > 1)
                visible->leave(frame.textRole);
            stack.pop_back();
            continue;
        }
        const GumboNode *child = static_cast<const GumboNode *>(children->data[frame.next++]);
        if (child->type != GUMBO_NODE_ELEMENT) {
            if (visible && (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE
                            || child->type == GUMBO_NODE_CDATA))
                visible->text(child);
            continue;  // comments, and template elements with their contents
        }
        Frame entered{child};
        if (visible)
            entered.textRole = visible->enter(child);
        if (child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            switch (child->v.element.tag) {
            case GUMBO_TAG_A:
            case GUMBO_TAG_AREA:
                if (const std::optional<QString> href = attribute(child, "href"))
                    rawLinks.append(*href);
                break;
            case GUMBO_TAG_BASE:
                if (!baseHref)
                    baseHref = attribute(child, "href");
                break;
            case GUMBO_TAG_FORM:
                if (!firstForm) {
                    firstForm = child;
                    insideForm = true;
                    entered.closesForm = true;
                }
                break;
            case GUMBO_TAG_FIELDSET:
            case GUMBO_TAG_INPUT:
            case GUMBO_TAG_BUTTON:
            case GUMBO_TAG_SELECT:
            case GUMBO_TAG_TEXTAREA:
            case GUMBO_TAG_OUTPUT:
            case GUMBO_TAG_OBJECT:
                candidates.push_back({controlOf(child, disabledFieldsets > 0), insideForm, attribute(child, "form")});
                if (child->v.element.tag == GUMBO_TAG_FIELDSET && hasAttribute(child, "disabled")) {
                    ++disabledFieldsets;
                    entered.closesFieldset = true;
                }
                if (child->v.element.tag == GUMBO_TAG_SELECT && currentSelect < 0) {
                    currentSelect = int(candidates.size()) - 1;
                    entered.closesSelect = true;
                }
                break;
            case GUMBO_TAG_OPTGROUP:
                if (currentSelect >= 0 && hasAttribute(child, "disabled") && !disabledOptgroup) {
                    disabledOptgroup = true;
                    entered.closesOptgroup = true;
                }
                break;
            case GUMBO_TAG_OPTION:
                if (currentSelect >= 0) {
                    FormControl::Option o;
                    o.value = attribute(child, "value").value_or(collapsed(textOf(child)));
                    o.selected = o.defaultSelected = hasAttribute(child, "selected");
                    o.disabled = disabledOptgroup || hasAttribute(child, "disabled");
                    candidates[size_t(currentSelect)].control.options.push_back(o);
                }
                break;
            default:
                break;
            }
        }
        stack.push_back(entered);
    }

    if (visible)
        doc.visibleText = visible->take();
    if (baseHref) {
        const QUrl base = WebAddress::resolve(url, *baseHref);
        if (base.isValid())
            doc.baseUrl = base;
    }
    doc.links.reserve(rawLinks.size());
    for (const QString &href : rawLinks)
        doc.links.append(WebAddress::href(doc.baseUrl, href));

    if (firstForm) {
        HtmlForm form;
        form.action = attribute(firstForm, "action");
        form.method = attribute(firstForm, "method");
        form.enctype = attribute(firstForm, "enctype");
        form.acceptCharset = attribute(firstForm, "accept-charset");
        form.baseUrl = doc.baseUrl;
        form.documentUrl = url;
        form.encoding = encoding;
        const QString formId = attributeOr(firstForm, "id");
        for (Candidate &c : candidates) {
            const bool owned = c.formAttribute ? (!formId.isEmpty() && *c.formAttribute == formId) : c.insideFirstForm;
            if (owned)
                form.controls.push_back(std::move(c.control));
        }
        doc.firstForm = std::move(form);
    }
    return doc;
}
