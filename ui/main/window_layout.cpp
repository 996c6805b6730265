/*
 * Saves and restores the main window's geometry, maximised state and design through the user
 * settings file.
 */
#include "ui/main/window_layout.h"

#include "store/settings_file.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool SaveWindowLayout(const QWidget &window, SettingsFile &user, int design)
{
    const bool layoutWritten = WriteWindowLayout(user, window.normalGeometry(), window.isMaximized());
    // A design the menu does not offer is not stored and counts as written. The result is false if
    // either write fails.
    const bool designWritten = !IsOfferedDesign(design) || WriteDesign(user, design);
    return layoutWritten && designWritten;
}

UserSettings RestoreWindowLayout(QWidget &window, const SettingsFile &user)
{
    const UserSettings settings = ReadUserSettings(user);
    window.setMinimumSize(kMainWindowMinimumSize);
    if (!settings.layoutStored) {
        // Without any screen the geometry is left alone, but the window is still marked maximised.
        const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        if (screen)
            window.setGeometry(screen->availableGeometry());
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return settings;
    }
    window.setGeometry(settings.normalGeometry);
    if (settings.maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    return settings;
}
