/*
 * Tests how per-user settings are read from and written to the settings file: defaults, key names
 * matched without regard to case, the window layout and the design. Each test works on
 * Velkor6.conf in its own temporary folder and reads values back through a fresh SettingsFile, so
 * the results come from the file and not from an object in memory.
 */
#include "store/settings_file.h"
#include "store/user_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UserSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Velkor6.conf")); }

    // Replaces the whole file with raw bytes, so tests control the exact key spelling.
    void writeFile(const QByteArray &content)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray fileContent() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens a new SettingsFile each time, so the values come from the file as it now stands.
    UserSettings reread() const
    {
        const SettingsFile user(path());
        return ReadUserSettings(user);
    }

    QTemporaryDir m_dir;
};

TEST_F(UserSettingsTest, MissingAndUnreadableValuesKeepTheirDefaults)
{
    // Design=x and left=abc are not numbers, so they keep their defaults. The result is design 15
    // and a left edge of 20; top 20 and height 610 are defaults too, and only WIDTH=1200 is taken.
    writeFile("[General]\nDesign=x\nleft=abc\nWIDTH=1200\n");
    const UserSettings settings = reread();
    EXPECT_EQ(settings.design, 15);
    EXPECT_EQ(settings.normalGeometry, QRect(20, 20, 1200, 610));
    EXPECT_FALSE(settings.maximised);
}

TEST_F(UserSettingsTest, NamesAreMatchedWithoutRegardToCase)
{
    writeFile("[General]\ndesign=14\nLEFT=5\nTop=6\nwidth=900\nHEIGHT=565\nMAX=1\n");
    const UserSettings settings = reread();
    EXPECT_EQ(settings.design, 14);
    EXPECT_EQ(settings.normalGeometry, QRect(5, 6, 900, 565));
    EXPECT_TRUE(settings.maximised);
}

TEST_F(UserSettingsTest, MaximisedWindowKeepsTheLastNormalPosition)
{
    {
        SettingsFile user(path());
        ASSERT_TRUE(WriteWindowLayout(user, QRect(30, 40, 1000, 700), false));
    }
    {
        SettingsFile user(path());
        // Writing a maximised window stores only the flag and keeps the last normal rectangle.
        ASSERT_TRUE(WriteWindowLayout(user, QRect(0, 0, 1920, 1080), true));
    }
    UserSettings settings = reread();
    EXPECT_TRUE(settings.maximised);
    EXPECT_EQ(settings.normalGeometry, QRect(30, 40, 1000, 700));
    // "max" and "MAX" are one value, stored once under its first spelling.
    EXPECT_EQ(fileContent().count("MAX="), 1);
    EXPECT_FALSE(fileContent().contains("max="));

    {
        SettingsFile user(path());
        ASSERT_TRUE(WriteWindowLayout(user, QRect(50, 60, 990, 620), false));
    }
    settings = reread();
    EXPECT_FALSE(settings.maximised);
    EXPECT_EQ(settings.normalGeometry, QRect(50, 60, 990, 620));
}

TEST_F(UserSettingsTest, EveryOfferedDesignSurvivesARestart)
{
    for (int design = 0; design <= 21; ++design) {
        // The offered designs are 1 to 20 except 9 and 17. WriteDesign refuses every other value,
        // and reading it back then gives the default 15.
        const bool offered = design >= 1 && design <= 20 && design != 9 && design != 17;
        EXPECT_EQ(IsOfferedDesign(design), offered) << design;
        const QString file = m_dir.filePath(QStringLiteral("design%1.conf").arg(design));
        {
            SettingsFile user(file);
            EXPECT_EQ(WriteDesign(user, design), offered) << design;
        }
        const SettingsFile user(file);
        EXPECT_EQ(ReadUserSettings(user).design, offered ? design : 15) << design;
    }
}

} // namespace
