/*
 * Captions a window from a table: ApplyCaptions finds each control by objectName and picks its
 * text, then SetCaption writes it where that kind of widget shows it. Nothing is remembered
 * between calls, so a language change needs the table applied again.
 */
#include "Captions.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A tab page sits in the tab widget's stack: page -> stack -> tab widget.
QTabWidget *TabWidgetOf(QWidget *page)
{
    QWidget *stack = page->parentWidget();
    if (!stack || !qobject_cast<QStackedWidget *>(stack))
        return nullptr;
    return qobject_cast<QTabWidget *>(stack->parentWidget());
}

} // namespace

// The first matching kind wins, so a label or button used directly as a tab page gets its own text
// set and its tab stays unchanged.
void SetCaption(QWidget *control, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setTitle(text);
    else if (QTabWidget *tabs = TabWidgetOf(control))
        tabs->setTabText(tabs->indexOf(control), text);
    else
        control->setAccessibleName(text);
}

void ApplyCaptions(QWidget *window, const char *context, const Caption *captions, std::size_t count,
                   bool translate)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Caption &caption = captions[i];
        auto *control = window->findChild<QWidget *>(QLatin1String(caption.control));
        // A name not found stops a debug build here; where assertions are compiled out, the entry
        // is skipped.
        Q_ASSERT_X(control, "ApplyCaptions", caption.control);
        if (!control)
            continue;
        SetCaption(control, translate ? QCoreApplication::translate(context, caption.text)
                                      : QString::fromUtf8(caption.text));
    }
}
