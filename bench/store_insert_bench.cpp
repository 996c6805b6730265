// One year of rows (424 day rows and 65 settlement rows of 2026) written
// through the store's per-employee rule, against a plain prepared batch of
// the same rows on the same engine. The ratio of the two is the figure.
#include "bench/bench_databases.h"
#include "store/statements.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

const QStringList kDayFields{
    QStringLiteral("lfdnr|AUTO"),    QStringLiteral("Tag|INTEGER"),   QStringLiteral("KTag|INTEGER"),
    QStringLiteral("KWoche|INTEGER"), QStringLiteral("KMonat|INTEGER"), QStringLiteral("KJahr|INTEGER"),
    QStringLiteral("AJahr|INTEGER"), QStringLiteral("vvon|STRING|50"), QStringLiteral("vbis|STRING|50"),
    QStringLiteral("tges|STRING|50"), QStringLiteral("uid|INTEGER")};
const QStringList kSettlementFields{QStringLiteral("ID|AUTO"), QStringLiteral("Woche|INTEGER"),
                                    QStringLiteral("Monat|INTEGER"), QStringLiteral("Jahr|INTEGER"),
                                    QStringLiteral("Zeit|STRING|50"), QStringLiteral("KStand|STRING|50"),
                                    QStringLiteral("erledigt|BIT"), QStringLiteral("uid|INTEGER")};

void createTable(SqlConnection &connection, const QString &table, const QStringList &fields)
{
    QString error;
    ExecDDL(connection, CreateTableStatement(table, ColumnDefinition(connection.kind(), fields.front())), error);
    for (qsizetype i = 1; i < fields.size(); ++i)
        ExecDDL(connection, AddColumnStatement(table, ColumnDefinition(connection.kind(), fields[i])), error);
}

QList<QVariantMap> dayRows()
{
    QList<QVariantMap> rows;
    for (int week = 1; week <= 53; ++week)
        for (int day = 0; day < 8; ++day)
            rows.append({{QStringLiteral("Tag"), day == 7 ? 500 : (week - 1) * 7 + day + 1},
                         {QStringLiteral("KTag"), day + 1},
                         {QStringLiteral("KWoche"), week},
                         {QStringLiteral("KMonat"), (week - 1) / 5 + 1},
                         {QStringLiteral("KJahr"), 2026},
                         {QStringLiteral("AJahr"), 2026},
                         {QStringLiteral("vvon"), QString()},
                         {QStringLiteral("vbis"), QString()},
                         {QStringLiteral("tges"), QString()}});
    return rows;
}

QList<QVariantMap> settlementRows()
{
    QList<QVariantMap> rows;
    for (int week = 1; week <= 53; ++week)
        rows.append({{QStringLiteral("Woche"), week}, {QStringLiteral("Monat"), 0}, {QStringLiteral("Jahr"), 2026},
                     {QStringLiteral("Zeit"), QString()}, {QStringLiteral("KStand"), QString()},
                     {QStringLiteral("erledigt"), false}});
    for (int month = 1; month <= 12; ++month)
        rows.append({{QStringLiteral("Woche"), 0}, {QStringLiteral("Monat"), month}, {QStringLiteral("Jahr"), 2026},
                     {QStringLiteral("Zeit"), QString()}, {QStringLiteral("KStand"), QString()},
                     {QStringLiteral("erledigt"), false}});
    return rows;
}

struct YearFixture {
    explicit YearFixture(BenchDatabase::Engine engine) : database(engine)
    {
        if (!database.available())
            return;
        // The benchmark keeps its rows in the main database on both engines.
        tdm.open(database.settings());
        createTable(tdm.verwcon(), QStringLiteral("Eingabedaten"), kDayFields);
        createTable(tdm.verwcon(), QStringLiteral("Abrechnung"), kSettlementFields);
    }
    void clear()
    {
        tdm.verwcon().exec(QStringLiteral("Delete from Eingabedaten"));
        tdm.verwcon().exec(QStringLiteral("Delete from Abrechnung"));
    }
    BenchDatabase database;
    TDM tdm;
};

// Kinds 1 and 2 share the tables; the benchmark uses the shared-table rule
// (MySQL kind) so both engines write the same statements with uid.
void insertThroughStore(YearFixture &f, const QList<QVariantMap> &days, const QList<QVariantMap> &settlements)
{
    SqlConnection &connection = f.tdm.verwcon();
    const EmployeeData employee(DatabaseKind::MySql, 7);
    TransactionGuard guard(connection);
    connection.execBatch(employee.insertMany(EmployeeTable::DayEntries, days));
    connection.execBatch(employee.insertMany(EmployeeTable::Settlements, settlements));
    guard.commit();
}

void insertPlainBatch(YearFixture &f, const QList<QVariantMap> &days, const QList<QVariantMap> &settlements)
{
    QSqlDatabase db = f.tdm.verwcon().database();
    db.transaction();
    QSqlQuery day(db);
    day.prepare(QStringLiteral("Insert into Eingabedaten (AJahr, KJahr, KMonat, KTag, KWoche, Tag, tges, uid, vbis, vvon) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariantMap &row : days) {
        int i = 0;
        for (const char *c : {"AJahr", "KJahr", "KMonat", "KTag", "KWoche", "Tag", "tges"})
            day.bindValue(i++, row.value(QString::fromLatin1(c)));
        day.bindValue(i++, 7);
        day.bindValue(i++, row.value(QStringLiteral("vbis")));
        day.bindValue(i++, row.value(QStringLiteral("vvon")));
        day.exec();
    }
    QSqlQuery settlement(db);
    settlement.prepare(QStringLiteral("Insert into Abrechnung (Jahr, KStand, Monat, Woche, Zeit, erledigt, uid) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariantMap &row : settlements) {
        int i = 0;
        for (const char *c : {"Jahr", "KStand", "Monat", "Woche", "Zeit", "erledigt"})
            settlement.bindValue(i++, row.value(QString::fromLatin1(c)));
        settlement.bindValue(i++, 7);
        settlement.exec();
    }
    db.commit();
}

template <auto Insert>
void BM_InsertYear(benchmark::State &state)
{
    YearFixture fixture(state.range(0) == 0 ? BenchDatabase::Engine::Sqlite : BenchDatabase::Engine::MariaDb);
    if (!fixture.database.available()) {
        state.SkipWithError("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    const QList<QVariantMap> days = dayRows();
    const QList<QVariantMap> settlements = settlementRows();
    for (auto _ : state) {
        Insert(fixture, days, settlements);
        state.PauseTiming();
        fixture.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (days.size() + settlements.size()));
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "MariaDB");
}

} // namespace

BENCHMARK(BM_InsertYear<insertThroughStore>)->Name("InsertYear/Store")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertYear<insertPlainBatch>)->Name("InsertYear/PlainPreparedBatch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
