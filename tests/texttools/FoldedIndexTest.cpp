#include "FoldedIndex.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(FoldedIndex, FindsEqualTextsAcrossGrowth)
{
    // The caller stores a text only after it was recorded, as the word table and the keyword
    // filter do; growing must not ask for it earlier.
    QStringList stored;
    auto keyAt = [&stored](qsizetype i) { return QStringView(stored.at(i)); };
    FoldedIndex<decltype(keyAt)> index(keyAt);
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("Word%1").arg(i);
        ASSERT_EQ(index.findOrAdd(text, stored.size()), -1) << i;
        stored.append(text);
    }
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(index.findOrAdd(QStringLiteral("wORD%1").arg(i), count), i);
    EXPECT_EQ(index.findOrAdd(QString::fromUtf8("W\xC3\xB6rd1"), count), -1);
    EXPECT_EQ(index.findOrAdd(QString(), count + 1), -1);
    stored.append(QString::fromUtf8("W\xC3\xB6rd1"));
    stored.append(QString());
    EXPECT_EQ(index.findOrAdd(QString(""), count + 2), count + 1);
}

} // namespace
