/*
 * Reduces a page to one number standing for whatever in it runs as script or depends on scripts
 * running. Scan walks the text once, jumping from one "<" to the next, passes over comments and
 * plain tags, and has Tag read the rest attribute by attribute. Each find goes through found(),
 * which marks it, before its details are fed to the one running Hash. That hash depends on order,
 * so a change in what is added, or when, gives templates learned in earlier runs new numbers. The
 * views point into the caller's text, which must stay alive during the scan.
 */
#include "ScriptFingerprint.h"

#include "WebUrl.h"

#include <QString>

namespace {

// FNV-1a, 64 bits: the same number on every run and machine, so a job's learned templates are
// known again when it is resumed.
struct Hash {
    quint64 value = 0xcbf29ce484222325ull;
    void add(QChar c)
    {
        // A whole UTF-16 unit goes in at each step, so beyond ASCII the number differs from FNV-1a
        // taken over UTF-8 bytes.
        value ^= c.unicode();
        value *= 0x100000001b3ull;
    }
    void add(QStringView text)
    {
        for (QChar c : text)
            add(c);
    }
};

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

char16_t lower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
}

// Only the text is folded, so word must be given in small letters. The length check comes first
// because it keeps the indexing below within the text.
bool startsWithFolded(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at + word.size() > text.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != char16_t(word[i].unicode()))
            return false;
    return true;
}

// Where "</name" starts (letter case aside) at or after from; the text's end when it never does.
qsizetype endTagAt(QStringView text, qsizetype from, QLatin1StringView name)
{
    for (qsizetype i = text.indexOf(u'<', from); i >= 0; i = text.indexOf(u'<', i + 1)) {
        if (i + 1 < text.size() && text[i + 1] == u'/' && startsWithFolded(text, i + 2, name)) {
            // The name must end here: "</scripts>" does not close a script, while "</script" as
            // the last thing in the text does.
            const qsizetype after = i + 2 + name.size();
            if (after >= text.size() || isSpace(text[after]) || text[after] == u'>' || text[after] == u'/')
                return i;
        }
    }
    return text.size();
}

// Script text with what changes from page to page taken out: literals emptied, digits one 0,
// white space one blank.
void addSkeleton(Hash &hash, QStringView code)
{
    // White space is held back until something follows it: "a \n b" gives "a b", and blanks at the
    // end of the code add nothing.
    bool blank = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (isSpace(c)) {
            blank = true;
            continue;
        }
        if (blank)
            hash.add(QChar(u' '));
        blank = false;
        if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype j = i + 1;
            while (j < code.size() && code[j] != c && code[j] != u'\n') {
                // A backslash takes the next character with it, so the inner quote of "a\"b" does
                // not end the literal.
                if (code[j] == u'\\')
                    ++j;
                ++j;
            }
            hash.add(QChar(u'"'));  // whichever quotes: a page may write its values either way
            // With a backslash as the last character, j ends one past the size, hence the min. The
            // loop's own ++i then steps over the closing quote.
            i = std::min(j, code.size());
            continue;
        }
        if (c.isDigit()) {
            // A run of digits counts once: 7 and 1234 both give 0, and 12.5 gives 0.0.
            while (i + 1 < code.size() && code[i + 1].isDigit())
                ++i;
            hash.add(QChar(u'0'));
            continue;
        }
        hash.add(c);
    }
}

struct Attribute {
    QStringView name;
    QStringView value;
};

// A start tag's name and attributes, from just after "<" to just after its ">".
class Tag {
public:
    Tag(QStringView text, qsizetype at) : m_text(text), m_at(at)
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !isSpace(m_text[m_at]) && m_text[m_at] != u'>' && m_text[m_at] != u'/')
            ++m_at;
        m_name = m_text.mid(start, m_at - start);
    }
    QStringView name() const { return m_name; }
    // The next attribute; false at the tag's end (then end() is just after it).
    bool next(Attribute &attribute)
    {
        // Slashes between attributes are skipped like white space, so "<br/>" has no attributes.
        while (m_at < m_text.size() && (isSpace(m_text[m_at]) || m_text[m_at] == u'/'))
            ++m_at;
        if (m_at >= m_text.size() || m_text[m_at] == u'>') {
            // The one place that sets m_end: end() means nothing until next() has returned false.
            // The min is for a tag cut off by the text's end.
            m_end = std::min(m_at + 1, m_text.size());
            return false;
        }
        // The first character is taken whatever it is, even "=", so each call moves forward and a
        // loop over next() ends.
        const qsizetype start = m_at++;
        while (m_at < m_text.size() && !isSpace(m_text[m_at]) && m_text[m_at] != u'>' && m_text[m_at] != u'/'
               && m_text[m_at] != u'=')
            ++m_at;
        attribute.name = m_text.mid(start, m_at - start);
        attribute.value = {};
        // Looks past white space for "=" without moving m_at. In "async src=x" it meets the "s",
        // so async is returned without a value and src is left for the next call.
        qsizetype look = m_at;
        while (look < m_text.size() && isSpace(m_text[look]))
            ++look;
        if (look >= m_text.size() || m_text[look] != u'=')
            return true;
        m_at = look + 1;
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
        if (m_at < m_text.size() && (m_text[m_at] == u'"' || m_text[m_at] == u'\'')) {
            const QChar quote = m_text[m_at];
            qsizetype close = m_text.indexOf(quote, m_at + 1);
            // A quote that is never closed takes the rest of the text as its value.
            if (close < 0)
                close = m_text.size();
            attribute.value = m_text.mid(m_at + 1, close - m_at - 1);
            m_at = std::min(close + 1, m_text.size());
        } else {
            // A slash belongs to an unquoted value: src=/js/a.js gives "/js/a.js".
            const qsizetype valueStart = m_at;
            while (m_at < m_text.size() && !isSpace(m_text[m_at]) && m_text[m_at] != u'>')
                ++m_at;
            attribute.value = m_text.mid(valueStart, m_at - valueStart);
        }
        return true;
    }
    qsizetype end() const { return m_end; }

private:
    QStringView m_text;
    qsizetype m_at;
    qsizetype m_end = 0;
    QStringView m_name;
};

bool equalsFolded(QStringView text, QLatin1StringView word)
{
    return text.size() == word.size() && startsWithFolded(text, 0, word);
}

// The types browsers run as scripts; anything else is data.
bool runsAsScript(QStringView type)
{
    // No type at all means a script. Otherwise the whole value must match, so "text/javascript;
    // charset=utf-8" counts as data.
    const QString t = type.trimmed().toString().toLower();
    if (t.isEmpty() || t == u"module")
        return true;
    static const char *const kTypes[] = {"text/javascript", "application/javascript", "application/ecmascript",
                                         "application/x-ecmascript", "application/x-javascript",
                                         "text/ecmascript", "text/jscript", "text/livescript",
                                         "text/x-ecmascript", "text/x-javascript", "text/javascript1.0",
                                         "text/javascript1.1", "text/javascript1.2", "text/javascript1.3",
                                         "text/javascript1.4", "text/javascript1.5"};
    for (const char *known : kTypes)
        if (t == QLatin1String(known))
            return true;
    return false;
}

// Elements whose content is text, not markup: a "<script" inside one is no script.
const char *const kRawText[] = {"style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"};

class Scan {
public:
    Scan(QStringView text, const QString &pageUrl) : m_text(text), m_base(WebUrl::parse(pageUrl)) {}

    ScriptFingerprint run()
    {
        qsizetype at = 0;
        while ((at = m_text.indexOf(u'<', at)) >= 0) {
            if (startsWithFolded(m_text, at, QLatin1StringView("<!--"))) {
                const qsizetype close = m_text.indexOf(QLatin1StringView("-->"), at + 4);
                // A comment that is never closed ends the scan.
                at = close < 0 ? m_text.size() : close + 3;
                continue;
            }
            // Only a letter after "<" begins a start tag; end tags, "<!doctype" and the sign in "a
            // < b" are stepped over.
            if (at + 1 >= m_text.size() || !m_text[at + 1].isLetter()) {
                ++at;
                continue;
            }
            at = startTag(at + 1);
        }
        // The running hash starts at a value other than 0, so it is copied only when something was
        // found; a page without scripts keeps 0.
        if (m_found.scripted)
            m_found.hash = m_hash.value;
        return m_found;
    }

private:
    // Where the start tag whose name begins at `at` ends (just after its ">"), when it is of no
    // interest: no script, meta, noscript or raw-text element, no attribute beginning with "on"
    // after white space. -1: it must be read whole. One pass over the tag, quotes respected.
    qsizetype plainTagEnd(qsizetype at) const
    {
        qsizetype i = at;
        while (i < m_text.size() && m_text[i].isLetterOrNumber())
            ++i;
        // Must hold each name startTag() treats specially, those of kRawText included. A name left
        // out would pass as plain, and its content would be scanned as markup.
        static const char *const kRead[] = {"script", "meta", "noscript", "style", "textarea", "title", "xmp",
                                            "iframe", "noembed", "noframes"};
        const QStringView name = m_text.mid(at, i - at);
        for (const char *read : kRead)
            if (equalsFolded(name, QLatin1StringView(read)))
                return -1;
        QChar quote;
        for (; i < m_text.size(); ++i) {
            const QChar c = m_text[i];
            // Inside quotes only the same quote matters, so the ">" in title="a > b" does not end
            // the tag.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return i + 1;
            } else if (isSpace(c) && i + 3 < m_text.size() && lower(m_text[i + 1]) == u'o' && lower(m_text[i + 2]) == u'n'
                       && m_text[i + 3].isLetter()) {
                return -1;
            }
        }
        return m_text.size();
    }

    // Reads the start tag whose name begins at `at`; returns where the scan goes on.
    qsizetype startTag(qsizetype at)
    {
        // The quick pass comes first; a tag goes through Tag only when it answers -1.
        const qsizetype plainEnd = plainTagEnd(at);
        if (plainEnd >= 0)
            return plainEnd;
        Tag tag(m_text, at);
        const QStringView name = tag.name();
        const bool script = equalsFolded(name, QLatin1StringView("script"));
        const bool meta = equalsFolded(name, QLatin1StringView("meta"));
        QStringView src, type;
        bool hasSrc = false, refresh = false;
        Attribute attribute;
        while (tag.next(attribute)) {
            if (attribute.name.size() > 2 && lower(attribute.name[0]) == u'o' && lower(attribute.name[1]) == u'n') {
                // Small letters make onClick and onclick the same handler. It is hashed at once,
                // so handlers on a script tag come before that script's own address or code.
                const QString handler = attribute.name.toString().toLower();
                found(handler + QStringLiteral(" handler"));
                m_hash.add(handler);
                addSkeleton(m_hash, attribute.value);
            } else if (script && equalsFolded(attribute.name, QLatin1StringView("src"))) {
                src = attribute.value;
                // Kept apart from src because an empty src still makes the script external, and
                // its inline text is then not hashed.
                hasSrc = true;
            } else if (script && equalsFolded(attribute.name, QLatin1StringView("type"))) {
                type = attribute.value;
            } else if (meta && equalsFolded(attribute.name, QLatin1StringView("http-equiv"))) {
                refresh = equalsFolded(attribute.value.trimmed(), QLatin1StringView("refresh"));
            }
        }
        // Noted after the loop, once all attributes are read. The content attribute is not hashed,
        // so pages that refresh to different addresses can still share a number.
        if (refresh)
            found(QStringLiteral("refresh"));
        qsizetype next = tag.end();
        if (script) {
            // Taken for data scripts too, so markup inside a JSON or template script is not
            // scanned. The scan resumes at the "<" of the end tag, which run() steps over.
            const qsizetype close = endTagAt(m_text, next, QLatin1StringView("script"));
            if (runsAsScript(type)) {
                if (hasSrc)
                    externalScript(src);
                else
                    inlineScript(m_text.mid(next, close - next));
            }
            return close;
        }
        if (equalsFolded(name, QLatin1StringView("noscript"))) {
            found(QStringLiteral("noscript"));
            // Returns just after the tag, not after the element: what stands inside noscript is
            // scanned as ordinary markup.
            return next;
        }
        for (const char *raw : kRawText)
            if (equalsFolded(name, QLatin1StringView(raw)))
                return endTagAt(m_text, next, QLatin1StringView(raw));
        return next;
    }

    void externalScript(QStringView src)
    {
        const QString written = src.trimmed().toString();
        // When the page's address or this one does not parse, the address goes in as written.
        std::optional<WebUrl> resolved = m_base ? WebUrl::parse(written, &*m_base) : std::nullopt;
        const QString address = resolved ? resolved->toString(true) : written;
        found(address);
        // "S" here and "I" for inline code keep an address and a piece of code with the same
        // characters apart.
        m_hash.add(QChar(u'S'));
        m_hash.add(address);
    }

    void inlineScript(QStringView code)
    {
        found(QStringLiteral("inline script"));
        m_hash.add(QChar(u'I'));
        addSkeleton(m_hash, code);
    }

    // Call it before hashing a find's details: the line break parts them from the previous find,
    // and the first two characters hint at the kind ("in" for inline script, "no" for noscript).
    // Only the first call sets firstScript, as scripted is still false then.
    void found(const QString &what)
    {
        if (!m_found.scripted)
            m_found.firstScript = what;
        m_found.scripted = true;
        m_hash.add(QChar(u'\n'));
        m_hash.add(what.left(2));
    }

    QStringView m_text;
    std::optional<WebUrl> m_base;
    Hash m_hash;
    ScriptFingerprint m_found;
};

} // namespace

// The result holds its own strings, so document need only live for the call.
ScriptFingerprint ScriptFingerprint::of(QStringView document, const QString &pageUrl)
{
    return Scan(document, pageUrl).run();
}
