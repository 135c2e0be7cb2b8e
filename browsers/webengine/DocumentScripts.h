#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The document calls the engine makes, as scripts for the page, and the reading of their
// answers. Every script answers {value: ...} or {fault: ...}; a fault becomes an EngineError
// with the message the user sees.
namespace DocumentScripts {

// links.item(0 .. length-1) as absolute addresses, in document order.
QString links();
// The doctype and the root element, serialised: the page source as the browser holds it.
QString source();
// {links: as links() reads them, text: what a reader sees of the document, read from its nodes
// as the HTTP engine reads its parse (no layout: see kDocumentText)}: the text a change watch
// reads after a visit, with the links a crawl reads next, in one call.
QString linksAndVisibleText();
// forms.item(0).elements.item(name).value = value
QString setControlValue(const QString &name, const QString &value);
// forms.item(0).elements.item(name).click()
QString clickControl(const QString &name);

// Whether the answer came from a document still being parsed (it carries its readyState).
bool fromDocumentInParse(const QVariant &answer);

// The value of an answer; throws EngineError for a fault (controlName names the control in
// the messages of the form calls).
QVariant valueOf(const QVariant &answer, const QString &controlName = QString());

// A text as a JavaScript string literal.
QString jsString(const QString &text);

} // namespace DocumentScripts
