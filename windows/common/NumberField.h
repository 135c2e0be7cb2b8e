#pragma once

class QSpinBox;

// The number fields' rule: a text that is no number (an emptied field) reads as the field's
// least value, a number beyond its limits as the nearer limit.

// Follows the rule when the user leaves the field or presses Enter, where Qt would go back to
// the value the field had before.
void FollowNumberRule(QSpinBox *field);

// The field's value as its text reads now, typed to the end or not; the field then shows it.
// For a button that reads the field while the caret is still in it.
int ReadNumberField(QSpinBox *field);
