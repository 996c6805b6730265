/*
 * Test fixture that opens a scratch database on the engine under test with the shipped schema and
 * fills it row by row through SQL. SetUp must run first: it fixes the session clock to kNow and
 * loads settings and absence types from the open database. Tests then add groups, employees, group
 * assignments, year and settlement records, and call actAs to fill the session user and the
 * permissions used by the code under test. All helpers go through tdm's connections, so records
 * written by one helper are visible to the next.
 */
#include "tests/reports/reports_fixture.h"

#include "shell/rights_store.h"
#include "staff/absence_type_loader.h"
#include "store/sql_connection.h"
#include "tests/support/test_schema.h"

#include <QFile>

const QDateTime ReportsServiceTest::kNow(QDate(2026, 3, 18), QTime(10, 0));

void ReportsServiceTest::SetUp()
{
    // The engine check comes before any schema work, so nothing is opened on an engine the run
    // cannot use.
    VELKOR_REQUIRE_ENGINE(scratch);
    OpenWithShippedSchema(scratch, tdm);
    session.tdm = &tdm;
    // A fixed clock makes every date-dependent result depend only on kNow, a Wednesday in week 12
    // of 2026.
    session.now = [] { return kNow; };
    // Settings and absence types are read only after the schema is open, because both come from
    // the administration connection.
    session.settings = LoadSessionSettings(tdm.verwcon());
    session.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
}

int ReportsServiceTest::addGroup(const QString &name)
{
    // The group ID is not taken from the insert. It is read back as the highest ID with that name,
    // so a repeated name returns the newest group.
    tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {name});
    QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select max(ID) from Gruppen where Bezeichnung=?"), {name});
    return FirstValue(id).toInt();
}

int ReportsServiceTest::addEmployee(const QString &userid, const QString &nachname, const QString &vorname, int rechte,
                                    int gruppe, const QVariantMap &extra)
{
    // Defaults for a weekly employee (Abrechnungsart 0, 40.00 hours, 30 vacation days, balance
    // 00.00). The loop below adds 08.00 for Monday to Friday.
    QVariantMap columns{{QStringLiteral("userid"), userid},
                        {QStringLiteral("nachname"), nachname},
                        {QStringLiteral("vorname"), vorname},
                        {QStringLiteral("Rechte"), rechte},
                        {QStringLiteral("gruppe"), gruppe},
                        {QStringLiteral("allgroups"), false},
                        {QStringLiteral("Arbeitszeit"), QStringLiteral("40.00")},
                        {QStringLiteral("Abrechnungsart"), 0},
                        {QStringLiteral("arbeitszeitl"), 1},
                        {QStringLiteral("feiertagl"), 1},
                        {QStringLiteral("Urlaubstage"), QStringLiteral("30")},
                        {QStringLiteral("KStand"), QStringLiteral("00.00")},
                        {QStringLiteral("Phase"), 1}};
    for (const char *day : {"Mo", "Di", "Mi", "Do", "Fr"})
        columns.insert(QString::fromLatin1(day), QStringLiteral("08.00"));
    // QVariantMap::insert replaces existing keys, so `extra` overrides any default, including the
    // weekday hours, and may also add new columns.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        columns.insert(it.key(), it.value());
    QStringList names, placeholders;
    // Names and ":name" placeholders come from one pass over the same map in its key order, so
    // each column lines up with its bound value.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (%1) values (%2)").arg(names.join(u','), placeholders.join(u',')),
                       columns);
    QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
    // Only the Access kind gets a copy of the template file as the employee file, and an existing
    // file is kept. A failed copy marks the test as failed but still returns the ID.
    if (tdm.kind() == DatabaseKind::Access && !QFile::exists(tdm.employeeFile(userid)))
        EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
    return FirstValue(id).toInt();
}

void ReportsServiceTest::assignGroups(int userId, const QList<int> &groupIds)
{
    // One insert per group, in list order. An empty list writes nothing.
    for (int group : groupIds)
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppenzuordnung (UserID, GRPID) values (?, ?)"), {userId, group});
}

void ReportsServiceTest::addYearRecord(int uid, int year, const QVariantMap &columns)
{
    WriteYearRecord(tdm.verwcon(), tdm.employeeData(uid), year, columns);
}

void ReportsServiceTest::addSettlementRows(int uid, const QList<std::array<int, 3>> &positions)
{
    // The employee's data is opened by userid before the rows are written, because the settlement
    // table belongs to that employee's data.
    QSqlQuery user = tdm.verwcon().exec(QStringLiteral("Select userid from Benutzer where id=?"), {uid});
    tdm.openEmployeeData(FirstValue(user).toString());
    const EmployeeData data = tdm.employeeData(uid);
    QList<QVariantMap> rows;
    // Each triple is read as (Jahr, Woche, Monat), and every other field keeps its default.
    for (const auto &[jahr, woche, monat] : positions) {
        SettlementRow row;
        row.uid = uid;
        row.Jahr = jahr;
        row.Woche = woche;
        row.Monat = monat;
        rows.append(SettlementRowValues(row));
    }
    SqlConnection &connection = ConnectionFor(tdm, data, EmployeeTable::Settlements);
    // All rows go in one batch inside a transaction that is committed only after the batch has
    // run.
    TransactionGuard transaction(connection);
    connection.execBatch(data.insertMany(EmployeeTable::Settlements, rows));
    transaction.commit();
}

void ReportsServiceTest::actAs(int employeeId)
{
    QSqlQuery query = tdm.verwcon().exec(
        QStringLiteral("Select id, userid, nachname, vorname, Anrede, Rechte, allgroups from Benutzer where id=?"),
        {employeeId});
    // ASSERT_TRUE returns from actAs when the ID is unknown, so session.user and permissions stay
    // as they were.
    ASSERT_TRUE(query.next());
    LoggedOnUser user;
    user.id = query.value(0).toInt();
    user.userid = query.value(1).toString();
    user.nachname = query.value(2).toString();
    user.vorname = query.value(3).toString();
    user.Anrede = query.value(4).toString();
    user.Rechte = query.value(5).toInt();
    user.allgroups = query.value(6).toBool();
    session.user = user;
    // Permissions are derived from the user just set together with the session settings, so actAs
    // must follow SetUp.
    permissions = LoadPermissions(tdm.verwcon(), user, session.settings);
}

int ReportsServiceTest::count(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = tdm.verwcon().exec(sql, values);
    return FirstValue(query).toInt();
}
