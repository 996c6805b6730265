#include "core/shipped_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ShippedFilesTest, InstalledBesideShareElseBesideTheBuildTreesProgramFolder)
{
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // Run from a build tree: "<program folder>/../conf".
    EXPECT_EQ(ShippedFolderOf(bin, QStringLiteral("conf")), root.filePath(QStringLiteral("usr/conf")));
    // Installed: "<program folder>/../share/velkor/conf", for conf and help alike.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("usr/share/velkor/conf"))));
    EXPECT_EQ(ShippedFolderOf(bin, QStringLiteral("conf")), root.filePath(QStringLiteral("usr/share/velkor/conf")));
    EXPECT_EQ(ShippedFolderOf(bin, QStringLiteral("help")), root.filePath(QStringLiteral("usr/help")));
}

} // namespace
