/*
 * Picks the mailto links out of the browser's links, in any letter case, and appends them to the
 * result box once the read has handed them back.
 */
#include "Engine.h"

#include "TextFold.h"

void Engine::ExtractEMails(int mode)
{
    const QStringList taken = m_browser.readFor(ReadKind::EMails, [mode](Browser &browser) {
        QStringList lines;
        for (QString link : browser.links()) {
            if (!asciiFold(link).contains(u"mailto:"))
                continue;
            if (mode == 0 || mode == 2)
                link.remove(0, 7);
            // The query goes before the commas are split, so "mailto:a,b?cc=c,d" leaves only a and
            // b, on separate lines.
            if (mode == 0) {
                const qsizetype q = link.indexOf(u'?');
                if (q >= 0)
                    link.truncate(q);
                link.replace(u',', QStringLiteral("\r\n"));
            }
            lines.append(link);
        }
        return lines;
    });
    for (const QString &line : taken)
        m_boxes.result.append(line);
}
