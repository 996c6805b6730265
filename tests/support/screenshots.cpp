/*
 * Saves a picture of a widget into the folder named by VELKOR_SCREENSHOT_DIR, first creating that
 * folder and processing pending events.
 */
#include "tests/support/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

void SaveScreenshot(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELKOR_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QApplication::processEvents();
    widget.grab().save(folder + QLatin1Char('/') + name);
}
