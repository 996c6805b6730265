// One day row saved as the main window saves it (day computation, field
// audit with its Log row, the row written through the per-employee rule,
// the period's totals read again by the after-save hook), against the least
// SQL that result needs: one update of the row, one audit insert and one
// read of the week's totals, each prepared once. Every save changes the row,
// so that every save writes an audit entry. SQLite (kind 0) and MariaDB
// (kind 2, when VELKOR_TEST_MYSQL names a server).
#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "bench/account_bench_fixture.h"
#include "bench/bench_ratios.h"
#include "calc/time_values.h"
#include "entries/day_entry_service.h"
#include "session/audit_log_text.h"
#include "session/permissions.h"
#include "session/session.h"
#include "staff/employee_record.h"

#include <QSqlQuery>

namespace {

// The Monday opens the week, so the weekly period and the totals query cover the rows of that
// whole week.
const QDate kMonday(2026, 3, 2); // ISO week 10 of 2026

// Adds a created year, an administrator session that shows the fixture's employee, that employee's
// Monday row and the weekly period containing it.
struct DaySaveFixture : AccountBenchFixture {
    explicit DaySaveFixture(BenchDatabase::Engine engine) : AccountBenchFixture(engine)
    {
        if (!database.available())
            return;
        // Creating the year writes the rows that LoadDayRowsOfWeek reads below; without it no
        // Monday row would be found.
        CreateYear(tdm, YearCreationInputOf(employee, kMonday.year()));
        session.tdm = &tdm;
        session.user.id = 1;
        session.user.nachname = QStringLiteral("Administrator");
        session.user.Rechte = kAdministratorRole;
        session.permissions = Permissions::ForSession({kAdministratorRole, false}, std::nullopt, EditLimits{});
        session.shown.id = employee.id;
        session.shown.userid = employee.userid;
        session.shown.nachname = employee.nachname;
        session.shown.vorname = employee.vorname;
        // The first five day targets are set to 08.00 in the shown employee's standard plan.
        for (std::size_t day = 0; day < 5; ++day)
            session.shown.standardPlan.dayTargets[day] = QStringLiteral("08.00");
        session.shown.rules.maxBlockeingabe = QStringLiteral("10.00");
        session.shown.rules.BeginnGrenzzeit = QStringLiteral("06.00");
        session.shown.rules.EndeGrenzzeit = QStringLiteral("22.00");
        session.shown.rules.MinPause = QStringLiteral("00.30");
        session.shown.rules.firstminsumme = 6 / 24.0;
        session.shown.rules.firstminpause = 30 / 1440.0;
        // If the week has no row dated on the Monday, monday stays a default row.
        for (const DayRow &row : LoadDayRowsOfWeek(session, kMonday.year(), kMonday.weekNumber()))
            if (row.date() == kMonday)
                monday = row;
        period = PeriodContaining(kMonday, SettlementKind::Weekly);
    }

    // The row as typed in the grid; `later` alternates the afternoon end.
    DayRow typed(const DayRow &shown, bool later) const
    {
        // Starting from the shown row keeps its lfdnr and other fields, so only the typed times
        // differ.
        DayRow row = shown;
        row.vvon = QStringLiteral("8");
        row.vbis = QStringLiteral("12");
        row.nvon = QStringLiteral("12,5");
        row.nbis = later ? QStringLiteral("17") : QStringLiteral("16,5");
        return row;
    }

    // What the minimal SQL needs to tell the engines apart.
    bool sharedTables() const { return tdm.kind() != DatabaseKind::Access; }

    Session session;
    DayRow monday;
    Period period;
};

// The main window's save: SaveDayRow with the totals of the period in the hook.
class ServiceSave
{
public:
    explicit ServiceSave(DaySaveFixture &fixture) : m_f(fixture), m_shown(fixture.monday) {}

    void operator()(bool later)
    {
        PeriodTotals totals;
        // The hook runs inside the save, after the row is written, so the period totals are part
        // of each timed save.
        const DayRowSaveResult result = SaveDayRow(m_f.session, m_shown, m_f.typed(m_shown, later), 0, [&] {
            totals = ComputePeriodTotals(m_f.tdm, m_f.employee, m_f.period, QStringLiteral("40.00"), false, QString());
        });
        // Throwing ends the run when the service skipped the audit or the totals, because the
        // comparison with the floor only holds when both do the same work.
        if (!result.audited || totals.actual.isEmpty())
            throw std::runtime_error("the save wrote no audit entry or no totals");
        // The written row becomes the next shown row, so the next save compares against what is
        // stored and sees a change.
        m_shown = result.written;
    }

private:
    DaySaveFixture &m_f;
    DayRow m_shown;
};

// The floor: the same update, audit insert and totals read, prepared once.
class MinimalSqlSave
{
public:
    // All three statements are prepared once; m_uid is declared before the queries, so it is
    // already set when their SQL text is built from it.
    explicit MinimalSqlSave(DaySaveFixture &fixture)
        : m_f(fixture), m_uid(fixture.sharedTables() ? QStringLiteral(" and uid=?") : QString()),
          m_update(fixture.tdm.DataCon().prepare(
              QStringLiteral("Update Eingabedaten set vvon=?, vbis=?, vges=?, nvon=?, nbis=?, nges=?, avon=?, abis=?, "
                             "ages=?, tges=?, sonntag=?, feiertag=?, Notiz=?, PDauer=? where lfdnr=?") + m_uid)),
          m_audit(fixture.tdm.verwcon().prepare(
              QStringLiteral("Insert into Log (LogType, LogDateTime, loguserid, logusername, logchanges, changeduserid, "
                             "changedusername) values (?, ?, ?, ?, ?, ?, ?)"))),
          m_totals(fixture.tdm.DataCon().prepare(QStringLiteral("Select tges from Eingabedaten where AJahr=? and KWoche=?") +
                                                 m_uid + QStringLiteral(" order by lfdnr")))
    {
    }

    void operator()(bool later)
    {
        // Fixed texts for the alternating afternoon end, its block sum and the day total, so that
        // each save writes a changed row.
        const QString nbis = later ? QStringLiteral("17.00") : QStringLiteral("16.50");
        const QString nges = later ? QStringLiteral("04.30") : QStringLiteral("04.00");
        const QString tges = later ? QStringLiteral("08.30") : QStringLiteral("08.00");
        // A null QString value binds SQL NULL for the empty fields; PDauer gets a null of the
        // QDateTime type instead.
        const QVariant none(QMetaType::fromType<QString>());
        QVariantList values{QStringLiteral("08.00"), QStringLiteral("12.00"), QStringLiteral("04.00"),
                            QStringLiteral("12.50"), nbis, nges, none, none, none, tges, none, none, none,
                            QVariant(QMetaType::fromType<QDateTime>()), m_f.monday.lfdnr};
        // The uid is the last value, matching the " and uid=?" at the end of the update.
        if (m_f.sharedTables())
            values << m_f.employee.id;
        for (int i = 0; i < values.size(); ++i)
            m_update.bindValue(i, values[i]);
        SqlConnection::execPrepared(m_update);

        const QStringList lines{QStringLiteral("Zeiterfassung am 02.03.2026 wurde durchgeführt."),
                                QStringLiteral("nbis: 16.50 -> ") + nbis, QStringLiteral("tges: 08.00 -> ") + tges};
        // The entry follows the column order of the Log insert, with the administrator as the
        // logging user and the fixture's employee as the changed one.
        const QVariantList entry{3, QDateTime::currentDateTime(), 1, QStringLiteral("Administrator, "),
                                 AuditChangesText(lines), m_f.employee.id, m_f.employee.fullName()};
        for (int i = 0; i < entry.size(); ++i)
            m_audit.bindValue(i, entry[i]);
        SqlConnection::execPrepared(m_audit);

        m_totals.bindValue(0, m_f.period.year);
        m_totals.bindValue(1, m_f.period.week);
        if (m_f.sharedTables())
            m_totals.bindValue(2, m_f.employee.id);
        SqlConnection::execPrepared(m_totals);
        int minutes = 0;
        while (m_totals.next())
            minutes += TimeToMinutes(m_totals.value(0).toString());
        // finish releases the result set, so the same prepared query can run again in the next
        // iteration.
        m_totals.finish();
        benchmark::DoNotOptimize(minutes);
    }

private:
    DaySaveFixture &m_f;
    QString m_uid;
    QSqlQuery m_update;
    QSqlQuery m_audit;
    QSqlQuery m_totals;
};

// One harness for both saves, so the service and the floor get the same fixture, alternation and
// labels.
template <class Save>
void BM_DaySave(benchmark::State &state)
{
    DaySaveFixture fixture(BenchEngineOf(state));
    if (!fixture.database.available()) {
        // Only the MariaDB case can be unavailable, since the SQLite database is always made.
        state.SkipWithError("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    Save save(fixture);
    bool later = false;
    for (auto _ : state) {
        save(later);
        // Alternating the afternoon end makes every save a change that writes an audit entry.
        later = !later;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(AccountBenchFixture::label(BenchEngineOf(state)));
}

// Run names are the benchmark name followed by its argument: /0 is SQLite and /1 MariaDB, as
// mapped by BenchEngineOf.
const bool kRatios = RegisterBenchRatio("Saving a day row, SQLite", "DaySave/Service/0", "DaySave/MinimalSql/0", 2.0) &&
                     RegisterBenchRatio("Saving a day row, MariaDB", "DaySave/Service/1", "DaySave/MinimalSql/1", 2.0);

} // namespace

// Each of the two benchmarks runs once per engine, through Arg(0) and Arg(1).
BENCHMARK(BM_DaySave<ServiceSave>)->Name("DaySave/Service")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DaySave<MinimalSqlSave>)->Name("DaySave/MinimalSql")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
