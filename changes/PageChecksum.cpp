#include "PageChecksum.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {

QRegularExpression compiled(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption);
}

} // namespace

PageChecksum::PageChecksum(const QStringList &ignorePatterns) : m_patterns(ignorePatterns)
{
    for (const QString &pattern : ignorePatterns)
        m_ignore.append(compiled(pattern));
}

QString PageChecksum::patternError(const QString &pattern)
{
    const QRegularExpression re = compiled(pattern);
    if (re.isValid())
        return QString();
    return QStringLiteral("\"%1\" is no valid regular expression: %2 at offset %3")
        .arg(pattern, re.errorString())
        .arg(re.patternErrorOffset());
}

quint64 PageChecksum::of(const QString &normalisedText) const
{
    QString words;
    if (m_ignore.isEmpty()) {
        // Normalised text has single blanks between the words of a line already.
        words = normalisedText;
        words.replace(u'\n', u' ');
    } else {
        QString text = normalisedText;
        for (const QRegularExpression &re : m_ignore)
            text.remove(re);
        words.reserve(text.size());
        bool blank = false;
        for (const QChar c : std::as_const(text)) {
            if (c.isSpace()) {
                blank = !words.isEmpty();
                continue;
            }
            if (blank)
                words += u' ';
            blank = false;
            words += c;
        }
    }
    const QByteArray digest = QCryptographicHash::hash(words.toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<quint64>(digest.constData());
}
