#include "LoadedPage.h"

LoadedPage::LoadedPage(FetchedPage fetched) : m_fetched(std::move(fetched)) {}

const QString &LoadedPage::text()
{
    if (!m_decoded) {
        m_decoded = DocumentCharset::decode(m_fetched.body, m_fetched.contentType);
        m_fetched.body = QByteArray();  // the text holds it now
    }
    return m_decoded->text;
}

HtmlDocument &LoadedPage::document()
{
    if (!m_document) {
        const QString &decoded = text();
        m_document = HtmlDocument::parse(decoded, m_fetched.url, m_decoded->encoding);
    }
    return *m_document;
}
