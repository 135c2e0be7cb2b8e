/*
 * Extends a plain text editor with script checks, breakpoints and a mark for the running line. An
 * edit restarts a timer; when it fires, checkNow() stores the findings, and updateSelections()
 * draws them together with the running line. The margin is a child widget that hands its painting
 * and clicks back to the editor, which holds the state. Breakpoints live in the text blocks
 * themselves, so no second list has to follow the edits. A change to any of these states must also
 * repaint the margin.
 */
#include "ScriptEditor.h"

#include "Memo.h"
#include "ScriptHighlighter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

namespace {

// Quiet for this long after an edit, the script is checked again.
constexpr int kCheckDelayMs = 300;

// A breakpoint belongs to its line (block), so it moves with it while lines are inserted above.
struct Breakpoint : QTextBlockUserData {};

// As a child of the editor it is deleted with it, so the plain pointer back stays valid.
class LineMargin : public QWidget {
public:
    explicit LineMargin(ScriptEditor *editor) : QWidget(editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("ScriptMargin"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Click to set or clear a breakpoint (F9 on the line with the cursor)"));
    }
    QSize sizeHint() const override { return QSize(m_editor->marginWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintMargin(event); }
    void mousePressEvent(QMouseEvent *event) override { m_editor->marginClicked(event->pos()); }

private:
    ScriptEditor *m_editor;
};

} // namespace

ScriptEditor::ScriptEditor(QWidget *parent)
    : QPlainTextEdit(parent), m_margin(new LineMargin(this)), m_highlighter(new ScriptHighlighter(document())),
      m_checkTimer(new QTimer(this))
{
    SetUpMemo(this, "RichEdit1");
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(kCheckDelayMs);
    connect(m_checkTimer, &QTimer::timeout, this, &ScriptEditor::checkNow);
    // Starting a running timer sets it back to the full delay, so steady typing puts the check off
    // until a pause.
    connect(document(), &QTextDocument::contentsChanged, m_checkTimer, qOverload<>(&QTimer::start));
    // The margin grows with the digits of the highest line number, so the text must shift when
    // lines come or go.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(marginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptEditor::updateMargin);
    setViewportMargins(marginWidth(), 0, 0, 0);
}

// Room for the breakpoint dot, a gap and the digits. At least two digits are reserved, so the
// width is the same for 5 and 99 lines and first grows at 100.
int ScriptEditor::marginWidth() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    const int dot = fontMetrics().height();
    return dot + 6 + fontMetrics().horizontalAdvance(u'9') * std::max(2, digits);
}

// A line outside the text, -1 included, gives an invalid block and so false.
bool ScriptEditor::hasBreakpoint(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() && dynamic_cast<Breakpoint *>(block.userData()) != nullptr;
}

void ScriptEditor::toggleBreakpoint(int line)
{
    QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    // The block owns its user data and deletes the old object when another is set, so null both
    // clears and frees the breakpoint.
    block.setUserData(hasBreakpoint(line) ? nullptr : new Breakpoint);
    m_margin->update();
    emit breakpointsChanged();
}

QList<int> ScriptEditor::breakpoints() const
{
    QList<int> lines;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (dynamic_cast<Breakpoint *>(b.userData()))
            lines.append(b.blockNumber());
    return lines;
}

void ScriptEditor::setRunningLine(int line)
{
    if (line == m_runningLine)
        return;
    m_runningLine = line;
    if (line >= 0) {
        const QTextBlock block = document()->findBlockByNumber(line);
        if (block.isValid()) {
            // Kept in view without moving the user's cursor.
            const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
            if (shape.top() < 0 || shape.bottom() > viewport()->height())
                verticalScrollBar()->setValue(std::max(0, line - viewport()->height() / (2 * fontMetrics().height())));
        }
    }
    updateSelections();
    m_margin->update();
}

void ScriptEditor::checkNow()
{
    // A direct call does the work of a waiting check, so the timer need not fire as well.
    m_checkTimer->stop();
    const QList<ScriptFinding> findings = ScriptCheck::check(MemoText(this).split(u'\n'));
    // Receivers hear of a check only when its result differs. The sizes are compared first because
    // std::equal would otherwise read past the end of a shorter stored list.
    if (findings.size() == m_findings.size()
        && std::equal(findings.cbegin(), findings.cend(), m_findings.cbegin(), [](const auto &a, const auto &b) {
               return a.line == b.line && a.kind == b.kind && a.message == b.message;
           }))
        return;
    m_findings = findings;
    updateSelections();
    m_margin->update();
    emit findingsChanged();
}

// setExtraSelections() replaces the whole set, so findings and running line are both rebuilt even
// if only one of them changed.
void ScriptEditor::updateSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    for (const ScriptFinding &f : std::as_const(m_findings)) {
        const QTextBlock block = document()->findBlockByNumber(f.line);
        // The findings are as old as the last check, so their line may have been deleted since.
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(QColor(0xd0, 0x20, 0x20));
        selections.append(mark);
    }
    if (m_runningLine >= 0) {
        QTextEdit::ExtraSelection running;
        // The cursor selects nothing; FullWidthSelection colours the full width of the line it
        // stands on.
        running.cursor = QTextCursor(document()->findBlockByNumber(m_runningLine));
        running.format.setBackground(QColor(0xff, 0xf0, 0xa0));
        running.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(running);
    }
    setExtraSelections(selections);
}

// The margin is in no layout. It is placed by hand in the strip that setViewportMargins() keeps
// free at the left.
void ScriptEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    m_margin->setGeometry(QRect(inside.left(), inside.top(), marginWidth(), inside.height()));
}

void ScriptEditor::updateMargin(const QRect &rect, int dy)
{
    // When the text scrolls, the margin's pixels are moved along by the same distance; otherwise
    // only the rows that changed are repainted.
    if (dy)
        m_margin->scroll(0, dy);
    else
        m_margin->update(0, rect.y(), m_margin->width(), rect.height());
}

// cursorForPosition() gives the nearest text, so a point below the last line would yield that
// line. Comparing with the block's bottom edge turns it into -1.
int ScriptEditor::lineAt(const QPoint &viewportPos) const
{
    const QTextBlock block = cursorForPosition(viewportPos).block();
    if (!block.isValid())
        return -1;
    const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
    return viewportPos.y() <= shape.bottom() ? block.blockNumber() : -1;
}

bool ScriptEditor::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int line = lineAt(help->pos());
        QStringList texts;
        for (const ScriptFinding &f : std::as_const(m_findings))
            if (f.line == line)
                texts.append(f.message);
        if (texts.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), texts.join(u'\n'), viewport());
        // The event is taken even without a finding, so the base class shows no tip of its own
        // here.
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void ScriptEditor::marginClicked(const QPoint &pos)
{
    // Margin and viewport start at the same height, so y can be used as it is; x has no meaning in
    // the viewport and is set to 0.
    const int line = lineAt(QPoint(0, pos.y()));
    if (line >= 0)
        toggleBreakpoint(line);
}

void ScriptEditor::paintMargin(QPaintEvent *event)
{
    QPainter painter(m_margin);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    QSet<int> marked;
    for (const ScriptFinding &f : std::as_const(m_findings))
        marked.insert(f.line);
    // With a font height of 16 the dot is 12 wide. If a digit is 8 wide, a two-digit margin is 16
    // + 6 + 16 = 38, and the number gets the 20 pixels from 16 to 36, clear of the dot.
    const int dot = fontMetrics().height() - 4;
    // Starts at the first visible block and stops below the area to repaint, so the cost does not
    // grow with the script.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
        if (shape.top() > event->rect().bottom())
            break;
        if (!block.isVisible() || shape.bottom() < event->rect().top())
            continue;
        const int line = block.blockNumber();
        const int top = int(shape.top());
        const int height = fontMetrics().height();
        if (dynamic_cast<Breakpoint *>(block.userData())) {
            painter.setBrush(QColor(0xc8, 0x1e, 0x1e));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRect(2, top + (height - dot) / 2, dot, dot));
        }
        // Drawn after the dot, so the arrow stays visible on a line that also has a breakpoint.
        if (line == m_runningLine) {
            painter.setBrush(QColor(0xe0, 0xa0, 0x00));
            painter.setPen(Qt::NoPen);
            const QPointF arrow[] = {{2.0, top + 2.0}, {2.0 + dot, top + height / 2.0}, {2.0, top + height - 2.0}};
            painter.drawPolygon(arrow, 3);
        }
        painter.setPen(marked.contains(line) ? QColor(0xd0, 0x20, 0x20) : palette().color(QPalette::PlaceholderText));
        painter.drawText(QRect(dot + 4, top, m_margin->width() - dot - 6, height), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(line + 1));
    }
}
