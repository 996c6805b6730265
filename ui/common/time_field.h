#pragma once

class QLineEdit;

// --- Time fields of the dialogs ---------------------------------------------------------

// Makes `edit` a time field: it admits only "0123456789,." and turns a typed
// comma into a point at once. `maxLength` 0 leaves the length open.
void MakeTimeField(QLineEdit *edit, int maxLength = 0);
