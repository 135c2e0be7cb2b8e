// FillTextInBrowser and ClickOnButtonInBrowser on a parsed first form: what a click submits.

#include "EngineError.h"
#include "ErrorMessage.h"
#include "HtmlDocument.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// The address that the actions in these tests are resolved against: "results.html" becomes
// /dir/results.html, while "/post" replaces the whole path. The result of parse is dereferenced
// unchecked, so the literal has to be a valid address.
const WebUrl kFormPage = *WebUrl::parse(QStringLiteral("http://site.test/dir/form.html"));

// Returns the first form by value, so it can be changed and clicked after the document is gone. If
// the page has no form, the failure is recorded and an empty form is returned, which lets the test
// go on without reading an empty optional. The encoding given here is also the one the form
// submits in.
HtmlForm formOf(const QString &html, const QByteArray &encoding = "UTF-8")
{
    HtmlDocument doc = HtmlDocument::parse(html, kFormPage, encoding);
    EXPECT_TRUE(doc.firstForm.has_value());
    return doc.firstForm.value_or(HtmlForm());
}

TEST(HtmlFormTest, GetSubmissionCarriesTheFieldsAndOnlyTheClickedButton)
{
    HtmlForm form = formOf(QStringLiteral(
        "<form action=\"results.html\" method=\"get\">"
        "<input type=\"text\" name=\"q\" value=\"old\"><input type=\"hidden\" name=\"lang\" value=\"de\">"
        "<input type=\"submit\" name=\"go\" value=\"Search\"><input type=\"submit\" name=\"other\" value=\"No\">"
        "<button name=\"plain\" type=\"button\" value=\"x\">b</button></form>"));
    form.setValue(QStringLiteral("q"), QStringLiteral("grüne Äpfel & \"mehr\""));
    const std::optional<PageRequest> r = form.click(QStringLiteral("go"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->method, "GET");
    // The pairs follow document order. A blank becomes "+", ü becomes its UTF-8 bytes %C3%BC, and
    // the typed "&" becomes %26 so that it does not start a new field. "other" and "plain" are
    // buttons that were not clicked, so they are absent.
    EXPECT_EQ(r->url.toString(),
              "http://site.test/dir/results.html?q=gr%C3%BCne+%C3%84pfel+%26+%22mehr%22&lang=de&go=Search");
}

TEST(HtmlFormTest, PostSubmissionIsUrlEncodedInTheBody)
{
    HtmlForm form = formOf(QStringLiteral(
        "<form action=\"/post\" method=\"POST\"><textarea name=\"t\">a\nb</textarea>"
        "<input type=\"checkbox\" name=\"c1\" checked><input type=\"checkbox\" name=\"c2\" value=\"v\">"
        "<input type=\"radio\" name=\"r\" value=\"1\" checked><input type=\"radio\" name=\"r\" value=\"2\">"
        "<select name=\"s\"><option>first</option><option value=\"2\" selected>second</option></select>"
        "<select name=\"m\" multiple><option selected>x</option><option selected>y</option></select>"
        "<input name=\"off\" disabled value=\"no\"><fieldset disabled><input name=\"fs\" value=\"no\"></fieldset>"
        "<input type=\"file\" name=\"f\"><button name=\"b\" value=\"ok\">Send</button></form>"));
    // The result is ignored because this click only changes the form's state, which the later
    // click on "b" submits.
    form.click(QStringLiteral("c2"));  // a click toggles a check box
    form.setValue(QStringLiteral("r"), QStringLiteral("2"));  // several controls: the value picks the radio
    const std::optional<PageRequest> r = form.click(QStringLiteral("b"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->method, "POST");
    EXPECT_EQ(r->url.toString(), "http://site.test/post");
    EXPECT_EQ(r->contentType, "application/x-www-form-urlencoded");
    // The line feed in the text area is sent as CR LF. c1 has no value attribute and sends "on".
    // The option chosen in s sends its value attribute, those in m their text, one pair for each.
    // The file control with nothing chosen still sends an empty f. "off" is disabled itself and
    // "fs" through its fieldset, so neither appears.
    EXPECT_EQ(QString::fromLatin1(r->body), "t=a%0D%0Ab&c1=on&c2=v&r=2&s=2&m=x&m=y&f=&b=ok");
}

TEST(HtmlFormTest, WindowsPageSubmitsInWindows1252)
{
    HtmlForm form = formOf(QStringLiteral("<form action=\"s\"><input name=\"q\"><input type=submit name=go></form>"),
                           "windows-1252");
    form.setValue(QStringLiteral("q"), QStringLiteral("Köln €"));
    // In windows-1252 ö is the single byte F6 and the euro sign 80; in UTF-8 they would be %C3%B6
    // and %E2%82%AC. The button has no value attribute, so its pair ends in an empty value.
    EXPECT_EQ(form.click(QStringLiteral("go"))->url.query(), "q=K%F6ln+%80&go=");
}

TEST(HtmlFormTest, ClicksThatSubmitNothing)
{
    const QString html = QStringLiteral(
        "<form><input name=\"t\" value=\"start\"><input type=\"button\" name=\"btn\" value=\"b\">"
        "<input type=\"reset\" name=\"rst\"><input type=\"checkbox\" name=\"c\">"
        "<input type=\"submit\" name=\"dis\" disabled><button type=\"button\" name=\"bb\">x</button>"
        "</form>");
    for (const char *name : {"t", "btn", "rst", "c", "dis", "bb"}) {
        // Each name gets a freshly parsed form, because a click can change state: "c" toggles its
        // box and "rst" resets the fields.
        HtmlForm form = formOf(html);
        EXPECT_FALSE(form.click(QString::fromUtf8(name)).has_value()) << name;
    }
    HtmlForm form = formOf(html);
    form.setValue(QStringLiteral("t"), QStringLiteral("typed"));
    form.click(QStringLiteral("rst"));  // a reset brings the first value back
    // front() is "t", the first control in the markup. Its first value is the one in the value
    // attribute, not an empty string.
    EXPECT_EQ(form.controls.front().value, "start");
}

TEST(HtmlFormTest, SubmitterOverridesAndDefaults)
{
    HtmlForm form = formOf(QStringLiteral("<form action=\"a\"><input name=\"x\" value=\"1\">"
                                          "<button name=\"b\" formaction=\"/other\" formmethod=\"post\">go</button>"
                                          "<input type=\"image\" name=\"img\"></form>"));
    const std::optional<PageRequest> byButton = form.click(QStringLiteral("b"));
    ASSERT_TRUE(byButton.has_value());
    // The button's formaction and formmethod win over the form's action "a" and its default method
    // GET.
    EXPECT_EQ(byButton->url.toString(), "http://site.test/other");
    EXPECT_EQ(byButton->method, "POST");
    EXPECT_EQ(byButton->body, "x=1&b=");
    // An image button is no member of the form's elements: it cannot be named.
    EXPECT_EQ(errorMessageOf([&] { form.click(QStringLiteral("img")); }), "no control \"img\" in the first form");
    // Without an action the form goes to the page itself.
    HtmlForm self = formOf(QStringLiteral("<form><input type=submit name=s value=v></form>"));
    // With no method given the form uses GET, so its data becomes the query of the page's own
    // address.
    EXPECT_EQ(self.click(QStringLiteral("s"))->url.toString(), "http://site.test/dir/form.html?s=v");
}

TEST(HtmlFormTest, ControlsAreFoundByNameOrIdAndMissingOnesAreNamed)
{
    HtmlForm form = formOf(QStringLiteral("<form><input id=\"byid\"><input type=\"file\" name=\"f\"></form>"));
    // The control has an id but no name, so only the lookup by id can find it.
    form.setValue(QStringLiteral("byid"), QStringLiteral("v"));
    EXPECT_EQ(form.controls.front().value, "v");
    EXPECT_EQ(errorMessageOf([&] { form.setValue(QStringLiteral("nope"), QStringLiteral("v")); }),
              "no control \"nope\" in the first form");
    EXPECT_EQ(errorMessageOf([&] { form.setValue(QStringLiteral("f"), QStringLiteral("/etc/passwd")); }),
              "the control \"f\" in the first form is a file control: only a user can choose its file");
    // A null string stands for no error here, in contrast to the refusal of a path just above.
    EXPECT_EQ(errorMessageOf([&] { form.setValue(QStringLiteral("f"), QString()); }), QString());  // emptying is allowed
}

TEST(HtmlFormTest, OneLineFieldDropsLineBreaksAndTextAreaSendsCrLf)
{
    HtmlForm form = formOf(QStringLiteral("<form method=post><input name=\"a\"><textarea name=\"b\"></textarea>"
                                          "<input type=submit name=s></form>"));
    form.setValue(QStringLiteral("a"), QStringLiteral("x\ny"));
    form.setValue(QStringLiteral("b"), QStringLiteral("x\ny"));
    // Both fields were given the same "x\ny". The one-line field joins it to "xy", while the text
    // area keeps the break and sends it as %0D%0A.
    EXPECT_EQ(form.click(QStringLiteral("s"))->body, "a=xy&b=x%0D%0Ay&s=");
}

// The action is read as the browser reads addresses; the data replaces its query and the
// fragment stays. An action that is no address, or no web page, submits nothing.
TEST(HtmlFormTest, TheActionIsReadAsTheBrowserReadsAddresses)
{
    // In the first row the whole old query goes, including its stray percent sign, and #part stays
    // behind the new data. The backslash row is \\other.test\y once the C++ escapes are read; it
    // is taken as //other.test/y and gets its scheme from the page. An action of blanks counts as
    // empty and leads to the page itself.
    const struct {
        const char *action;
        const char *submitted;  // "-": nothing
    } cases[] = {
        {"search?old=1&d=50%#part", "http://site.test/dir/search?q=a+b&s=#part"},
        {"/100%/{x}|y", "http://site.test/100%/%7Bx%7D%7Cy?q=a+b&s="},
        {"https:other.test/x", "https://other.test/x?q=a+b&s="},
        {"\\\\other.test\\y", "http://other.test/y?q=a+b&s="},
        {"  ", "http://site.test/dir/form.html?q=a+b&s="},
        {"mailto:someone@example.test", "-"},
        {"http://exa mple.test/", "-"},
    };
    for (const auto &c : cases) {
        // There is a single arg call, so percent signs inside an action are inserted as they
        // stand. A second call would search the inserted text for place markers too.
        HtmlForm form = formOf(QStringLiteral("<form action=\"%1\"><input name=q><input type=submit name=s></form>")
                                   .arg(QString::fromUtf8(c.action)));
        form.setValue(QStringLiteral("q"), QStringLiteral("a b"));
        const std::optional<PageRequest> r = form.click(QStringLiteral("s"));
        // A click that submits nothing is turned into "-", so a row fails both when an expected
        // request is missing and when an unexpected one is made.
        EXPECT_EQ(r ? r->url.href() : "-", c.submitted) << c.action;
    }
}

} // namespace
