#pragma once

class QWidget;

// Moves a window, frame included, to the centre of its screen's free area.
void CentreOnScreen(QWidget *window);
