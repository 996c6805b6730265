#pragma once

#include <QString>

// The folder of files shipped with the programs ("conf", "help"): where the
// package installs them, "<program folder>/../share/velkor/<name>" (for
// /usr/bin that is /usr/share/velkor/<name>), and otherwise beside the
// build tree's program folders, "<program folder>/../<name>". Relative to
// the program, so an unpacked package finds its own files.
QString ShippedFolder(const QString &name);
// The same for a given program folder.
QString ShippedFolderOf(const QString &programFolder, const QString &name);
