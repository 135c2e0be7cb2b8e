#include "CompactUrls.h"

WebUrl CompactUrls::operator[](size_t i) const
{
    return WebUrl::parse(m_hrefs[i]).value_or(WebUrl());
}
