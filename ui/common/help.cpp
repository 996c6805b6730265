#include "ui/common/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QString HelpFilePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../help/velkor.chm"));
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
