/*
 * Parses an HTML page with gumbo and gathers its links, base address, first form and, when wanted,
 * visible text. One walk without recursion goes over the tree; enter() notes what an element opens
 * and leave() closes it again by the flags in its Frame. Addresses stay raw during the walk and
 * are resolved afterwards, when the base is known. The same holds for the form, whose controls are
 * picked from all candidates at the end. scanLinks() gets the links from a scan without a tree,
 * and shares the address resolving with parse().
 */
#include "HtmlDocument.h"

#include "HtmlLinkScan.h"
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
        // Rounded up to a multiple of 16, so that each block stays aligned for whatever gumbo puts
        // in it: 20 becomes 32, and 32 stays 32.
        size = (size + 15) & ~size_t(15);
        // Requests above 64 KiB get a block of their own, so they neither overflow a chunk nor
        // make a partly filled one be given up.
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
    // Gumbo's single frees do nothing; the memory goes when the arena does.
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
    // Starts as full, so the first small request opens a chunk and m_chunk is not used while null.
    size_t m_used = kChunk;
};

// An absent attribute gives nullopt and a present but empty one an empty string; form ownership
// and control values depend on the difference.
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
    // A stack of its own instead of recursion, so deep nesting costs heap and not call stack.
    // Children are pushed last to first, so the first is taken next and the text keeps its order.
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
    // A missing or unknown type is a text field, as in browsers.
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
        // A checkbox or radio button without a value attribute submits "on"; one with an empty
        // attribute keeps the empty value.
        if (c.type == u"checkbox" || c.type == u"radio")
            c.value = value.value_or(QStringLiteral("on"));
        else if (c.type == u"file")
            c.value.clear();
        else
            c.value = value.value_or(QString());
        // Single-line fields hold no line breaks: "a\r\nb" becomes "ab".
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
    // Defaults are taken after the value has been cleaned up, so an untouched control equals its
    // default. A select's options are not known yet; enterOption() adds them later.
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
    // When all options are disabled, last stays -1 and none ends up selected.
    if (last < 0) {
        for (size_t i = 0; i < select.options.size(); ++i)
            if (!select.options[i].disabled) {
                last = int(i);
                break;
            }
    }
    // The defaults are settled together with the selection: of A, B and C with B and C marked
    // selected, just C keeps both flags.
    for (size_t i = 0; i < select.options.size(); ++i)
        select.options[i].selected = select.options[i].defaultSelected = int(i) == last;
}

// One open node on the walk's stack. A closes flag is set on the element that changed the walk's
// state, so leaving another element of the same kind does not undo it.
struct Frame {
    const GumboNode *node;
    unsigned next = 0;
    int textRole = 0;             // what the visible text's enter() said of it
    bool closesFieldset = false;  // leaving this node ends a disabled fieldset
    bool closesForm = false;      // leaving this node leaves the first form
    bool closesSelect = false;
    bool closesOptgroup = false;
};

// The one walk over the parse tree, without recursion: what the document's links, base, first
// form and visible text need is gathered on the way; nothing is resolved yet (the base comes
// from anywhere in the document).
class DocumentWalk {
public:
    explicit DocumentWalk(bool readText)
    {
        if (readText)
            visible.emplace();
    }
    void run(const GumboNode *document);

    std::vector<std::string_view> hrefs;  // of <a> and <area>, as the parser gives them (UTF-8)
    std::optional<std::string_view> baseHref;
    const GumboNode *firstForm = nullptr;
    std::vector<Candidate> candidates;
    std::optional<HtmlText> visible;

private:
    void enter(const GumboNode *element, Frame &entered);
    void enterControl(const GumboNode *element, Frame &entered);
    void enterOption(const GumboNode *element);
    void leave(const Frame &frame, bool root);

    // A count and not a flag: leaving an inner disabled fieldset takes it from 2 to 1, and the
    // controls after it stay disabled by the outer one.
    int m_disabledFieldsets = 0;
    bool m_insideForm = false;
    // An index and not a pointer, because candidates grows and may move its elements while the
    // select is open.
    int m_currentSelect = -1;  // index into candidates
    bool m_disabledOptgroup = false;
};

const char *rawAttribute(const GumboNode *node, const char *name)
{
    const GumboAttribute *a = gumbo_get_attribute(&node->v.element.attributes, name);
    return a ? a->value : nullptr;
}

void DocumentWalk::run(const GumboNode *document)
{
    std::vector<Frame> stack;
    stack.push_back({document});
    while (!stack.empty()) {
        // This reference ends when the stack grows. The child index is therefore advanced in place
        // first, and the child is pushed as the last step of the round.
        Frame &frame = stack.back();
        const GumboNode *node = frame.node;
        const GumboVector *children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                      : node->type == GUMBO_NODE_ELEMENT ? &node->v.element.children
                                                                         : nullptr;
        if (!children || frame.next >= children->length) {
            // The document node was not announced to the visible text with enter(), so its leave
            // must be held back too.
            leave(frame, stack.size() == 1);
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
        // Elements of other namespaces, such as an <a> in SVG, give no links or controls, but
        // their children are still walked.
        if (child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
            enter(child, entered);
        stack.push_back(entered);
    }
}

void DocumentWalk::enter(const GumboNode *element, Frame &entered)
{
    switch (element->v.element.tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_AREA:
        if (const char *href = rawAttribute(element, "href"))
            hrefs.push_back(href);
        break;
    case GUMBO_TAG_BASE:
        // A <base> without an href does not use up the place; the first one with an href does.
        if (const char *href = rawAttribute(element, "href"); href && !baseHref)
            baseHref = href;
        break;
    case GUMBO_TAG_FORM:
        // Later forms are not recorded, and controls inside them count as outside the first form.
        if (!firstForm) {
            firstForm = element;
            m_insideForm = true;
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
        enterControl(element, entered);
        break;
    case GUMBO_TAG_OPTGROUP:
        // Just the outermost disabled optgroup takes the flag, so leaving one nested in it does
        // not enable the options that follow.
        if (m_currentSelect >= 0 && hasAttribute(element, "disabled") && !m_disabledOptgroup) {
            m_disabledOptgroup = true;
            entered.closesOptgroup = true;
        }
        break;
    case GUMBO_TAG_OPTION:
        enterOption(element);
        break;
    default:
        break;
    }
}

// A listed element: a candidate for the first form; a disabled fieldset or a select lasts
// until its element is left.
void DocumentWalk::enterControl(const GumboNode *element, Frame &entered)
{
    // All listed elements are kept, also those outside the form, since a form attribute can tie
    // them to it. The fieldset's own effect is counted after this line, so it reaches its
    // descendants and not the fieldset's record itself.
    candidates.push_back({controlOf(element, m_disabledFieldsets > 0), m_insideForm, attribute(element, "form")});
    if (element->v.element.tag == GUMBO_TAG_FIELDSET && hasAttribute(element, "disabled")) {
        ++m_disabledFieldsets;
        entered.closesFieldset = true;
    }
    // The index is that of the candidate just added. While a select is open, another one inside it
    // does not take over the options.
    if (element->v.element.tag == GUMBO_TAG_SELECT && m_currentSelect < 0) {
        m_currentSelect = int(candidates.size()) - 1;
        entered.closesSelect = true;
    }
}

void DocumentWalk::enterOption(const GumboNode *element)
{
    if (m_currentSelect < 0)
        return;
    FormControl::Option o;
    // Without a value attribute the label is the value: " New   York " gives "New York". An empty
    // attribute stays an empty value.
    o.value = attribute(element, "value").value_or(collapsed(textOf(element)));
    o.selected = o.defaultSelected = hasAttribute(element, "selected");
    o.disabled = m_disabledOptgroup || hasAttribute(element, "disabled");
    candidates[size_t(m_currentSelect)].control.options.push_back(o);
}

void DocumentWalk::leave(const Frame &frame, bool root)
{
    if (frame.closesFieldset)
        --m_disabledFieldsets;
    if (frame.closesForm)
        m_insideForm = false;
    if (frame.closesSelect) {
        // The choice is settled on leaving, because it depends on options that come later in the
        // select.
        settleSelection(candidates[size_t(m_currentSelect)].control);
        m_currentSelect = -1;
    }
    if (frame.closesOptgroup)
        m_disabledOptgroup = false;
    if (visible && !root)
        visible->leave(frame.textRole);
}

// The document's base address: the first <base href> resolved against the document's own
// address, where it is one.
WebUrl baseUrlOf(const WebUrl &url, std::optional<std::string_view> baseHref, const QByteArray &encoding)
{
    if (baseHref) {
        // A relative base is resolved against the document's own address. One that cannot be
        // parsed is ignored, and that address is used instead.
        std::optional<WebUrl> base = WebUrl::parse(*baseHref, &url, encoding);
        if (base)
            return std::move(*base);
    }
    return url;
}

QStringList linksOf(const std::vector<std::string_view> &hrefs, const WebUrl &base, const QByteArray &encoding)
{
    QStringList links;
    links.reserve(qsizetype(hrefs.size()));
    // One WebUrl serves all the links, so it is not built anew for each. Each href adds one entry,
    // which keeps the list in document order.
    WebUrl scratch;
    for (std::string_view href : hrefs)
        links.append(WebAddress::href(base, href, encoding, scratch));
    return links;
}

// The first form and the controls it owns: those inside it, and those naming its id in a form
// attribute.
HtmlForm formOf(DocumentWalk &walk, const WebUrl &base, const WebUrl &url, const QByteArray &encoding)
{
    const GumboNode *element = walk.firstForm;
    HtmlForm form;
    form.action = attribute(element, "action");
    form.method = attribute(element, "method");
    form.enctype = attribute(element, "enctype");
    form.acceptCharset = attribute(element, "accept-charset");
    form.baseUrl = base;
    form.documentUrl = url;
    form.encoding = encoding;
    const QString formId = attributeOr(element, "id");
    for (Candidate &c : walk.candidates) {
        // The form attribute overrides position: a control inside the form that names another id
        // is not owned, and one outside that names this id is. A form without an id, or with an
        // empty one, can own just what lies inside it.
        const bool owned = c.formAttribute ? (!formId.isEmpty() && *c.formAttribute == formId) : c.insideFirstForm;
        // The control is moved out, so the walk's candidates are used up and the form can be built
        // once. Controls keep document order.
        if (owned)
            form.controls.push_back(std::move(c.control));
    }
    return form;
}

} // namespace

HtmlDocument HtmlDocument::parse(const QString &text, const WebUrl &url, const QByteArray &encoding, Text wanted)
{
    return parse(text.toUtf8(), url, encoding, wanted);
}

std::optional<QStringList> HtmlDocument::scanLinks(const QByteArray &utf8, const WebUrl &url, const QByteArray &encoding)
{
    const std::optional<HtmlLinkScan::Links> scanned =
        HtmlLinkScan::scan(std::string_view(utf8.constData(), size_t(utf8.size())));
    // Nullopt means that the scan gave no answer, which differs from an empty list for a page
    // without links.
    if (!scanned)
        return std::nullopt;
    return linksOf(scanned->hrefs, baseUrlOf(url, scanned->baseHref, encoding), encoding);
}

HtmlDocument HtmlDocument::parse(const QByteArray &utf8, const WebUrl &url, const QByteArray &encoding, Text wanted)
{
    // Declared first and so destroyed last, after the walk whose views point into it. It also
    // stands in for gumbo's own destroy call, so none follows.
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    options.max_errors = 0;  // the parse errors are of no use here, and cost time
    const GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));

    // The tree lives in the arena: everything that points into it is read before the end.
    DocumentWalk walk(wanted == Text::Read);
    walk.run(output->document);
    HtmlDocument doc;
    if (walk.visible)
        doc.visibleText = walk.visible->take();
    // The base comes before the links and the form, which are both given it; a <base> may stand
    // after the links it applies to.
    doc.baseUrl = baseUrlOf(url, walk.baseHref, encoding);
    doc.links = linksOf(walk.hrefs, doc.baseUrl, encoding);
    // A page without a form leaves firstForm as it was constructed; formOf() needs the element and
    // must not be called without one.
    if (walk.firstForm)
        doc.firstForm = formOf(walk, doc.baseUrl, url, encoding);
    return doc;
}
