#pragma once

#include "HtmlForm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// What the commands read of an HTML document, taken from one HTML5 parse (gumbo): the links as
// document.links lists them (<a href> and <area href> in document order, template contents
// left out, resolved against the first <base href> and the document's address) and the first
// form with its controls. The parse tree itself is not kept.
struct HtmlDocument {
    QUrl baseUrl;
    QStringList links;
    std::optional<HtmlForm> firstForm;

    // text: the decoded document; url: its address after redirects; encoding: the one it was
    // decoded with (a form submits in it).
    static HtmlDocument parse(const QString &text, const QUrl &url, const QByteArray &encoding);
};
