#pragma once

#include <QString>

// The nine-digit code of the handler that runs now (window, handler,
// sub-step). Every handler sets it first; the central exception handler
// writes it into the error journal.
void SetLocationCode(const QString &code);
QString CurrentLocationCode();
