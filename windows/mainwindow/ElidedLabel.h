#pragma once

#include <QFrame>
#include <QString>

// One line of text that never asks for more width than it is given: a long text is cut with an
// ellipsis where it does not fit, and shown whole in the tool tip. A QLabel asks for the width of
// its whole text, so a long status (a page's address of hundreds of characters) widened the
// window beyond the screen.
class ElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // What is drawn now: the text, or its elided form.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
