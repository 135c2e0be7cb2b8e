// The keyword mixer on keyword lists from anywhere. Checked: without the filter n keywords give
// n * n - 1 lines; the filter keeps exactly the first of each group of equal lines of the
// unfiltered mix, in order, within KeywordMixLineBound; "No blank" leaves no blank; and a
// memory limit too small for the mix stops it before any work.
#include "FuzzInput.h"
#include "KeywordMixer.h"
#include "TextCompare.h"

#include <QSet>

using FuzzInput::check;

namespace {

// Enough keywords for every path of the mixer, few enough for thousands of runs a second.
constexpr qsizetype kMaxKeywords = 48;

QString folded(const QString &line)
{
    QString out = line;
    for (QChar &c : out)
        c = QChar(FoldForCompare(c.unicode()));
    return out;
}

QStringList firstOfEach(const QStringList &lines)
{
    QSet<QString> seen;
    QStringList out;
    for (const QString &line : lines)
        if (!seen.contains(folded(line))) {
            seen.insert(folded(line));
            out.append(line);
        }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses "No blank", the rest holds the keywords, one a line.
    const bool noBlank = size > 0 && (data[0] & 1);
    const QString text = size > 0 ? FuzzInput::text(FuzzInput::bytes(data + 1, size - 1)) : QString();
    QStringList keywords = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (keywords.size() > kMaxKeywords)
        keywords.resize(kMaxKeywords);
    const qsizetype n = keywords.size();

    KeywordMixOptions all;
    all.noBlank = noBlank;
    all.doubleFilter = false;
    all.memoryLimit = std::uint64_t(1) << 30;
    const QStringList unfiltered = MixKeywords(keywords, all);
    check(unfiltered.size() == (n == 0 ? 0 : n * n - 1), "the unfiltered mix is not n * n - 1 lines");
    check(KeywordMixLineBound(keywords, false) == unfiltered.size(), "the bound without the filter is not exact");

    KeywordMixOptions filtered = all;
    filtered.doubleFilter = true;
    const QStringList kept = MixKeywords(keywords, filtered);
    check(kept == firstOfEach(unfiltered), "the filter does not keep the first of each group of equal lines");
    check(kept.size() <= KeywordMixLineBound(keywords, true), "more lines than the bound");
    if (noBlank)
        for (const QString &line : kept)
            check(!line.contains(u' '), "a blank is left with \"No blank\"");

    KeywordMixOptions tiny = filtered;
    tiny.memoryLimit = 1;
    try {
        (void)MixKeywords(keywords, tiny);
        check(KeywordMixLineBound(keywords, true) == 0, "a mix ran in one byte of memory");
    } catch (const KeywordMixTooLarge &e) {
        check(!e.message().isEmpty() && e.keywords() == n, "the too-large message says nothing");
    }
    return 0;
}
