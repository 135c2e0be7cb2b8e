#pragma once

#include "WebUrl.h"

#include <QString>
#include <string_view>

// A link's href as the document model gives it (a.href): the attribute resolved against the
// document's base address and written as the browser writes addresses (WebUrl, in Chromium's
// dialect). An attribute that is no address reads as Chromium writes it (it reads what it can:
// "http://exa mple.test/" is "http://exa%20mple.test/"), or else as it is written.
namespace WebAddress {

// scratch: a record reused from one link to the next, so reading a page's links allocates
// little more than their texts.
QString href(const WebUrl &base, std::string_view reference, const QByteArray &encoding, WebUrl &scratch);
QString href(const WebUrl &base, const QString &reference, const QByteArray &encoding = {});

} // namespace WebAddress
