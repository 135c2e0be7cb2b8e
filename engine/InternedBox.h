#pragma once

#include "Box.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A box without a limit that holds each distinct line once and the box itself as indexes into
// those lines. The deep-link buffer gets every link of every page a crawl visits, in order:
// 10,000 pages of 300 links are 3 million lines but only some ten thousand addresses, so its
// memory follows the addresses, not the lines. Lines and positions read exactly as in any box.
class InternedBox : public Box {
public:
    explicit InternedBox(const QStringList &initial = {});

    int count() const override { return int(m_order.size()); }
    QString line(int i) const override;
    void append(const QString &text) override;
    void insert(int i, const QString &text) override;
    void remove(int i) override;
    void replace(int i, const QString &text) override;
    void clear() override;
    void setLines(const QStringList &lines) override;

    int distinctLines() const { return int(m_texts.size()); }

private:
    quint32 idOf(const QString &text);

    std::vector<quint32> m_order;     // the box's lines, as indexes into m_texts
    QStringList m_texts;              // each distinct line once; kept until clear()
    QHash<QString, quint32> m_ids;    // line -> its index in m_texts
};
