// `RecalcAccount` of a year whose 52 weeks are all closed: every iteration
// starts from settlement rows without running balances, so the 52 balances,
// the next year's year row, the year record and the employee record are all
// written. Compared with a plain transaction that reads the same year list
// and writes the same balances with one prepared update.
#include "accounts/closing_service.h"
#include "accounts/year_service.h"
#include "bench/account_bench_fixture.h"
#include "bench/bench_ratios.h"
#include "calc/time_values.h"

#include <QSqlQuery>

namespace {

constexpr int kYear = 2025;

void CloseEveryWeek(AccountBenchFixture &f)
{
    CreateYear(f.tdm, YearCreationInputOf(f.employee, kYear));
    const EmployeeData data = f.tdm.employeeData(f.employee.id);
    SqlConnection &connection = ConnectionFor(f.tdm, data, EmployeeTable::Settlements);
    for (const SettlementRow &row : ReadSettlementRows(connection, YearListQuery(data, kYear, SettlementKind::Weekly))) {
        if (row.isYearRow())
            continue;
        const int minutes = (row.Woche % 5 - 2) * 45; // between -01.30 and +01.30
        UpdateSettlementRow(connection, data, row.ID,
                            {{QStringLiteral("Zeit"), MinutesToTime(minutes)}, {QStringLiteral("erledigt"), true}});
    }
}

void ForgetRunningBalances(AccountBenchFixture &f)
{
    const EmployeeData data = f.tdm.employeeData(f.employee.id);
    const BoundQuery clear = data.update(EmployeeTable::Settlements, QStringLiteral("KStand=NULL"),
                                         QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), kYear}});
    ConnectionFor(f.tdm, data, EmployeeTable::Settlements).exec(clear.sql, clear.values);
}

void RecalcThroughService(AccountBenchFixture &f)
{
    RecalcAccount(f.tdm, f.employee.id, kYear, {20 * 60, 40 * 60});
}

// Reads the year list and writes each running balance with one prepared
// update, in one transaction: the least any recalculation has to do.
void RecalcWithPlainStatements(AccountBenchFixture &f)
{
    QSqlDatabase db = f.tdm.DataCon().database();
    const int uid = f.employee.id;
    db.transaction();
    QSqlQuery list(db);
    list.prepare(QStringLiteral("Select ID, Woche, Zeit from Abrechnung where Jahr=? and (monat=60 or monat=0) and uid=? "
                                "order by woche"));
    list.addBindValue(kYear);
    list.addBindValue(uid);
    list.exec();
    QList<std::pair<int, QString>> balances;
    int balance = 0;
    while (list.next()) {
        if (list.value(2).toString().isEmpty())
            continue;
        const int minutes = TimeToMinutes(list.value(2).toString());
        balance += list.value(1).toInt() == 60 ? -minutes : minutes;
        balances.append({list.value(0).toInt(), MinutesToTime(balance)});
    }
    list.finish();
    QSqlQuery update(db);
    update.prepare(QStringLiteral("Update Abrechnung set KStand=? where ID=?"));
    for (const auto &[id, text] : balances) {
        update.bindValue(0, text);
        update.bindValue(1, id);
        update.exec();
    }
    db.commit();
}

template <void (*Recalc)(AccountBenchFixture &)>
void BM_RecalcAccount(benchmark::State &state)
{
    AccountBenchFixture fixture(BenchEngineOf(state));
    if (!fixture.database.available()) {
        state.SkipWithError("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    CloseEveryWeek(fixture);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetRunningBalances(fixture);
        state.ResumeTiming();
        Recalc(fixture);
    }
    state.SetLabel(AccountBenchFixture::label(BenchEngineOf(state)));
}

const bool kRatios =
    RegisterBenchRatio("RecalcAccount, SQLite", "RecalcAccount/Service/0", "RecalcAccount/PlainStatements/0", 1.5) &&
    RegisterBenchRatio("RecalcAccount, MariaDB", "RecalcAccount/Service/1", "RecalcAccount/PlainStatements/1", 1.5);

} // namespace

BENCHMARK(BM_RecalcAccount<RecalcThroughService>)->Name("RecalcAccount/Service")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcAccount<RecalcWithPlainStatements>)->Name("RecalcAccount/PlainStatements")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
