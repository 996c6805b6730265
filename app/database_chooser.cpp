/*
 * Builds a Qt file dialog that opens in the program folder and accepts only an existing file
 * matching the filter. ChooseMainDatabaseFile wraps it in a blocking call that returns the chosen
 * path.
 */
#include "app/database_chooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <memory>

QFileDialog *CreateMainDatabaseChooser(QWidget *parent)
{
    auto *chooser = new QFileDialog(parent, QStringLiteral("Datenbank wählen"), QCoreApplication::applicationDirPath(),
                                    QStringLiteral("Velkor-Datenbank (verwaltung.mdb)"));
    chooser->setObjectName(QStringLiteral("MainDatabaseChooser"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // The desktop's own chooser would speak the desktop's language.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    return chooser;
}

QString ChooseMainDatabaseFile()
{
    // No parent is given, so this unique_ptr alone owns the dialog and deletes it when the
    // function returns.
    const std::unique_ptr<QFileDialog> chooser(CreateMainDatabaseChooser());
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
        return QString();
    return chooser->selectedFiles().constFirst();
}
