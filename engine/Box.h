#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A box: an ordered, 0-indexed list of text lines. The engine keeps no copies of a box's
// lines; it reads them by index each time, so a user's edit during a run is seen at once.
//
// Properties every kind of box keeps:
//  - appending a text with line breaks (CR LF, CR or LF) adds one line per piece; a final
//    line break adds no line; appending an empty text adds one empty line;
//  - reading a line at or beyond the end gives an empty line;
//  - a box with a capacity refuses an append or insert that does not fit whole, with the
//    message of boxFullMessage(), and keeps every line written before.
class Box {
public:
    virtual ~Box() = default;

    virtual int count() const = 0;
    virtual QString line(int i) const = 0;
    virtual void append(const QString &text) = 0;
    virtual void insert(int i, const QString &text) = 0;  // before line i; i == count() appends
    virtual void remove(int i) = 0;                        // out of range: nothing happens
    virtual void replace(int i, const QString &text) = 0;  // out of range: nothing happens
    virtual void clear() = 0;
    // Replaces the whole content; throws like append when it does not fit.
    virtual void setLines(const QStringList &lines) = 0;
    virtual QStringList lines() const;

    // Repainting is suspended between these; calls nest.
    virtual void beginUpdate() {}
    virtual void endUpdate() {}

    // True when some line equals text under ASCII case folding. Boxes that are asked this
    // often (the visited buffer) answer from an index.
    virtual bool containsFolded(const QString &text) const;

    // Replaces the content by the lines of a text file (see TextFile); throws EngineError
    // naming the file when it cannot be read, leaving the box unchanged.
    void loadFromFile(const QString &path);
};

// Splits a text the way a box appends it.
QStringList splitAppendedText(const QString &text);

// Holds its lines in memory: the hidden buffers, the headless runner's boxes and the tests.
class MemoryBox : public Box {
public:
    // Capacity in characters, each line break counting one; 0 means no limit.
    static constexpr qsizetype kDefaultCapacity = qsizetype(64) * 1024 * 1024;
    explicit MemoryBox(qsizetype capacity = kDefaultCapacity, const QStringList &initial = {});

    int count() const override { return int(m_lines.size()); }
    QString line(int i) const override;
    void append(const QString &text) override;
    void insert(int i, const QString &text) override;
    void remove(int i) override;
    void replace(int i, const QString &text) override;
    void clear() override;
    void setLines(const QStringList &lines) override;
    QStringList lines() const override { return m_lines; }

    qsizetype capacity() const { return m_capacity; }
    qsizetype size() const { return m_size; }  // characters held, line breaks included

protected:
    // Hooks for an index kept beside the lines.
    virtual void lineAdded(const QString &) {}
    virtual void lineRemoved(const QString &) {}
    virtual void allRemoved() {}

private:
    void ensureRoom(qsizetype extra) const;
    static qsizetype charsOf(const QStringList &lines);

    QStringList m_lines;
    qsizetype m_capacity;
    qsizetype m_size = 0;
};

// A memory box that keeps an index of its ASCII-folded lines, so containsFolded is a lookup.
class IndexedBox : public MemoryBox {
public:
    using MemoryBox::MemoryBox;
    bool containsFolded(const QString &text) const override;

protected:
    void lineAdded(const QString &line) override;
    void lineRemoved(const QString &line) override;
    void allRemoved() override;

private:
    QHash<QString, int> m_folded;  // folded line -> how many lines fold to it
};
