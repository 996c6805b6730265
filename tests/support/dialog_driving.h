#pragma once

#include <functional>

class QLineEdit;
class QString;
class QWidget;

// Types into a field as a person does (key by key, replacing what it held)
// and leaves it, so that the field's exit handling runs.
void TypeIntoField(QLineEdit *edit, const QString &text);

// Runs `step` with the active modal window once the next modal loop runs.
void WhenModal(std::function<void(QWidget *)> step);
