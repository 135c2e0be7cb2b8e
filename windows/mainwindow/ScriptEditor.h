#pragma once

#include "ScriptCheck.h"

#include <QPlainTextEdit>
#include <QSet>

class ScriptHighlighter;
class QTimer;

// The script box RichEdit1 as a workbench: keywords coloured (ScriptHighlighter), the script
// checked as it is typed with each finding marked on its line (its text as the tool tip), a
// margin of line numbers where a click sets or clears a breakpoint, and the running line marked
// during a run. Otherwise the memo every box is.
class ScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget *parent = nullptr);

    // Breakpoints, by line index; they move with the lines they are on while the text is edited.
    bool hasBreakpoint(int line) const;
    void toggleBreakpoint(int line);
    QList<int> breakpoints() const;

    // The line a run is at (-1: none), shown by a mark and kept in view.
    void setRunningLine(int line);
    int runningLine() const { return m_runningLine; }

    // What the last check found, in line order; checked again shortly after every edit.
    const QList<ScriptFinding> &findings() const { return m_findings; }
    void checkNow();

    int marginWidth() const;
    void paintMargin(QPaintEvent *event);
    void marginClicked(const QPoint &pos);

signals:
    void breakpointsChanged();
    void findingsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateMargin(const QRect &rect, int dy);
    void updateSelections();
    int lineAt(const QPoint &viewportPos) const;

    QWidget *m_margin;
    ScriptHighlighter *m_highlighter;
    QTimer *m_checkTimer;
    QList<ScriptFinding> m_findings;
    int m_runningLine = -1;
};
