#pragma once

#include <QByteArray>
#include <QString>

// How a browser finds the character encoding of an HTML document and decodes it: a byte-order
// mark first, then the charset of the Content-Type header, then a <meta> charset in the first
// 1024 bytes, else Windows-1252. Labels are read as browsers read them: "latin1", "iso-8859-1"
// and "ascii" all mean Windows-1252.
namespace DocumentCharset {

// The encoding a label names, as an ICU name ("UTF-8", "windows-1252", ...); empty when unknown.
QByteArray encodingForLabel(const QByteArray &label);

// The charset parameter of a Content-Type value, or empty.
QByteArray labelFromContentType(const QByteArray &contentType);

// The charset a <meta> element declares within the first 1024 bytes, or empty.
QByteArray labelFromMeta(const QByteArray &bytes);

struct Decoded {
    QString text;         // without the byte-order mark
    QByteArray encoding;  // the encoding used (an ICU name)
};

Decoded decode(const QByteArray &bytes, const QByteArray &contentType);

// Text in the encoding, characters it cannot hold written as &#N; (what a form submits).
QByteArray encode(const QString &text, const QByteArray &encoding);

} // namespace DocumentCharset
