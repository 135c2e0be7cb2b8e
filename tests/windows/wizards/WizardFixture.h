#pragma once

#include "CommandWizard.h"
#include "MailWizard.h"
#include "ModalDriver.h"
#include "WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// The main window over the fake browser with both wizards, connected as the program connects
// them. The window's scripted dialogs and recorded messages serve the wizards too.
class WizardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        commandWizard = new CommandWizard(*window);  // owned by the window
        mailWizard = new MailWizard(*window);
        QObject::connect(window.get(), &MainWindow::commandWizardRequested, commandWizard, &QDialog::exec);
        QObject::connect(window.get(), &MainWindow::mailWizardRequested, mailWizard, &QDialog::exec);
    }

    template <class T = QWidget>
    static T *in(QDialog *dialog, const char *name)
    {
        T *widget = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void press(QDialog *dialog, const char *name)
    {
        if (auto *button = in<QAbstractButton>(dialog, name))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // Replaces a text field's text by typing, as a person would.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void type(QSpinBox *spin, int value)
    {
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }
    // Right button released over the script box: the window's way to the command wizard.
    void rightClickScriptBox() const { QTest::mouseClick(edit("RichEdit1")->viewport(), Qt::RightButton); }

    CommandWizard *commandWizard = nullptr;
    MailWizard *mailWizard = nullptr;
};
