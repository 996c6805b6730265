/*
 * Tests that RestoreWindowLayout and SaveWindowLayout carry a main window's geometry, maximised
 * state and design through a settings file. The fixture gives each test a new temporary directory
 * and a QMainWindow. Tests either start with no file or write raw INI text first, then restore
 * into the window or save from it, and check the keys through SettingsFile. Several tests save and
 * then restore into a second window, so what a save writes must be readable by a restore. The
 * tests write and read keys in differing case (left/LEFT, max/MAX) and expect the same values.
 */
#include "ui/main/window_layout.h"
#include "store/settings_file.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WindowLayoutTest : public ::testing::Test
{
protected:
    // The file is created only by writeFile or a save, and it goes away with the temporary
    // directory.
    QString path() const { return dir.filePath(QStringLiteral("Velkor6.conf")); }

    void writeFile(const QByteArray &content)
    {
        QFile file(path());
        // Truncate drops any earlier content, so each call sets the whole file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The QFile closes when it leaves scope, so the content is on disk before any later read.
        file.write(content);
    }

    // A new SettingsFile is opened on each call, so this reads what reached the disk and not what
    // a saving instance still holds.
    std::optional<int> stored(const QString &name) const { return SettingsFile(path()).integer(name); }

    QTemporaryDir dir;
    QMainWindow window;
};

// A first start: nothing stored. The window fills the screen and is
// maximised; the defaults stand for everything else.
TEST_F(WindowLayoutTest, FirstStartFillsTheScreenWithTheDefaultDesignAndTheMinimumSize)
{
    const SettingsFile user(path());
    const UserSettings settings = RestoreWindowLayout(window, user);
    EXPECT_EQ(settings.design, 15);
    EXPECT_FALSE(settings.layoutStored);
    EXPECT_EQ(window.minimumSize(), QSize(900, 565));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    // Expected geometry is the available screen area, with each side grown to at least 900x565.
    // For example, an 800x600 area gives 900x600 at its top-left.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.geometry(), QRect(screen.topLeft(), screen.size().expandedTo(QSize(900, 565))));

    // Closed that way, the next start opens maximised again.
    window.show();
    // Lets the show and the maximise take effect before SaveWindowLayout reads the window state.
    QApplication::processEvents();
    SettingsFile written(path());
    ASSERT_TRUE(SaveWindowLayout(window, written, 15));
    QMainWindow restarted;
    const UserSettings again = RestoreWindowLayout(restarted, SettingsFile(path()));
    EXPECT_TRUE(again.layoutStored);
    EXPECT_TRUE(restarted.windowState() & Qt::WindowMaximized);
}

// A stored Design alone does not count as a stored layout, so the window still opens maximised.
TEST_F(WindowLayoutTest, OnlyADesignStoredIsStillAFirstStartOfTheWindow)
{
    writeFile("[General]\nDesign=3\n");
    const UserSettings settings = RestoreWindowLayout(window, SettingsFile(path()));
    EXPECT_EQ(settings.design, 3);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowLayoutTest, AStoredNormalLayoutIsNotMaximised)
{
    writeFile("[General]\nMAX=0\n");
    const UserSettings settings = RestoreWindowLayout(window, SettingsFile(path()));
    EXPECT_TRUE(settings.layoutStored);
    // With only MAX=0 stored, the missing position and size fall back to 20,20 and 965x610.
    EXPECT_EQ(window.geometry(), QRect(20, 20, 965, 610));
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowLayoutTest, TheWindowCannotBeRestoredSmallerThanItsMinimum)
{
    writeFile("[General]\nleft=5\ntop=6\nwidth=400\nheight=300\n");
    const SettingsFile user(path());
    RestoreWindowLayout(window, user);
    // The stored 400x300 is raised to the 900x565 minimum, and the stored position is kept.
    EXPECT_EQ(window.geometry(), QRect(5, 6, 900, 565));
}

TEST_F(WindowLayoutTest, StoredMaximisedStateMaximisesTheWindow)
{
    writeFile("[General]\nMAX=1\nLEFT=30\nTOP=40\nWIDTH=1000\nHEIGHT=700\n");
    const SettingsFile user(path());
    const UserSettings settings = RestoreWindowLayout(window, user);
    EXPECT_TRUE(settings.maximised);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    // normalGeometry keeps the stored rectangle for when the window is un-maximised.
    EXPECT_EQ(window.normalGeometry(), QRect(30, 40, 1000, 700));
}

TEST_F(WindowLayoutTest, NormalWindowStoresItsGeometryAndTheDesign)
{
    window.setGeometry(30, 40, 1000, 700);
    SettingsFile user(path());
    ASSERT_TRUE(SaveWindowLayout(window, user, 14));
    EXPECT_EQ(stored(QStringLiteral("MAX")), 0);
    EXPECT_EQ(stored(QStringLiteral("LEFT")), 30);
    EXPECT_EQ(stored(QStringLiteral("TOP")), 40);
    EXPECT_EQ(stored(QStringLiteral("WIDTH")), 1000);
    EXPECT_EQ(stored(QStringLiteral("HEIGHT")), 700);
    EXPECT_EQ(stored(QStringLiteral("Design")), 14);

    QMainWindow restarted;
    const UserSettings settings = RestoreWindowLayout(restarted, SettingsFile(path()));
    EXPECT_EQ(restarted.geometry(), QRect(30, 40, 1000, 700));
    EXPECT_EQ(settings.design, 14);
}

TEST_F(WindowLayoutTest, MaximisedWindowStoresOnlyMaxAndKeepsTheLastNormalPosition)
{
    writeFile("[General]\nMAX=0\nLEFT=5\nTOP=6\nWIDTH=950\nHEIGHT=600\nDesign=3\n");
    window.setMinimumSize(kMainWindowMinimumSize);
    // This rectangle is replaced by maximising, and the save below keeps the file's 5,6,950,600
    // rather than writing it.
    window.setGeometry(100, 110, 1200, 800);
    window.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window.isMaximized());

    SettingsFile user(path());
    ASSERT_TRUE(SaveWindowLayout(window, user, 14));
    EXPECT_EQ(stored(QStringLiteral("max")), 1);
    EXPECT_EQ(stored(QStringLiteral("LEFT")), 5);
    EXPECT_EQ(stored(QStringLiteral("TOP")), 6);
    EXPECT_EQ(stored(QStringLiteral("WIDTH")), 950);
    EXPECT_EQ(stored(QStringLiteral("HEIGHT")), 600);
    EXPECT_EQ(stored(QStringLiteral("Design")), 14);
}

TEST_F(WindowLayoutTest, ADesignTheMenuDoesNotOfferIsNotStored)
{
    writeFile("[General]\nDesign=3\n");
    window.setGeometry(30, 40, 1000, 700);
    // Each of these values is refused, yet the save still reports success and the file keeps
    // Design=3.
    for (const int design : {9, 17, 0, 21}) {
        SettingsFile user(path());
        EXPECT_TRUE(SaveWindowLayout(window, user, design)) << design;
        EXPECT_EQ(stored(QStringLiteral("Design")), 3) << design;
    }
}

} // namespace
