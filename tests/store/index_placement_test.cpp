// Where the declared indexes of the shipped description are built in each
// database kind, with the names the update looks for.
#include "store/database_creation.h"
#include "store/employee_data.h"
#include "store/statements.h"
#include "tests/support/test_schema.h"

#include <gtest/gtest.h>

namespace {

// Reads the indexes from the database.ini in the test configuration folder.
std::vector<IndexDescription> ShippedIndexes()
{
    return ReadDatabaseDescription(TestConfFolder() + QStringLiteral("database.ini")).indexes;
}

// Turns each index into "table/name" in the order given, so order is compared as well.
QStringList names(const std::vector<IndexDescription> &indexes)
{
    QStringList list;
    for (const IndexDescription &index : indexes)
        list << index.table + QLatin1Char('/') + index.name();
    return list;
}

// The shared indexes are built in the main database on every kind and come first.
const QStringList kShared{
    QStringLiteral("Benutzer/UX_Benutzer_userid"), QStringLiteral("Benutzer/IX_Benutzer_gruppe"),
    QStringLiteral("Gruppenzuordnung/IX_Gruppenzuordnung_UserID")};
// These come last in every expected list, after the per-table indexes.
const QStringList kLater{QStringLiteral("Wochenplaene/IX_Wochenplaene_UID"),
                         QStringLiteral("Ausbezahlt/IX_Ausbezahlt_uid_Jahr")};

TEST(IndexPlacement, ServerKindsBuildEveryIndexInTheMainDatabase)
{
    for (DatabaseKind kind : {DatabaseKind::SqlServer, DatabaseKind::MySql}) {
        // The employee ids 4 and 9 leave the result unchanged; the server kinds keep everything in
        // the shared tables, with uid leading each key.
        const IndexPlacement placement = PlaceIndexes(kind, ShippedIndexes(), {4, 9});
        const QStringList expected =
            kShared + QStringList{QStringLiteral("Eingabedaten/IX_Eingabedaten_uid_AJahr_KWoche"),
                                  QStringLiteral("Eingabedaten/IX_Eingabedaten_uid_KJahr_KMonat"),
                                  QStringLiteral("Abrechnung/UX_Abrechnung_uid_Jahr_Woche_Monat"),
                                  QStringLiteral("Daten/UX_Daten_uid_Jahr"), QStringLiteral("Pausen/IX_Pausen_uid_PDatum")} +
            kLater;
        EXPECT_EQ(names(placement.mainDatabase), expected);
        EXPECT_TRUE(placement.employeeFiles.empty());
    }
}

TEST(IndexPlacement, TheEmbeddedKindBuildsTheEmployeeFileIndexesWithoutUid)
{
    // No employee ids are passed. Employee-file indexes are described once for every file, with
    // uid dropped from the name and the columns.
    const IndexPlacement placement = PlaceIndexes(DatabaseKind::Access, ShippedIndexes());
    EXPECT_EQ(names(placement.mainDatabase), kShared + QStringList{QStringLiteral("Daten/UX_Daten_uid_Jahr")} + kLater);
    EXPECT_EQ(names(placement.employeeFiles),
              (QStringList{QStringLiteral("Eingabedaten/IX_Eingabedaten_AJahr_KWoche"),
                           QStringLiteral("Eingabedaten/IX_Eingabedaten_KJahr_KMonat"),
                           QStringLiteral("Abrechnung/UX_Abrechnung_Jahr_Woche_Monat"),
                           QStringLiteral("Pausen/IX_Pausen_PDatum")}));
    // The settlement rows of a file are still merged by the lowest ID.
    EXPECT_EQ(placement.employeeFiles[2].keptFirstBy, QStringLiteral("ID"));
}

// Kind 3 keeps day entries, settlements and year records in tables of each
// employee: their indexes go there, without uid, and not on shared tables.
TEST(IndexPlacement, KindThreeBuildsThemOnEveryEmployeesOwnTables)
{
    // Employees 7 and 12 each get their own set of tables. Pausen stays shared with its uid index.
    const IndexPlacement placement = PlaceIndexes(DatabaseKind::SqlServerPerEmployee, ShippedIndexes(), {7, 12});
    // Each employee's tables are named ID, then the id, then a letter: E for day entries, A for
    // settlements, D for year data.
    const auto own = [](int id) {
        const QString n = QString::number(id);
        return QStringList{QStringLiteral("ID%1E/IX_ID%1E_AJahr_KWoche").arg(n),
                           QStringLiteral("ID%1E/IX_ID%1E_KJahr_KMonat").arg(n),
                           QStringLiteral("ID%1A/UX_ID%1A_Jahr_Woche_Monat").arg(n),
                           QStringLiteral("ID%1D/UX_ID%1D_Jahr").arg(n)};
    };
    // The own indexes follow kLater, in the order of the ids passed.
    EXPECT_EQ(names(placement.mainDatabase),
              kShared + QStringList{QStringLiteral("Pausen/IX_Pausen_uid_PDatum")} + kLater + own(7) + own(12));
    EXPECT_TRUE(placement.employeeFiles.empty());
    // Their duplicates are told apart by the identity column id both tables carry.
    for (const IndexDescription &index : PerEmployeeIndexes(7, ShippedIndexes()))
        EXPECT_EQ(index.keptFirstBy, index.unique ? QStringLiteral("id") : QString()) << index.name().toStdString();
}

TEST(IndexPlacement, ANewEmployeeOfKindThreeGetsItsTablesAndThenTheirIndexes)
{
    const QList<QStringList> statements = PerEmployeeTableStatements(12, ShippedIndexes());
    // Four create statements, then one statement for each of the four own indexes.
    ASSERT_EQ(statements.size(), 8);
    EXPECT_EQ(statements.mid(0, 4), PerEmployeeCreateStatements(12));
    EXPECT_EQ(statements.mid(4),
              (QList<QStringList>{
                  {QStringLiteral("CREATE INDEX [IX_ID12E_AJahr_KWoche] ON ID12E ([AJahr], [KWoche])")},
                  {QStringLiteral("CREATE INDEX [IX_ID12E_KJahr_KMonat] ON ID12E ([KJahr], [KMonat])")},
                  {QStringLiteral("CREATE UNIQUE INDEX [UX_ID12A_Jahr_Woche_Monat] ON ID12A ([Jahr], [Woche], [Monat])")},
                  {QStringLiteral("CREATE UNIQUE INDEX [UX_ID12D_Jahr] ON ID12D ([Jahr])")}}));
    // "daten" in lower case still finds the year table, so the lookup ignores case. Pausen has no
    // table per employee and gives an empty name.
    EXPECT_EQ(PerEmployeeTableOf(12, QStringLiteral("daten")), QStringLiteral("ID12D"));
    EXPECT_TRUE(PerEmployeeTableOf(12, QStringLiteral("Pausen")).isEmpty());
}

} // namespace
