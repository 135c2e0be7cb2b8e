#pragma once

#include "HtmlForm.h"
#include "WebUrl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the commands read of an HTML document, taken from one HTML5 parse (gumbo): the links as
// document.links lists them (<a href> and <area href> in document order, template contents
// left out, resolved against the first <base href> and the document's address) and the first
// form with its controls, and on request what a reader sees of it (HtmlText). The parse tree
// itself is not kept.
struct HtmlDocument {
    WebUrl baseUrl;
    QStringList links;
    std::optional<HtmlForm> firstForm;
    std::optional<QString> visibleText;  // only when asked for

    enum class Text { Skip, Read };
    // text: the decoded document; url: its address after redirects; encoding: the one it was
    // decoded with (the queries of its links are written in it, and a form submits in it).
    static HtmlDocument parse(const QString &text, const WebUrl &url, const QByteArray &encoding,
                              Text wanted = Text::Skip);
    static HtmlDocument parse(const QByteArray &utf8, const WebUrl &url, const QByteArray &encoding,
                              Text wanted = Text::Skip);
    // The links alone, as parse() gives them, read from the tokens without building the tree
    // (HtmlLinkScan), which costs a small part of a parse; nullopt where only the tree can tell.
    static std::optional<QStringList> scanLinks(const QByteArray &utf8, const WebUrl &url, const QByteArray &encoding);
};
