#pragma once

#include <QLabel>

// A label styled as a link (blue, underlined, hand cursor) that reports a click with the left
// button. It takes the focus by Tab or a click, shows it, and Enter or Space follows it as a
// click does; screen readers see a link they can press.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // Follows the link: what a click, Enter or Space does.
    void activate();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
