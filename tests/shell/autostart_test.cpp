/*
 * Tests the desktop autostart entry: where it lies, how ToggleAutostart writes and removes it, how
 * IsAutostartEnabled reads it, and how the program path is written into its Exec line. The fixture
 * points HOME and XDG_CONFIG_HOME into a temporary folder, so the tests never touch the real
 * user's files.
 */
#include "shell/autostart.h"
#include "core/app_error.h"
#include "tests/support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AutostartTest : public ::testing::Test
{
protected:
    QString configHome() const { return dir.filePath(QStringLiteral("config")); }
    QString entryPath() const { return configHome() + QStringLiteral("/autostart/Velkor6.desktop"); }

    // Returns an empty array when the file can't be opened, so a missing entry compares equal to
    // empty.
    QByteArray entryText() const
    {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared after dir so the paths exist when the environment is set. Members are destroyed in
    // reverse order, so both variables are restored before dir is removed.
    ScopedEnvironment home{"HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", configHome().toLocal8Bit()};
};

// An unset or a relative XDG_CONFIG_HOME is not used; the entry then goes under HOME/.config.
TEST_F(AutostartTest, EntryLiesInTheConfiguredFolderOrInTheHomeConfig)
{
    EXPECT_EQ(AutostartEntryPath(), entryPath());

    const QString homeConfigEntry = dir.filePath(QStringLiteral("home/.config/autostart/Velkor6.desktop"));
    for (const QByteArray &value : {QByteArray(), QByteArray("relative/config")}) {
        ScopedEnvironment other("XDG_CONFIG_HOME", value);
        EXPECT_EQ(AutostartEntryPath(), homeConfigEntry) << value.constData();
    }
}

// ToggleAutostart takes the current state and returns the new one. Passing false writes the entry
// and returns true; passing true removes the entry and returns false.
TEST_F(AutostartTest, TogglingWritesAndRemovesTheEntry)
{
    EXPECT_FALSE(IsAutostartEnabled());

    EXPECT_TRUE(ToggleAutostart(false, QStringLiteral("/opt/velkor/bin")));
    EXPECT_TRUE(IsAutostartEnabled());
    EXPECT_EQ(entryText(), QByteArray("[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Version=1.5\n"
                                      "Name=Velkor\n"
                                      "Comment=Arbeitszeiterfassung\n"
                                      "Exec=/opt/velkor/bin/velkor\n"
                                      "Terminal=false\n"));

    EXPECT_FALSE(ToggleAutostart(true, QStringLiteral("/opt/velkor/bin")));
    EXPECT_FALSE(IsAutostartEnabled());
    EXPECT_FALSE(QFile::exists(entryPath()));

    // Removing an entry that is already gone is no error.
    EXPECT_FALSE(ToggleAutostart(true, QStringLiteral("/opt/velkor/bin")));
}

// Hidden=true counts as disabled even though the file exists.
TEST_F(AutostartTest, AHiddenEntryIsNoAutostart)
{
    ASSERT_TRUE(QDir().mkpath(configHome() + QStringLiteral("/autostart")));
    QFile file(entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=velkor\nHidden=true\n");
    file.close();
    EXPECT_FALSE(IsAutostartEnabled());
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsAnError)
{
    // A file where the autostart folder should be.
    ASSERT_TRUE(QDir().mkpath(configHome()));
    QFile blocker(configHome() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Writing then throws AppError instead of returning a state, and the entry still reads as
    // disabled.
    EXPECT_THROW(ToggleAutostart(false, QStringLiteral("/opt/velkor/bin")), AppError);
    EXPECT_FALSE(IsAutostartEnabled());
}

struct ExecCase {
    const char *name;
    const char *programFolder;
    const char *exec; // as it stands in the file
};

class DesktopExecTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(DesktopExecTest, ProgramPathIsQuotedAndEscaped)
{
    EXPECT_EQ(DesktopExecValue(AutostartProgramPath(QString::fromUtf8(GetParam().programFolder))),
              QString::fromUtf8(GetParam().exec));
}

// A trailing separator is not doubled, and plain paths stay unquoted even with non-ASCII letters.
// A blank, dollar, double quote, backslash or apostrophe makes the value quoted. Dollar, quote and
// backslash are escaped by a backslash, and the file format then doubles that backslash again.
// Percent is doubled whether or not the value is quoted.
INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopExecTest,
    ::testing::Values(ExecCase{"Plain", "/opt/velkor/bin", "/opt/velkor/bin/velkor"},
                      ExecCase{"TrailingSeparator", "/opt/velkor/bin/", "/opt/velkor/bin/velkor"},
                      ExecCase{"Blank", "/home/anna/Velkor 6/bin", "\"/home/anna/Velkor 6/bin/velkor\""},
                      ExecCase{"Umlaut", "/home/jörg/bin", "/home/jörg/bin/velkor"},
                      ExecCase{"Dollar", "/srv/$HOME/bin", "\"/srv/\\\\$HOME/bin/velkor\""},
                      ExecCase{"DoubleQuote", "/srv/a\"b", "\"/srv/a\\\\\"b/velkor\""},
                      ExecCase{"Backslash", "/srv/a\\b", "\"/srv/a\\\\\\\\b/velkor\""},
                      ExecCase{"Apostrophe", "/srv/it's", "\"/srv/it's/velkor\""},
                      ExecCase{"Percent", "/srv/100%", "/srv/100%%/velkor"},
                      ExecCase{"PercentAndBlank", "/srv/100 %", "\"/srv/100 %%/velkor\""}),
    [](const ::testing::TestParamInfo<ExecCase> &info) { return std::string(info.param.name); });

} // namespace
