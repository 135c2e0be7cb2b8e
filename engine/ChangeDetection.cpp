#include "Engine.h"

#include "Crc32.h"
#include "TextFold.h"

// CRC-32 of the source view's lines joined without breaks, over every byte of their UTF-16LE
// form, as 8 capital hexadecimal digits.
QString Engine::pageChecksum() const
{
    quint32 state = 0xFFFFFFFFu;
    const int n = m_boxes.sourceView.count();
    for (int i = 0; i < n; ++i) {
        const QString line = m_boxes.sourceView.line(i);
        for (QChar c : line) {
            const char16_t u = c.unicode();
            const unsigned char bytes[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
            state = UpdateCrc32(state, bytes, 2);
        }
    }
    return QStringLiteral("%1").arg(~state, 8, 16, QLatin1Char('0')).toUpper();
}

bool Engine::CheckWebsiteChange(const QString &url, const QString &storedChecksum, int lineIndex)
{
    m_boxes.sourceView.clear();
    VisitUrl(url);
    AppendPageSource(m_boxes.sourceView);
    const QString checksum = pageChecksum();

    if (storedChecksum.isEmpty()) {
        // Store it in the line itself: drop the next-to-last character (one of the two quotes
        // of the empty parameter), then add the checksum and a closing quote.
        QString line = m_boxes.script.line(lineIndex);
        if (line.size() >= 2)
            line.remove(line.size() - 2, 1);
        line += checksum + QLatin1Char('"');
        m_boxes.script.insert(lineIndex, line);
        m_boxes.script.remove(lineIndex + 1);
        return false;
    }
    return !asciiFoldEquals(checksum, storedChecksum);
}
