// Draws both wizards side by side, filled in as a user would, for the documentation:
//   QT_QPA_PLATFORM=offscreen wizards_screenshot docs/wizards.png
#include "ComboAddressBox.h"
#include "CommandWizard.h"
#include "FakeBrowser.h"
#include "MailWizard.h"
#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cstdio>

namespace {

template <class T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

} // namespace

// The exit status tells the three outcomes apart: 2 for wrong arguments, 1 when the picture can't
// be written, 0 on success.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wizards_screenshot OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);

    // The order matters: locals are destroyed in reverse, so both wizards are gone before the
    // window they refer to, and the window before its browser.
    FakeBrowser browser;
    MainWindow window(browser, new QWidget);
    CommandWizard commandWizard(window);
    MailWizard mailWizard(window);

    commandWizard.show();
    auto *keywords = child<QComboBox>(&commandWizard, "ComboBox1");
    keywords->setCurrentIndex(keywords->findText(QStringLiteral("SurfToFollowUrlOnly")));
    child<QLineEdit>(&commandWizard, "Edit1")->setText(QStringLiteral("https://www.example.com/"));
    child<QPlainTextEdit>(&commandWizard, "RichEdit1")
        ->setPlainText(QStringLiteral("https://www.example.com/team/\nhttps://www.example.com/contact/\nhttp://\n"));

    // The address is filled in before the mail wizard is shown, so it is already there when the
    // dialog opens.
    window.addressBox().setText(QStringLiteral("https://www.example.com/members/page"));
    mailWizard.show();
    child<QCheckBox>(&mailWizard, "CheckBox2")->setChecked(true);
    child<QLineEdit>(&mailWizard, "Edit2")->setText(QStringLiteral(".html"));
    child<QSpinBox>(&mailWizard, "SpinEdit2")->setValue(1);
    child<QSpinBox>(&mailWizard, "SpinEdit3")->setValue(40);
    child<QSpinBox>(&mailWizard, "SpinEdit1")->setValue(2);
    // Handles the events still queued by showing and filling the dialogs before their sizes are
    // read below.
    QApplication::processEvents();

    // Each dialog under a strip with its title, as a window manager would show it.
    const QList<QWidget *> dialogs = {&commandWizard, &mailWizard};
    constexpr int margin = 16;
    constexpr int titleHeight = 26;
    // Starts with the left margin; each dialog then adds its width and the margin to its right.
    // Dialogs 400 and 300 wide give 16 + 416 + 316 = 748. The height follows the taller one.
    int width = margin, height = 0;
    for (QWidget *d : dialogs) {
        width += d->width() + margin;
        height = qMax(height, d->height());
    }
    QPixmap picture(width, height + titleHeight + 2 * margin);
    picture.fill(QColor(0xd8, 0xdc, 0xe2));
    QPainter painter(&picture);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    int x = margin;
    for (QWidget *d : dialogs) {
        const QRect title(x, margin, d->width(), titleHeight);
        painter.fillRect(title, QColor(0x4a, 0x5a, 0x70));
        painter.setPen(Qt::white);
        painter.drawText(title, Qt::AlignCenter, d->windowTitle());
        // grab() renders the dialog's own area without a window frame, which is why the title
        // strip is painted by hand.
        painter.drawPixmap(x, margin + titleHeight, d->grab());
        x += d->width() + margin;
    }
    // Painting has to end before the pixmap is saved, while the painter itself lives on to the end
    // of main.
    painter.end();

    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
