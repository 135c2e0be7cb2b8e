#pragma once

#include "DocumentCharset.h"
#include "HtmlDocument.h"
#include "PageFetch.h"

#include <optional>

// The page a browser shows: the answer it loaded, decoded and parsed only when a command first
// reads it (a crawl reads most pages, but not all, and never twice).
class LoadedPage {
public:
    LoadedPage() = default;
    // keepAnswer: the answer's bytes stay after the text is decoded (someone shows them later).
    explicit LoadedPage(FetchedPage fetched, bool keepAnswer = false);

    bool hasDocument() const { return m_fetched.kind == FetchedPage::Kind::Document; }
    const WebUrl &url() const { return m_fetched.url; }
    int status() const { return m_fetched.status; }
    void moveTo(const WebUrl &url) { m_fetched.url = url; }  // a jump to another fragment

    const FetchedPage &answer() const { return m_fetched; }  // as it came
    const QString &text();        // the decoded answer; empty without a document
    HtmlDocument &document();     // parsed on first use
    const QString &visibleText(); // what a reader sees; read with the parse when that is still to come

private:
    FetchedPage m_fetched;
    bool m_keepAnswer = false;
    std::optional<DocumentCharset::Decoded> m_decoded;
    std::optional<HtmlDocument> m_document;
};
