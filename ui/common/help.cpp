#include "ui/common/help.h"

#include "core/shipped_files.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QString HelpFilePath()
{
    return ShippedFolder(QStringLiteral("help")) + QStringLiteral("/velkor.chm");
}

bool OpenHelpFile()
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFilePath()));
}

bool ShowHelpForKey(int key)
{
    if (key != Qt::Key_F1)
        return false;
    OpenHelpFile();
    return true;
}
