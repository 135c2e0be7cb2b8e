#pragma once

#include <QString>
#include <string>

struct GumboInternalNode;

// What a reader sees of a parsed document, collected during the parse's one walk through the
// tree (HtmlDocument), so the text costs no second pass over it: the text of the body in
// document order, without script, style, template, noscript, the head or elements marked
// hidden. Block elements and <br> break lines and table cells are set apart by a tab, as
// innerText does; outside <pre> a run of white space in the source is one blank, as it is on
// the screen. CSS is not applied.
class HtmlText {
public:
    // The walk calls enter() for every element it goes into and leave() with what enter()
    // returned once it has gone through the element's children; text() for every text node.
    int enter(const GumboInternalNode *element);
    void leave(int entered);
    void text(const GumboInternalNode *node);

    QString take();

private:
    void breakLine();

    std::string m_out;  // UTF-8 as gumbo holds it, decoded once at the end
    int m_skipped = 0;
    int m_preformatted = 0;
};
