/*
 * Turns the bytes of an HTML document into text and form text back into bytes. decode() takes a
 * byte-order mark first, then tries the label from the header, then the one from a <meta>, passing
 * each label through encodingForLabel(), and falls back to windows-1252. The <meta> search is a
 * small scanner that moves one shared position through the bytes without building a tree. encode()
 * goes the other way, one character at a time, for encodings that may lack some characters.
 */
#include "DocumentCharset.h"

#include "TextFile.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cctype>

namespace DocumentCharset {

namespace {

// These spellings are compared with == in decode() and encode(), so the label table must hand out
// exactly these values.
const QByteArray kUtf8 = QByteArrayLiteral("UTF-8");
const QByteArray kWindows1252 = QByteArrayLiteral("windows-1252");
const QByteArray kUtf16Le = QByteArrayLiteral("UTF-16LE");
const QByteArray kUtf16Be = QByteArrayLiteral("UTF-16BE");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Labels whose meaning differs from ICU's reading of the same name, or that ICU does not know.
const QHash<QByteArray, QByteArray> &browserLabels()
{
    static const QHash<QByteArray, QByteArray> labels = [] {
        QHash<QByteArray, QByteArray> h;
        for (const char *l : {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"})
            h.insert(l, kUtf8);
        for (const char *l : {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
                              "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
                              "us-ascii", "windows-1252", "x-cp1252", "x-user-defined"})
            h.insert(l, kWindows1252);
        // Plain "utf-16" names no byte order and is read as little-endian.
        for (const char *l : {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"})
            h.insert(l, kUtf16Le);
        for (const char *l : {"unicodefffe", "utf-16be"})
            h.insert(l, kUtf16Be);
        return h;
    }();
    return labels;
}

// One attribute of a tag, read from position i as a browser's prescan reads it; false at the
// tag's end. Names and values come in small letters.
bool nextAttribute(const QByteArray &s, int &i, QByteArray &name, QByteArray &value)
{
    const int n = s.size();
    // Slashes between attributes count as blanks, so "<meta/charset=x>" is read like "<meta
    // charset=x>".
    while (i < n && (isSpace(s[i]) || s[i] == '/'))
        ++i;
    if (i >= n || s[i] == '>')
        return false;
    name.clear();
    value.clear();
    // An equals sign in first place belongs to the name: "=a=b" gives the name "=a" and the value
    // "b".
    while (i < n && !isSpace(s[i]) && s[i] != '/' && s[i] != '>' && (s[i] != '=' || name.isEmpty()))
        name.append(char(std::tolower(static_cast<unsigned char>(s[i++]))));
    while (i < n && isSpace(s[i]))
        ++i;
    // An attribute without a value. The blanks after it are already skipped, so i stands at the
    // next name or at the tag's end.
    if (i >= n || s[i] != '=')
        return true;
    ++i;
    while (i < n && isSpace(s[i]))
        ++i;
    if (i < n && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        while (i < n && s[i] != quote)
            value.append(char(std::tolower(static_cast<unsigned char>(s[i++]))));
        // Steps over the closing quote. When the quote is not closed, i ends at n + 1, so callers
        // must test i < n and not i != n.
        ++i;
        return true;
    }
    // A slash does not end an unquoted value, unlike a name.
    while (i < n && !isSpace(s[i]) && s[i] != '>')
        value.append(char(std::tolower(static_cast<unsigned char>(s[i++]))));
    return true;
}

// The charset named in a content attribute ("text/html; charset=koi8-r").
QByteArray charsetInContent(const QByteArray &content)
{
    int at = 0;
    // The search is for small letters, which holds because nextAttribute() lowers the values it
    // returns.
    while ((at = content.indexOf("charset", at)) >= 0) {
        int i = at + 7;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i >= content.size() || content[i] != '=') {
            // The word without an equals sign is passed over and the search goes on: in "charset
            // charset=utf-8" the first one stops at position 8, where the second is found.
            at = i;
            continue;
        }
        ++i;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i >= content.size())
            return {};
        if (content[i] == '"' || content[i] == '\'') {
            const char quote = content[i];
            const int end = content.indexOf(quote, i + 1);
            // A quote that is not closed gives no charset, not the rest of the text.
            return end < 0 ? QByteArray() : content.mid(i + 1, end - i - 1);
        }
        int end = i;
        while (end < content.size() && !isSpace(content[end]) && content[end] != ';')
            ++end;
        return content.mid(i, end - i);
    }
    return {};
}

// A <meta> element's attributes from position i: the charset it declares, if any.
QByteArray metaCharset(const QByteArray &s, int &i)
{
    QByteArray name, value, charset;
    QList<QByteArray> seen;
    bool gotPragma = false;
    bool needPragma = false;
    while (nextAttribute(s, i, name, value)) {
        // The first of two attributes with the same name counts.
        if (seen.contains(name))
            continue;
        seen.append(name);
        if (name == "http-equiv") {
            gotPragma = gotPragma || value == "content-type";
        } else if (name == "content" && charset.isEmpty()) {
            charset = charsetInContent(value);
            // A charset from content counts just when http-equiv="content-type" is on the same
            // element, before or after it. One from a charset attribute needs no such partner and
            // replaces what content gave, so needPragma is cleared there.
            needPragma = !charset.isEmpty();
        } else if (name == "charset") {
            charset = value;
            needPragma = false;
        }
    }
    if (charset.isEmpty() || (needPragma && !gotPragma))
        return {};
    return charset.trimmed();
}

bool startsWithAt(const QByteArray &s, int i, const char *text)
{
    // The letters of text must be small, as just the document's side is lowered.
    for (int k = 0; text[k]; ++k) {
        if (i + k >= s.size() || std::tolower(static_cast<unsigned char>(s[i + k])) != text[k])
            return false;
    }
    return true;
}

} // namespace

QByteArray encodingForLabel(const QByteArray &label)
{
    const QByteArray key = label.trimmed().toLower();
    if (key.isEmpty())
        return {};
    const auto known = browserLabels().constFind(key);
    if (known != browserLabels().constEnd())
        return known.value();
    // Labels outside the table are left to the decoder's own list of names; one it does not know
    // gives an empty result, which sends decode() on to its next source.
    QStringDecoder decoder(key.constData());
    if (!decoder.isValid())
        return {};
    // ICU knows more aliases than browsers do ("88591" for ISO-8859-1): the name they lead to is
    // read as a browser reads that name, so such a page is decoded as windows-1252 too.
    const QByteArray name(decoder.name());
    return browserLabels().value(name.toLower(), name);
}

QByteArray labelFromContentType(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type, so parameters start at 1. The first charset parameter decides,
    // even when its value is empty.
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const QByteArray part = parts[k].trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        // Quotes are taken off as a matching pair; the size test keeps a lone quote from counting
        // as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QByteArray labelFromMeta(const QByteArray &bytes)
{
    const QByteArray s = bytes.left(1024);
    const int n = s.size();
    int i = 0;
    QByteArray name, value;
    while (i < n) {
        if (startsWithAt(s, i, "<!--")) {
            // The search starts at the opening dashes, so "<!-->" is a whole comment: the end is
            // found at i + 2 and reading goes on at i + 5.
            const int end = s.indexOf("-->", i + 2);
            if (end < 0)
                return {};
            i = end + 3;
        } else if (startsWithAt(s, i, "<meta") && i + 5 < n && (isSpace(s[i + 5]) || s[i + 5] == '/')) {
            // Steps over "<meta" and the blank or slash after it, to the first attribute.
            i += 6;
            const QByteArray charset = metaCharset(s, i);
            // A label that names no known encoding is passed over, and a later <meta> can still
            // decide.
            if (!charset.isEmpty() && !encodingForLabel(charset).isEmpty())
                return charset;
        } else if (s[i] == '<' && i + 1 < n
                   && (isAsciiLetter(s[i + 1]) || (s[i + 1] == '/' && i + 2 < n && isAsciiLetter(s[i + 2])))) {
            // The attributes of other tags are read and dropped, so that "<meta" or ">" inside a
            // quoted value is not taken for markup.
            while (i < n && !isSpace(s[i]) && s[i] != '>')
                ++i;
            while (nextAttribute(s, i, name, value)) {
            }
        } else if (startsWithAt(s, i, "<!") || startsWithAt(s, i, "</") || startsWithAt(s, i, "<?")) {
            const int end = s.indexOf('>', i + 2);
            if (end < 0)
                return {};
            i = end + 1;
        } else {
            ++i;
        }
    }
    return {};
}

Decoded decode(const QByteArray &bytes, const QByteArray &contentType)
{
    Decoded d;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        d.encoding = kUtf8;
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        d.encoding = kUtf16Le;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        d.encoding = kUtf16Be;
        skip = 2;
    } else {
        // An unknown label in the header counts as none, and the <meta> gets its turn.
        d.encoding = encodingForLabel(labelFromContentType(contentType));
        if (d.encoding.isEmpty()) {
            d.encoding = encodingForLabel(labelFromMeta(bytes));
            // A document that could read its own <meta> is no UTF-16 document.
            if (d.encoding == kUtf16Le || d.encoding == kUtf16Be)
                d.encoding = kUtf8;
        }
        if (d.encoding.isEmpty())
            d.encoding = kWindows1252;
    }
    const QByteArrayView body(bytes.constData() + skip, bytes.size() - skip);
    if (d.encoding == kUtf8) {
        d.text = TextFile::decodeUtf8(body);
    } else if (d.encoding == kWindows1252) {
        d.text = TextFile::decodeWindows1252(body.toByteArray());
    } else {
        // The mark, if any, is skipped already: a second one is text, as browsers read it.
        QStringDecoder decoder(d.encoding.constData(), QStringDecoder::Flag::ConvertInitialBom);
        d.text = decoder.decode(body);
    }
    return d;
}

QByteArray encode(const QString &text, const QByteArray &encoding)
{
    // UTF-16 is written as UTF-8, like an empty encoding. UTF-8 holds all characters, so no
    // references are needed on this path.
    if (encoding.isEmpty() || encoding == kUtf8 || encoding == kUtf16Le || encoding == kUtf16Be)
        return text.toUtf8();
    // Character by character, so one that the encoding lacks becomes &#N; and the rest stay.
    QByteArray out;
    // Code points and not QChars, so a surrogate pair becomes one reference: U+1F600 gives
    // &#128512; and not two halves.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint cp : codePoints) {
        if (cp < 0x80) {
            out.append(char(cp));
            continue;
        }
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        QStringEncoder encoder(encoding.constData(), QStringEncoder::Flag::Stateless);
        const QByteArray bytes = encoder.encode(one);
        // ICU substitutes what it cannot encode; reading it back tells.
        QStringDecoder back(encoding.constData());
        // The character must come back unchanged. In KOI8-R the euro sign does not, and is written
        // as &#8364;. Windows-1252 is read back with the function decode() uses, so both
        // directions agree.
        const bool lossless = !encoder.hasError() && !bytes.isEmpty()
                              && (encoding == kWindows1252 ? TextFile::decodeWindows1252(bytes) : back.decode(bytes)) == one;
        if (lossless)
            out.append(bytes);
        else
            out.append("&#" + QByteArray::number(cp) + ';');
    }
    return out;
}

} // namespace DocumentCharset
