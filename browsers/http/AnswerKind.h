#pragma once

#include <QByteArray>
#include <QString>

// What a browser makes of an answer, from its type: an HTML document, something it would show
// without an HTML document (plain text, an image, XML, JSON, a PDF), or a download.
enum class AnswerKind { Html, Shown, Download };

// contentType: the Content-Type value (parameters allowed, empty when absent: read as HTML);
// contentDisposition: "attachment" there makes any answer a download.
AnswerKind answerKind(const QByteArray &contentType, const QByteArray &contentDisposition = QByteArray());

// The media type alone, in small letters ("text/html"), for messages.
QString mediaType(const QByteArray &contentType);
