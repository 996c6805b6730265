#pragma once

#include <QString>

// Who may read the files the programs create. Nobody but the owner and the
// owner's group: on a single-user machine the group is the user's own
// group; a shared installation gives the database folder and the settings
// folder to the group of the program's users (see the README).

// Database files of the embedded kind: read and written by owner and group.
// False when the mode cannot be set.
bool RestrictDatabaseFile(const QString &path);
// Settings files and the machine key: written by the owner, read by the group.
bool RestrictSettingsFile(const QString &path);

// A new employee file as a copy of the template, with the database files'
// mode. Throws AppError when it cannot be made; an existing file is left
// alone unless `replace` is set.
void CopyEmployeeFile(const QString &templateFile, const QString &file, bool replace = false);
