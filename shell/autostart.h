#pragma once

#include <QString>

// Autostart of the program at the user's desktop logon, kept as the XDG
// autostart entry "Velkor6.desktop" in $XDG_CONFIG_HOME/autostart (or
// ~/.config/autostart). Its presence is the setting that the menu entry
// "Velkor automatisch starten" shows checked.

QString AutostartEntryPath();

// The program to start: the program folder followed by "velkor".
QString AutostartProgramPath(const QString &programFolder);

// The Exec value for a program path: quoted and escaped as the desktop entry
// format asks, so that folders with blanks or special characters survive.
QString DesktopExecValue(const QString &programPath);

// The whole desktop entry text for the program folder.
QByteArray AutostartEntryText(const QString &programFolder);

// True when the entry exists and is not hidden.
bool IsAutostartEnabled();

// The menu entry was chosen: when it was unchecked the entry is written,
// otherwise it is removed. Returns the new checked state. Throws AppError
// when the entry can be neither written nor removed.
bool ToggleAutostart(bool currentlyChecked, const QString &programFolder);
