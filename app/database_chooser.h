#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The file chooser for a missing "verwaltung.mdb": Qt's own dialog (German
// through Qt's translations) in the program folder, filtered to the file.
QFileDialog *CreateMainDatabaseChooser(QWidget *parent = nullptr);

// Shows it; the chosen file, or an empty text when the person cancels.
QString ChooseMainDatabaseFile();
