#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// Checks of a window as a keyboard or screen-reader user meets it. Any widget test can link
// gleanor_accessibilitycheck; it needs a QApplication (the widget tests' main makes one).

// Every interactive control under `window` that has no accessible name: push, tool, check and
// radio buttons, text fields and memos (read-only ones included), combo and spin boxes, sliders,
// lists, tables and trees, links, tabs, menu bars' and menus' items. One line each,
// "objectName (ClassName, role)"; empty when every one is named. The window's accessibility tree
// is walked from QAccessible::queryAccessibleInterface(window); hidden controls are left out
// (menus are walked hidden too), and a list, table or tree counts as one control (its rows and
// cells are not walked).
QStringList UnnamedControls(QWidget *window);

// Shows and activates the window of `first`, gives `first` the focus and presses Tab on the
// focused widget until the focus is back on `first`, has left the window or did not move, or
// `limit` presses are made. Returns every widget that had the focus, `first` first and, when the
// order comes round, `first` again last; a control that keeps the focus on Tab ends the list
// twice. A focus proxy's widget is listed in its
// place (a spin box rather than its line edit).
QList<QWidget *> TabOrder(QWidget *first, int limit = 100);

// The same as objectNames; an unnamed widget as its class name.
QStringList TabOrderNames(QWidget *first, int limit = 100);

// The objectName of each widget (its class name when it has none), for readable assertions.
QStringList ObjectNames(const QList<QWidget *> &widgets);
