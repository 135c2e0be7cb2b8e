/*
 * Counts the visited pages and prints each count with the current size of the result box;
 * m_lineOpen ties the methods together, since a terminal line stays unended until finish closes
 * it.
 */
#include "Progress.h"

#include "Box.h"

#include <sys/ioctl.h>
#include <unistd.h>

Progress::Progress(const Box &result, std::FILE *out, bool terminal)
    : m_result(result), m_out(out), m_terminal(terminal)
{
}

int Progress::terminalWidth() const
{
    winsize size = {};
    if (::ioctl(::fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col;
    return 80;
}

void Progress::pageVisited(const QString &url)
{
    ++m_pages;
    const QString counts = QStringLiteral("pages %1, results %2: ").arg(m_pages).arg(m_result.count());
    if (!m_terminal) {
        std::fprintf(m_out, "%s\n", (counts + url).toLocal8Bit().constData());
        std::fflush(m_out);
        return;
    }
    // The URL is cut to the terminal's width, so the line never wraps and \r keeps working.
    QString line = counts + url;
    // One column stays free: 80 columns allow 79 characters, and a longer text becomes 76 plus the
    // dots.
    const int width = terminalWidth() - 1;
    if (line.size() > width)
        line = line.left(width - 3) + QStringLiteral("...");
    // The escape sequence clears to the line's end, or a shorter text would leave the old one's
    // tail.
    std::fprintf(m_out, "\r%s\x1b[K", line.toLocal8Bit().constData());
    std::fflush(m_out);
    m_lineOpen = true;
}

void Progress::note(const QString &text)
{
    finish();
    std::fprintf(m_out, "%s\n", text.toLocal8Bit().constData());
    std::fflush(m_out);
}

void Progress::finish()
{
    if (m_lineOpen)
        std::fputc('\n', m_out);
    m_lineOpen = false;
    std::fflush(m_out);
}
