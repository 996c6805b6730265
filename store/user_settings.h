#pragma once

#include <QRect>

class SettingsFile;

// The user's window layout and design number, kept in the user settings file
// as integer values "Design", "left", "top", "width", "height" and "max".
struct UserSettings {
    int design = 15;
    QRect normalGeometry{20, 20, 965, 610};
    bool maximised = false;
    // Whether any of "left", "top", "width", "height", "max" is stored; a
    // first start has none.
    bool layoutStored = false;
};

// Every value that is missing or not a number keeps its default.
UserSettings ReadUserSettings(const SettingsFile &user);

// A maximised window stores only "max" = 1, so the last normal position
// stays stored; otherwise "MAX" = 0 and "LEFT", "TOP", "WIDTH", "HEIGHT".
// False when the file cannot be written.
bool WriteWindowLayout(SettingsFile &user, const QRect &normalGeometry, bool maximised);

// The design numbers the design menu offers: 1-20 without 9 and 17.
bool IsOfferedDesign(int design);

// Stores "Design"; a number the menu does not offer is not written (false).
bool WriteDesign(SettingsFile &user, int design);
