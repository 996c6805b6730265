// Demo data for N employees (a year of entries up to the end of March,
// closed periods, audit entries) by the generator, against inserting rows
// of the same shape and number by plain prepared statements with the same
// transactions and files. The ratio of the two is the figure:
//   build/bench/velkor_bench --benchmark_filter=DemoData
#include "accounts/demo_data.h"
#include "accounts/holiday_store.h"
#include "bench/account_bench_fixture.h"
#include "calc/time_values.h"
#include "session/audit_log.h"
#include "staff/absence_type_loader.h"
#include "store/database_creation.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kYear = 2026;
// The number of employees per batch: the generator's batch size and the size of each plain
// transaction.
constexpr int kBatch = 100;
// Both runs fill the year up to this date.
const QDate kUntil(2026, 3, 31);

// Opens the shipped schema only when the database is available; otherwise tdm stays unopened.
struct DemoDatabase {
    explicit DemoDatabase(BenchDatabase::Engine engine) : database(engine)
    {
        if (database.available())
            OpenWithShippedSchema(database, tdm);
    }

    // Thresholds 20.00 and 40.00 are given in minutes and the absence types come from the
    // database; the audit callback captures this, so the DemoDatabase must outlive the request.
    DemoDataRequest request(int employees)
    {
        DemoDataRequest r;
        r.employees = employees;
        r.year = kYear;
        r.filledUntil = kUntil;
        r.batchSize = kBatch;
        r.settings.thresholds = {TimeToMinutes(QStringLiteral("20.00")), TimeToMinutes(QStringLiteral("40.00"))};
        r.settings.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
        r.settings.maximumVacationCarryOver = QStringLiteral("-1");
        // Each batch of generated audits becomes one list of entries by user 1 "Admin", written in
        // a single call.
        r.audit = [this](const QList<DemoAudit> &audits) {
            QList<AuditEntry> entries;
            for (const DemoAudit &audit : audits)
                entries.append(MakeAuditEntry(static_cast<AuditLogType>(audit.lines.logType), {1, QStringLiteral("Admin")},
                                              audit.lines.lines, {audit.employeeId, QString()}));
            WriteLogEntries(tdm.verwcon(), entries);
        };
        return r;
    }

    BenchDatabase database;
    TDM tdm;
};

// The rows of one employee as the generator writes them, for the plain run
// to write again and again under other logon names.
struct EmployeeRows {
    QVariantMap employee;
    QList<QVariantMap> days;
    QList<QVariantMap> settlements;
    QList<QVariantMap> records;
    QList<QVariantList> logs;
};

// Plans one employee with the fixed seed 7, so the rows that the plain run copies are the same in
// every run; holidays come from list 1 of the catalogue.
EmployeeRows RowsOfOnePlannedEmployee(DemoDatabase &db)
{
    AccountEmployee employee;
    employee.id = 2;
    employee.userid = QStringLiteral("plain");
    employee.Arbeitszeit = QStringLiteral("40.00");
    employee.weekdayTargets = {QString(), QStringLiteral("08.00"), QStringLiteral("08.00"), QStringLiteral("08.00"),
                               QStringLiteral("08.00"), QStringLiteral("08.00"), QString()};
    employee.feiertagl = 1;
    employee.Urlaubstage = QStringLiteral("30");
    employee.Eintrittsdatum = QDate(kYear - 1, 1, 1);
    const DemoDataRequest request = db.request(1);
    QRandomGenerator random(7);
    const DemoAccount account = PlanDemoAccount(employee, 1, request, kUntil,
                                                HolidayDatesOfList(LoadHolidayCatalogue(db.tdm.verwcon()), 1), random);
    EmployeeRows rows;
    // The Benutzer columns of the copies; userid is added per copy in WritePlainBatch.
    rows.employee = {{QStringLiteral("nachname"), QStringLiteral("Muster")}, {QStringLiteral("vorname"), QStringLiteral("Max")},
                     {QStringLiteral("Arbeitszeit"), employee.Arbeitszeit}, {QStringLiteral("Urlaubstage"), employee.Urlaubstage},
                     {QStringLiteral("KStand"), account.balance}, {QStringLiteral("Phase"), account.phase},
                     {QStringLiteral("gruppe"), 1}, {QStringLiteral("Rechte"), 0}};
    for (const DayRow &row : account.dayRows)
        rows.days.append(DayRowValues(row));
    for (const SettlementRow &row : account.settlementRows)
        rows.settlements.append(SettlementRowValues(row));
    for (const WrittenYearRecord &written : account.yearRecords) {
        // A year record holds its written columns plus its Jahr.
        QVariantMap values = YearRecordColumns(written.record, written.columns);
        values.insert(QStringLiteral("Jahr"), written.record.Jahr);
        rows.records.append(values);
    }
    // Log rows follow the column order of the Log insert; index 5, the changed user, is 0 here and
    // is replaced for each copy.
    for (const AuditLines &audit : account.audits)
        rows.logs.append({audit.logType, QDateTime::currentDateTime(), 1, QStringLiteral("Admin"),
                          AuditChangesText(audit.lines), 0, QString()});
    return rows;
}

// "Insert into <table> (<columns>) values (?, …)" prepared once.
class PlainInsert
{
public:
    // One placeholder per column; table and column names go straight into the SQL text.
    PlainInsert(QSqlDatabase db, const QString &table, const QStringList &columns) : m_query(db)
    {
        QStringList marks(columns.size(), QStringLiteral("?"));
        m_query.prepare(QStringLiteral("Insert into %1 (%2) values (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        m_columns = columns;
    }
    // The "uid" column gets the uid passed in rather than a value from the map; a column missing
    // from the row binds an invalid QVariant.
    void insert(const QVariantMap &row, const QVariant &uid = {})
    {
        int i = 0;
        for (const QString &column : m_columns)
            m_query.bindValue(i++, column == QLatin1String("uid") ? uid : row.value(column));
        m_query.exec();
    }
    // Binds by position, so the values must follow the column order given to the constructor.
    void insertValues(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        m_query.exec();
    }

private:
    QSqlQuery m_query;
    QStringList m_columns;
};

// QVariantMap keys come back sorted, so the column order is alphabetical; a uid column goes last.
QStringList ColumnsOf(const QVariantMap &row, bool withUid)
{
    QStringList columns = row.keys();
    if (withUid)
        columns << QStringLiteral("uid");
    return columns;
}

// The column lists come from the first day row and the first settlement row, and every other row
// is bound by those names.
void InsertAccountRows(QSqlDatabase db, const EmployeeRows &rows, int uid)
{
    PlainInsert days(db, QStringLiteral("Eingabedaten"), ColumnsOf(rows.days.first(), true));
    for (const QVariantMap &row : rows.days)
        days.insert(row, uid);
    PlainInsert settlements(db, QStringLiteral("Abrechnung"), ColumnsOf(rows.settlements.first(), true));
    for (const QVariantMap &row : rows.settlements)
        settlements.insert(row, uid);
}

// One transaction on the main connection covers the whole batch; on the embedded kind each
// employee also gets a file copied from the template, with its account rows in a transaction of
// its own on that file.
void WritePlainBatch(DemoDatabase &db, const EmployeeRows &rows, int firstNumber, int count)
{
    QSqlDatabase main = db.tdm.verwcon().database();
    const bool embedded = db.tdm.kind() == DatabaseKind::Access;
    main.transaction();
    QVariantMap employee = rows.employee;
    PlainInsert employees(main, QStringLiteral("Benutzer"), ColumnsOf(employee, false) << QStringLiteral("userid"));
    PlainInsert log(main, QStringLiteral("Log"),
                    {QStringLiteral("LogType"), QStringLiteral("LogDateTime"), QStringLiteral("loguserid"),
                     QStringLiteral("logusername"), QStringLiteral("logchanges"), QStringLiteral("changeduserid"),
                     QStringLiteral("changedusername")});
    for (int number = firstNumber; number < firstNumber + count; ++number) {
        // The number is padded to five digits, so 42 gives "plain00042".
        const QString name = QStringLiteral("plain%1").arg(number, 5, 10, QLatin1Char('0'));
        employee.insert(QStringLiteral("userid"), name);
        employees.insert(employee);
        if (embedded) {
            const QString file = db.tdm.employeeFile(name);
            QFile::copy(db.tdm.templateFile(), file);
            db.tdm.openEmployeeData(name);
            QSqlDatabase data = db.tdm.DataCon().database();
            data.transaction();
            InsertAccountRows(data, rows, number);
            data.commit();
        } else {
            // On server kinds the account rows go into the shared tables on the main connection,
            // tagged with the employee number as uid.
            InsertAccountRows(main, rows, number);
        }
        for (const QVariantMap &record : rows.records)
            PlainInsert(main, QStringLiteral("Daten"), ColumnsOf(record, true)).insert(record, number);
        for (QVariantList values : rows.logs) {
            // The loop variable is a copy, so setting the changed user does not alter the stored
            // rows.
            values[5] = number;
            log.insertValues(values);
        }
    }
    main.commit();
}

// One run per database: the benchmark runs once (the database is new and
// made before the timing starts).
void BM_DemoData(benchmark::State &state, bool generator)
{
    // The first argument picks the engine and the second the number of employees.
    const auto engine = state.range(0) == 0 ? BenchDatabase::Engine::Sqlite : BenchDatabase::Engine::MariaDb;
    const int employees = int(state.range(1));
    DemoDatabase db(engine);
    if (!db.database.available()) {
        state.SkipWithError("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    const DemoDataRequest request = db.request(employees);
    // The plain run plans its one employee before the timing starts; the generator run needs no
    // template rows.
    const EmployeeRows rows = generator ? EmployeeRows{} : RowsOfOnePlannedEmployee(db);
    for (auto _ : state) {
        if (generator) {
            FillDemoData(db.tdm, request);
        } else {
            // Splits the employees into batches of kBatch: 1000 gives ten batches starting at 1,
            // 101, …, 901, and 150 would give batches of 100 and 50.
            for (int first = 1; first <= employees; first += kBatch)
                WritePlainBatch(db, rows, first, std::min(kBatch, employees - first + 1));
        }
    }
    // Items count employees, so the rate is employees per second.
    state.SetItemsProcessed(state.iterations() * employees);
    state.SetLabel(engine == BenchDatabase::Engine::Sqlite ? "SQLite" : "MariaDB");
}

} // namespace

// ArgsProduct gives four runs per benchmark: each engine with 100 and with 1000 employees, each
// run for one iteration.
BENCHMARK_CAPTURE(BM_DemoData, Generator, true)
    ->Name("DemoData/Generator")->ArgsProduct({{0, 1}, {100, 1000}})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DemoData, PlainPreparedBatch, false)
    ->Name("DemoData/PlainPreparedBatch")->ArgsProduct({{0, 1}, {100, 1000}})->Iterations(1)->Unit(benchmark::kSecond);
