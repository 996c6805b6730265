#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The button rows of the dialogs, laid out alike everywhere.

// `leading` from the left, a stretch, then `trailing` on the right.
QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> leading, std::initializer_list<QWidget *> trailing);

// The closing row of an editing dialog: "&Speichern" and "A&bbrechen" on the right.
QHBoxLayout *SaveCancelRow(QWidget *save, QWidget *cancel);

// A command button of a list dialog: it never takes Enter from the dialog's
// default button.
QPushButton *CommandButton(const QString &caption, QWidget *parent = nullptr);
