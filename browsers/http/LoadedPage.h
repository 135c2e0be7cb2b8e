#pragma once

#include "DocumentCharset.h"
#include "HtmlDocument.h"
#include "PageFetch.h"

#include <optional>

// The page a browser shows: the answer it loaded, decoded and read only when a command first
// asks (a crawl reads most pages, but not all, and never twice). The links come from a scan of
// the document's tokens where that tells them (HtmlDocument::scanLinks), otherwise from the
// parse that forms and the text need too.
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
    const QStringList &links();   // document.links
    HtmlDocument &document();     // parsed on first use
    const QString &visibleText(); // what a reader sees; read with the parse when that is still to come

private:
    const QByteArray &utf8();  // the document as the parser reads it

    FetchedPage m_fetched;
    bool m_keepAnswer = false;
    std::optional<DocumentCharset::Decoded> m_decoded;
    std::optional<QByteArray> m_utf8;
    bool m_scanned = false;
    std::optional<QStringList> m_scannedLinks;
    std::optional<HtmlDocument> m_document;
};
