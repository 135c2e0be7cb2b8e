/*
 * Sorts an HTTP answer by its headers alone into page, shown content or download.
 */
#include "AnswerKind.h"

// "Text/HTML; charset=utf-8" gives "text/html".
QString mediaType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return QString::fromLatin1(contentType.left(semicolon < 0 ? contentType.size() : semicolon)).trimmed().toLower();
}

AnswerKind answerKind(const QByteArray &contentType, const QByteArray &contentDisposition)
{
    // Checked before the type, so an HTML page sent as an attachment is a download.
    if (contentDisposition.trimmed().toLower().startsWith("attachment"))
        return AnswerKind::Download;
    const QString type = mediaType(contentType);
    // Must precede the "text/" test below, which would also match text/html.
    if (type.isEmpty() || type == u"text/html" || type == u"application/xhtml+xml")
        return AnswerKind::Html;
    if (type.startsWith(u"text/") || type.startsWith(u"image/") || type.startsWith(u"audio/")
        || type.startsWith(u"video/") || type.endsWith(u"+xml") || type.endsWith(u"+json")
        || type == u"application/json" || type == u"application/xml" || type == u"application/javascript"
        || type == u"application/pdf")
        return AnswerKind::Shown;
    return AnswerKind::Download;
}
