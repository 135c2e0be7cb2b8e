#pragma once

class QSize;
class QWidget;

// Moves a window, frame included, to the centre of its screen's free area.
void CentreOnScreen(QWidget *window);

// `size`, grown where the window's controls need more room in the desktop's fonts and style.
QSize RoomFor(QWidget *window, QSize size);

// A fixed frame around a client area of `size`, or a larger one when the controls need it.
void SetFixedClientSize(QWidget *window, QSize size);
