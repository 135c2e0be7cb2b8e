#pragma once

#include <QDialog>

class MainWindow;
class QPushButton;

// What both wizards share: a dialog of the main window, created once and only shown and
// hidden, first shown in the middle of the screen. Its errors go through the window's
// presenter and its files through the window's dialogs, so tests replace both in one place.
class WizardDialog : public QDialog {
    Q_OBJECT
public:
    WizardDialog(MainWindow &window, const char *name, const QString &caption);

protected:
    MainWindow &window() const { return m_window; }
    void showEvent(QShowEvent *event) override;
    // A push button that Enter in a text field does not press, so typing never writes a line;
    // Enter, like Space, presses it when it has the focus.
    QPushButton *button(const char *name, const QString &text);

private:
    MainWindow &m_window;
    bool m_placed = false;
};
