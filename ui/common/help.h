#pragma once

#include <QString>

// The help file "velkor.chm" in the shipped "help" folder (see ShippedFolder).
QString HelpFilePath();

// Opens the help file with the desktop's viewer for it; false when the
// desktop cannot open it. The program menu's "Hilfe" and the ribbon's help
// button call this directly.
bool OpenHelpFile();

// Every window's key handler calls this first: F1 opens the help file
// (true), any other key does nothing (false).
bool ShowHelpForKey(int key);
