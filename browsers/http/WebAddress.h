#pragma once

#include <QString>
#include <QUrl>

// Addresses as a browser's document model gives them: a link's href resolved against the
// document's base address and written the way a.href reads (small scheme and host, no default
// port, "/" as the path of a bare host, backslashes read as slashes in web addresses).
namespace WebAddress {

// The reference (an href or action attribute) resolved against base; invalid when it cannot be
// read as an address.
QUrl resolve(const QUrl &base, const QString &reference);

// The address as text, as a.href and the browser's location read it.
QString text(const QUrl &url);

// href of a link: the resolved address, or the attribute itself when it is no address.
QString href(const QUrl &base, const QString &reference);

} // namespace WebAddress
