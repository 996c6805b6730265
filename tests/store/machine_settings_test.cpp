/*
 * Tests how the machine settings file is read and written, how secrets are sealed with a machine
 * key, and where the settings and key files are looked for. MachineFileTest points
 * VELKOR_MACHINE_KEY at a key file in its scratch folder and writes the settings as raw text, so
 * ReadConnectionSettings sees names exactly as written. The ServerSetTest cases share that fixture
 * to check which of three value sets is chosen for each kind. The lookup tests set HOME and the
 * XDG variables through ScopedEnvironment and check the order in which candidate paths are tried.
 */
#include "store/machine_settings.h"
#include "store/secret_box.h"
#include "store/settings_file.h"
#include "tests/support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A scratch folder with its own machine key and a machine file written as
// text, so that the spelling of every name is exactly what the test says.
class MachineFileTest : public ::testing::Test
{
protected:
    // The key path is inside the scratch folder, so a test starts without a key file until
    // something creates one.
    QString keyPath() const { return m_dir.filePath(QStringLiteral("machine.key")); }
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Velkor6.conf")); }

    // Each case gets a file of its own: QSettings keeps a parsed copy per
    // file and may not notice a rewrite of the same size within a moment.
    ConnectionSettings readFrom(const QByteArray &generalSection)
    {
        // The counter gives case1.conf, case2.conf and so on, a new file for each call.
        const QString path = m_dir.filePath(QStringLiteral("case%1.conf").arg(++m_cases));
        writeFile(QByteArrayLiteral("[General]\n") + generalSection, path);
        const SettingsFile machine(path);
        return ReadConnectionSettings(machine);
    }

    void writeFile(const QByteArray &content) { writeFile(content, settingsPath()); }

    // ASSERT_TRUE here returns only from this helper; Truncate replaces anything written before.
    static void writeFile(const QByteArray &content, const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray fileContent() const
    {
        QFile file(settingsPath());
        // An unreadable file gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // m_dir is declared before m_key, so it is already built when m_key's initialiser calls
    // keyPath().
    QTemporaryDir m_dir;
    ScopedEnvironment m_key{"VELKOR_MACHINE_KEY", keyPath()};
    int m_cases = 0;
};

TEST_F(MachineFileTest, KindFromDBSource)
{
    const struct {
        QByteArray line;
        DatabaseKind kind;
    } cases[] = {
        {"", DatabaseKind::Access},
        {"DBSource=x\n", DatabaseKind::Access},
        {"DBSource=\n", DatabaseKind::Access},
        {"DBSource=0\n", DatabaseKind::Access},
        {"DBSource=1\n", DatabaseKind::SqlServer},
        {"DBSource=2\n", DatabaseKind::MySql},
        {"DBSource=3\n", DatabaseKind::SqlServerPerEmployee},
        {"DBSource=7\n", DatabaseKind::Access},
        {"dbsource=2\n", DatabaseKind::MySql},
    };
    // Missing, empty, non-numeric and unknown values all give Access. The name is matched without
    // regard to case.
    for (const auto &c : cases)
        EXPECT_EQ(readFrom(c.line).kind, c.kind) << c.line.constData();
}

TEST_F(MachineFileTest, EmptyFileGivesDefaults)
{
    // With no values at all, every text field stays empty.
    const ConnectionSettings settings = readFrom("");
    EXPECT_EQ(settings.kind, DatabaseKind::Access);
    EXPECT_TRUE(settings.databaseFolder.isEmpty());
    EXPECT_TRUE(settings.server.isEmpty());
    EXPECT_TRUE(settings.user.isEmpty());
    EXPECT_TRUE(settings.password.isEmpty());
    EXPECT_TRUE(settings.databaseName.isEmpty());
}

TEST_F(MachineFileTest, DatabaseFolderEndsWithOneSeparator)
{
    // A separator is added only if the path lacks one, whatever the case of the key name.
    EXPECT_EQ(readFrom("DBPath600=/srv/velkor\n").databaseFolder, QStringLiteral("/srv/velkor/"));
    EXPECT_EQ(readFrom("DBPATH600=/srv/velkor/\n").databaseFolder, QStringLiteral("/srv/velkor/"));
    // Only the files of kind 0 live in that folder.
    EXPECT_TRUE(readFrom("DBSource=2\nDBPath600=/srv/velkor\n").databaseFolder.isEmpty());
}

// Three value sets: the older one without a prefix, the MSSQL one and the MySQL one. Each case
// picks one by kind.
const QByteArray kBothSqlServerSets = "DBUser=alt_user\nDBPass=alt_pass\nDBName=alt_db\n"
                                      "MSSQLServer=neu_server\nMSSQLDBUser=neu_user\nMSSQLDBPass=neu_pass\n"
                                      "MSSQLDBName=neu_db\n"
                                      "MySQLServer=my_server\nMySQLDBUser=my_user\nMySQLDBPass=my_pass\n"
                                      "MySQLDBName=my_db\n";

struct ServerSetCase {
    const char *name;
    QByteArray values;
    QString server, user, password, database;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ServerSetCase &c, std::ostream *out)
{
    *out << c.name;
}

// Combines the file fixture with a parameter, so each case uses readFrom.
class ServerSetTest : public MachineFileTest, public ::testing::WithParamInterface<ServerSetCase> {};

TEST_P(ServerSetTest, ChoosesTheValueSetOfTheKind)
{
    const ServerSetCase &c = GetParam();
    const ConnectionSettings settings = readFrom(c.values);
    EXPECT_EQ(settings.server, c.server);
    EXPECT_EQ(settings.user, c.user);
    EXPECT_EQ(settings.password, c.password);
    EXPECT_EQ(settings.databaseName, c.database);
}

// Trace: with kind 1, an empty DBSQLServer gives the MSSQL set, and a server name there gives the
// older set along with that name. Kind 3 always takes the older set, and its server stays empty
// because no DBSQLServer line is given. Kind 2 ignores DBSQLServer.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ServerSetTest,
    ::testing::Values(
        ServerSetCase{"SqlServerNewerSetWhenOlderServerEmpty", "DBSource=1\nDBSQLServer=\n" + kBothSqlServerSets,
                      "neu_server", "neu_user", "neu_pass", "neu_db"},
        ServerSetCase{"SqlServerOlderSetWinsWithServerName", "DBSource=1\nDBSQLServer=alt_server\n" + kBothSqlServerSets,
                      "alt_server", "alt_user", "alt_pass", "alt_db"},
        ServerSetCase{"PerEmployeeAlwaysOlderSet", "DBSource=3\n" + kBothSqlServerSets, "", "alt_user", "alt_pass",
                      "alt_db"},
        ServerSetCase{"MySqlSet", "DBSource=2\nDBSQLServer=alt_server\n" + kBothSqlServerSets, "my_server",
                      "my_user", "my_pass", "my_db"},
        ServerSetCase{"NamesWithoutRegardToCase", "dbsource=2\nmysqlserver=h\nMYSQLDBUSER=u\nmySqlDbPass=p\nmysqldbname=d\n",
                      "h", "u", "p", "d"},
        // Written by hand without quotes, the INI parser sees a list.
        ServerSetCase{"ServerWithPortAfterComma", "DBSource=1\nMSSQLServer=db.example.org,1433\n", "db.example.org,1433",
                      "", "", ""}),
    [](const ::testing::TestParamInfo<ServerSetCase> &info) { return std::string(info.param.name); });

TEST_F(MachineFileTest, ProtectedPasswordIsReadAsPlainText)
{
    const QString protectedPassword = ProtectSecret(QStringLiteral("Geheim-ä1"));
    EXPECT_NE(protectedPassword, QStringLiteral("Geheim-ä1"));
    {
        SettingsFile machine(settingsPath());
        ASSERT_TRUE(machine.setValue(QStringLiteral("DBSource"), QStringLiteral("2")));
        ASSERT_TRUE(machine.setValue(QStringLiteral("MySQLDBPass"), protectedPassword));
    }
    // The file holds only the sealed form, not the plain password.
    EXPECT_FALSE(fileContent().contains("Geheim"));
    const SettingsFile machine(settingsPath());
    // ReadConnectionSettings opens the sealed value itself.
    EXPECT_EQ(ReadConnectionSettings(machine).password, QStringLiteral("Geheim-ä1"));
}

TEST_F(MachineFileTest, WriteDatabaseFolderKeepsTheStoredSpelling)
{
    // The key is stored in lower case before the write.
    writeFile("[General]\ndbpath600=/alt/\nDBSource=0\n");
    {
        SettingsFile machine(settingsPath());
        ASSERT_TRUE(WriteDatabaseFolder(machine, QStringLiteral("/srv/neu")));
    }
    const SettingsFile machine(settingsPath());
    EXPECT_EQ(machine.text(QStringLiteral("DBPath600")), QStringLiteral("/srv/neu/"));
    // The write keeps the stored lower-case name and adds the trailing separator.
    EXPECT_TRUE(fileContent().contains("dbpath600=/srv/neu/"));
    EXPECT_FALSE(fileContent().contains("DBPath600"));
}

TEST_F(MachineFileTest, WriteDatabaseFolderReportsAFileThatCannotBeWritten)
{
    // A path below a plain file can be created by nobody, not even root.
    writeFile("[General]\n");
    // The parent of this path is the plain settings file, so the write must fail.
    SettingsFile machine(settingsPath() + QStringLiteral("/unterordner/Velkor6.conf"));
    EXPECT_FALSE(WriteDatabaseFolder(machine, QStringLiteral("/srv/neu")));
}

TEST_F(MachineFileTest, SecretRoundTripCreatesTheKeyFile)
{
    // The first ProtectSecret creates the key file.
    ASSERT_FALSE(QFileInfo::exists(keyPath()));
    const QString first = ProtectSecret(QStringLiteral("pw"));
    const QFileInfo key(keyPath());
    ASSERT_TRUE(key.exists());
    // The key is 32 bytes. Others get no rights at all; the group may read but not write.
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
    EXPECT_TRUE(key.permissions().testFlag(QFile::ReadGroup));
    EXPECT_FALSE(key.permissions().testFlag(QFile::WriteGroup));

    const QString second = ProtectSecret(QStringLiteral("pw"));
    EXPECT_NE(first, second) << "every box has its own nonce";
    EXPECT_EQ(UnprotectSecret(first), QStringLiteral("pw"));
    EXPECT_EQ(UnprotectSecret(second), QStringLiteral("pw"));
    // An empty secret also round-trips as empty.
    EXPECT_EQ(UnprotectSecret(ProtectSecret(QString())), QString());
}

TEST_F(MachineFileTest, ValueThatDoesNotOpenIsThePlainPassword)
{
    const QString sealed = ProtectSecret(QStringLiteral("pw"));
    const QString plainCases[] = {
        QStringLiteral("geheim"),
        QStringLiteral("Passwört mit Leerzeichen"),
        QString(),
        // Valid Base64 of enough bytes, but no box under this key.
        QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w"),
    };
    // Each value that does not open under the key comes back unchanged, as the plain password.
    for (const QString &plain : plainCases)
        EXPECT_EQ(UnprotectSecret(plain), plain) << plain.toStdString();

    // A box made under another machine's key does not open here either.
    QTemporaryDir otherMachine;
    // The key variable now names another machine's key file.
    ScopedEnvironment otherKey("VELKOR_MACHINE_KEY", otherMachine.filePath(QStringLiteral("machine.key")));
    const QString sealedThere = ProtectSecret(QStringLiteral("pw"));
    // A value sealed under the current key opens.
    EXPECT_EQ(UnprotectSecret(sealedThere), QStringLiteral("pw"));
    // The value sealed under the first key does not open here, so it is returned as given.
    EXPECT_EQ(UnprotectSecret(sealed), sealed);
}

TEST_F(MachineFileTest, UnprotectWithoutKeyFileCreatesNone)
{
    EXPECT_EQ(UnprotectSecret(QStringLiteral("klartext")), QStringLiteral("klartext"));
    // Reading alone never creates a key file.
    EXPECT_FALSE(QFileInfo::exists(keyPath()));
}

TEST(MachineKeyPathTest, LiesNextToTheMachineSettingsFile)
{
    const QTemporaryDir dir;
    const ScopedEnvironment noKey("VELKOR_MACHINE_KEY", QString());
    const ScopedEnvironment settings("VELKOR_MACHINE_SETTINGS", dir.filePath(QStringLiteral("Velkor6.conf")));
    // With the key variable empty, the key path comes from the folder of the settings file.
    EXPECT_EQ(MachineSettingsFilePath(), dir.filePath(QStringLiteral("Velkor6.conf")));
    EXPECT_EQ(MachineKeyFilePath(), dir.filePath(QStringLiteral("machine.key")));
}

// Where the machine settings are found with a scratch home and scratch
// configuration folders: the named file, then the user's file, then the
// system folders in their order; without any file, the user's file.
TEST(MachineSettingsLookupTest, NamedFileThenUserFolderThenSystemFoldersElseTheUsersFile)
{
    const QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString user = home + QStringLiteral("/.config/Fennick-Net/Velkor6-machine.conf");
    const QString configured = dir.filePath(QStringLiteral("config/Fennick-Net/Velkor6-machine.conf"));
    const QString systemA = dir.filePath(QStringLiteral("xdgA/Fennick-Net/Velkor6.conf"));
    const QString systemB = dir.filePath(QStringLiteral("xdgB/Fennick-Net/Velkor6.conf"));
    const QString named = dir.filePath(QStringLiteral("named.conf"));
    // The system folders are joined with colons, with a relative entry between the two absolute
    // ones.
    const QString systemFolders = dir.filePath(QStringLiteral("xdgA")) + QStringLiteral(":relative:") +
                                  dir.filePath(QStringLiteral("xdgB"));

    struct Case {
        const char *name;
        std::optional<QString> variable;
        std::optional<QString> configHome;
        QStringList existing;
        QString found;
    };
    const Case cases[] = {
        {"nothing anywhere", std::nullopt, std::nullopt, {}, user},
        {"only the second system folder", std::nullopt, std::nullopt, {systemB}, systemB},
        {"both system folders", std::nullopt, std::nullopt, {systemA, systemB}, systemA},
        {"the user's file wins", std::nullopt, std::nullopt, {systemA, user}, user},
        {"XDG_CONFIG_HOME", std::nullopt, dir.filePath(QStringLiteral("config")), {configured, user}, configured},
        {"relative XDG_CONFIG_HOME is ignored", std::nullopt, QStringLiteral("config"), {user}, user},
        {"the variable names a file", named, std::nullopt, {systemA, user}, named},
        {"an empty variable counts as unset", QString(), std::nullopt, {systemA}, systemA},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty folder, so files from the case before do not count.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        for (const QString &path : c.existing) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const ScopedEnvironment homeVariable("HOME", home);
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        const ScopedEnvironment configDirs("XDG_CONFIG_DIRS", systemFolders);
        const ScopedEnvironment variable("VELKOR_MACHINE_SETTINGS", c.variable);
        // Trace: with both system files present, xdgA comes first in the list and wins. Once the
        // user's file exists, it wins over both.
        EXPECT_EQ(MachineSettingsFilePath(), c.found) << c.name;
    }
}

TEST(MachineSettingsLookupTest, WithoutSystemFoldersEtcXdgIsLookedAt)
{
    const QTemporaryDir dir;
    const ScopedEnvironment home("HOME", dir.path());
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironment configDirs("XDG_CONFIG_DIRS", std::nullopt);
    // With no XDG variables set, the candidates are the user's machine file and then /etc/xdg.
    EXPECT_EQ(MachineSettingsCandidates(),
              (QStringList{dir.filePath(QStringLiteral(".config/Fennick-Net/Velkor6-machine.conf")),
                           QStringLiteral("/etc/xdg/Fennick-Net/Velkor6.conf")}));
    // The user's own settings file has no "-machine" suffix, unlike the machine file in the same
    // folder.
    EXPECT_EQ(UserSettingsFilePath(), dir.filePath(QStringLiteral(".config/Fennick-Net/Velkor6.conf")));
}

} // namespace
