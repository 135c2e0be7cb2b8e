#pragma once

#include <QString>
#include <QStringView>

// A page's text as the change store keeps and compares it, whichever browser read it: every line
// with its white space (no-break spaces too) collapsed to one blank and trimmed, empty lines left
// out, the lines joined by '\n'.
namespace PageText {

QString normalised(QStringView raw);

} // namespace PageText
