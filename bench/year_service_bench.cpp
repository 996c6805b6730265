// `CreateYear` of 2026 (424 day and event rows, 53 week rows, 12 month rows,
// the year row and the year record) through the account service, against a
// plain prepared batch that inserts the same rows in one transaction on the
// same engine. The ratio of the two is the figure: what the service's
// serialisation, re-check, holiday table and per-employee rule cost.
#include "accounts/holiday_store.h"
#include "accounts/year_service.h"
#include "bench/account_bench_fixture.h"
#include "bench/bench_ratios.h"

#include <QSqlQuery>

namespace {

constexpr int kYear = 2026;

void CreateThroughService(AccountBenchFixture &f, const YearLayout &)
{
    if (!CreateYear(f.tdm, YearCreationInputOf(f.employee, kYear)).written)
        throw std::runtime_error("year not created");
}

void BindAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

QVariant Text(const QString &text)
{
    return TextOrNull(text);
}

// The same rows with hand-written statements, prepared once each.
void CreateWithPlainBatch(AccountBenchFixture &f, const YearLayout &layout)
{
    QSqlDatabase data = f.tdm.DataCon().database();
    QSqlDatabase main = f.tdm.verwcon().database();
    const int uid = f.employee.id;
    data.transaction();
    QSqlQuery day(data);
    day.prepare(QStringLiteral("Insert into Eingabedaten (Tag, KTag, KWoche, KMonat, KJahr, AJahr, vvon, vges, tges, uid) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const DayRow &row : layout.dayRows)
        BindAll(day, {row.Tag, row.KTag ? QVariant(*row.KTag) : QVariant(), row.KWoche, row.KMonat, row.KJahr, row.AJahr,
                      Text(row.vvon), Text(row.vges), Text(row.tges), uid});
    QSqlQuery settlement(data);
    settlement.prepare(QStringLiteral("Insert into Abrechnung (Woche, Monat, Jahr, Abrechnungszeit, erledigt, uid) "
                                      "values (?, ?, ?, ?, ?, ?)"));
    BindAll(settlement, {0, 0, kYear, QVariant(), false, uid});
    for (const SettlementRow &row : layout.periodRows)
        BindAll(settlement, {row.Woche, row.Monat, row.Jahr, row.Abrechnungszeit, false, uid});
    main.transaction();
    QSqlQuery record(main);
    record.prepare(QStringLiteral("Insert into Daten (Jahr, UAnspruch, uid) values (?, ?, ?)"));
    BindAll(record, {kYear, layout.yearRecord.UAnspruch, uid});
    main.commit();
    data.commit();
}

template <void (*Create)(AccountBenchFixture &, const YearLayout &)>
void BM_CreateYear(benchmark::State &state)
{
    AccountBenchFixture fixture(BenchEngineOf(state));
    if (!fixture.database.available()) {
        state.SkipWithError("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    const YearCreationInput input = YearCreationInputOf(fixture.employee, kYear);
    const YearLayout layout =
        LayOutYear(input, HolidayDatesOfList(LoadHolidayCatalogue(fixture.tdm.verwcon()), input.holidayListId));
    for (auto _ : state) {
        Create(fixture, layout);
        state.PauseTiming();
        fixture.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (layout.dayRows.size() + layout.periodRows.size() + 2));
    state.SetLabel(AccountBenchFixture::label(BenchEngineOf(state)));
}

const bool kRatios =
    RegisterBenchRatio("CreateYear, SQLite", "CreateYear/Service/0", "CreateYear/PlainPreparedBatch/0", 1.3) &&
    RegisterBenchRatio("CreateYear, MariaDB", "CreateYear/Service/1", "CreateYear/PlainPreparedBatch/1", 1.3);

} // namespace

BENCHMARK(BM_CreateYear<CreateThroughService>)->Name("CreateYear/Service")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateYear<CreateWithPlainBatch>)->Name("CreateYear/PlainPreparedBatch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
