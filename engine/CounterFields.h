#pragma once

#include <QString>

// The counter panel's fields, as GenerateCounter reads them. The window fills this from its
// controls; the e-mail wizard from its own fields.
struct CounterFields {
    QString prefix = QStringLiteral("http://");
    QString suffix;
    int start = 0;   // 0 .. 999999999
    int end = 50;    // 0 .. 999999999
    int step = 1;    // 1 .. 999999999
    int digits = 0;  // 0 .. 9
};
