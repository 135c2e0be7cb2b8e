#pragma once

#include <QByteArray>
#include <QString>

// A page's text as the store keeps it: UTF-8, compressed with zlib.
namespace TextBlob {

QByteArray pack(const QString &text);
// Empty for an empty or damaged blob.
QString unpack(const QByteArray &blob);

} // namespace TextBlob
