/*
 * Keeps addresses as text and parses one anew at each read; text that does not parse gives a
 * default WebUrl.
 */
#include "CompactUrls.h"

void CompactUrls::push_back(const WebUrl &url, const QString &href)
{
    m_hrefs.append(href.isEmpty() ? url.toString() : href);
}

void CompactUrls::set(size_t i, const WebUrl &url, const QString &href)
{
    m_hrefs[qsizetype(i)] = href.isEmpty() ? url.toString() : href;
}

WebUrl CompactUrls::operator[](size_t i) const
{
    return WebUrl::parse(m_hrefs[qsizetype(i)]).value_or(WebUrl());
}
