#pragma once

#include "Box.h"

class QPlainTextEdit;
class QTextBlock;

// A box whose lines are the paragraphs of a visible text widget: the engine reads and writes
// the widget itself, so whatever the user types is what the next read sees.
//
// Line rules: every line the program writes ends with a line break, so the document's last
// paragraph is normally empty and is not a line; an empty document has no line; a last
// paragraph the user left without a break is a line.
class TextEditBox : public Box {
public:
    explicit TextEditBox(QPlainTextEdit *edit, qsizetype capacity = MemoryBox::kDefaultCapacity);

    int count() const override;
    QString line(int i) const override;
    void append(const QString &text) override;
    void insert(int i, const QString &text) override;
    void remove(int i) override;
    void replace(int i, const QString &text) override;
    void clear() override;
    void setLines(const QStringList &lines) override;
    QStringList lines() const override;
    void beginUpdate() override;
    void endUpdate() override;

    // Appends the lines as given (an empty last line stays a line); all or nothing.
    void appendLines(const QStringList &lines);

    qsizetype capacity() const { return m_capacity; }
    void setCapacity(qsizetype capacity) { m_capacity = capacity; }
    // Characters held, each line break counting one (as a memory box counts them).
    qsizetype size() const;
    QPlainTextEdit *widget() const { return m_edit; }

private:
    bool lastParagraphIsLine() const;
    void ensureRoom(qsizetype extra) const;
    // Inserts text at the end, scrolling along when the view was showing the end.
    void insertAtEnd(const QString &text);

    QPlainTextEdit *m_edit;  // owned by the window
    qsizetype m_capacity;
    int m_updateDepth = 0;
};

// Suspends a box's repainting for a scope, also when an error leaves it.
class BoxUpdateBlock {
public:
    explicit BoxUpdateBlock(Box &box) : m_box(box) { m_box.beginUpdate(); }
    ~BoxUpdateBlock() { m_box.endUpdate(); }
    BoxUpdateBlock(const BoxUpdateBlock &) = delete;
    BoxUpdateBlock &operator=(const BoxUpdateBlock &) = delete;

private:
    Box &m_box;
};
