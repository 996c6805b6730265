#include "ui/common/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's viewer: records every file it is asked to open.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    Q_INVOKABLE void open(const QUrl &url) { urls << url; }

    QList<QUrl> urls;
};

TEST(HelpTest, HelpFileLiesInTheHelpFolderBesideTheProgramFolder)
{
    QDir programFolder(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(programFolder.cdUp());
    EXPECT_EQ(HelpFilePath(), programFolder.absoluteFilePath(QStringLiteral("help/velkor.chm")));
}

TEST(HelpTest, F1OpensTheHelpFile)
{
    OpenedFiles viewer;
    EXPECT_TRUE(ShowHelpForKey(Qt::Key_F1));
    EXPECT_EQ(viewer.urls, QList<QUrl>{QUrl::fromLocalFile(HelpFilePath())});
}

class OtherKeyTest : public ::testing::TestWithParam<int>
{
};

TEST_P(OtherKeyTest, DoesNothing)
{
    OpenedFiles viewer;
    EXPECT_FALSE(ShowHelpForKey(GetParam()));
    EXPECT_TRUE(viewer.urls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKeyTest,
                         ::testing::Values(int(Qt::Key_F2), int(Qt::Key_F12), int(Qt::Key_Help), int(Qt::Key_Escape),
                                           int(Qt::Key_H), int(Qt::Key_Question), 0));

// The shipped help file is a compiled help file whose table of files names
// every page of the help sources.
TEST(HelpTest, ShippedHelpFileHoldsEveryPage)
{
    QFile chm(QStringLiteral(VELKOR_SOURCE_DIR "/help/velkor.chm"));
    ASSERT_TRUE(chm.open(QIODevice::ReadOnly)) << "help/velkor.chm is missing; run scripts/build-help.sh";
    const QByteArray content = chm.readAll();
    EXPECT_TRUE(content.startsWith("ITSF"));

    const QDir sources(QStringLiteral(VELKOR_SOURCE_DIR "/help/src"));
    const QStringList pages = sources.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), 6);
    for (const QString &page : pages)
        EXPECT_TRUE(content.contains(("/" + page).toUtf8())) << page.toStdString();
}

} // namespace

#include "help_test.moc"
