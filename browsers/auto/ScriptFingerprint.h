#pragma once

#include <QString>
#include <QStringView>

// What the scripts of a page are, as one number: pages of one host with the same number are one
// template, which the adaptive engine learns about as a whole. Taken from the document as sent,
// in one pass over its markup (no parse): the addresses of its external scripts (resolved
// against the page's address, so "../_static/app.js" and "/_static/app.js" are one script),
// the text of its inline scripts with the values that change from page to page left out (string
// and template literals emptied, numbers written 0, white space as one blank), the event handler
// attributes (name and value so reduced), a <meta http-equiv="refresh"> and <noscript> (a
// browser that runs scripts reads neither as the HTTP engine does). Script elements of a data
// type (JSON, templates) run nothing and count for nothing. Comments and the text of elements
// whose content is no markup (textarea, title, style, ...) are passed over.
struct ScriptFingerprint {
    bool scripted = false;  // anything above was found: the page's scripts may change what is read
    quint64 hash = 0;       // of what was found, in document order; 0 when nothing was
    QString firstScript;    // for a report: the first external script's address, or what came first

    static ScriptFingerprint of(QStringView document, const QString &pageUrl);
};
