/*
 * Finds controls without an accessible name by a recursive walk over Qt's accessibility tree, and
 * records where the focus goes on repeated Tab presses. The walk passes one list down by
 * reference, so a nameless parent is listed before its nameless children. The Tab part drives the
 * real window: each key goes to the widget the application reports as focused, so the window has
 * to become active before the first press.
 */
#include "AccessibilityCheck.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

// A role missing here, such as a label or a group, is not reported itself, but Walk still goes on
// to its children.
bool IsInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

// Controls whose children are their items: one name for the whole list is what is checked.
bool HoldsItems(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree
        || role == QAccessible::ComboBox;
}

// A value without a key gives a null pointer, which fromLatin1 turns into an empty string.
QString RoleName(QAccessible::Role role)
{
    return QString::fromLatin1(QAccessible::staticMetaObject.enumerator(
                                   QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                                   .valueToKey(role));
}

QString Describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    const QString name = object ? object->objectName() : QString();
    const QString type = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    return QStringLiteral("%1 (%2, %3)").arg(name.isEmpty() ? QStringLiteral("<no objectName>") : name, type,
                                            RoleName(iface->role()));
}

// Hidden: not shown, or, inside a menu (hidden until it pops up, its items reachable all the
// same), an action made invisible.
bool IsHidden(QAccessibleInterface *iface, bool inMenu)
{
    // The popup menu itself is exempt: a closed one is invisible, and skipping it would lose its
    // items.
    if (!inMenu)
        return iface->state().invisible && iface->role() != QAccessible::PopupMenu;
    const auto *action = qobject_cast<const QAction *>(iface->object());
    return action && !action->isVisible();
}

void Walk(QAccessibleInterface *iface, QStringList &unnamed, int depth, bool inMenu)
{
    // A hidden node takes its whole subtree with it. The depth limit bounds the recursion should a
    // tree lead back into itself.
    if (!iface || !iface->isValid() || depth > 64 || IsHidden(iface, inMenu))
        return;
    const QAccessible::Role role = iface->role();
    // A name of spaces only counts as none.
    if (IsInteractive(role) && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(Describe(iface));
    // Comes after the name test, so the list itself is still reported when it has no name.
    if (HoldsItems(role))
        return;
    inMenu = inMenu || role == QAccessible::PopupMenu;
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), unnamed, depth + 1, inMenu);
}

// The widget a user sees focused: the owner of a focus proxy rather than the proxy.
QWidget *Focused(QWidget *widget)
{
    // Repeats, so that a proxy within a proxy leads to the outermost owner; null stays null.
    while (widget && widget->parentWidget() && widget->parentWidget()->focusProxy() == widget)
        widget = widget->parentWidget();
    return widget;
}

} // namespace

QStringList UnnamedControls(QWidget *window)
{
    QStringList unnamed;
    Walk(QAccessible::queryAccessibleInterface(window), unnamed, 0, false);
    return unnamed;
}

QList<QWidget *> TabOrder(QWidget *first, int limit)
{
    QList<QWidget *> order;
    QWidget *window = first->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    // Without an active window no widget has the focus, so a timeout gives an empty list.
    if (!QTest::qWaitForWindowActive(window))
        return order;
    first->setFocus(Qt::TabFocusReason);
    QWidget *focused = Focused(QApplication::focusWidget());
    order.append(focused);
    for (int press = 0; press < limit && focused; ++press) {
        // The key goes to the widget that really has the focus, which may be a proxy, while the
        // list holds its owner.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *next = Focused(QApplication::focusWidget());
        order.append(next);
        // The widget is appended before this test, so the end of the list tells why it stopped: A,
        // B, A came round, A, B, B is stuck on B, and a null last means the focus was lost.
        if (next == focused || next == order.first() || !next || next->window() != window)
            break;
        focused = next;
    }
    return order;
}

QStringList ObjectNames(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets) {
        if (!widget)
            names.append(QStringLiteral("<none>"));
        else if (widget->objectName().isEmpty())
            names.append(QString::fromLatin1(widget->metaObject()->className()));
        else
            names.append(widget->objectName());
    }
    return names;
}

QStringList TabOrderNames(QWidget *first, int limit)
{
    return ObjectNames(TabOrder(first, limit));
}
