/*
 * Turns a fetched answer into text, links and a parsed document in lazy steps whose results are
 * kept: the body is decoded to text, the text becomes UTF-8, and that is scanned or parsed. Once a
 * parse exists, links come from it as well.
 */
#include "LoadedPage.h"

LoadedPage::LoadedPage(FetchedPage fetched, bool keepAnswer) : m_fetched(std::move(fetched)), m_keepAnswer(keepAnswer) {}

const QString &LoadedPage::text()
{
    if (!m_decoded) {
        m_decoded = DocumentCharset::decode(m_fetched.body, m_fetched.contentType);
        if (!m_keepAnswer)
            m_fetched.body = QByteArray();  // the text holds it now
    }
    return m_decoded->text;
}

const QByteArray &LoadedPage::utf8()
{
    if (!m_utf8)
        m_utf8 = text().toUtf8();
    return *m_utf8;
}

const QStringList &LoadedPage::links()
{
    if (m_document)
        return m_document->links;
    if (!m_scanned) {
        // Set before the outcome is known: a document the scan cannot settle is scanned once, and
        // goes to the parse from then on.
        m_scanned = true;
        m_scannedLinks = HtmlDocument::scanLinks(utf8(), m_fetched.url, m_decoded->encoding);
    }
    return m_scannedLinks ? *m_scannedLinks : document().links;
}

HtmlDocument &LoadedPage::document()
{
    if (!m_document)
        m_document = HtmlDocument::parse(utf8(), m_fetched.url, m_decoded->encoding);
    return *m_document;
}

const QString &LoadedPage::visibleText()
{
    // A later text-only parse fills in visibleText alone, so references handed out by document()
    // stay good.
    if (!m_document) {
        m_document = HtmlDocument::parse(utf8(), m_fetched.url, m_decoded->encoding, HtmlDocument::Text::Read);
    } else if (!m_document->visibleText) {
        // Parsed for the links already: the text costs a parse of its own.
        m_document->visibleText =
            HtmlDocument::parse(utf8(), m_fetched.url, m_decoded->encoding, HtmlDocument::Text::Read).visibleText;
    }
    return *m_document->visibleText;
}
