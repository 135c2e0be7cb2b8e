#include "ResultMemo.h"

#include "Memo.h"
#include "ToolJob.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A slice puts text in for about this long before the window draws again.
constexpr qint64 kSliceMs = 25;
// Text is put in this many characters at a time at least, up to the end of a line: a line is
// never put in in parts, since each part would lay the whole line out again.
constexpr qsizetype kChunkChars = 64 * 1024;

bool IsBlockBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Every line break as a text document reads one when text is put in (CR LF, CR, LF, the
// paragraph separator and the two frame marks each end a paragraph) made one LF; the count of
// them, and whether the text holds line separators.
struct Breaks {
    qsizetype paragraphs = 0;
    bool lineSeparators = false;
};
Breaks NormaliseBreaks(QString &text)
{
    Breaks breaks;
    qsizetype out = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = text.at(i);
        if (IsBlockBreak(c)) {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            c = u'\n';
            ++breaks.paragraphs;
        } else if (c == QChar::LineSeparator) {
            breaks.lineSeparators = true;
        }
        if (out != i || c != text.at(i))
            text[out] = c;
        ++out;
    }
    text.truncate(out);
    return breaks;
}

// The lines kPackLines to a paragraph: the other line breaks made line separators.
QString Packed(const QString &text)
{
    QString packed = text;
    qsizetype line = 0;
    for (QChar &c : packed) {
        if ((c == u'\n' || c == QChar::LineSeparator) && ++line % ResultMemo::kPackLines != 0)
            c = QChar::LineSeparator;
        else if (c == QChar::LineSeparator)
            c = u'\n';
    }
    return packed;
}

} // namespace

ResultMemo::ResultMemo(QPlainTextEdit *memo) : m_memo(memo)
{
    // Any change but the filling's own: the memo is read again.
    m_edits = QObject::connect(memo->document(), &QTextDocument::contentsChanged, memo, [this] {
        if (!m_filling)
            m_text = QString();
    });
}

ResultMemo::~ResultMemo()
{
    QObject::disconnect(m_edits);
}

ResultMemo::Prepared ResultMemo::prepare(QString text)
{
    Prepared result;
    const Breaks breaks = NormaliseBreaks(text);
    if (breaks.paragraphs > kPackAbove)
        result.source = Packed(text);
    else if (breaks.lineSeparators)
        result.source = text;
    if (breaks.lineSeparators)
        text.replace(QChar::LineSeparator, u'\n');
    result.text = std::move(text);
    if (result.text.isNull())
        result.text = QLatin1String("");  // an empty result is still a result
    return result;
}

void ResultMemo::clear()
{
    m_memo->clear();
}

bool ResultMemo::fill(ToolJob &job, const Prepared &result)
{
    const QString &source = result.source.isNull() ? result.text : result.source;
    QTextDocument *document = m_memo->document();
    m_memo->clear();
    m_filling = true;
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    qsizetype at = 0;
    const bool done = job.inSlices([&](JobControl &control) {
        QElapsedTimer slice;
        slice.start();
        while (at < source.size() && slice.elapsed() < kSliceMs) {
            qsizetype end = at + kChunkChars < source.size() ? source.indexOf(u'\n', at + kChunkChars) : -1;
            end = end < 0 ? source.size() : end + 1;
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(source.mid(at, end - at));
            at = end;
        }
        control.progress(at, source.size());
        return at >= source.size();
    });
    document->setUndoRedoEnabled(undo);
    m_filling = false;
    if (!done) {
        m_memo->clear();
        return false;
    }
    m_memo->moveCursor(QTextCursor::Start);
    document->setModified(false);
    m_text = result.text;
    return true;
}

QString ResultMemo::wholeText() const
{
    return unchanged() ? m_text : MemoText(m_memo);
}

std::optional<QString> ResultMemo::selectedText() const
{
    const QTextCursor cursor = m_memo->textCursor();
    if (!cursor.hasSelection())
        return std::nullopt;
    const bool whole = cursor.selectionStart() == 0
                       && cursor.selectionEnd() == m_memo->document()->characterCount() - 1;
    return whole && unchanged() ? m_text : SelectedMemoText(m_memo);
}
