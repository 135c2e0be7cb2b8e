#pragma once

#include <QString>
#include <cstdio>

class Box;

// Progress of a run on stderr: pages visited, the current URL and the result lines. On a
// terminal one line is rewritten in place; otherwise (a log, a pipe) one line per page.
class Progress {
public:
    Progress(const Box &result, std::FILE *out, bool terminal);

    void pageVisited(const QString &url);
    // A message of its own line (the line in place is ended first).
    void note(const QString &text);
    // Ends the line in place, if any.
    void finish();

    int pages() const { return m_pages; }

private:
    int terminalWidth() const;

    const Box &m_result;
    std::FILE *m_out;
    bool m_terminal;
    bool m_lineOpen = false;
    int m_pages = 0;
};
