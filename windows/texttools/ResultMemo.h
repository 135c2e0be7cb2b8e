#pragma once

#include <QMetaObject>
#include <QString>

#include <optional>

class QPlainTextEdit;
class ToolJob;

// A memo a text tool puts its result into, whatever its size: filled a slice at a time while
// the window keeps drawing (ToolJob::inSlices), and what was put in is kept, so that copying the
// whole result reads nothing back from the memo as long as the user has not changed it.
//
// A result of more than kPackAbove lines is held kPackLines lines to a paragraph, the lines of a
// paragraph parted by line separators (U+2028, what Shift+Enter types): a text document costs
// far more per paragraph than per character, and four million one-line paragraphs took half a
// minute to put in and more memory than their text. The memo shows, reads (MemoText) and copies
// the same lines either way; only what works on whole paragraphs (a triple click) takes a
// paragraph's lines together.
class ResultMemo {
public:
    static constexpr qsizetype kPackAbove = 100000;
    static constexpr qsizetype kPackLines = 100;

    explicit ResultMemo(QPlainTextEdit *memo);
    ~ResultMemo();
    ResultMemo(const ResultMemo &) = delete;
    ResultMemo &operator=(const ResultMemo &) = delete;

    QPlainTextEdit *widget() const { return m_memo; }

    // A result as the memo will hold it, made off the GUI thread: text is what the memo reads once
    // filled (MemoText: every line break one LF, the breaks a text document makes paragraphs of
    // and line separators alike); source what is put in, when it is not text itself (null
    // otherwise): the result in paragraphs of kPackLines lines, or its line separators kept.
    struct Prepared {
        QString text;
        QString source;
    };
    static Prepared prepare(QString text);

    // Empties the memo, as a tool does at the start of its work.
    void clear();
    // Puts the prepared result into the empty memo as setPlainText would (the caret at the
    // start, nothing to undo): true once it is all in; false when the job was abandoned, and
    // the memo is empty again.
    bool fill(ToolJob &job, const Prepared &result);

    // The memo's whole text, as MemoText reads it.
    QString wholeText() const;
    // The memo's selected text, as SelectedMemoText reads it; nullopt when nothing is selected.
    std::optional<QString> selectedText() const;

private:
    bool unchanged() const { return !m_text.isNull(); }

    QPlainTextEdit *m_memo;
    QString m_text;  // what the memo holds while unchanged since it was filled; null otherwise
    bool m_filling = false;
    QMetaObject::Connection m_edits;
};
