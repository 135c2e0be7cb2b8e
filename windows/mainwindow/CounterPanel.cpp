/*
 * Collects the two texts and four numbers that describe a counter, and asks for generation into
 * one of two boxes. A button click emits generateRequested() with the target number alone, so
 * whoever handles it has to call fields() for the values. setFields() goes the other way and fills
 * the panel without asking for generation. The limits given to addSpin() are what keeps the
 * numbers in range; the two texts pass through unchanged.
 */
#include "CounterPanel.h"

#include "NumberField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Upper limit of start, end and step. Even two such values added, 1999999998, still fit a 32-bit
// signed int.
constexpr int kNumberMax = 999999999;

} // namespace

CounterPanel::CounterPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::StyledPanel);

    auto *title = new QLabel(QStringLiteral("Counter"), this);
    title->setObjectName(QStringLiteral("Label4"));
    title->setAlignment(Qt::AlignHCenter);

    m_prefix = new QLineEdit(QStringLiteral("http://"), this);
    m_prefix->setObjectName(QStringLiteral("Edit1"));
    m_prefix->setAccessibleName(QStringLiteral("Counter: text before the number"));
    auto *marker = new QLabel(QStringLiteral("?"), this);
    marker->setObjectName(QStringLiteral("Label5"));
    marker->setToolTip(QStringLiteral("Here include the counter"));
    m_suffix = new QLineEdit(this);
    m_suffix->setObjectName(QStringLiteral("Edit2"));
    m_suffix->setAccessibleName(QStringLiteral("Counter: text after the number"));

    m_start = addSpin("SpinEdit1", QStringLiteral("Start number"), 0, kNumberMax, 0);
    m_end = addSpin("SpinEdit2", QStringLiteral("End number"), 0, kNumberMax, 50);
    // The minimum of 1 keeps a step of zero out, so counting by it moves forward.
    m_step = addSpin("SpinEdit3", QStringLiteral("Intervall between numbers"), 1, kNumberMax, 1);
    m_digits = addSpin("SpinEdit4", QStringLiteral("\"0\" Digits"), 0, 9, 0);

    auto *toFollow = new QPushButton(QStringLiteral("to follow box"), this);
    toFollow->setObjectName(QStringLiteral("BitBtn1"));
    auto *toResult = new QPushButton(QStringLiteral("to result box"), this);
    toResult->setObjectName(QStringLiteral("BitBtn2"));
    connect(toFollow, &QPushButton::clicked, this, [this] { emit generateRequested(1); });
    connect(toResult, &QPushButton::clicked, this, [this] { emit generateRequested(2); });

    auto *texts = new QHBoxLayout;
    texts->addWidget(m_prefix, 1);
    texts->addWidget(marker);
    texts->addWidget(m_suffix, 1);

    auto *numbers = new QGridLayout;
    numbers->addWidget(m_start, 0, 0);
    numbers->addWidget(m_end, 0, 1);
    numbers->addWidget(m_step, 1, 0);
    numbers->addWidget(m_digits, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(toFollow);
    buttons->addWidget(toResult);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(title);
    layout->addLayout(texts);
    layout->addLayout(numbers);
    layout->addLayout(buttons);
}

// The new box belongs to the panel. The hint serves as tooltip and, with "Counter: " before it, as
// the name a screen reader gives, since the panel shows no label beside the number.
QSpinBox *CounterPanel::addSpin(const char *name, const QString &hint, int minimum, int maximum, int value)
{
    auto *spin = new QSpinBox(this);
    spin->setObjectName(QLatin1String(name));
    spin->setToolTip(hint);
    spin->setAccessibleName(QStringLiteral("Counter: ") + hint);
    // The range has to be set before the value: setValue() clamps to the range in force, which for
    // a new QSpinBox is 0 to 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    FollowNumberRule(spin);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return spin;
}

CounterFields CounterPanel::fields() const
{
    // A button click may come while a number field still holds text being typed.
    CounterFields f;
    f.prefix = m_prefix->text();
    f.suffix = m_suffix->text();
    // Numbers are read through ReadNumberField() rather than value(), so that pending text counts.
    // Start and end are not compared here; an end below the start is handed on as it stands.
    f.start = ReadNumberField(m_start);
    f.end = ReadNumberField(m_end);
    f.step = ReadNumberField(m_step);
    f.digits = ReadNumberField(m_digits);
    return f;
}

// A step of 0 arrives as 1, for instance, and 12 digits as 9, so fields() may return other numbers
// than were passed in.
void CounterPanel::setFields(const CounterFields &f)
{
    m_prefix->setText(f.prefix);
    m_suffix->setText(f.suffix);
    m_start->setValue(f.start);  // QSpinBox clamps to its range
    m_end->setValue(f.end);
    m_step->setValue(f.step);
    m_digits->setValue(f.digits);
}
