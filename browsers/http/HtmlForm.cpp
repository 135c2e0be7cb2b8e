/*
 * Keeps the state of a form's controls and turns a submission into a PageRequest. setValue and
 * click find controls through named and change only current values, so reset can restore the
 * defaults kept beside them. A click on an enabled submit control goes on to submission, which
 * settles method, target and charset, has entryList collect the name and value pairs, and has
 * encodedBody write them as bytes. Those bytes become the POST body or the query of the target
 * address. Controls are passed around as indices into the controls vector, with -1 for no
 * submitter.
 */
#include "HtmlForm.h"

#include "DocumentCharset.h"
#include "EngineError.h"
#include "FormErrors.h"
#include "WebAddress.h"

#include <QUuid>

namespace {

// Wider than submits: reset and plain buttons count too, so entryList can leave out every button
// but the submitter. Types are compared as they stand, which relies on the parser having put them
// in small letters.
bool isButtonLike(const FormControl &c)
{
    return c.tag == u"button"
           || (c.tag == u"input"
               && (c.type == u"submit" || c.type == u"image" || c.type == u"reset" || c.type == u"button"));
}

// Decides whether a click goes on to submission; reset and plain buttons fail here.
bool submits(const FormControl &c)
{
    return (c.tag == u"button" && c.type == u"submit")
           || (c.tag == u"input" && (c.type == u"submit" || c.type == u"image"));
}

bool isTextLike(const FormControl &c)
{
    static const QStringList kTypes = {QStringLiteral("text"), QStringLiteral("search"), QStringLiteral("url"),
                                       QStringLiteral("tel"), QStringLiteral("email"), QStringLiteral("password")};
    return c.tag == u"input" && kTypes.contains(c.type);
}

// Line breaks as a submission sends them: CR LF.
QString normalisedBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out.append(QStringLiteral("\r\n"));
            // A CR LF pair is one break, so its LF is skipped; otherwise "a\r\nb" would come out
            // with two breaks. A lone CR or a lone LF becomes a full pair.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out.append(QStringLiteral("\r\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

// application/x-www-form-urlencoded: letters, digits and *-._ as they are, blank as +, the rest %XX.
void appendUrlEncoded(QByteArray &out, const QByteArray &bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // Unsigned, because a negative char would make b >> 4 a negative index into kHex. The byte
        // 0xE9 gives E from the high half and 9 from the low half, so %E9.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '*' || b == '-'
            || b == '.' || b == '_') {
            out.append(char(b));
        } else if (b == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 15]);
        }
    }
}

using Entry = HtmlForm::Entry;

QByteArray multipartBody(const std::vector<Entry> &entries, const QByteArray &encoding, const QByteArray &boundary)
{
    QByteArray body;
    // A quote or line break in a name would end the quoted parameter or the header line early, so
    // these are written as percent codes.
    auto quoted = [&](const QString &text) {
        QByteArray bytes = DocumentCharset::encode(text, encoding);
        bytes.replace("\r\n", "%0D%0A").replace('\n', "%0A").replace('\r', "%0D").replace('"', "%22");
        return bytes;
    };
    for (const Entry &e : entries) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(e.name) + '"';
        // A file entry goes out as a part with an empty filename and no content, the form of a
        // file control in which nothing was chosen.
        if (e.file)
            body += "; filename=\"\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n";
        else
            body += "\r\n\r\n" + DocumentCharset::encode(e.value, encoding) + "\r\n";
    }
    // The two hyphens after the boundary mark the end of the body; with no entries this line is
    // the whole body.
    return body + "--" + boundary + "--\r\n";
}

// The body of a submission in the encoding its enctype asks for; sets the request's content type.
QByteArray encodedBody(const std::vector<Entry> &entries, const QString &enctype, bool post, const QByteArray &charset,
                       PageRequest &request)
{
    QByteArray body;
    if (enctype == u"multipart/form-data" && post) {
        // The random part makes it very unlikely that the boundary occurs in the submitted data,
        // which is not searched for it.
        const QByteArray boundary = "----GleanorFormBoundary" + QUuid::createUuid().toByteArray(QUuid::Id128);
        request.contentType = "multipart/form-data; boundary=" + boundary;
        return multipartBody(entries, charset, boundary);
    }
    if (enctype == u"text/plain" && post) {
        // Nothing is escaped here: name a with value b gives the line a=b.
        for (const Entry &e : entries)
            body += DocumentCharset::encode(e.name + u'=' + e.value + QStringLiteral("\r\n"), charset);
        request.contentType = "text/plain";
        return body;
    }
    // Reached for any other or missing enctype, and for every form that does not post, whatever
    // its enctype says.
    for (const Entry &e : entries) {
        // Every entry adds at least its '=', so the body is empty only before the first one, even
        // when name and value are both empty.
        if (!body.isEmpty())
            body.append('&');
        appendUrlEncoded(body, DocumentCharset::encode(e.name, charset));
        body.append('=');
        appendUrlEncoded(body, DocumentCharset::encode(e.value, charset));
    }
    request.contentType = "application/x-www-form-urlencoded";
    return body;
}

} // namespace

std::vector<int> HtmlForm::named(const QString &name) const
{
    std::vector<int> found;
    // An empty name would otherwise match every control that lacks an id or a name.
    if (name.isEmpty())
        return found;
    for (size_t i = 0; i < controls.size(); ++i) {
        const FormControl &c = controls[i];
        // An image button is no member of the form's elements.
        if (c.tag == u"input" && c.type == u"image")
            continue;
        if (c.id == name || c.name == name)
            found.push_back(int(i));
    }
    return found;
}

void HtmlForm::setValue(const QString &name, const QString &value)
{
    const std::vector<int> found = named(name);
    if (found.empty())
        throw EngineError(FormErrors::noControl(name));
    // Without a radio button of that value the call changes nothing and does not throw.
    if (found.size() > 1) {
        // Several controls of one name: the value checks the radio button that carries it.
        for (const int i : found) {
            const FormControl &c = controls[size_t(i)];
            if (c.tag == u"input" && c.type == u"radio" && c.value == value) {
                checkRadio(i);
                return;
            }
        }
        return;
    }
    FormControl &c = controls[size_t(found.front())];
    if (c.tag == u"input" && c.type == u"file") {
        if (!value.isEmpty())
            throw EngineError(FormErrors::fileControl(name));
        return;
    }
    if (c.tag == u"select") {
        bool chosen = false;
        for (FormControl::Option &o : c.options) {
            // Only the first option with the value is selected and all others are cleared, so a
            // value no option has leaves the select with none selected.
            o.selected = !chosen && o.value == value;
            chosen = chosen || o.selected;
        }
        return;
    }
    if (c.tag != u"input" && c.tag != u"textarea" && c.tag != u"button")
        return;  // fieldset, output, object: nothing a submission sends
    c.value = value;
    if (isTextLike(c))
        c.value.remove(u'\r').remove(u'\n');  // a one-line field drops line breaks
}

std::optional<PageRequest> HtmlForm::click(const QString &name)
{
    const std::vector<int> found = named(name);
    if (found.empty())
        throw EngineError(FormErrors::noControl(name));
    // Where several controls share the name, the first in document order is clicked.
    const int index = found.front();
    FormControl &c = controls[size_t(index)];
    if (c.disabled)
        return std::nullopt;
    if (c.tag == u"input" && c.type == u"checkbox") {
        c.checked = !c.checked;
        return std::nullopt;
    }
    if (c.tag == u"input" && c.type == u"radio") {
        checkRadio(index);
        return std::nullopt;
    }
    if ((c.tag == u"input" || c.tag == u"button") && c.type == u"reset") {
        reset();
        return std::nullopt;
    }
    if (!submits(c))
        return std::nullopt;
    return submission(index);
}

void HtmlForm::checkRadio(int index)
{
    // A radio button without a name belongs to no group, so checking it clears no other. The loop
    // also clears the button itself if it has a name, which is why it is set only afterwards.
    const QString group = controls[size_t(index)].name;
    for (size_t i = 0; i < controls.size(); ++i) {
        FormControl &c = controls[i];
        if (c.tag == u"input" && c.type == u"radio" && !group.isEmpty() && c.name == group)
            c.checked = false;
    }
    controls[size_t(index)].checked = true;
}

void HtmlForm::reset()
{
    for (FormControl &c : controls) {
        c.value = c.defaultValue;
        c.checked = c.defaultChecked;
        for (FormControl::Option &o : c.options)
            o.selected = o.defaultSelected;
    }
}


// The action (the submitter's formaction first) resolved as the document resolves addresses;
// nullopt where no page loads: no address, or a scheme handed to another program (mailto:).
std::optional<WebUrl> HtmlForm::actionUrl(const FormControl *submitter) const
{
    // A formaction that is present but empty still wins over the form's action, and then leads to
    // documentUrl. The empty case never goes through baseUrl, so a base element does not affect
    // it.
    const QString actionText = submitter && submitter->formAction ? *submitter->formAction : action.value_or(QString());
    const std::optional<WebUrl> target =
        actionText.isEmpty() ? std::optional<WebUrl>(documentUrl) : WebUrl::parse(actionText, &baseUrl, encoding);
    if (!target || !(target->isWeb() || target->scheme() == "file"))
        return std::nullopt;
    return target;
}

// The first encoding of accept-charset this browser knows, else the document's.
QByteArray HtmlForm::submissionCharset() const
{
    if (acceptCharset) {
        for (const QString &label : acceptCharset->split(u' ', Qt::SkipEmptyParts)) {
            const QByteArray known = DocumentCharset::encodingForLabel(label.toLatin1());
            if (!known.isEmpty())
                return known;
        }
    }
    return encoding;
}

// The entry list: every enabled control with a name, in order; of the buttons only the submitter.
std::vector<Entry> HtmlForm::entryList(int submitter, const QByteArray &charset) const
{
    std::vector<Entry> entries;
    for (size_t i = 0; i < controls.size(); ++i) {
        const FormControl &c = controls[i];
        // With submitter -1 no index matches, so no button is sent at all.
        if (c.disabled || (isButtonLike(c) && int(i) != submitter))
            continue;
        if (c.tag == u"fieldset" || c.tag == u"output" || c.tag == u"object")
            continue;
        if (c.tag == u"input" && (c.type == u"checkbox" || c.type == u"radio") && !c.checked)
            continue;
        // Only the submitting image gets this far. It comes before the test for an empty name
        // because it is sent even without one: named go it gives go.x=0 and go.y=0, unnamed x=0
        // and y=0.
        if (c.tag == u"input" && c.type == u"image") {
            const QString prefix = c.name.isEmpty() ? QString() : c.name + u'.';
            entries.push_back({prefix + u'x', QStringLiteral("0")});
            entries.push_back({prefix + u'y', QStringLiteral("0")});
            continue;
        }
        if (c.name.isEmpty())
            continue;
        if (c.tag == u"select") {
            // One entry for each selected option; a select with none selected sends nothing.
            for (const FormControl::Option &o : c.options)
                if (o.selected && !o.disabled)
                    entries.push_back({c.name, o.value});
        } else if (c.tag == u"input" && c.type == u"file") {
            entries.push_back({c.name, QString(), true});
        } else if (c.tag == u"input" && c.type == u"hidden" && c.name.compare(u"_charset_", Qt::CaseInsensitive) == 0) {
            // The control's own value is replaced by the name of the charset the submission is
            // written in.
            entries.push_back({c.name, QString::fromLatin1(charset)});
        } else {
            entries.push_back({c.name, c.value});
        }
    }
    // Done once here, so that whichever encoding follows sees line breaks only as CR LF.
    for (Entry &e : entries) {
        e.name = normalisedBreaks(e.name);
        e.value = normalisedBreaks(e.value);
    }
    return entries;
}

std::optional<PageRequest> HtmlForm::submission(int submitter) const
{
    // The index is not checked against the size of controls; callers pass a valid one or a
    // negative number.
    const FormControl *by = submitter >= 0 ? &controls[size_t(submitter)] : nullptr;
    // The submitter's formmethod goes before the form's method. A missing or unknown method is
    // neither dialog nor post and so ends as a GET.
    const QString methodText = (by && by->formMethod ? *by->formMethod : method.value_or(QString())).trimmed().toLower();
    if (methodText == u"dialog")
        return std::nullopt;
    const std::optional<WebUrl> target = actionUrl(by);
    if (!target)
        return std::nullopt;
    const QString enctypeText = (by && by->formEnctype ? *by->formEnctype : enctype.value_or(QString())).trimmed().toLower();
    const QByteArray charset = submissionCharset();
    const bool post = methodText == u"post" && target->scheme() != "file";

    PageRequest request(*target);
    // This call also sets request.contentType, so the request has to exist before it.
    const QByteArray body = encodedBody(entryList(submitter, charset), enctypeText, methodText == u"post", charset, request);
    if (post) {
        request.method = "POST";
        request.body = body;
    } else {
        // The data replaces the action's query; it is percent-encoded already.
        request.contentType.clear();
        request.url.setQuery(std::string_view(body.constData(), size_t(body.size())));
    }
    return request;
}
