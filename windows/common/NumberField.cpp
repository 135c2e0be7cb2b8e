/*
 * Sets how a spin box corrects its text and reads that text on demand.
 */
#include "NumberField.h"

#include <QSpinBox>

void FollowNumberRule(QSpinBox *field)
{
    field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int ReadNumberField(QSpinBox *field)
{
    bool isNumber = false;
    // Parsed in 64 bits, so a number too large for int is not mistaken for text.
    field->cleanText().toLongLong(&isNumber);
    if (isNumber)
        field->interpretText();
    else
        field->setValue(field->minimum());
    return field->value();
}
