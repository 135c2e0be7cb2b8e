#include "DocumentScripts.h"

#include "EngineError.h"
#include "FormErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>

namespace DocumentScripts {

namespace {

// A page's exception becomes a fault of its own, so it is told apart from the document's
// missing parts. Every answer says how far its document had come: one still being parsed while
// the page loads another may be the page replacing itself.
QString guarded(const QString &body)
{
    return QStringLiteral(
               "(function () {\n"
               "  var answer = (function () {\n"
               "  try {\n%1\n  } catch (e) {\n"
               "    return {fault: 'script', message: String(e && e.message !== undefined ? e.message : e)};\n"
               "  }\n"
               "  })();\n"
               "  answer.state = document.readyState;\n"
               "  return answer;\n"
               "})()")
        .arg(body);
}

// links.item(0 .. length-1) as absolute addresses, as an expression.
const QLatin1String kLinks("Array.from(document.links, function (a) { return String(a.href); })");

// The first form's control of that name (name or id, as the form's elements resolve it).
QString controlLookup(const QString &name)
{
    return QStringLiteral(
               "    var form = document.forms[0];\n"
               "    if (!form) return {fault: 'noform'};\n"
               "    var control = form.elements.namedItem(%1);\n"
               "    if (!control) return {fault: 'nocontrol'};\n")
        .arg(jsString(name));
}

} // namespace

QString jsString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString links()
{
    return guarded(QStringLiteral("    return {value: %1};").arg(kLinks));
}

QString source()
{
    return guarded(QStringLiteral(
        "    var text = '';\n"
        "    if (document.doctype) text = new XMLSerializer().serializeToString(document.doctype) + '\\n';\n"
        "    if (document.documentElement) text += document.documentElement.outerHTML;\n"
        "    return {value: text};"));
}

QString linksAndVisibleText()
{
    // The links first: taken at the moment a links() call in its place would take them.
    return guarded(QStringLiteral("    var links = %1;\n"
                                  "    var text = document.body ? String(document.body.innerText) : '';\n"
                                  "    return {value: {links: links, text: text}};")
                       .arg(kLinks));
}

QString setControlValue(const QString &name, const QString &value)
{
    // Several controls of one name (radio buttons) come as a list whose value selects one.
    return guarded(controlLookup(name)
                   + QStringLiteral("    control.value = %1;\n    return {value: true};").arg(jsString(value)));
}

QString clickControl(const QString &name)
{
    // Of several controls with one name, the first is clicked.
    return guarded(controlLookup(name)
                   + QStringLiteral(
                       "    if (typeof control.click !== 'function' && control.length) control = control[0];\n"
                       "    if (typeof control.click !== 'function') return {fault: 'noclick'};\n"
                       "    control.click();\n"
                       "    return {value: true};"));
}

bool fromDocumentInParse(const QVariant &answer)
{
    return answer.toMap().value(QStringLiteral("state")).toString() == u"loading";
}

QVariant valueOf(const QVariant &answer, const QString &controlName)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        throw EngineError(QStringLiteral("The document did not answer (the page was being replaced)"));
    const QVariantMap map = answer.toMap();
    const QString fault = map.value(QStringLiteral("fault")).toString();
    if (fault.isEmpty())
        return map.value(QStringLiteral("value"));
    if (fault == u"noform")
        throw EngineError(FormErrors::noForm());
    if (fault == u"nocontrol")
        throw EngineError(FormErrors::noControl(controlName));
    if (fault == u"noclick")
        throw EngineError(FormErrors::cannotClick(controlName));
    throw EngineError(QStringLiteral("Script error in the page: %1").arg(map.value(QStringLiteral("message")).toString()));
}

} // namespace DocumentScripts
