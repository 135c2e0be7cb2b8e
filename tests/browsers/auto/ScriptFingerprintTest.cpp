/*
 * Checks how a page's HTML is turned into a fingerprint: whether it counts as scripted, a hash,
 * and a name for the first script found. One table holds markup that must count as unscripted and
 * a second holds markup that must count as scripted. The remaining tests mostly compare hashes, to
 * pin down which differences between pages make another template.
 */
#include "ScriptFingerprint.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

ScriptFingerprint of(const char *html, const char *url = "http://site.test/docs/page.html")
{
    return ScriptFingerprint::of(QString::fromUtf8(html), QString::fromLatin1(url));
}

struct Unscripted {
    // Becomes part of the test's name, so it must be unique in its table and hold just letters,
    // digits and underscores.
    const char *name;
    const char *html;
};

class NoScript : public testing::TestWithParam<Unscripted> {};

TEST_P(NoScript, IsNoTemplateOfItsOwn)
{
    const ScriptFingerprint f = of(GetParam().html);
    EXPECT_FALSE(f.scripted);
    EXPECT_EQ(f.hash, 0u);
}

// A script element whose type is not JavaScript holds data, including the onclick inside it, and
// tags within comments, textareas, titles and attribute values are plain text. The bare < in the
// first page opens no tag.
INSTANTIATE_TEST_SUITE_P(
    Pages, NoScript,
    testing::Values(Unscripted{"plain", "<!DOCTYPE html><html><body><a href=x>x</a><p>a < b</p></body></html>"},
                    Unscripted{"data_block", "<script type=\"application/ld+json\">{\"a\": 1}</script>"},
                    Unscripted{"template_type", "<script type='text/x-template'><a onclick=\"go()\">x</a></script>"},
                    Unscripted{"in_comment", "<!-- <script src=a.js></script> --><p>x</p>"},
                    Unscripted{"in_textarea", "<textarea><script>alert(1)</script></textarea>"},
                    Unscripted{"in_title", "<title>a <script> b</title>"},
                    Unscripted{"attribute_value", "<a title=\"<script>x</script>\" href=y>y</a>"},
                    Unscripted{"words_only", "<p>onclick and script are words here; on=1</p><img alt=on>"}),
    [](const auto &info) { return std::string(info.param.name); });

struct Scripted {
    const char *name;
    const char *html;
    // A resolved address for an external script, otherwise a wording such as inline script or
    // onload handler.
    const char *first;  // what the report names first
};

class SomeScript : public testing::TestWithParam<Scripted> {};

TEST_P(SomeScript, IsFound)
{
    const ScriptFingerprint f = of(GetParam().html);
    EXPECT_TRUE(f.scripted);
    EXPECT_NE(f.hash, 0u);
    EXPECT_EQ(f.firstScript, QString::fromUtf8(GetParam().first));
}

// A meta refresh and a noscript element also make a page scripted, without a script element on it.
INSTANTIATE_TEST_SUITE_P(
    Pages, SomeScript,
    testing::Values(Scripted{"external", "<script src=\"../js/app.js?v=2\"></script>", "http://site.test/js/app.js?v=2"},
                    Scripted{"capitals", "<SCRIPT SRC=/js/app.js></SCRIPT>", "http://site.test/js/app.js"},
                    Scripted{"module", "<script type=module>import x from './x.js'</script>", "inline script"},
                    Scripted{"javascript_type", "<script type=\"text/javascript\">go()</script>", "inline script"},
                    Scripted{"handler", "<body onload=\"build()\"><p>x</p></body>", "onload handler"},
                    Scripted{"refresh", "<meta http-equiv=\"Refresh\" content=\"0; url=/next.html\">", "refresh"},
                    Scripted{"noscript", "<noscript><a href=/plain.html>plain</a></noscript>", "noscript"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScriptFingerprint, OneScriptReachedByAnyPathIsOneTemplate)
{
    const ScriptFingerprint deep = of("<script src=\"../_static/app.js\"></script>", "http://site.test/a/b/page.html");
    const ScriptFingerprint top = of("<script src='/a/_static/app.js'></script>", "http://site.test/a/index.html");
    const ScriptFingerprint same = of("<script src=\"_static/app.js\"></script>", "http://site.test/a/other.html");
    EXPECT_EQ(deep.hash, top.hash);
    EXPECT_EQ(deep.hash, same.hash);
    EXPECT_NE(deep.hash, of("<script src=\"/a/_static/other.js\"></script>").hash);
}

TEST(ScriptFingerprint, InlineScriptsDifferingOnlyInTheirValuesAreOneTemplate)
{
    const ScriptFingerprint a = of("<script>var page = 12; var title = \"Intro\";\n  track('id-12');</script>");
    // Numbers, strings, the kind of quotes and the spacing may differ. The escaped quotes in the
    // title must not end the string early, or the words after them would count as code.
    const ScriptFingerprint b = of("<script>var page = 345;   var title = 'Setup, part \\'two\\'';\ntrack(`id-345`);</script>");
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_NE(a.hash, of("<script>var page = 12; var title = \"Intro\"; build();</script>").hash);
}

TEST(ScriptFingerprint, WhatScriptsThereAreAndTheirOrderMatter)
{
    const char *one = "<script src=/a.js></script>";
    const char *both = "<script src=/a.js></script><script src=/b.js></script>";
    const char *swapped = "<script src=/b.js></script><script src=/a.js></script>";
    EXPECT_NE(of(one).hash, of(both).hash);
    EXPECT_NE(of(both).hash, of(swapped).hash);
    // Text between the scripts is the page's content, not its template.
    EXPECT_EQ(of("<p>one</p><script src=/a.js></script><p>x</p>").hash,
              of("<p>two, and more</p><script src=/a.js></script>").hash);
}

TEST(ScriptFingerprint, UnclosedPartsEndTheScanWithoutHarm)
{
    // An unclosed script still counts, while an unclosed comment hides the script tag inside it.
    EXPECT_TRUE(of("<p>x</p><script>var a = '").scripted);
    EXPECT_FALSE(of("<p>x</p><!-- <script>").scripted);
    EXPECT_FALSE(of("<a href=\"x").scripted);
    EXPECT_FALSE(of("<").scripted);
    EXPECT_FALSE(of("").scripted);
}

} // namespace
