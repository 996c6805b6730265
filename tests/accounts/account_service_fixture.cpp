/*
 * Fixture code that prepares a database for each test and reads and writes an employee's rows
 * through TDM. SetUp opens tdm on the scratch engine with the shipped schema. addEmployee inserts
 * a Benutzer record and, for the Access kind, copies the template into the employee's data file.
 * The other helpers build their SQL with the EmployeeData query builders and run it on the
 * connection for the table asked. Each helper that touches employee tables first opens that
 * employee's data through connectionOf.
 */
#include "tests/accounts/account_service_fixture.h"

#include "store/sql_connection.h"
#include "tests/support/test_schema.h"

#include <QFile>

void AccountServiceTest::SetUp()
{
    // The engine check runs before the schema is opened; every helper below depends on tdm being
    // opened here.
    VELKOR_REQUIRE_ENGINE(scratch);
    OpenWithShippedSchema(scratch, tdm);
}

AccountEmployee AccountServiceTest::addEmployee(const QString &userid,
                                                const std::function<void(AccountEmployee &)> &change)
{
    AccountEmployee e;
    e.userid = userid;
    e.nachname = QStringLiteral("Muster");
    e.vorname = userid;
    e.Arbeitszeit = QStringLiteral("40.00");
    e.weekdayTargets = {QString(), QStringLiteral("08.00"), QStringLiteral("08.00"), QStringLiteral("08.00"),
                        QStringLiteral("08.00"), QStringLiteral("08.00"), QString()};
    e.feiertagl = 1;
    e.Urlaubstage = QStringLiteral("30");
    // The callback sees the defaults and may override any of them before they become columns, so
    // its changes reach the database.
    if (change)
        change(e);

    QVariantMap columns{{QStringLiteral("userid"), e.userid},
                        {QStringLiteral("nachname"), e.nachname},
                        {QStringLiteral("vorname"), e.vorname},
                        {QStringLiteral("Rechte"), 0},
                        {QStringLiteral("Arbeitszeit"), e.Arbeitszeit},
                        {QStringLiteral("Abrechnungsart"), e.settlementKind == SettlementKind::Monthly ? 1 : 0},
                        {QStringLiteral("feiertagl"), e.feiertagl},
                        {QStringLiteral("Urlaubstage"), e.Urlaubstage},
                        {QStringLiteral("maxueber"), e.maxueber},
                        {QStringLiteral("autoueber"), e.autoueber},
                        {QStringLiteral("arbeitszeitl"), 1}};
    // Index 0 is Sunday, matching weekdayTargets, so the empty first and last targets land on So
    // and Sa.
    const std::array<const char *, 7> weekdays{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    for (std::size_t day = 0; day < weekdays.size(); ++day)
        columns.insert(QString::fromLatin1(weekdays[day]), e.weekdayTargets[day]);
    // The entry date column is only written when a date is set, stored as midnight of that day.
    if (e.Eintrittsdatum)
        columns.insert(QStringLiteral("Eintrittsdatum"), QDateTime(*e.Eintrittsdatum, QTime(0, 0)));
    QStringList names, placeholders;
    // Names and placeholders come from one pass over the map, so the n-th placeholder always
    // belongs to the n-th column.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (%1) values (%2)").arg(names.join(u','), placeholders.join(u',')),
                       columns);
    // The generated id is read back by userid after the insert.
    QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
    e.id = FirstValue(id).toInt();
    if (tdm.kind() == DatabaseKind::Access) {
        // A failed copy fails the test, but the employee is still returned.
        EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
    }
    return e;
}

SqlConnection &AccountServiceTest::connectionOf(const AccountEmployee &employee, EmployeeTable table)
{
    // Opens the employee's data before each lookup, so the connection also works on a test's first
    // call for that employee.
    tdm.openEmployeeData(employee.userid);
    return ConnectionFor(tdm, dataOf(employee), table);
}

int AccountServiceTest::countRows(const AccountEmployee &employee, EmployeeTable table, const QString &condition,
                                  const QVariantMap &values)
{
    const BoundQuery count = dataOf(employee).selectColumns(table, QStringLiteral("count(*)"), condition, values);
    QSqlQuery query = connectionOf(employee, table).exec(count.sql, count.values);
    return FirstValue(query).toInt();
}

QList<DayRow> AccountServiceTest::dayRowsOfYear(const AccountEmployee &employee, int year)
{
    return ReadDayRows(connectionOf(employee, EmployeeTable::DayEntries),
                       DayRowsOfAccountYearQuery(dataOf(employee), year));
}

QList<SettlementRow> AccountServiceTest::settlementRowsOfYear(const AccountEmployee &employee, int year)
{
    return ReadSettlementRows(connectionOf(employee, EmployeeTable::Settlements),
                              SettlementRowsOfYearQuery(dataOf(employee), year));
}

std::optional<YearRecord> AccountServiceTest::yearRecord(const AccountEmployee &employee, int year)
{
    return ReadYearRecord(tdm, dataOf(employee), year);
}

std::pair<QString, int> AccountServiceTest::employeeBalance(const AccountEmployee &employee)
{
    QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select KStand, Phase from Benutzer where id=?"), {employee.id});
    // An employee without a record gives an empty text and phase 0.
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toInt()};
}

void AccountServiceTest::setSettlementRow(const AccountEmployee &employee, const QString &condition,
                                          const QVariantMap &conditionValues, const QVariantMap &columns)
{
    const BoundQuery select = dataOf(employee).select(EmployeeTable::Settlements, condition, conditionValues);
    const QList<SettlementRow> rows = ReadSettlementRows(connectionOf(employee, EmployeeTable::Settlements), select);
    // Exactly one row must match; otherwise the test stops here, prints the SQL, and updates
    // nothing.
    ASSERT_EQ(rows.size(), 1) << select.sql.toStdString();
    // The update is keyed by the ID of the row just read, not by the condition.
    UpdateSettlementRow(connectionOf(employee, EmployeeTable::Settlements), dataOf(employee), rows.first().ID, columns);
}

void AccountServiceTest::insertSettlementRow(const AccountEmployee &employee, const SettlementRow &row)
{
    const BoundQuery insert = dataOf(employee).insert(EmployeeTable::Settlements, SettlementRowValues(row));
    connectionOf(employee, EmployeeTable::Settlements).exec(insert.sql, insert.values);
}
