#pragma once

#include "store/user_settings.h"

#include <QSize>

class QWidget;
class SettingsFile;

// The main window cannot be made smaller than this.
inline constexpr QSize kMainWindowMinimumSize{900, 565};

// Writes the window's layout and the design into the user settings: a
// maximised window stores only "max" = 1 (the last normal position stays
// stored), otherwise "MAX" = 0 and "LEFT", "TOP", "WIDTH", "HEIGHT" of its
// normal geometry; then "Design" when the menu offers that number. Called
// from the main window's close query and close. False when the file cannot
// be written.
bool SaveWindowLayout(const QWidget &window, SettingsFile &user, int design);

// Reads the user settings and puts the window where they say: the minimum
// size, the stored normal geometry and, for "max" = 1, the maximised state
// (taking effect when the window is shown). On a first start, with no layout
// stored, the window fills the screen's free area and is maximised, so that
// the year page shows whole; the close stores that as any other layout.
// Returns what was read, so the caller also has the design.
UserSettings RestoreWindowLayout(QWidget &window, const SettingsFile &user);
