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

// What a reader sees of the document, read from its nodes by HtmlText's rules (the HTTP engine's
// text of its parse): no head, script, style, template, noscript, textarea, iframe, noframes or
// element marked hidden; blocks and <br> break lines, table cells are set apart, white space is
// one blank (line breaks kept in preformatted text). No style sheet applies and no layout is
// asked for, so the text is the document's: the same for a page shown in a window of any size,
// one loaded ahead and one in gleanor-run, and the same as the HTTP engine's where no script
// changed the words. Walked without recursion (a document may nest deeply); the line breaks are
// marked with noncharacters while the nodes are walked, and white space is collapsed once at the
// end.
const QLatin1String kDocumentText(R"JS((function () {
  var root = document.documentElement;
  if (!root) return '';
  var html = 'http://www.w3.org/1999/xhtml';
  var skipped = new Set();
  document.querySelectorAll('head, script, style, template, noscript, textarea, iframe, noframes, [hidden]')
    .forEach(function (element) { if (element.namespaceURI === html) skipped.add(element); });
  var BLOCK = 1, CELL = 2, LINE_BREAK = 3, PREFORMATTED = 4;
  var roles = {BR: LINE_BREAK, TD: CELL, TH: CELL, PRE: PREFORMATTED, LISTING: PREFORMATTED, XMP: PREFORMATTED,
               PLAINTEXT: PREFORMATTED};
  ('ADDRESS ARTICLE ASIDE BLOCKQUOTE BODY CAPTION CENTER DD DETAILS DIR DIV DL DT FIELDSET FIGCAPTION FIGURE '
   + 'FOOTER FORM H1 H2 H3 H4 H5 H6 HEADER HGROUP HR HTML LEGEND LI MAIN MENU NAV OL OPTGROUP OPTION P SECTION '
   + 'SELECT SUMMARY TABLE TBODY TFOOT THEAD TR UL').split(' ').forEach(function (tag) { roles[tag] = BLOCK; });
  var BREAK = '\uFDD0', NEWLINE = '\uFDD1';
  var parts = [], entered = [], preformatted = 0;
  function leave(role) {
    if (role === BLOCK) parts.push(BREAK);
    else if (role === CELL) parts.push(' ');
    else if (role === PREFORMATTED) { parts.push(NEWLINE); --preformatted; }
  }
  var node = root;
  for (;;) {
    var type = node.nodeType;
    if (type === 1) {
      if (!skipped.has(node)) {
        var role = roles[node.tagName] || 0;
        if (role === BLOCK) parts.push(BREAK);
        else if (role === LINE_BREAK) parts.push(NEWLINE);
        else if (role === PREFORMATTED) { parts.push(NEWLINE); ++preformatted; }
        var first = node.firstChild;
        if (first) { entered.push(role); node = first; continue; }
        leave(role);
      }
    } else if (type === 3) {
      parts.push(preformatted > 0 ? node.data.replace(/\n/g, NEWLINE) : node.data);
    }
    var next;
    while (node !== root && !(next = node.nextSibling)) { node = node.parentNode; leave(entered.pop()); }
    if (node === root) break;
    node = next;
  }
  return parts.join('').replace(/[ \n\r\t\f]+/g, ' ').replace(/[\uFDD0\uFDD1]/g, '\n');
})())JS");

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
                                  "    var text = %2;\n"
                                  "    return {value: {links: links, text: text}};")
                       .arg(kLinks, kDocumentText));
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
