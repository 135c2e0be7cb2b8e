#pragma once

#include <QString>

struct GumboInternalNode;

// What a reader sees of a parsed document: the text of its body in document order, without
// script, style, template, noscript, the head or elements marked hidden. Block elements and
// <br> break lines and table cells are set apart by a tab, as innerText does; outside <pre> a
// line break of the source is a blank, as it is on the screen. CSS is not applied.
namespace HtmlText {

QString visibleText(const GumboInternalNode *document);

} // namespace HtmlText
