#pragma once

#include <QDir>
#include <QWidget>

// Saves a picture of the widget as <name>.png into the folder that
// VELKOR_SHOT_DIR names, for looking at the dialogs a test drives; nothing
// without the variable.
inline void SaveShotIfAsked(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELKOR_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
