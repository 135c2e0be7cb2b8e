/*
 * Presents the document of a text editor as a list of lines, with an optional limit on its
 * characters. Stored lines each end in a break, which leaves an empty last paragraph that is not
 * counted; a last line typed without a break is counted. Additions check the room before they
 * touch the document, so a full box throws and keeps its text. No copy of the lines is held, so
 * the user's own edits show in the next read.
 */
#include "TextEditBox.h"

#include "EngineError.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The break after each line counts as well: "ab" and an empty line make 3 + 1 = 4.
qsizetype charsOf(const QStringList &lines)
{
    qsizetype n = 0;
    for (const QString &l : lines)
        n += l.size() + 1;
    return n;
}

// The lines as the document holds them: each one ended by a paragraph break.
QString terminated(const QStringList &lines)
{
    QString text;
    text.reserve(charsOf(lines));
    for (const QString &l : lines) {
        text += l;
        text += u'\n';
    }
    return text;
}

} // namespace

TextEditBox::TextEditBox(QPlainTextEdit *edit, qsizetype capacity) : m_edit(edit), m_capacity(capacity) {}

bool TextEditBox::lastParagraphIsLine() const
{
    // A paragraph's length includes its break, so 1 means empty.
    return m_edit->document()->lastBlock().length() > 1;
}

// An empty document still has one paragraph and gives 0. The text a, break, b, break has three
// paragraphs and gives 2; without the last break it has two and also gives 2.
int TextEditBox::count() const
{
    const int blocks = m_edit->document()->blockCount();
    return lastParagraphIsLine() ? blocks : blocks - 1;
}

qsizetype TextEditBox::size() const
{
    // characterCount() counts one break per paragraph, the empty last one included.
    const qsizetype chars = m_edit->document()->characterCount();
    // For a, break, b, break characterCount() is 5 and the size 4, the same as charsOf() gives for
    // these two lines.
    return lastParagraphIsLine() ? chars : chars - 1;
}

void TextEditBox::ensureRoom(qsizetype extra) const
{
    // A capacity of 0 or less means no limit, and filling the box exactly is allowed.
    if (m_capacity > 0 && size() + extra > m_capacity)
        throw EngineError(boxFullMessage());
}

QString TextEditBox::line(int i) const
{
    if (i < 0 || i >= count())
        return QString();
    return m_edit->document()->findBlockByNumber(i).text();
}

QStringList TextEditBox::lines() const
{
    QStringList out;
    const int n = count();
    out.reserve(n);
    QTextBlock block = m_edit->document()->begin();
    for (int i = 0; i < n && block.isValid(); ++i, block = block.next())
        out.append(block.text());
    return out;
}

void TextEditBox::insertAtEnd(const QString &text)
{
    QScrollBar *bar = m_edit->verticalScrollBar();
    // Read before the insertion, which may raise the maximum. The view follows new text only if it
    // was at the end, and the separate cursor leaves the user's own where it is.
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TextEditBox::appendLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // A last line the user typed without a break gets its break first.
    const bool needBreak = lastParagraphIsLine();
    ensureRoom(charsOf(lines) + (needBreak ? 1 : 0));
    insertAtEnd((needBreak ? QStringLiteral("\n") : QString()) + terminated(lines));
}

void TextEditBox::append(const QString &text)
{
    appendLines(splitAppendedText(text));
}

void TextEditBox::insert(int i, const QString &text)
{
    // An index outside the lines, count() included, appends.
    if (i < 0 || i >= count()) {
        append(text);
        return;
    }
    const QStringList pieces = splitAppendedText(text);
    ensureRoom(charsOf(pieces));
    QTextCursor cursor(m_edit->document()->findBlockByNumber(i));
    // The inserted text ends in a break, so the old line i moves down whole.
    cursor.insertText(terminated(pieces));
}

void TextEditBox::remove(int i)
{
    if (i < 0 || i >= count())
        return;
    const QTextBlock block = m_edit->document()->findBlockByNumber(i);
    QTextCursor cursor(block);
    if (block.next().isValid()) {
        // Selecting up to the start of the next paragraph takes the line's own break along.
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last paragraph (typed without a break): take the break before it instead.
        if (block.previous().isValid())
            cursor.setPosition(block.previous().position() + block.previous().length() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TextEditBox::replace(int i, const QString &text)
{
    if (i < 0 || i >= count())
        return;
    const QStringList pieces = splitAppendedText(text);
    const QTextBlock block = m_edit->document()->findBlockByNumber(i);
    // Both lengths include one break, so this is the net growth. It can be negative: "de" for
    // "abc" gives 3 - 4 = -1.
    ensureRoom(charsOf(pieces) - block.length());
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // Joined without a final break, because the break of the replaced line stays in place.
    cursor.insertText(pieces.join(u'\n'));
}

void TextEditBox::clear()
{
    m_edit->clear();
}

void TextEditBox::setLines(const QStringList &lines)
{
    // The old text goes away, so only the new lines count against the limit and ensureRoom() does
    // not fit here.
    if (m_capacity > 0 && charsOf(lines) > m_capacity)
        throw EngineError(boxFullMessage());
    m_edit->setPlainText(terminated(lines));
}

void TextEditBox::beginUpdate()
{
    // Calls may nest; only the outermost pair switches painting off and on, and an endUpdate() too
    // many is ignored.
    if (m_updateDepth++ == 0)
        m_edit->setUpdatesEnabled(false);
}

void TextEditBox::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        m_edit->setUpdatesEnabled(true);
}
