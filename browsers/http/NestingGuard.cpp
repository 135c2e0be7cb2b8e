#include "NestingGuard.h"

#include <QStringList>
#include <vector>

namespace NestingGuard {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

bool isVoid(const QString &name)
{
    static const QStringList kVoid = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                                      "param", "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame"};
    return kVoid.contains(name);
}

// Elements whose content is text up to their own end tag.
bool isRawText(const QString &name)
{
    static const QStringList kRaw = {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"};
    return kRaw.contains(name);
}

// Whether a start tag of this name ends the open element first, as the parser's implied end
// tags do (<p> before a block, <li> before the next <li>, cells before the next cell or row).
bool endedBy(const QString &open, const QString &name)
{
    static const QStringList kClosesP = {"address", "article", "aside", "blockquote", "details", "div", "dl", "dd",
                                         "dt", "fieldset", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5",
                                         "h6", "header", "hr", "li", "main", "nav", "ol", "p", "pre", "section",
                                         "table", "ul"};
    if (open == u"p")
        return kClosesP.contains(name);
    if (open == u"li")
        return name == u"li";
    if (open == u"dt" || open == u"dd")
        return name == u"dt" || name == u"dd";
    if (open == u"td" || open == u"th")
        return name == u"td" || name == u"th" || name == u"tr";
    if (open == u"tr")
        return name == u"tr";
    if (open == u"option")
        return name == u"option" || name == u"optgroup";
    return open == name && (name == u"optgroup" || name == u"a");
}

constexpr int kEndTagReach = 64;  // how far back an end tag looks for its element

} // namespace

bool tooDeeplyNested(const QString &html, qint64 budget)
{
    // Each start tag adds at most the number of tags before it: a page of few tags cannot pass
    // the budget, and almost every page is one, so most pages cost a count of '<'.
    const qint64 tags = html.count(u'<');
    if (tags * (tags - 1) / 2 <= budget)
        return false;
    std::vector<QString> open;
    qint64 work = 0;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= n)
            break;
        i = lt + 1;
        if (QStringView(html).mid(i, 3) == u"!--") {
            const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 3);
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        const bool closing = html[i] == u'/';
        if (closing)
            ++i;
        qsizetype nameEnd = i;
        while (nameEnd < n && isNameChar(html[nameEnd]))
            ++nameEnd;
        if (nameEnd == i)
            continue;  // not a tag: "<" in text, "<!DOCTYPE", "<?"
        const QString name = html.mid(i, nameEnd - i).toLower();
        const qsizetype gt = html.indexOf(u'>', nameEnd);
        if (gt < 0)
            break;
        i = gt + 1;

        if (closing) {
            const qsizetype reach = std::max<qsizetype>(0, qsizetype(open.size()) - kEndTagReach);
            for (qsizetype k = qsizetype(open.size()) - 1; k >= reach; --k) {
                if (open[size_t(k)] == name) {
                    open.resize(size_t(k));
                    break;
                }
            }
            continue;
        }
        while (!open.empty() && endedBy(open.back(), name))
            open.pop_back();
        work += qint64(open.size());
        if (work > budget)
            return true;
        if (isVoid(name))
            continue;
        if (isRawText(name)) {
            const qsizetype end = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        open.push_back(name);
    }
    return false;
}

} // namespace NestingGuard
