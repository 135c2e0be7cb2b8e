#include "RequestFilter.h"

bool RequestFilter::blocks(const Rules &rules, QWebEngineUrlRequestInfo::ResourceType type)
{
    if (!rules.crawlOnly)
        return false;
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
    case QWebEngineUrlRequestInfo::ResourceTypePing:
    case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
    case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        return true;
    default:
        return false;
    }
}

// Called on Chromium's IO thread: it reads only the rules, which change between runs alone.
void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!blocks(m_rules, info.resourceType()))
        return;
    info.block(true);
    ++m_blocked;
}
