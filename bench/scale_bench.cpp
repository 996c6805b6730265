// Logon, the week it shows and a day-row save of one employee in a database
// of many (made by bench/scale.sh, named by VELKOR_SCALE_SETTINGS, the
// machine settings file of that database), each against the plain query at
// its heart. Skipped without VELKOR_SCALE_SETTINGS.
//   VELKOR_SCALE_SETTINGS=/tmp/velkor-scale…/mariadb-10000.conf \
//     build/bench/velkor_bench --benchmark_filter=Scale
#include "accounts/account_row_store.h"
#include "bench/bench_databases.h"
#include "accounts/period_service.h"
#include "calc/time_values.h"
#include "entries/day_entry_service.h"
#include "session/audit_log.h"
#include "session/audit_log_text.h"
#include "session/session.h"
#include "session/session_settings.h"
#include "reports/group_overview.h"
#include "session/permissions.h"
#include "shell/logon_service.h"
#include "staff/employee_administration.h"
#include "shell/passwords.h"
#include "staff/absence_type_loader.h"
#include "store/machine_settings.h"
#include "store/settings_file.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

const QString kPassword = QStringLiteral("Skala-Anmeldung-1");

// The database of the settings file with the newest employee given a
// password; the benchmark logs on as that employee.
struct ScaleDatabase {
    ScaleDatabase()
    {
        const QString settingsFile = qEnvironmentVariable("VELKOR_SCALE_SETTINGS");
        if (settingsFile.isEmpty())
            return;
        SettingsFile machine(settingsFile);
        tdm.open(ReadConnectionSettings(machine));
        session.tdm = &tdm;
        session.settings = LoadSessionSettings(tdm.verwcon());
        session.settings.authentication = 2; // the program's own passwords
        session.settings.maxlogon = 0;
        session.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
        QSqlQuery newest = tdm.verwcon().exec(QStringLiteral("Select max(id) from Benutzer"));
        employeeId = FirstValue(newest).toInt();
        QSqlQuery name = tdm.verwcon().exec(QStringLiteral("Select userid from Benutzer where id=?"), {employeeId});
        userid = FirstValue(name).toString();
        storedHash = StrongPasswordHash(kPassword);
        tdm.verwcon().exec(QStringLiteral("Update Benutzer set newpass=?, password=?, PWDate=?, logoncount=0, locked=NULL "
                                          "where id=?"),
                           {storedHash, QString(), QDateTime::currentDateTime(), employeeId});
        QSqlQuery count = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer"));
        employees = FirstValue(count).toInt();
        available = true;
    }

    void label(benchmark::State &state) const
    {
        state.SetLabel(QStringLiteral("%1 employees, %2")
                           .arg(employees)
                           .arg(tdm.kind() == DatabaseKind::Access ? QStringLiteral("embedded") : QStringLiteral("MariaDB"))
                           .toStdString());
    }

    bool available = false;
    TDM tdm;
    Session session;
    int employeeId = 0;
    int employees = 0;
    QString userid;
    QString storedHash;
};

ScaleDatabase &Database()
{
    static std::unique_ptr<ScaleDatabase> database;
    if (!database) {
        database = std::make_unique<ScaleDatabase>();
        ReleaseAtBenchEnd([] { database.reset(); });
    }
    return *database;
}

bool Skipped(benchmark::State &state)
{
    if (Database().available)
        return false;
    state.SkipWithError("VELKOR_SCALE_SETTINGS names no database (bench/scale.sh makes one)");
    return true;
}

LogonService LogonOf(Session &session)
{
    return LogonService(session, [](const QString &, const QString &) { return false; });
}

double ResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The whole logon of the logon panel: lookup, password check, counters,
// audit entry, the shown employee with rules, surcharges and plans, the
// group choices.
void Scale_Logon(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    for (auto _ : state) {
        LogonService logon = LogonOf(db.session);
        if (!logon.logOn(db.userid, kPassword).loggedOn())
            state.SkipWithError("the logon was refused");
        logon.logOff();
    }
    state.counters["peak_RSS_MB"] = ResidentMegabytes();
    db.label(state);
}
BENCHMARK(Scale_Logon)->Unit(benchmark::kMillisecond);

// The logon's work on the database, without the password check: the user
// row, the audit entry and counters, the group choices and the shown
// employee (its row, rules, surcharges, weekly plans and file).
void Scale_LogonDatabaseWork(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    SqlConnection &main = db.tdm.verwcon();
    for (auto _ : state) {
        const std::optional<StoredLogonUser> user = FindLogonUser(main, db.userid);
        if (!user)
            state.SkipWithError("no such user");
        WriteLogEntry(main, 0, user->id, user->fullName(), {kLoggedOnAuditLine}, 0, QString());
        main.exec(QStringLiteral("Update Benutzer set logoncount=?, lastlogon=? where id=?"),
                  {0, QDateTime::currentDateTime(), user->id});
        LoggedOnUser loggedOn;
        loggedOn.id = user->id;
        loggedOn.Rechte = user->Rechte;
        loggedOn.allgroups = user->allgroups;
        benchmark::DoNotOptimize(LoadGroupChoices(main, loggedOn));
        LoadEmployeeView(db.session, user->userid);
    }
    db.label(state);
}
BENCHMARK(Scale_LogonDatabaseWork)->Unit(benchmark::kMillisecond);

// The part of the logon that is slow on purpose.
void Scale_PasswordCheck(benchmark::State &state)
{
    if (Skipped(state))
        return;
    StoredPassword stored;
    stored.newpass = Database().storedHash;
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(kPassword, stored));
    Database().label(state);
}
BENCHMARK(Scale_PasswordCheck)->Unit(benchmark::kMillisecond);

// The floor of the logon: the one user row read by its logon name.
void Scale_PlainUserQuery(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    QSqlQuery query(db.tdm.verwcon().database());
    query.prepare(QStringLiteral("Select * from Benutzer where userid=?"));
    for (auto _ : state) {
        query.bindValue(0, db.userid);
        query.exec();
        if (!query.next())
            state.SkipWithError("no such user");
    }
    db.label(state);
}
BENCHMARK(Scale_PlainUserQuery)->Unit(benchmark::kMillisecond);

// What the main window shows after the logon: the week of the newest
// closed data (the last week the demo data filled), its totals, the year
// list and the vacation figures.
struct ShownWeek {
    AccountEmployee employee;
    Period period;
};
ShownWeek WeekOf(ScaleDatabase &db)
{
    ShownWeek shown{ReadAccountEmployee(db.tdm, db.employeeId), {}};
    QSqlQuery year = db.tdm.verwcon().exec(QStringLiteral("Select min(Jahr) from Daten where uid=?"), {db.employeeId});
    shown.period = PeriodContaining(QDate(FirstValue(year).toInt(), 3, 2), shown.employee.settlementKind);
    return shown;
}

void Scale_ShowWeek(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    const ShownWeek shown = WeekOf(db);
    EntryViewRequest request;
    request.employee = shown.employee;
    request.period = shown.period;
    request.rights = 0;
    request.now = QDateTime::currentDateTime();
    request.createMissingYear = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(RefreshEntryView(db.tdm, request));
    db.label(state);
}
BENCHMARK(Scale_ShowWeek)->Unit(benchmark::kMillisecond);

// The floor of showing a week: its day rows read by one plain query.
void Scale_PlainWeekQuery(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    const ShownWeek shown = WeekOf(db);
    db.tdm.openEmployeeData(shown.employee.userid);
    const EmployeeData data = db.tdm.employeeData(db.employeeId);
    const BoundQuery week = DayRowsQuery(data, DayRowsOfPeriod(shown.period, true));
    SqlConnection &connection = ConnectionFor(db.tdm, data, EmployeeTable::DayEntries);
    for (auto _ : state) {
        QSqlQuery rows = connection.exec(week.sql, week.values);
        int count = 0;
        while (rows.next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    db.label(state);
}
BENCHMARK(Scale_PlainWeekQuery)->Unit(benchmark::kMillisecond);

// An administrator's "Aktualisieren" of "Alle Gruppen" on the group
// overview (every employee with the year record of the year), and the
// employee selection's list, each against the one plain query of the
// employees they list.
void AsAdministrator(ScaleDatabase &db)
{
    db.session.user.id = 1;
    db.session.user.Rechte = 2;
    db.session.user.allgroups = true;
}

int DataYear(ScaleDatabase &db)
{
    QSqlQuery year = db.tdm.verwcon().exec(QStringLiteral("Select min(Jahr) from Daten where uid=?"), {db.employeeId});
    return FirstValue(year).toInt();
}

void Scale_GroupOverviewAllGroups(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    AsAdministrator(db);
    const Permissions permissions = Permissions::ForSession({2, false}, std::nullopt, {});
    const int year = DataYear(db);
    for (auto _ : state) {
        const QList<GroupOverviewEmployee> rows = LoadGroupOverview(db.session, permissions, 0, year);
        if (rows.size() < db.employees)
            state.SkipWithError("the overview lists fewer employees than there are");
    }
    state.counters["peak_RSS_MB"] = ResidentMegabytes();
    db.label(state);
}
BENCHMARK(Scale_GroupOverviewAllGroups)->Unit(benchmark::kMillisecond);

// The floor of "Aktualisieren": one query that joins `Benutzer`, the groups
// and the year records of the year, every value read.
void Scale_PlainOverviewQuery(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    const int year = DataYear(db);
    QSqlQuery query(db.tdm.verwcon().database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("Select b.*, g.Bezeichnung, d.* from Benutzer b left join Gruppen g on g.ID=b.gruppe "
                                 "left join Daten d on d.uid=b.id and d.Jahr=? order by b.nachname, b.vorname"));
    for (auto _ : state) {
        query.bindValue(0, year);
        query.exec();
        const int columns = query.record().count();
        int values = 0;
        while (query.next())
            for (int c = 0; c < columns; ++c)
                values += query.value(c).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(values);
    }
    db.label(state);
}
BENCHMARK(Scale_PlainOverviewQuery)->Unit(benchmark::kMillisecond);

void Scale_EmployeeSelection(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    AsAdministrator(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListSelectableEmployees(db.tdm.verwcon(), db.session.user, {}, SelectionAction::Show));
    db.label(state);
}
BENCHMARK(Scale_EmployeeSelection)->Unit(benchmark::kMillisecond);

void Scale_PlainEmployeesQuery(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    QSqlQuery query(db.tdm.verwcon().database());
    query.setForwardOnly(true);
    for (auto _ : state) {
        query.exec(QStringLiteral("Select * from Benutzer order by nachname, vorname"));
        int rows = 0;
        while (query.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    db.label(state);
}
BENCHMARK(Scale_PlainEmployeesQuery)->Unit(benchmark::kMillisecond);

// A day row saved through the whole pipeline after a logon, against the
// same columns written by one prepared update.
struct SavedDay {
    DayRow row;
    QString plainUpdate;
    QVariantMap plainKey;
};
SavedDay DayOf(ScaleDatabase &db)
{
    LogonService logon = LogonOf(db.session);
    logon.logOn(db.userid, kPassword);
    const ShownWeek shown = WeekOf(db);
    const EmployeeData data = db.tdm.employeeData(db.employeeId);
    const QList<DayRow> rows = ReadDayRows(ConnectionFor(db.tdm, data, EmployeeTable::DayEntries),
                                           DayRowsQuery(data, DayRowsOfPeriod(shown.period, false)));
    const DayRow &monday = rows.front();
    SavedDay day;
    day.row = monday;
    day.row.vvon = QStringLiteral("8");
    day.row.vbis = QStringLiteral("12");
    day.row.nvon = QStringLiteral("12,5");
    const BoundQuery update = data.update(EmployeeTable::DayEntries,
                                          QStringLiteral("vvon=:vvon, vbis=:vbis, nvon=:nvon, nbis=:nbis, tges=:tges"),
                                          QStringLiteral("lfdnr=:lfdnr"), {{QStringLiteral("lfdnr"), monday.lfdnr}});
    day.plainUpdate = update.sql;
    day.plainKey = update.values;
    return day;
}

// The day's columns written by the prepared plain update; returns the
// afternoon end written.
QString RunPlainDayUpdate(QSqlQuery &update, const SavedDay &day, bool later)
{
    const QString nbis = later ? QStringLiteral("17.00") : QStringLiteral("16.50");
    QVariantMap values = day.plainKey;
    values.insert(QStringLiteral("vvon"), QStringLiteral("08.00"));
    values.insert(QStringLiteral("vbis"), QStringLiteral("12.00"));
    values.insert(QStringLiteral("nvon"), QStringLiteral("12.50"));
    values.insert(QStringLiteral("nbis"), nbis);
    values.insert(QStringLiteral("tges"), later ? QStringLiteral("08.30") : QStringLiteral("08.00"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        update.bindValue(QLatin1Char(':') + it.key(), it.value());
    SqlConnection::execPrepared(update);
    return nbis;
}

// Saves the day row again and again, alternating its afternoon end; with
// `withTotals` the period's totals are recomputed in the after-save hook as
// the main window does.
void RunDaySaves(benchmark::State &state, bool withTotals)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    SavedDay day = DayOf(db);
    const ShownWeek shown = WeekOf(db);
    bool later = false;
    // The grid holds the row as last read or written.
    DayRow grid = LoadDayRow(db.session, day.row.lfdnr);
    for (auto _ : state) {
        day.row.nbis = later ? QStringLiteral("17") : QStringLiteral("16,5");
        PeriodTotals totals;
        const AfterDayRowPost hook = [&] {
            totals = ComputePeriodTotals(db.tdm, shown.employee, shown.period, QStringLiteral("40.00"), false, QString());
        };
        const DayRowSaveResult saved = SaveDayRow(db.session, grid, day.row, 0, withTotals ? hook : AfterDayRowPost());
        benchmark::DoNotOptimize(totals);
        grid = saved.written;
        later = !later;
    }
    db.label(state);
}

void Scale_DaySave(benchmark::State &state)
{
    RunDaySaves(state, false);
}
BENCHMARK(Scale_DaySave)->Unit(benchmark::kMillisecond);

void Scale_PlainDayUpdate(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    const SavedDay day = DayOf(db);
    const EmployeeData data = db.tdm.employeeData(db.employeeId);
    QSqlQuery update = ConnectionFor(db.tdm, data, EmployeeTable::DayEntries).prepare(day.plainUpdate);
    bool later = false;
    for (auto _ : state) {
        RunPlainDayUpdate(update, day, later);
        later = !later;
    }
    db.label(state);
}
BENCHMARK(Scale_PlainDayUpdate)->Unit(benchmark::kMillisecond);

// The save as the main window runs it, with the period's totals.
void Scale_DaySaveWithTotals(benchmark::State &state)
{
    RunDaySaves(state, true);
}
BENCHMARK(Scale_DaySaveWithTotals)->Unit(benchmark::kMillisecond);

// The least SQL of that save: the update, the audit entry and the read of
// the week's totals, each prepared once.
void Scale_MinimalDaySql(benchmark::State &state)
{
    if (Skipped(state))
        return;
    ScaleDatabase &db = Database();
    const SavedDay day = DayOf(db);
    const ShownWeek shown = WeekOf(db);
    const EmployeeData data = db.tdm.employeeData(db.employeeId);
    SqlConnection &rows = ConnectionFor(db.tdm, data, EmployeeTable::DayEntries);
    QSqlQuery update = rows.prepare(day.plainUpdate);
    QSqlQuery audit = db.tdm.verwcon().prepare(
        QStringLiteral("Insert into Log (LogType, LogDateTime, loguserid, logusername, logchanges, changeduserid, "
                       "changedusername) values (?, ?, ?, ?, ?, ?, ?)"));
    const bool monthly = shown.period.kind == SettlementKind::Monthly;
    const BoundQuery week = data.selectColumns(
        EmployeeTable::DayEntries, QStringLiteral("tges"),
        monthly ? QStringLiteral("KJahr=:year and KMonat=:part") : QStringLiteral("AJahr=:year and KWoche=:part"),
        {{QStringLiteral("year"), shown.period.year},
         {QStringLiteral("part"), monthly ? shown.period.month : shown.period.week}},
        QStringLiteral("order by lfdnr"));
    QSqlQuery totals = rows.prepare(week.sql);
    bool later = false;
    for (auto _ : state) {
        const QString nbis = RunPlainDayUpdate(update, day, later);
        const QVariantList entry{3, QDateTime::currentDateTime(), db.employeeId, QStringLiteral("Skala, "),
                                 AuditChangesText({QStringLiteral("Zeiterfassung am 02.03. wurde durchgeführt."),
                                                   QStringLiteral("nbis: -> ") + nbis}),
                                 db.employeeId, QStringLiteral("Skala, ")};
        for (int i = 0; i < entry.size(); ++i)
            audit.bindValue(i, entry[i]);
        SqlConnection::execPrepared(audit);
        for (auto it = week.values.cbegin(); it != week.values.cend(); ++it)
            totals.bindValue(QLatin1Char(':') + it.key(), it.value());
        SqlConnection::execPrepared(totals);
        int minutes = 0;
        while (totals.next())
            minutes += TimeToMinutes(totals.value(0).toString());
        totals.finish();
        benchmark::DoNotOptimize(minutes);
        later = !later;
    }
    db.label(state);
}
BENCHMARK(Scale_MinimalDaySql)->Unit(benchmark::kMillisecond);

} // namespace
