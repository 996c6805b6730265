/*
 * Finds the folder of a shipped file set relative to the program folder, preferring the installed
 * share layout.
 */
#include "core/shipped_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ShippedFolder(const QString &name)
{
    return ShippedFolderOf(QCoreApplication::applicationDirPath(), name);
}

QString ShippedFolderOf(const QString &programFolder, const QString &name)
{
    // For a program folder /usr/bin and name "conf" this gives /usr/share/velkor/conf. It is
    // chosen only when that directory exists; the fallback below is returned without any check.
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/velkor/") + name);
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(programFolder + QStringLiteral("/../") + name);
}
