/*
 * Checks how setup values are read from and saved to a settings file. ReadSetupFields turns the
 * stored values into SetupFields, SaveSetupFields writes them back and reports a SaveOutcome, and
 * ReadConnectionSettings shows what the main program then reads from the same file. The fixture
 * sets the machine-key variable before it opens the settings file, so any password protection uses
 * a key file of the test's own. Further cases cover the browse filter chosen by key name, where
 * SetupSettingsFilePath puts a key's file under the given environment, and which key names
 * KeyNameProblem rejects.
 */
#include "setup/setup_settings.h"

#include "core/app_error.h"
#include "setup/setup_options.h"
#include "store/machine_settings.h"
#include "store/secret_box.h"
#include "store/settings_file.h"
#include "tests/support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A key file in a temporary folder with its own machine key.
class SetupSettingsTest : public ::testing::Test
{
protected:
    // The variable is set before the SettingsFile is made, so every protect or unprotect during
    // the test uses the key file inside the temporary folder. That key file does not have to exist
    // yet.
    void SetUp() override
    {
        qputenv("VELKOR_MACHINE_KEY", QFile::encodeName(dir.filePath(QStringLiteral("machine.key"))));
        key = std::make_unique<SettingsFile>(dir.filePath(QStringLiteral("Velkor6.conf")));
    }
    // Unset after each test so a later test does not inherit a key path into a folder that
    // QTemporaryDir removes when the fixture is destroyed.
    void TearDown() override { qunsetenv("VELKOR_MACHINE_KEY"); }

    // Stores raw strings under their value names with no protection, as a hand edit or an older
    // install would leave them. Names are taken as Latin-1 and values as UTF-8.
    void write(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (const auto &[name, value] : values)
            key->setValue(QLatin1String(name), QString::fromUtf8(value));
    }

    QTemporaryDir dir;
    // Created in SetUp, after the key variable is set.
    std::unique_ptr<SettingsFile> key;
};

// Holds one stored DBSource value and the kind text ReadSetupFields should give for it. The name
// field becomes the test name.
struct KindCase {
    const char *name;
    const char *stored; // nullptr: missing
    QString kindText;
};

class StoredKind : public SetupSettingsTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(StoredKind, GivesTheTextOfTheKindList)
{
    // For the Missing case nothing is written, so this checks what an empty file gives.
    if (GetParam().stored)
        write({{"DBSource", GetParam().stored}});
    EXPECT_EQ(ReadSetupFields(*key, {}).kindText, GetParam().kindText);
}

// Missing, non-numeric and 0 all give MSAccess, 1 gives MSSQL, 2 gives MySQL and 4 gives SQLite. 3
// and 5 give an empty text, so a number with no entry in the kind list is not moved to a
// neighbouring kind.
INSTANTIATE_TEST_SUITE_P(Cases, StoredKind,
                         ::testing::Values(KindCase{"Missing", nullptr, QStringLiteral("MSAccess")},
                                           KindCase{"NoNumber", "x", QStringLiteral("MSAccess")},
                                           KindCase{"Zero", "0", QStringLiteral("MSAccess")},
                                           KindCase{"One", "1", QStringLiteral("MSSQL")},
                                           KindCase{"Two", "2", QStringLiteral("MySQL")},
                                           KindCase{"Three", "3", QString()},
                                           KindCase{"Four", "4", QStringLiteral("SQLite")},
                                           KindCase{"Five", "5", QString()}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each of the four server fields falls back on its own. An empty MSSQLServer gives way to
// DBSQLServer, but a set MSSQLDBName wins over DBName. User and password come from the older names
// because no newer ones are stored. None of the older values reach the MySQL fields.
TEST_F(SetupSettingsTest, SqlServerFieldsFallBackOneByOneToTheOlderValues)
{
    write({{"MSSQLServer", ""}, {"DBSQLServer", "alt-server"}, {"MSSQLDBName", "neu"}, {"DBName", "alt"},
           {"DBUser", "alt-user"}, {"DBPass", "alt-pass"}});
    const SetupFields fields = ReadSetupFields(*key, {});
    EXPECT_EQ(fields.sqlServer, (ServerFields{QStringLiteral("alt-server"), QStringLiteral("neu"),
                                              QStringLiteral("alt-user"), QStringLiteral("alt-pass")}));
    EXPECT_EQ(fields.mySql, ServerFields{});
}

// With DBSource 1 the kind is MSSQL. Saving exactly what was read stores the server found under
// the older name under MSSQLServer, so a later read no longer needs the fallback.
TEST_F(SetupSettingsTest, TheOlderServerIsWrittenBackUnderTheNewName)
{
    write({{"DBSource", "1"}, {"DBSQLServer", "alt-server"}});
    const SetupFields fields = ReadSetupFields(*key, {});
    ASSERT_EQ(SaveSetupFields(*key, fields.kindText, fields, {}).outcome, SaveOutcome::Saved);
    EXPECT_EQ(key->text(QStringLiteral("MSSQLServer")), QStringLiteral("alt-server"));
}

// The password holds a quote, a backslash and a blank so the protected form must round-trip them.
// The stored text must not contain the plain word, UnprotectSecret must give the original back,
// and both ReadConnectionSettings and ReadSetupFields must see the same four values.
TEST_F(SetupSettingsTest, PasswordsAreStoredProtectedAndReadAsVelkorReadsThem)
{
    SetupFields fields;
    fields.mySql = {QStringLiteral("/run/mysqld/mysqld.sock"), QStringLiteral("velkor"), QStringLiteral("zeit"),
                    QStringLiteral("it's \\ geheim")};
    ASSERT_EQ(SaveSetupFields(*key, QStringLiteral("MySQL"), fields, {}).outcome, SaveOutcome::Saved);

    const QString stored = key->text(QStringLiteral("MySQLDBPass"));
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim")));
    EXPECT_EQ(UnprotectSecret(stored), fields.mySql.password);
    const ConnectionSettings velkor = ReadConnectionSettings(*key);
    EXPECT_EQ(velkor.kind, DatabaseKind::MySql);
    EXPECT_EQ(velkor.server, fields.mySql.server);
    EXPECT_EQ(velkor.databaseName, QStringLiteral("velkor"));
    EXPECT_EQ(velkor.user, QStringLiteral("zeit"));
    EXPECT_EQ(velkor.password, fields.mySql.password);
    EXPECT_EQ(ReadSetupFields(*key, {}).mySql, fields.mySql);
}

TEST_F(SetupSettingsTest, APlainStoredPasswordIsTakenAsItStands)
{
    // Values that are not in the protected form come back unchanged from ReadSetupFields. This
    // holds even for one whose characters could pass for an encoded form.
    write({{"MSSQLDBPass", "klartext"}, {"MySQLDBPass", "bWe7TDGkp7G7BK=="}});
    const SetupFields fields = ReadSetupFields(*key, {});
    EXPECT_EQ(fields.sqlServer.password, QStringLiteral("klartext"));
    EXPECT_EQ(fields.mySql.password, QStringLiteral("bWe7TDGkp7G7BK=="));
}

TEST_F(SetupSettingsTest, SavingOneKindKeepsTheValuesOfTheOthers)
{
    // The test reads with the folder value name DBPath600, switches the kind to MSAccess and
    // saves. DBSource becomes 0 and the folder is written under that name, while the SQL Server
    // and MySQL servers stored earlier keep their values.
    write({{"DBSource", "1"}, {"MSSQLServer", "sql01"}, {"MySQLServer", "maria"}});
    SetupFields fields = ReadSetupFields(*key, QStringLiteral("DBPath600"));
    fields.databaseFolder = QStringLiteral("/srv/velkor/");
    ASSERT_EQ(SaveSetupFields(*key, QStringLiteral("MSAccess"), fields, QStringLiteral("DBPath600")).outcome,
              SaveOutcome::Saved);
    EXPECT_EQ(key->text(QStringLiteral("DBSource")), QStringLiteral("0"));
    EXPECT_EQ(key->text(QStringLiteral("DBPath600")), QStringLiteral("/srv/velkor/"));
    EXPECT_EQ(key->text(QStringLiteral("MSSQLServer")), QStringLiteral("sql01"));
    EXPECT_EQ(key->text(QStringLiteral("MySQLServer")), QStringLiteral("maria"));
    EXPECT_EQ(ReadConnectionSettings(*key).databaseFolder, QStringLiteral("/srv/velkor/"));
}

// With an empty folder value name, the folder is written to kDefaultValueName and read back from
// there.
TEST_F(SetupSettingsTest, WithoutAFolderValueNameTheDefaultValueHoldsTheFolder)
{
    SetupFields fields;
    fields.databaseFolder = QStringLiteral("/srv/planboard/");
    ASSERT_EQ(SaveSetupFields(*key, QStringLiteral("MSAccess"), fields, {}).outcome, SaveOutcome::Saved);
    EXPECT_EQ(key->text(kDefaultValueName), QStringLiteral("/srv/planboard/"));
    EXPECT_EQ(ReadSetupFields(*key, {}).databaseFolder, QStringLiteral("/srv/planboard/"));
}

// DBSource stays 2 both for SQLite and for an empty kind text. These kinds have no fields to
// store, so the save reports NothingToSave and writes no value, not even the kind.
TEST_F(SetupSettingsTest, AnEntryWithoutSettingsWritesNothing)
{
    write({{"DBSource", "2"}});
    for (const QString &kindText : {QStringLiteral("SQLite"), QString()}) {
        EXPECT_EQ(SaveSetupFields(*key, kindText, SetupFields{}, {}).outcome, SaveOutcome::NothingToSave);
        EXPECT_EQ(key->text(QStringLiteral("DBSource")), QStringLiteral("2"));
    }
}

// SaveSetupFields must report NoRights, and the file must not exist afterwards. This shows that
// writability is checked before any value is written.
TEST_F(SetupSettingsTest, AKeyThatCannotBeWrittenIsRefusedBeforeAnyValue)
{
    // A key file below a plain file can never be created, not even by root.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsFile unwritable(dir.filePath(QStringLiteral("blocker/Velkor6.conf")));
    SetupFields fields;
    fields.sqlServer.server = QStringLiteral("sql01");
    const SaveResult result = SaveSetupFields(unwritable, QStringLiteral("MSSQL"), fields, {});
    EXPECT_EQ(result.outcome, SaveOutcome::NoRights);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("blocker/Velkor6.conf"))));
}

// Holds a key name and the browse filter expected for it. An empty filter means the name has none.
struct FilterCase {
    const char *keyName;
    QString filter;
};

class BrowseFilterByKey : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(BrowseFilterByKey, ComparesTheKeyNameExactly)
{
    EXPECT_EQ(BrowseFilter(QString::fromUtf8(GetParam().keyName)), GetParam().filter);
}

// Only the exact spellings listed map to a filter. A lower-case name, a name with a suffix and the
// empty name all give an empty filter, so the lookup neither folds case nor matches prefixes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseFilterByKey,
    ::testing::Values(FilterCase{"Velkor", QStringLiteral("Verwaltung.mdb (Verwaltung.mdb)")},
                      FilterCase{"QXPlanboard", QStringLiteral("QXPBoard.mdb (QXPBoard.mdb)")},
                      FilterCase{"QXKontrakt", QStringLiteral("QXKontrakt.mdb (QXKontrakt.mdb)")},
                      FilterCase{"QXAbsentia", QStringLiteral("QXAbsentia.mdb (QXAbsentia.mdb)")},
                      FilterCase{"QXOpera", QStringLiteral("qxopdata.mdb (qxopdata.mdb)")},
                      FilterCase{"velkor", QString()}, FilterCase{"Velkor6", QString()}, FilterCase{"", QString()}));

// While the machine-settings variable is set, the key name of the main program's machine settings
// yields exactly that path. Another key name yields a file named after the key in the same folder.
// An empty key name yields a file beside that folder, named after the folder with .conf added.
TEST(SetupSettingsFile, TheKeyNameChoosesTheFileBesideVelkorsMachineSettings)
{
    QTemporaryDir dir;
    const QString velkorFile = dir.filePath(QStringLiteral("Fennick-Net/Velkor6-machine.conf"));
    qputenv("VELKOR_MACHINE_SETTINGS", QFile::encodeName(velkorFile));
    EXPECT_EQ(SetupSettingsFilePath(QStringLiteral("Velkor6")), velkorFile);
    EXPECT_EQ(SetupSettingsFilePath(QStringLiteral("QXOpera")), dir.filePath(QStringLiteral("Fennick-Net/QXOpera.conf")));
    EXPECT_EQ(SetupSettingsFilePath(QString()), dir.filePath(QStringLiteral("Fennick-Net.conf")));
    qunsetenv("VELKOR_MACHINE_SETTINGS");

    // Without the variable: where velkor finds its machine settings, the
    // user's file on a machine that has none yet, else the system file.
    const ScopedEnvironment home("HOME", dir.filePath(QStringLiteral("home")));
    // XDG_CONFIG_HOME is removed, so the user folder comes from HOME plus .config. XDG_CONFIG_DIRS
    // points at a folder the test controls and uses for the system file.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironment configDirs("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("xdg")));
    const QString userConfig = dir.filePath(QStringLiteral("home/.config"));
    EXPECT_EQ(SetupSettingsFilePath(QStringLiteral("Velkor6")), userConfig + QStringLiteral("/Fennick-Net/Velkor6-machine.conf"));
    EXPECT_EQ(SetupSettingsFilePath(QString()), userConfig + QStringLiteral("/Fennick-Net.conf"));
    const QString systemFile = dir.filePath(QStringLiteral("xdg/Fennick-Net/Velkor6.conf"));
    // Once a system file exists for the key name, it is chosen over the user's file. The empty key
    // name then resolves under the system folder as well.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(systemFile).absolutePath()));
    QFile system(systemFile);
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.close();
    EXPECT_EQ(SetupSettingsFilePath(QStringLiteral("Velkor6")), systemFile);
    EXPECT_EQ(SetupSettingsFilePath(QString()), dir.filePath(QStringLiteral("xdg/Fennick-Net.conf")));
}

TEST(SetupSettingsFile, AKeyNameThatWouldLeaveTheFolderIsRefused)
{
    // Names with either kind of path separator, and the names '.' and '..', get a problem text.
    // Ordinary names, names with a blank and the empty name get none.
    for (const QString &name : {QStringLiteral("../etc/passwd"), QStringLiteral("a/b"), QStringLiteral("SOFTWARE\\x"),
                                QStringLiteral(".."), QStringLiteral(".")})
        EXPECT_FALSE(KeyNameProblem(name).isEmpty()) << name.toStdString();
    for (const QString &name : {QStringLiteral("Velkor6"), QStringLiteral("QX Opera"), QString()})
        EXPECT_TRUE(KeyNameProblem(name).isEmpty()) << name.toStdString();
}

} // namespace
