#pragma once

#include "CounterFields.h"

#include <QFrame>

class QLineEdit;
class QPushButton;
class QSpinBox;

// The counter panel Panel1: the text before and after the number and the four number fields.
// Its buttons ask the window to generate into the follow box (1) or the result box (2).
class CounterPanel : public QFrame {
    Q_OBJECT
public:
    explicit CounterPanel(QWidget *parent = nullptr);

    // The fields as they read now (a number field's pending text is brought into range first).
    CounterFields fields() const;
    // Fills the fields, bringing numbers into their limits (the e-mail wizard's way in).
    void setFields(const CounterFields &fields);

signals:
    void generateRequested(int ToField);

private:
    QSpinBox *addSpin(const char *name, const QString &hint, int minimum, int maximum, int value);

    QLineEdit *m_prefix;
    QLineEdit *m_suffix;
    QSpinBox *m_start;
    QSpinBox *m_end;
    QSpinBox *m_step;
    QSpinBox *m_digits;
};
