/*
 * Runs PageText::normalised() over a table of raw texts and their expected forms. Blanks inside a
 * line shrink to one, those at its ends go, lines left empty vanish, and the different line breaks
 * all become \n.
 */
#include "PageText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(PageText, WhiteSpaceCollapsesWithinLinesAndEmptyLinesGo)
{
    const struct {
        const char16_t *raw;
        const char16_t *normalised;
    } cases[] = {
        {u"", u""},
        {u"  \n\t \r\n ", u""},
        {u"one", u"one"},
        {u"  one   two\t three  ", u"one two three"},
        {u"one\n\n\ntwo", u"one\ntwo"},
        {u"one \r\n two\rthree", u"one\ntwo\nthree"},
        {u"no\u00a0break\u00a0\u00a0space", u"no break space"},   // what innerText gives for &nbsp;
        {u"line\u2028separator\u2029para", u"line\nseparator\npara"},
        {u"cell\tcell\t\nrow", u"cell cell\nrow"},
    };
    // The raw text is printed on failure because the cases have no names.
    for (const auto &c : cases)
        EXPECT_EQ(PageText::normalised(QString::fromUtf16(c.raw)), QString::fromUtf16(c.normalised))
            << QString::fromUtf16(c.raw).toStdString();
}

} // namespace
