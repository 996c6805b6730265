// The pure day computation `EingabenDSUpdateData` per day
// row, against the bare arithmetic every save needs at least: parsing the six
// typed times and formatting the three block sums and the total. The ratio of
// the two is the figure; both run on the same rows in the same run.
#include "bench/bench_ratios.h"
#include "calc/day_computation.h"
#include "calc/time_values.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

DayContext benchContext()
{
    DayContext context;
    context.target = QStringLiteral("08.00");
    context.absenceTypes.slot(1) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
    context.absenceTypes.slot(2) = {QStringLiteral("Krank"), QStringLiteral("K"), true};
    context.absenceTypes.slot(3) = {QStringLiteral("Unbezahlt"), QStringLiteral("X"), false};
    context.rules.BeginnGrenzzeit = QStringLiteral("06.00");
    context.rules.EndeGrenzzeit = QStringLiteral("22.00");
    context.rules.Grenzzeitaction = 3;
    context.rules.maxBlockeingabe = QStringLiteral("10.00");
    context.rules.MinPause = QStringLiteral("00.30");
    context.rules.MaxTagesstunden = QStringLiteral("10.00");
    context.rules.MaxAction = 3;
    context.rules.firstminsumme = 6 / 24.0;
    context.rules.firstminpause = 30 / 1440.0;
    context.rules.secminsumme = 9 / 24.0;
    context.rules.secminpause = 45 / 1440.0;
    SurchargeItem night;
    night.days = SurchargeItem::DaysText({true, true, true, true, true, true, true}, false);
    night.from = QStringLiteral("20.00");
    night.till = QStringLiteral("23.00");
    night.percentage = QStringLiteral("50");
    SurchargeItem sunday;
    sunday.days = SurchargeItem::DaysText({false, false, false, false, false, false, true}, true);
    sunday.wholeDay = true;
    sunday.holiday = true;
    sunday.percentage = QStringLiteral("25");
    context.surcharges = {night, sunday};
    context.breaks = {DayBreak::between(12 / 24.0, 12.25 / 24.0), DayBreak::between(21 / 24.0, 21.5 / 24.0)};
    return context;
}

// Each row falls in March 2026, with Tag and KTag both the day number; the six times stay as typed
// text.
DayRow row(int day, const char *vvon, const char *vbis, const char *nvon, const char *nbis, const char *avon,
           const char *abis)
{
    DayRow r;
    r.Tag = day;
    r.KTag = day;
    r.KMonat = 3;
    r.KJahr = 2026;
    r.vvon = QString::fromUtf8(vvon);
    r.vbis = QString::fromUtf8(vbis);
    r.nvon = QString::fromUtf8(nvon);
    r.nbis = QString::fromUtf8(nbis);
    r.avon = QString::fromUtf8(avon);
    r.abis = QString::fromUtf8(abis);
    return r;
}

// A month of typical rows: two blocks, a long day, an evening, a half day,
// a holiday with work, a weekend without entries.
std::vector<DayRow> benchRows()
{
    std::vector<DayRow> rows;
    for (int day = 1; day <= 28; ++day) {
        // day % 7 picks one of seven patterns, so each pattern appears four times over the 28
        // days; case 0 (days 7, 14, 21 and 28) has no entries, and the others mix full times,
        // short forms such as "8" and "12,5" and letter entries.
        switch (day % 7) {
        case 0: rows.push_back(row(day, "", "", "", "", "", "")); break;
        case 1: rows.push_back(row(day, "8", "12", "12,5", "16,5", "", "")); break;
        case 2: rows.push_back(row(day, "07.00", "12.00", "12.15", "18.30", "", "")); break;
        case 3: rows.push_back(row(day, "", "", "14.00", "18.00", "19.00", "23.30")); break;
        case 4: rows.push_back(row(day, "u½", "", "13.00", "17.00", "", "")); break;
        case 5: rows.push_back(row(day, "f", "", "13.00", "15.00", "20.00", "22.00")); break;
        case 6: rows.push_back(row(day, "06.30", "11.30", "12.00", "15.00", "", "")); break;
        }
        // Every row carries a pause of a quarter hour, as a fraction of a day, which the floor
        // subtracts from its total.
        rows.back().PDauer = 0.25 / 24;
    }
    return rows;
}

void DayComputationPerRow(benchmark::State &state)
{
    const DayContext context = benchContext();
    const std::vector<DayRow> rows = benchRows();
    std::size_t next = 0;
    // The rows are taken in turn, so successive iterations compute different patterns;
    // DoNotOptimize keeps the result from being dropped.
    for (auto _ : state) {
        DayComputationResult result = EingabenDSUpdateData(rows[next], context);
        benchmark::DoNotOptimize(result);
        next = (next + 1) % rows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DayComputationPerRow)->Name("DayComputation/Computation");

// The floor: parse the six times, subtract, format the three sums and the total.
void PlainBlockSumsPerRow(benchmark::State &state)
{
    // The floor normalises the typed text before the timing starts, so its timed loop parses only
    // ready-made times.
    std::vector<DayRow> rows = benchRows();
    for (DayRow &r : rows)
        for (QString *field : {&r.vvon, &r.vbis, &r.nvon, &r.nbis, &r.avon, &r.abis})
            if (!IsTimeOfDayText(*field))
                *field = NormalizeTimeInput(*field, true);
    std::size_t next = 0;
    for (auto _ : state) {
        const DayRow &r = rows[next];
        double total = 0;
        QString sums[3];
        const QString *limits[3][2] = {{&r.vvon, &r.vbis}, {&r.nvon, &r.nbis}, {&r.avon, &r.abis}};
        for (int block = 0; block < 3; ++block) {
            // A block is skipped when either bound is not a time, such as an empty field or a
            // letter entry.
            if (!IsTimeOfDayText(*limits[block][0]) || !IsTimeOfDayText(*limits[block][1]))
                continue;
            const double length = TimeTextToDateTime(*limits[block][1]) - TimeTextToDateTime(*limits[block][0]);
            // A negative length means the block runs past midnight, so one day is added: 22.00 to
            // 02.00 gives -20/24 + 1 = 4/24, that is four hours.
            sums[block] = DateTimeToTimeText(length < 0 ? length + 1 : length);
            total += length;
        }
        // The total is the block lengths minus the pause.
        QString tges = DateTimeToTimeText(total - r.PDauer);
        benchmark::DoNotOptimize(sums);
        benchmark::DoNotOptimize(tges);
        next = (next + 1) % rows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlainBlockSumsPerRow)->Name("DayComputation/PlainBlockArithmetic");

// Registered during static initialisation; a goal of 2.0 lets the computation take at most twice
// the floor.
const bool kRatio =
    RegisterBenchRatio("Day computation per row", "DayComputation/Computation", "DayComputation/PlainBlockArithmetic", 2.0);

} // namespace
