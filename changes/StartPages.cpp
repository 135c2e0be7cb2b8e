/*
 * Reduces the addresses a run starts from to one SHA-1 key in hex.
 */
#include "StartPages.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace StartPages {

QString key(const QStringList &scriptLines, const QStringList &followLines)
{
    static const QRegularExpression address(QStringLiteral(R"((?:https?|file):[^\s"'<>]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList pages;
    for (const QString &line : scriptLines) {
        QRegularExpressionMatchIterator it = address.globalMatch(line);
        while (it.hasNext())
            pages.append(it.next().captured());
    }
    for (const QString &line : followLines) {
        // A follow line counts whole, whatever its scheme, while a script line gives only the
        // addresses matched in it.
        const QString page = line.trimmed();
        if (!page.isEmpty())
            pages.append(page);
    }
    // Order and repeats must not change the key: b, a, b gives the same one as a, b.
    pages.sort();
    pages.removeDuplicates();
    return QString::fromLatin1(
        QCryptographicHash::hash(pages.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace StartPages
