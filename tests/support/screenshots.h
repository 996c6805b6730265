#pragma once

#include <QString>

class QWidget;

// Saves a picture of the widget as `name` in the folder named by
// VELKOR_SCREENSHOT_DIR; does nothing when the variable is not set.
void SaveScreenshot(QWidget &widget, const QString &name);
