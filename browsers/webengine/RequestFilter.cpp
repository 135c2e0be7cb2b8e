/*
 * Decides from the resource type alone whether a request is blocked, and blocks nothing unless
 * crawlOnly is set.
 */
#include "RequestFilter.h"

namespace RequestFilter {

bool blocks(const Rules &rules, QWebEngineUrlRequestInfo::ResourceType type)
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
    // Types not listed pass, among them style sheets, scripts and those a later Qt adds.
    default:
        return false;
    }
}

} // namespace RequestFilter
