// The schema check at every start: a database of the current version that
// lacks the declared indexes gets them, duplicates that a unique key forbids
// are merged to the row the program reads, and a second start changes nothing.
#include "accounts/account_row_store.h"
#include "accounts/periods.h"
#include "core/app_error.h"
#include "session/session.h"
#include "shell/program_start.h"
#include "store/schema_update.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

namespace {

// "table/index" as the engine's own catalogue names them; the primary keys
// (named "pk_<table>" in the embedded engine) and its automatic indexes are
// left out.
QStringList indexNames(SqlConnection &connection)
{
    // The embedded kind reads sqlite_master, where indexes made automatically have no sql
    // statement. The other kind reads information_schema.statistics, which has one row per indexed
    // column, hence distinct; database() limits it to the open schema, and PRIMARY is its name for
    // the primary key.
    const QString sql = connection.kind() == DatabaseKind::Access
                            ? QStringLiteral("Select tbl_name, name from sqlite_master where type='index' and sql is not null")
                            : QStringLiteral("Select distinct table_name, index_name from information_schema.statistics "
                                             "where table_schema=database() and index_name<>'PRIMARY'");
    QSqlQuery query = connection.exec(sql);
    QStringList names;
    while (query.next()) {
        // Skips the embedded engine's primary key indexes whatever their case.
        if (!query.value(1).toString().startsWith(QLatin1String("pk_"), Qt::CaseInsensitive))
            names << query.value(0).toString() + QLatin1Char('/') + query.value(1).toString();
    }
    return names;
}

// The same in lower case and sorted, as one text per index for readable failures.
std::vector<std::string> indexesOf(SqlConnection &connection)
{
    // Lower-casing makes the comparison independent of how each engine cases the names.
    QStringList names = indexNames(connection);
    for (QString &name : names)
        name = name.toLower();
    names.sort();
    std::vector<std::string> list;
    for (const QString &name : names)
        list.push_back(name.toStdString());
    return list;
}

void dropIndexes(SqlConnection &connection)
{
    // The list is read once before any drop, so dropping does not disturb the loop.
    for (const QString &index : indexNames(connection)) {
        const QString table = index.section(QLatin1Char('/'), 0, 0);
        const QString name = index.section(QLatin1Char('/'), 1);
        // The embedded form names only the index; the other engine's statement also needs the
        // table.
        connection.exec(connection.kind() == DatabaseKind::Access ? QStringLiteral("Drop index %1").arg(name)
                                                                  : QStringLiteral("Drop index %1 on %2").arg(name, table));
    }
}

// Normalises expected names the way indexesOf normalises found ones, so the lists compare element
// by element.
std::vector<std::string> lowerCase(std::initializer_list<const char *> names)
{
    QStringList lower;
    for (const char *name : names)
        lower << QString::fromLatin1(name).toLower();
    lower.sort();
    std::vector<std::string> list;
    for (const QString &name : lower)
        list.push_back(name.toStdString());
    return list;
}

using IndexList = std::vector<std::string>;

int count(SqlConnection &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = connection.exec(sql, values);
    // Only the first value of the first row counts, which suits a count(*) query.
    return FirstValue(query).toInt();
}

QStringList errorJournal(SqlConnection &main)
{
    // Ordering by ID lets two journals be compared in the order their lines were written.
    QSqlQuery query = main.exec(QStringLiteral("Select Fehler from Errors order by ID"));
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    return lines;
}

class SchemaCheckTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        VELKOR_REQUIRE_ENGINE(scratch);
        auto created = std::make_unique<TDM>();
        OpenWithShippedSchema(scratch, *created);
        // The settings are kept apart from the data module because start() replaces it and must
        // reopen the same database.
        settings = created->settings();
        tdm = std::move(created);
    }

    bool embedded() const { return settings.kind == DatabaseKind::Access; }

    // Where the day entries and settlements of the administrator (id 1) live.
    SqlConnection &employeeRows()
    {
        // On the server engine every employee's rows share the main tables. The embedded engine
        // keeps them in a file per employee, which is opened here once and cached.
        if (!embedded())
            return tdm->verwcon();
        if (!adminFile) {
            adminFile = std::make_unique<SqlConnection>(QStringLiteral("admin_file"));
            adminFile->open(settings, tdm->employeeFile(QStringLiteral("admin")));
        }
        return *adminFile;
    }

    // The state of a database from before the indexes.
    void dropEveryIndex()
    {
        dropIndexes(tdm->verwcon());
        if (embedded()) {
            SqlConnection blank(QStringLiteral("template_file"));
            blank.open(settings, tdm->templateFile());
            dropIndexes(blank);
            dropIndexes(employeeRows());
        }
    }

    // The program starts on the database as it would: a fresh data module.
    // A current database asks nothing.
    void start(const QStringList &expectedMessages = {})
    {
        // The cached file connection is dropped before the data module that named its file is
        // replaced, so the next employeeRows() opens it anew.
        adminFile.reset();
        tdm = std::make_unique<TDM>();
        Session session;
        shown.shown.clear();
        ASSERT_EQ(FirstShow(session, *tdm, settings, TestConfFolder()), StartResult::Ready);
        // The whole message list is compared, so any message beyond those expected fails the test.
        EXPECT_EQ(shown.texts(), expectedMessages);
    }

    // Every place that holds indexes, with what it holds.
    std::vector<IndexList> indexesEverywhere()
    {
        // The order is main database, then template, then the admin's file, and the expectations
        // index into the result in that order.
        std::vector<IndexList> all{indexesOf(tdm->verwcon())};
        if (embedded()) {
            SqlConnection blank(QStringLiteral("template_file"));
            blank.open(settings, tdm->templateFile());
            all.push_back(indexesOf(blank));
            all.push_back(indexesOf(employeeRows()));
        }
        return all;
    }

    ScratchDatabase scratch{GetParam()};
    ConnectionSettings settings;
    std::unique_ptr<TDM> tdm;
    std::unique_ptr<SqlConnection> adminFile;
    RecordingMessages shown;
};

TEST_P(SchemaCheckTest, ADatabaseOfTheCurrentVersionWithoutIndexesGetsThemOnceAtTheStart)
{
    // Captured before the drop, this is what a freshly created database holds, and the restored
    // indexes must match it.
    const std::vector<IndexList> created = indexesEverywhere();
    dropEveryIndex();
    // The version stays current, so the indexes can only come from the check at every start, not
    // from an update.
    ASSERT_EQ(DatabaseSchemaVersion(*tdm), 600.0);
    start();

    // In the embedded form the main file holds the shared tables' indexes. The employee tables'
    // indexes live in the template and in each employee file, without uid, since a file holds one
    // employee. On the server all tables share one database, so those indexes lead with uid.
    const std::vector<IndexList> expected =
        embedded() ? std::vector<IndexList>{lowerCase({"Benutzer/UX_Benutzer_userid", "Benutzer/IX_Benutzer_gruppe",
                                                   "Gruppenzuordnung/IX_Gruppenzuordnung_UserID",
                                                   "Daten/UX_Daten_uid_Jahr", "Wochenplaene/IX_Wochenplaene_UID",
                                                   "Ausbezahlt/IX_Ausbezahlt_uid_Jahr"}),
                                        lowerCase({"Eingabedaten/IX_Eingabedaten_AJahr_KWoche",
                                                   "Eingabedaten/IX_Eingabedaten_KJahr_KMonat",
                                                   "Abrechnung/UX_Abrechnung_Jahr_Woche_Monat",
                                                   "Pausen/IX_Pausen_PDatum"})}
                   : std::vector<IndexList>{lowerCase({"Benutzer/UX_Benutzer_userid", "Benutzer/IX_Benutzer_gruppe",
                                                   "Gruppenzuordnung/IX_Gruppenzuordnung_UserID",
                                                   "Eingabedaten/IX_Eingabedaten_uid_AJahr_KWoche",
                                                   "Eingabedaten/IX_Eingabedaten_uid_KJahr_KMonat",
                                                   "Abrechnung/UX_Abrechnung_uid_Jahr_Woche_Monat",
                                                   "Daten/UX_Daten_uid_Jahr", "Pausen/IX_Pausen_uid_PDatum",
                                                   "Wochenplaene/IX_Wochenplaene_UID",
                                                   "Ausbezahlt/IX_Ausbezahlt_uid_Jahr"})};
    const std::vector<IndexList> places = indexesEverywhere();
    EXPECT_EQ(places.front(), expected.front());
    if (embedded()) {
        // The template and the employee's file (made from it before) both.
        EXPECT_EQ(places[1], expected[1]);
        // The admin's file is compared with the template's expected set, not with a list of its
        // own.
        EXPECT_EQ(places[2], expected[1]);
    }
    // The same indexes as a database created today.
    EXPECT_EQ(places, created);
    EXPECT_TRUE(errorJournal(tdm->verwcon()).isEmpty());

    // The second start finds every index there and changes nothing.
    start();
    EXPECT_EQ(indexesEverywhere(), places);
    // UpdateIndexes is called directly as well, so a repeat pass is seen to report no failure and
    // no merges, not only to leave the indexes as they were.
    const SchemaUpdateResult again = UpdateIndexes(*tdm, TestConfFolder());
    EXPECT_FALSE(again.failed) << again.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(again.mergedDuplicates.isEmpty());
    EXPECT_TRUE(errorJournal(tdm->verwcon()).isEmpty());
}

// Rows that the old writers doubled (check, then insert without a key), with
// identifiers out of the order of insertion.
class DuplicateMergeTest : public SchemaCheckTest
{
protected:
    // Year records go to the main database for uid 1; with the indexes dropped, nothing refuses
    // duplicates.
    void insertYearRecord(int year, const QString &carryOver)
    {
        tdm->verwcon().exec(QStringLiteral("Insert into Daten (uid, Jahr, Uebertrag) values (?, ?, ?)"),
                            {1, year, carryOver});
    }
    // The IDs are given explicitly so they can run against the order of insertion.
    void insertSettlement(int id, int week, int month, const QString &time)
    {
        employeeRows().exec(QStringLiteral("Insert into Abrechnung (ID, uid, Jahr, Woche, Monat, Zeit) values (?, 1, 2026, ?, ?, ?)"),
                            {id, week, month, time});
    }

    // What the program reads: the year record, a week's row, the year row.
    struct Read {
        QString carryOver;
        int weekRowId = 0;
        int yearRowId = 0;
    };
    // Reads through the program's own queries, so "the row the program reads" is whatever those
    // return first. A missing year record gives an empty carry-over and a missing row gives ID 0.
    Read readAsTheProgramDoes()
    {
        tdm->openEmployeeData(QStringLiteral("admin"));
        const EmployeeData data = tdm->employeeData(1);
        Read read;
        read.carryOver = ReadYearRecord(*tdm, data, 2026).value_or(YearRecord{}).Uebertrag;
        // Week 3 of a weekly settlement; the year row is the one with Woche=0 and Monat=0, as the
        // journal lines below name it.
        Period week;
        week.kind = SettlementKind::Weekly;
        week.year = 2026;
        week.week = 3;
        SqlConnection &settlements = ConnectionFor(*tdm, data, EmployeeTable::Settlements);
        const QList<SettlementRow> weekRows = ReadSettlementRows(settlements, PeriodSettlementRowQuery(data, week));
        const QList<SettlementRow> yearRows = ReadSettlementRows(settlements, YearRowQuery(data, 2026));
        read.weekRowId = weekRows.isEmpty() ? 0 : weekRows.first().ID;
        read.yearRowId = yearRows.isEmpty() ? 0 : yearRows.first().ID;
        return read;
    }
};

TEST_P(DuplicateMergeTest, KeepTheRowTheProgramReadsRecordWhatWentAndRefuseNewDuplicates)
{
    // The indexes go first so that the duplicate inserts below are accepted.
    dropEveryIndex();
    insertYearRecord(2026, QStringLiteral("10:00"));
    insertYearRecord(2026, QStringLiteral("99:00"));
    insertYearRecord(2026, QStringLiteral("55:00"));
    insertYearRecord(2025, QStringLiteral("1:00"));
    // A pair that differs in many long values: the journal keeps them all.
    insertYearRecord(2024, QStringLiteral("2:00"));
    insertYearRecord(2024, QStringLiteral("3:00"));
    for (int abw = 3; abw <= 14; ++abw)
        tdm->verwcon().exec(QStringLiteral("Update Daten set Abw%1=? where Jahr=2024 and Uebertrag=?").arg(abw),
                            {QStringLiteral("Abwesenheit-%1-lang").arg(abw), QStringLiteral("3:00")});
    // For week 3, ID 20 is inserted before 10; for the year row, 31 is inserted before 15. ID 40
    // (month 2) and ID 41 (week 4) have no twin and must stay.
    insertSettlement(20, 3, 0, QStringLiteral("40:00"));
    insertSettlement(10, 3, 0, QStringLiteral("38:00"));
    insertSettlement(31, 0, 0, QStringLiteral("5:00"));
    insertSettlement(15, 0, 0, QStringLiteral("7:00"));
    insertSettlement(40, 0, 2, QStringLiteral("160:00"));
    insertSettlement(41, 4, 0, QStringLiteral("40:00"));
    const Read before = readAsTheProgramDoes();
    // Before any merge the program reads the first inserted of the three 2026 year records.
    ASSERT_EQ(before.carryOver, QStringLiteral("10:00"));

    start();
    const Read after = readAsTheProgramDoes();
    EXPECT_EQ(after.carryOver, before.carryOver);
    EXPECT_EQ(after.weekRowId, before.weekRowId);
    EXPECT_EQ(after.yearRowId, before.yearRowId);
    // The kept settlement rows are the ones the program already read, here the lower ID even
    // though it was inserted second.
    EXPECT_EQ(after.weekRowId, 10);
    EXPECT_EQ(after.yearRowId, 15);
    SqlConnection &main = tdm->verwcon();
    EXPECT_EQ(count(main, QStringLiteral("Select count(*) from Daten where uid=1 and Jahr=2026")), 1);
    EXPECT_EQ(count(main, QStringLiteral("Select count(*) from Daten where uid=1 and Jahr=2025")), 1);
    // Six settlement rows minus the two duplicates, 20 and 31, leaves four.
    EXPECT_EQ(count(employeeRows(), QStringLiteral("Select count(*) from Abrechnung where Jahr=2026")), 4);
    EXPECT_EQ(count(employeeRows(), QStringLiteral("Select count(*) from Abrechnung where ID in (10, 15, 40, 41)")), 4);

    // Of the 2024 pair the "2:00" row stays, and every value of the deleted row must reach the
    // journal.
    EXPECT_EQ(count(main, QStringLiteral("Select count(*) from Daten where uid=1 and Jahr=2024 and Uebertrag='2:00'")), 1);
    const QStringList journal = errorJournal(main);
    const QString all = journal.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Uebertrag=3:00, Abw3=Abwesenheit-3-lang")));
    EXPECT_TRUE(all.contains(QStringLiteral("Abw14=Abwesenheit-14-lang")));
    // Four short merges and the long one in more than one row.
    ASSERT_GE(journal.size(), 6) << journal.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("(Fortsetzung)")));
    // Returns true only if one single line holds every part, so the details of one merge must be
    // recorded together.
    const auto mentions = [&journal](std::initializer_list<const char *> parts) {
        for (const QString &line : journal) {
            bool all = true;
            for (const char *part : parts)
                all = all && line.contains(QString::fromUtf8(part));
            if (all)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(mentions({"Daten uid=1 Jahr=2026", "behalten Zeile 1", "gelöscht Zeile 2", "Uebertrag=99:00"}));
    EXPECT_TRUE(mentions({"Daten uid=1 Jahr=2026", "gelöscht Zeile 3", "Uebertrag=55:00"}));
    EXPECT_TRUE(mentions({"Abrechnung uid=1", "Jahr=2026 Woche=3 Monat=0", "behalten ID 10", "gelöscht ID 20", "Zeit=40:00"}));
    EXPECT_TRUE(mentions({"Abrechnung uid=1", "Jahr=2026 Woche=0 Monat=0", "behalten ID 15", "gelöscht ID 31", "Zeit=5:00"}));

    // The unique keys refuse the next duplicate.
    EXPECT_THROW(insertYearRecord(2026, QStringLiteral("1:00")), AppError);
    EXPECT_THROW(insertSettlement(50, 3, 0, QStringLiteral("1:00")), AppError);
    insertSettlement(51, 5, 0, QStringLiteral("1:00"));

    // A second start merges nothing more.
    start();
    // An unchanged journal shows that the second start found nothing left to merge.
    EXPECT_EQ(errorJournal(tdm->verwcon()), journal);
}

// An older database is merged by the update it is asked for, and the
// journal names the deleted row there as well.
TEST_P(DuplicateMergeTest, TheUpdateOfAnOlderDatabaseMergesAndRecordsToo)
{
    dropEveryIndex();
    insertYearRecord(2026, QStringLiteral("10:00"));
    insertYearRecord(2026, QStringLiteral("99:00"));
    // Version 599 makes the start offer the update, and the single prepared "yes" accepts it.
    tdm->verwcon().exec(QStringLiteral("Delete from DBVersion"));
    tdm->verwcon().exec(QStringLiteral("Insert into DBVersion (DBVersion) values (?)"), {599});
    shown.answers = {true};
    start({QStringLiteral("Die vorliegende Datenbank muss an die Verison 6.00 angepasst werden. Soll diese "
                          "durchgeführt werden? (Bitte sichern Sie die Daten vor der Aktualisierung!)"),
           QStringLiteral("Datenbank erfolgreich angepasst!")});
    EXPECT_EQ(DatabaseSchemaVersion(*tdm), 600.0);
    EXPECT_EQ(readAsTheProgramDoes().carryOver, QStringLiteral("10:00"));
    EXPECT_EQ(count(tdm->verwcon(), QStringLiteral("Select count(*) from Daten where uid=1 and Jahr=2026")), 1);
    const QStringList journal = errorJournal(tdm->verwcon());
    // Exactly one line: one row was deleted, and it is recorded once.
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].contains(QStringLiteral("Daten uid=1 Jahr=2026, behalten Zeile 1, gelöscht Zeile 2 (Uebertrag=99:00)")))
        << journal[0].toStdString();
    EXPECT_THROW(insertYearRecord(2026, QStringLiteral("1:00")), AppError);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaCheckTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
// DuplicateMergeTest needs its own instantiation, because its TEST_P cases belong to the suite
// named by their fixture, which the base's instantiation does not cover.
INSTANTIATE_TEST_SUITE_P(Engines, DuplicateMergeTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
