#include "TextBlob.h"

namespace TextBlob {

QByteArray pack(const QString &text)
{
    // Level 1: most of the saving for a fraction of the time; a crawl packs every page.
    return qCompress(text.toUtf8(), 1);
}

QString unpack(const QByteArray &blob)
{
    return blob.isEmpty() ? QString() : QString::fromUtf8(qUncompress(blob));
}

} // namespace TextBlob
