/*
 * Tests ParseSetupCommandLine, which reads the offered database kinds from a /DBSELECTIONS number
 * and the key name and database folder value name from /REGKEY and /DBPATH. Each parameter case
 * lists the arguments and the three fields expected back.
 */
#include "setup/setup_options.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
    const char *name;
    QStringList arguments;
    QStringList kinds;
    QString keyName;
    QString folderValueName;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const CommandLineCase &c, std::ostream *out)
{
    *out << c.name;
}

class SetupCommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(SetupCommandLine, NamesTheKindsTheKeyAndTheFolderValue)
{
    const CommandLineCase &c = GetParam();
    const SetupOptions options = ParseSetupCommandLine(c.arguments);
    EXPECT_EQ(options.offeredKinds, c.kinds);
    EXPECT_EQ(options.keyName, c.keyName);
    EXPECT_EQ(options.databaseFolderValueName, c.folderValueName);
}

const QString kSqlite = QStringLiteral("SQLite");
const QString kMySql = QStringLiteral("MySQL");
const QString kMsSql = QStringLiteral("MSSQL");
const QString kAccess = QStringLiteral("MSAccess");

// Switches match in any letter case, while values are kept exactly as typed. An argument without a
// switch, or with a switch followed by no number, leaves the kinds empty. When a switch is given
// twice, the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupCommandLine,
    ::testing::Values(
        CommandLineCase{"SmallLettersSix", {QStringLiteral("/dbselections:6")}, {kSqlite, kMySql, kAccess}, {}, {}},
        CommandLineCase{"Two", {QStringLiteral("/DBSELECTIONS:2")}, {kMySql, kAccess}, {}, {}},
        CommandLineCase{"Seven", {QStringLiteral("/DBSELECTIONS:7")}, {kSqlite, kMySql, kMsSql, kAccess}, {}, {}},
        CommandLineCase{"Three", {QStringLiteral("/DBSELECTIONS:3")}, {kMySql, kMsSql, kAccess}, {}, {}},
        CommandLineCase{"Zero", {QStringLiteral("/DBSELECTIONS:0")}, {kAccess}, {}, {}},
        CommandLineCase{"EightLeavesOneOver", {QStringLiteral("/DBSELECTIONS:8")}, {kSqlite, kMySql, kMsSql}, {}, {}},
        CommandLineCase{"NoSwitch", {QStringLiteral("hallo")}, {}, {}, {}},
        CommandLineCase{"NoNumber", {QStringLiteral("/DBSELECTIONS:x")}, {}, {}, {}},
        CommandLineCase{"LaterArgumentWins", {QStringLiteral("/DBSELECTIONS:7"), QStringLiteral("/DBSELECTIONS:2")},
                        {kMySql, kAccess}, {}, {}},
        CommandLineCase{"VelkorsOwnCall",
                        {QStringLiteral("/DBSELECTIONS:3"), QStringLiteral("/REGKEY:Velkor6"),
                         QStringLiteral("/DBPATH:DBPath600")},
                        {kMySql, kMsSql, kAccess}, QStringLiteral("Velkor6"), QStringLiteral("DBPath600")},
        CommandLineCase{"ValuesAsTyped", {QStringLiteral("/regkey:QXOpera"), QStringLiteral("/dbpath:dbPfad")}, {},
                        QStringLiteral("QXOpera"), QStringLiteral("dbPfad")},
        // The value is cut after as many characters as the switch has,
        // wherever in the argument the switch was found.
        CommandLineCase{"SwitchNotAtTheStart", {QStringLiteral("x/REGKEY:Velkor6")}, {}, QStringLiteral(":Velkor6"), {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
