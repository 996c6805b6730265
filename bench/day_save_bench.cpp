// One day row saved through the whole pipeline (breaks read, day
// computation, field audit with its Log row, write through the per-employee
// rule, after-save hook) against a plain prepared single-row update of the
// same columns of the same table, both on the embedded engine in the same
// run. The ratio of the two is the figure.
#include "entries/day_entry_service.h"
#include "session/session.h"
#include "bench/bench_databases.h"
#include "store/database_creation.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

const QDate kMonday(2026, 3, 2);

// The administrator's employee file of a freshly created embedded database,
// with one day row of a Monday.
struct DaySaveFixture {
    DaySaveFixture() : database(BenchDatabase::Engine::Sqlite)
    {
        ConnectionSettings settings = database.settings();
        settings.databaseFolder += QStringLiteral("db/");
        CreateEmbeddedDatabase({settings.databaseFolder, DefaultConfFolder(), QStringLiteral("x")});
        tdm.open(settings);
        tdm.openEmployeeData(QStringLiteral("admin"));

        session.tdm = &tdm;
        session.user.id = 1;
        session.user.nachname = QStringLiteral("Administrator");
        session.shown.id = 1;
        session.shown.userid = QStringLiteral("admin");
        session.shown.nachname = QStringLiteral("Administrator");
        for (std::size_t day = 0; day < 5; ++day)
            session.shown.standardPlan.dayTargets[day] = QStringLiteral("08.00");
        session.shown.rules.maxBlockeingabe = QStringLiteral("10.00");
        session.shown.rules.BeginnGrenzzeit = QStringLiteral("06.00");
        session.shown.rules.EndeGrenzzeit = QStringLiteral("22.00");
        session.shown.rules.MinPause = QStringLiteral("00.30");
        session.shown.rules.firstminsumme = 6 / 24.0;
        session.shown.rules.firstminpause = 30 / 1440.0;

        const EmployeeData data = tdm.employeeData(1);
        const BoundQuery insert = data.insert(EmployeeTable::DayEntries,
                                              {{QStringLiteral("Tag"), kMonday.dayOfYear()},
                                               {QStringLiteral("KTag"), kMonday.day()},
                                               {QStringLiteral("KWoche"), kMonday.weekNumber()},
                                               {QStringLiteral("KMonat"), kMonday.month()},
                                               {QStringLiteral("KJahr"), kMonday.year()},
                                               {QStringLiteral("AJahr"), kMonday.year()}});
        tdm.DataCon().exec(insert.sql, insert.values);
        const BoundQuery last = data.selectColumns(EmployeeTable::DayEntries, QStringLiteral("max(lfdnr)"), {}, {});
        QSqlQuery query = tdm.DataCon().exec(last.sql, last.values);
        lfdnr = FirstValue(query).toInt();
    }

    // The row as typed in the grid; `later` alternates the afternoon end so
    // that every save changes the row and writes an audit entry.
    DayRow typedRow(bool later) const
    {
        DayRow row;
        row.lfdnr = lfdnr;
        row.KWoche = kMonday.weekNumber();
        row.AJahr = kMonday.year();
        row.Tag = kMonday.dayOfYear();
        row.KTag = kMonday.day();
        row.KMonat = kMonday.month();
        row.KJahr = kMonday.year();
        row.vvon = QStringLiteral("8");
        row.vbis = QStringLiteral("12");
        row.nvon = QStringLiteral("12,5");
        row.nbis = later ? QStringLiteral("17") : QStringLiteral("16,5");
        return row;
    }

    BenchDatabase database;
    TDM tdm;
    Session session;
    int lfdnr = 0;
};

void DaySave_Pipeline(benchmark::State &state)
{
    DaySaveFixture fixture;
    int hookRuns = 0;
    bool later = false;
    // The grid holds the row as last written.
    DayRow shown = LoadDayRow(fixture.session, fixture.lfdnr);
    for (auto _ : state) {
        const DayRowSaveResult result =
            SaveDayRow(fixture.session, shown, fixture.typedRow(later), 0, [&hookRuns] { ++hookRuns; });
        benchmark::DoNotOptimize(result);
        shown = result.written;
        later = !later;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hook_runs"] = hookRuns;
    state.SetLabel("SQLite");
}
BENCHMARK(DaySave_Pipeline)->Unit(benchmark::kMicrosecond);

// The floor: the same columns of the same row written by one prepared update.
void DaySave_PlainUpdate(benchmark::State &state)
{
    DaySaveFixture fixture;
    QSqlQuery update(fixture.tdm.DataCon().database());
    update.prepare(QStringLiteral("Update Eingabedaten set vvon=?, vbis=?, vges=?, nvon=?, nbis=?, nges=?, tges=? "
                                  "where lfdnr=?"));
    bool later = false;
    for (auto _ : state) {
        update.bindValue(0, QStringLiteral("08.00"));
        update.bindValue(1, QStringLiteral("12.00"));
        update.bindValue(2, QStringLiteral("04.00"));
        update.bindValue(3, QStringLiteral("12.50"));
        update.bindValue(4, later ? QStringLiteral("17.00") : QStringLiteral("16.50"));
        update.bindValue(5, later ? QStringLiteral("04.30") : QStringLiteral("04.00"));
        update.bindValue(6, later ? QStringLiteral("08.30") : QStringLiteral("08.00"));
        update.bindValue(7, fixture.lfdnr);
        if (!update.exec())
            state.SkipWithError("the plain update failed");
        later = !later;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("SQLite");
}
BENCHMARK(DaySave_PlainUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
