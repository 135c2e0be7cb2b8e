#include "WindowPlacement.h"

#include <QScreen>
#include <QSize>
#include <QWidget>

void CentreOnScreen(QWidget *window)
{
    if (QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

QSize RoomFor(QWidget *window, QSize size)
{
    // The style and fonts apply once the widgets are polished; before that their hints are too small.
    window->ensurePolished();
    return size.expandedTo(window->minimumSizeHint());
}

void SetFixedClientSize(QWidget *window, QSize size)
{
    window->setFixedSize(RoomFor(window, size));
}
