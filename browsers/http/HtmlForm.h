#pragma once

#include "WebUrl.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// A request a page asks the browser to make: a link followed, a form submitted.
struct PageRequest {
    PageRequest() = default;
    explicit PageRequest(const WebUrl &address) : url(address) {}  // a plain GET

    WebUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    QByteArray body;         // POST only
    QByteArray contentType;  // of the body
};

// One control of a form as the parser found it, with the state the commands change.
struct FormControl {
    QString tag;   // input, button, select, textarea, fieldset, object, output
    QString type;  // input and button: the type in small letters, defaults applied
    QString name, id;
    QString value;         // input, button: the current value; textarea: its text
    QString defaultValue;  // what a reset restores
    bool checked = false, defaultChecked = false;
    bool disabled = false;  // its own attribute or a disabled fieldset around it
    bool multiple = false;  // select
    struct Option {
        QString value;
        bool selected = false, defaultSelected = false, disabled = false;
    };
    std::vector<Option> options;  // select
    // The submitter's own overrides (formaction ...), empty when absent.
    std::optional<QString> formAction, formMethod, formEnctype;
};

// The first form of a document: its controls in document order, what FillTextInBrowser and
// ClickOnButtonInBrowser do to them, and the request a submission makes. Lookups resolve a
// name as the form's elements collection does: the controls whose name or id equals it.
class HtmlForm {
public:
    std::optional<QString> action, method, enctype, acceptCharset;
    std::vector<FormControl> controls;
    WebUrl baseUrl;       // for the action
    WebUrl documentUrl;   // the action when it is empty
    QByteArray encoding;  // the document's, for the action's query and the submitted text

    // forms[0].elements[name].value = value. Throws EngineError naming the control when there is
    // none, or when it is a file control (only a user can choose a file).
    void setValue(const QString &name, const QString &value);
    // forms[0].elements[name].click(): the request a submit control makes, nullopt when the click
    // submits nothing (a check box, a reset, a disabled or plain button). Throws EngineError when
    // there is no such control.
    std::optional<PageRequest> click(const QString &name);

    // The request the form makes when submitter (an index into controls, or -1) submits it.
    std::optional<PageRequest> submission(int submitter) const;

    struct Entry {
        QString name, value;
        bool file = false;
    };

private:
    std::vector<int> named(const QString &name) const;
    void reset();
    void checkRadio(int index);
    // The parts of a submission.
    std::optional<WebUrl> actionUrl(const FormControl *submitter) const;
    QByteArray submissionCharset() const;
    std::vector<Entry> entryList(int submitter, const QByteArray &charset) const;
};
