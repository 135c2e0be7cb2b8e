#include "RunRecord.h"

QString RunRecord::addressOf(const QString &url)
{
    const bool page = url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
                      || url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
                      || url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (!page)
        return QString();
    const qsizetype hash = url.indexOf(u'#');
    return hash < 0 ? url : url.left(hash);
}

void RunRecord::addRead(const QString &address, const Page &page)
{
    if (m_read.contains(address))
        return;
    m_read.insert(address, page);
    m_unreadable.remove(address);
}

void RunRecord::addUnreadable(const QString &address, const QString &reason)
{
    if (!m_read.contains(address) && !m_unreadable.contains(address))
        m_unreadable.insert(address, reason);
}
