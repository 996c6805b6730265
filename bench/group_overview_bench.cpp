// "Aktualisieren" of the group overview with "Alle Gruppen" for an
// administrator over 10,000 employees in 20 groups with two years of year
// records: the service (its query and the cells of every row) against the
// plain database running one query that joins `Benutzer`, the groups and the
// year records of the year and reads every value, in the same run on the same
// engine. The figure is the counter `ratio` (service / plain query).
//
// The shipped schema indexes the year records by `uid` and `Jahr`, so the
// reference query runs as the plain database runs it at its best.
//
// The employees are written with plain batched inserts of just the rows the
// overview reads: creating 10,000 demo employees with a full account year
// each through the account services takes hours.
#include "bench/account_bench_fixture.h"
#include "calc/time_values.h"
#include "reports/group_overview.h"
#include "session/permissions.h"
#include "session/session.h"
#include "shell/rights_store.h"
#include "staff/absence_type_loader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int kEmployees = 10000;
constexpr int kGroups = 20;
constexpr int kYear = 2026;

const QStringList kLastNames{QStringLiteral("Müller"), QStringLiteral("Schmidt"), QStringLiteral("Schneider"),
                             QStringLiteral("Fischer"), QStringLiteral("Weber"),   QStringLiteral("Meyer"),
                             QStringLiteral("Wagner"),  QStringLiteral("Becker"),  QStringLiteral("Hoffmann")};

void ExecAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

struct OverviewBench {
    explicit OverviewBench(BenchDatabase::Engine engine) : database(engine)
    {
        if (!database.available())
            return;
        OpenWithShippedSchema(database, tdm);
        fill();
        session.tdm = &tdm;
        session.settings = LoadSessionSettings(tdm.verwcon());
        session.settings.showphasen = true;
        session.settings.showabwesenheiten = true;
        session.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
        session.user.id = 1;
        session.user.userid = QStringLiteral("admin");
        session.user.Rechte = 2;
        permissions = LoadPermissions(tdm.verwcon(), session.user, session.settings);
    }

    void fill()
    {
        QSqlDatabase db = tdm.verwcon().database();
        db.transaction();
        QSqlQuery group(db);
        group.prepare(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"));
        for (int g = 1; g <= kGroups; ++g)
            ExecAll(group, {QStringLiteral("Gruppe %1").arg(g)});
        QSqlQuery employee(db);
        employee.prepare(QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, gruppe, Arbeitszeit, "
                                        "KStand, Phase) values (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int e = 1; e <= kEmployees; ++e)
            ExecAll(employee, {QStringLiteral("bench%1").arg(e), kLastNames[e % kLastNames.size()],
                               QStringLiteral("Vorname %1").arg(e), e % 50 == 0 ? 1 : 0, 2 + e % kGroups,
                               QStringLiteral("40.00"), QStringLiteral("00.00"), 1});
        QSqlQuery record(db);
        record.prepare(QStringLiteral("Insert into Daten (uid, Jahr, Gesamt, Phase, UAnspruch, VUrlaub, Urlaub, Abw3, "
                                      "Abw4) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery ids(db);
        ids.exec(QStringLiteral("Select id from Benutzer"));
        QList<int> employeeIds;
        while (ids.next())
            employeeIds << ids.value(0).toInt();
        for (int year : {kYear - 1, kYear})
            for (int id : employeeIds)
                ExecAll(record, {id, year, MinutesToTime(id % 2400), 1 + id % 3, QStringLiteral("30"), QStringLiteral("2.5"), QString::number(id % 25),
                                 QString::number(id % 7), QStringLiteral("1")});
        db.commit();
    }

    // The service and the cells of every row, as "Aktualisieren" fills them.
    int service()
    {
        const GroupOverviewRowWriter writer(GroupOverviewColumns(true, true, session.absenceTypes));
        int cells = 0;
        for (const GroupOverviewEmployee &employee : LoadGroupOverview(session, permissions, kAllGroupsId, kYear))
            cells += int(writer.cells(employee).size());
        return cells;
    }

    // One query that joins `Benutzer`, the groups and the year records.
    int plainQuery()
    {
        QSqlQuery query(tdm.verwcon().database());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("Select b.*, g.Bezeichnung, d.* from Benutzer b left join Gruppen g on "
                                     "g.ID=b.gruppe left join Daten d on d.uid=b.id and d.Jahr=? order by b.nachname, "
                                     "b.vorname"));
        query.addBindValue(kYear);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
        int values = 0;
        const int columns = query.record().count();
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                values += query.value(c).isValid() ? 1 : 0;
        }
        return values;
    }

    BenchDatabase database;
    TDM tdm;
    Session session;
    Permissions permissions;
};

OverviewBench &BenchFor(BenchDatabase::Engine engine)
{
    static std::map<BenchDatabase::Engine, std::unique_ptr<OverviewBench>> benches;
    if (benches.empty())
        ReleaseAtBenchEnd([] { benches.clear(); });
    auto &bench = benches[engine];
    if (!bench)
        bench = std::make_unique<OverviewBench>(engine);
    return *bench;
}

void BM_GroupOverviewRefresh(benchmark::State &state)
{
    const auto engine = state.range(0) == 0 ? BenchDatabase::Engine::Sqlite : BenchDatabase::Engine::MariaDb;
    OverviewBench &bench = BenchFor(engine);
    if (!bench.database.available()) {
        state.SkipWithError("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    double serviceSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(bench.plainQuery());
        plainSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        benchmark::DoNotOptimize(bench.service());
        const double seconds = timer.nsecsElapsed() / 1e9;
        serviceSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = double(state.iterations());
    state.counters["service_ms"] = 1000 * serviceSeconds / n;
    state.counters["plain_query_ms"] = 1000 * plainSeconds / n;
    state.counters["ratio"] = plainSeconds > 0 ? serviceSeconds / plainSeconds : 0;
    state.SetLabel(engine == BenchDatabase::Engine::Sqlite ? "SQLite, 10000 employees" : "MariaDB, 10000 employees");
}

} // namespace

BENCHMARK(BM_GroupOverviewRefresh)->Name("GroupOverview/Refresh")->Arg(0)->Arg(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);
