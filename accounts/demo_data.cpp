/*
 * Generates demo employees, each with one year of filled day rows, closed periods and recalculated
 * balances. FillDemoData checks the request and finds the series' groups and employees already
 * present, so an interrupted run resumes where it stopped. It creates the missing groups, reads
 * shared settings, then generates the employees in batches. GenerateBatch inserts a batch's
 * Benutzer rows in one transaction on the main connection. For each employee it creates storage
 * and plans the account in memory with PlanDemoAccount. In that plan, PlannedAccount mirrors what
 * the services would write and DayFiller decides each day's content. The planned rows, year
 * records, balances and audit entries are then written.
 */
#include "accounts/demo_data.h"

#include "accounts/account_balance.h"
#include "accounts/account_row_store.h"
#include "accounts/employee_storage.h"
#include "accounts/holiday_store.h"
#include "accounts/periods.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// Names are picked by number modulo the list size, so they repeat in cycles.
const QStringList kLastNames{QStringLiteral("Müller"), QStringLiteral("Schmidt"), QStringLiteral("Schneider"),
                             QStringLiteral("Fischer"), QStringLiteral("Weber"),   QStringLiteral("Meyer"),
                             QStringLiteral("Wagner"),  QStringLiteral("Becker"),  QStringLiteral("Hoffmann"),
                             QStringLiteral("Schulz"),  QStringLiteral("Koch"),    QStringLiteral("Richter")};
// First names are indexed by number * 5 modulo 12; since 5 and 12 share no factor, twelve
// consecutive numbers use every name once.
const QStringList kFirstNames{QStringLiteral("Anna"),  QStringLiteral("Jonas"), QStringLiteral("Lea"),
                              QStringLiteral("Lukas"), QStringLiteral("Marie"), QStringLiteral("Paul"),
                              QStringLiteral("Sophie"), QStringLiteral("Felix"), QStringLiteral("Emma"),
                              QStringLiteral("Ben"),   QStringLiteral("Mia"),   QStringLiteral("Elias")};

constexpr int kVacationWeeks = 3;
constexpr int kSickDaysPerThousand = 20;

// A monthly target that fits the weekly hours: an average month has
// 365.25 / 7 / 12 weeks (40.00 a week gives 173.56 a month).
QString MonthlyTargetOf(const QString &weeklyHours)
{
    // 84 is 7 * 12; 30.00 a week gives 1800 * 365.25 / 84 ≈ 7826.8, rounded to 7827 minutes,
    // "130.27".
    return MinutesToTime(int(std::lround(TimeToMinutes(weeklyHours) * 365.25 / 84.0)));
}

// How far an employee tends to stay beyond the day's target, in minutes per
// worked day. Of every ten employees in a row seven stay close to it (green
// all year), two build up overtime (yellow by the end of the year at the
// usual thresholds of 20 and 40 hours) and one a lot (red by then); the
// exact minutes are drawn.
int DrawWorkHabit(int number, QRandomGenerator &random)
{
    // Since 7 and 10 share no factor, any ten consecutive numbers cover places 0 to 9 once. Number
    // 3 gives 21 % 10 = 1 (green), number 1 gives 7 (overtime) and number 7 gives 49 % 10 = 9 (a
    // lot).
    const int place = number * 7 % 10;
    if (place < 7)
        return -6 + int(random.bounded(8)); // -6 … +1
    if (place < 9)
        return 7 + int(random.bounded(2));  // +7 … +8
    return 13 + int(random.bounded(4));     // +13 … +16
}

// Time texts of one block from its start and end in minutes after midnight.
struct Block {
    QString from, to, sum;
};
Block BlockOf(int from, int to)
{
    // The sum is the block's length, to minus from, in minutes.
    return {MinutesToTime(from), MinutesToTime(to), MinutesToTime(to - from)};
}

// Chooses what a day row holds: a worked day in two blocks around a break
// (the target, the employee's habit and a few minutes either way), a vacation
// or sick day credited with the weekday's target, or nothing.
class DayFiller
{
public:
    // An empty code in either slot turns that kind of absence off in fill.
    DayFiller(const AccountEmployee &employee, int number, const AbsenceTypes &types, QRandomGenerator &random,
              int year)
        : m_employee(employee), m_vacation(types.slot(2).code), m_sickness(types.slot(3).code), m_random(random),
          m_habit(DrawWorkHabit(number, random))
    {
        // One vacation week in each third of the year (never the first or the last week).
        const int weeks = IsoWeeksInYear(year);
        // With 52 weeks the thirds give ranges 2 to 17, 18 to 34 and 35 to 51; these never
        // overlap, so three distinct weeks are drawn.
        for (int third = 0; third < kVacationWeeks; ++third) {
            const int first = std::max(2, third * weeks / kVacationWeeks + 1);
            const int last = std::min(weeks - 1, (third + 1) * weeks / kVacationWeeks);
            m_vacationWeeks.insert(first + int(m_random.bounded(last - first + 1)));
        }
    }

    // False when the row stays as created (weekends, holidays, event rows).
    bool fill(DayRow &row)
    {
        // A row whose vvon is already set keeps what the year layout gave it.
        if (row.isEventRow() || !row.vvon.isEmpty())
            return false;
        // QDate::dayOfWeek returns 1 for Monday to 7 for Sunday, so % 7 maps Sunday to index 0 of
        // weekdayTargets.
        const QString target = m_employee.weekdayTargets[row.date().dayOfWeek() % 7];
        // An empty target marks a day without work, and it stays unfilled.
        if (target.isEmpty())
            return false;
        // Vacation is tested before sickness, so a vacation week holds no sick days. The sickness
        // draw is only taken on other workdays, so reordering these tests changes the data a seed
        // yields.
        if (!m_vacation.isEmpty() && m_vacationWeeks.contains(row.KWoche))
            return absent(row, m_vacation, target);
        // 20 per thousand: each remaining workday is a sick day with a two percent chance.
        if (!m_sickness.isEmpty() && int(m_random.bounded(1000)) < kSickDaysPerThousand)
            return absent(row, m_sickness, target);
        return worked(row, TimeToMinutes(target));
    }

private:
    bool absent(DayRow &row, const QString &code, const QString &target)
    {
        row.vvon = code;
        // An absent day is credited with the weekday's full target, both as block sum and as day
        // total.
        row.vges = row.tges = target;
        return true;
    }

    // A multiple of 5 from 0 to maximum: steps(90) yields 0, 5, … 90.
    int steps(int maximum) { return 5 * int(m_random.bounded(maximum / 5 + 1)); }

    bool worked(DayRow &row, int targetMinutes)
    {
        // Work starts between 7:00 and 8:30, the break starts between 12:00 and 12:30 and lasts 30
        // to 45 minutes.
        const int start = 7 * 60 + steps(90);
        const int lunch = 12 * 60 + steps(30);
        const int resume = lunch + 30 + steps(15);
        const int morning = lunch - start;
        // Target 480, start 450 and lunch 720 give a morning of 270; with habit +7 and a draw of
        // 10, the afternoon is 480 - 270 + 7 + 10 - 10 = 217. The day totals 487, habit above
        // target. The afternoon is never under 60 minutes.
        const int afternoon = std::max(60, targetMinutes - morning + m_habit + steps(20) - 10);
        const Block first = BlockOf(start, lunch);
        const Block second = BlockOf(resume, resume + afternoon);
        row.vvon = first.from;
        row.vbis = first.to;
        row.vges = first.sum;
        row.nvon = second.from;
        row.nbis = second.to;
        row.nges = second.sum;
        // The day total leaves the break out: morning plus afternoon only.
        row.tges = MinutesToTime(morning + afternoon);
        return true;
    }

    // The filler keeps references, so the employee and the generator must outlive it.
    const AccountEmployee &m_employee;
    QString m_vacation;
    QString m_sickness;
    QRandomGenerator &m_random;
    int m_habit;
    QSet<int> m_vacationWeeks;
};


QDate LastDayToFill(const DemoDataRequest &request)
{
    // Without a given date the series fills to the Sunday of the year's last ISO week, which can
    // fall in the next calendar year.
    return request.filledUntil.isValid() ? request.filledUntil
                                         : MondayOfIsoWeek(request.year, IsoWeeksInYear(request.year)).addDays(6);
}

// Each employee draws from a generator of its own, so a resumed run gives
// the same data as an uninterrupted one.
quint32 SeedOf(const DemoDataRequest &request, int number)
{
    // Unsigned arithmetic wraps modulo 2^32, so a large seed still gives a defined value per
    // number.
    return request.seed * 1000003u + quint32(number);
}

QList<Period> PeriodsEndingBy(const AccountEmployee &employee, int year, const QDate &until)
{
    QList<Period> periods;
    if (employee.settlementKind == SettlementKind::Weekly) {
        for (int week = 1; week <= IsoWeeksInYear(year); ++week)
            periods.append(PeriodContaining(MondayOfIsoWeek(year, week), SettlementKind::Weekly));
    } else {
        for (int month = 1; month <= 12; ++month)
            periods.append(PeriodContaining(QDate(year, month, 1), SettlementKind::Monthly));
    }
    // A period ending after the last filled day is left open rather than closed with part of its
    // days.
    periods.removeIf([&](const Period &period) { return period.lastDay > until; });
    return periods;
}

// The account while it is being planned: the rows as the database would
// hold them after each step of the services, in the order they were written.
class PlannedAccount
{
public:
    PlannedAccount(const AccountEmployee &employee, const DemoDataRequest &request, DemoAccount &account)
        : m_employee(employee), m_request(request), m_account(account)
    {
    }

    // `CreateYear`: the day rows, the year row, the week and month rows and
    // the year record's entitlement.
    void createYear(const YearLayout &layout)
    {
        // Audit entries are kept in the order the services would write them, beginning with the
        // year's creation.
        m_account.audits.append(layout.audit);
        m_account.dayRows = layout.dayRows;
        for (qsizetype i = 0; i < m_account.dayRows.size(); ++i)
            m_account.dayRows[i].lfdnr = int(i) + 1; // stands for the key the database assigns
        appendSettlementRow(layout.yearRow);
        for (const SettlementRow &row : layout.periodRows)
            appendSettlementRow(row);
        writeYearRecord(layout.yearRecord, {QStringLiteral("UAnspruch")});
    }

    // `RefreshEntryView` and `CloseShownPeriod` of one period.
    void closePeriod(const Period &period)
    {
        SettlementRow *row = settlementRowOf(period);
        if (!row)
            return; // the service refuses a period without its row
        const DayRowSelection selection = DayRowsOfPeriod(period, m_employee.eventRowsShown);
        QList<DayRow> periodRows;
        for (const DayRow &day : std::as_const(m_account.dayRows))
            if (selection.matches(day))
                periodRows.append(day);
        const PeriodSettlementView settlement = PeriodSettlementViewOf(*row, m_employee.Arbeitszeit);
        const PeriodTotals totals =
            ComputePeriodTotals(periodRows, settlement.targetTime, false, settlement.recordedDeviation);
        // Closing gets the same shown values a click would pass: the period name, actual time,
        // target time and difference computed from the filled day rows.
        const PeriodTransition change =
            ClosePeriod(*row, {period.name(), totals.actual, settlement.targetTime, totals.difference});
        // Only the columns PeriodRowColumns writes are copied, so the planned row matches what
        // ChangePeriod would store.
        row->Zeit = change.row.Zeit;
        row->KStand = change.row.KStand;
        row->getArbeitszeit = change.row.getArbeitszeit;
        row->Abrechnungszeit = change.row.Abrechnungszeit;
        row->erledigt = change.row.erledigt;
        m_account.audits.append(change.audit);
        ++m_account.periodsClosed;
        // Same entry-year condition as ChangePeriod, so the plan recalculates exactly when the
        // service would.
        if (RecalculatesShownYear(period.year, m_employee.Eintrittsdatum))
            recalculate(period.year);
    }

private:
    void appendSettlementRow(SettlementRow row)
    {
        // IDs follow insertion order, so the year row comes first and the period rows follow.
        row.ID = int(m_account.settlementRows.size()) + 1; // stands for the key the database assigns
        row.uid = m_employee.id;
        m_account.settlementRows.append(row);
    }

    SettlementRow *settlementRowOf(const Period &period)
    {
        for (SettlementRow &row : m_account.settlementRows)
            if (IsSettlementRowOf(row, period))
                return &row;
        return nullptr;
    }

    SettlementRow *yearRowOf(int year)
    {
        for (SettlementRow &row : m_account.settlementRows)
            if (row.isYearRow() && row.Jahr == year)
                return &row;
        return nullptr;
    }

    WrittenYearRecord *yearRecordOf(int year)
    {
        for (WrittenYearRecord &written : m_account.yearRecords)
            if (written.record.Jahr == year)
                return &written;
        return nullptr;
    }

    // `WriteYearRecord`: the columns of an existing record, else a new one.
    void writeYearRecord(const YearRecord &values, const QStringList &columns)
    {
        WrittenYearRecord *written = yearRecordOf(values.Jahr);
        if (!written) {
            m_account.yearRecords.append({YearRecord{}, {}});
            written = &m_account.yearRecords.last();
            written->record.uid = m_employee.id;
            written->record.Jahr = values.Jahr;
        }
        for (const QString &column : columns) {
            // The listed columns accumulate per record, so the final insert carries every column
            // ever set on it.
            if (!written->columns.contains(column))
                written->columns.append(column);
        }
        written->record = RecordWithColumns(written->record, values, columns);
    }

    static YearRecord RecordWithColumns(YearRecord record, const YearRecord &values, const QStringList &columns)
    {
        for (const QString &column : columns) {
            // A column name that matches none of these and no Abw3 to Abw14 is ignored.
            if (column == QLatin1String("Gesamt"))
                record.Gesamt = values.Gesamt;
            else if (column == QLatin1String("Phase"))
                record.Phase = values.Phase;
            else if (column == QLatin1String("Uebertrag"))
                record.Uebertrag = values.Uebertrag;
            else if (column == QLatin1String("UAnspruch"))
                record.UAnspruch = values.UAnspruch;
            else if (column == QLatin1String("VUrlaub"))
                record.VUrlaub = values.VUrlaub;
            else if (column == QLatin1String("Urlaub"))
                record.Urlaub = values.Urlaub;
            else
                for (int type = 3; type <= 14; ++type)
                    if (column == AbsenceColumnName(type))
                        record.Abw[std::size_t(type - 3)] = values.Abw[std::size_t(type - 3)];
        }
        return record;
    }

    // `RecalcShownWithin`: the running balance, the next year's year row,
    // balance and phase, then the absence counts.
    void recalculate(int year)
    {
        QList<SettlementRow> rowsOfYear;
        for (const SettlementRow &row : std::as_const(m_account.settlementRows))
            if (row.Jahr == year)
                rowsOfYear.append(row);
        const WrittenYearRecord *written = yearRecordOf(year);
        const YearRecord record = written ? written->record : YearRecord{};
        const AccountRecalculation recalculation =
            RecalculateAccount(m_employee.id, year, YearListRows(rowsOfYear, m_employee.settlementKind),
                               m_request.settings.thresholds,
                               {m_employee.maxueber, m_employee.autoueber, record.GenUeber});
        const AbsenceYearUpdate absences = countAbsences(year, record);

        // running.rows is a copy, so changed balances are matched back to the stored rows by ID.
        for (int index : recalculation.running.changedRows) {
            const SettlementRow &changed = recalculation.running.rows[index];
            for (SettlementRow &row : m_account.settlementRows)
                if (row.ID == changed.ID)
                    row.KStand = changed.KStand;
        }
        // The first recalculation appends the next year's row; later ones update it in place.
        if (SettlementRow *next = yearRowOf(recalculation.nextYearRow.Jahr)) {
            next->Zeit = recalculation.nextYearRow.Zeit;
            next->KStand = recalculation.nextYearRow.KStand;
            next->erledigt = recalculation.nextYearRow.erledigt;
        } else {
            appendSettlementRow(recalculation.nextYearRow);
        }
        // The same three columns WriteRecalculation writes to the year record.
        writeYearRecord(recalculation.yearRecord,
                        {QStringLiteral("Gesamt"), QStringLiteral("Phase"), QStringLiteral("Uebertrag")});
        m_account.balance = recalculation.running.balance;
        m_account.phase = recalculation.phase;

        QStringList counted{QStringLiteral("Urlaub")};
        for (int type = 3; type <= 14; ++type)
            counted << AbsenceColumnName(type);
        writeYearRecord(absences.countedYear, counted);
        // This creates or updates the next year's record with its carried vacation and
        // entitlement.
        writeYearRecord(absences.nextYear, {QStringLiteral("VUrlaub"), QStringLiteral("UAnspruch")});
    }

    // `CountAbsencesOf`: the day rows of the calendar year.
    AbsenceYearUpdate countAbsences(int year, const YearRecord &record) const
    {
        QList<DayRow> rows;
        for (const DayRow &row : std::as_const(m_account.dayRows))
            if (row.KJahr == year && (m_employee.eventRowsShown || !row.isEventRow()))
                rows.append(row);
        const AbsenceCounts counts = CountAbsences(rows, m_request.settings.absenceTypes);
        return AbsenceYearValues(counts, m_employee.id, year, ShownVacationFigures(record).entitlement,
                                 m_request.settings.maximumVacationCarryOver, m_employee.Urlaubstage);
    }

    const AccountEmployee &m_employee;
    const DemoDataRequest &m_request;
    DemoAccount &m_account;
};

// ---- Writing ----

// Every fourth employee is settled monthly, every third works part-time.
QVariantMap EmployeeColumns(const DemoDataRequest &request, int number, int group, int holidayList, int rule)
{
    // Number 12 is both part-time and monthly, which makes its Arbeitszeit
    // MonthlyTargetOf("30.00"), "130.27".
    const bool partTime = number % 3 == 0;
    const bool monthly = number % 4 == 0;
    const QString week = partTime ? QStringLiteral("30.00") : QStringLiteral("40.00");
    const QString day = partTime ? QStringLiteral("06.00") : QStringLiteral("08.00");
    QVariantMap columns{{QStringLiteral("userid"), DemoLogonName(request, number)},
                        {QStringLiteral("nachname"), kLastNames[(number - 1) % kLastNames.size()]},
                        {QStringLiteral("vorname"), kFirstNames[(number * 5) % kFirstNames.size()]},
                        {QStringLiteral("gruppe"), group},
                        {QStringLiteral("Rechte"), 0},
                        {QStringLiteral("allgroups"), false},
                        {QStringLiteral("Arbeitszeit"), monthly ? MonthlyTargetOf(week) : week},
                        {QStringLiteral("Abrechnungsart"), monthly ? 1 : 0},
                        {QStringLiteral("feiertagl"), holidayList},
                        {QStringLiteral("arbeitszeitl"), rule},
                        {QStringLiteral("Urlaubstage"), QStringLiteral("30")},
                        {QStringLiteral("KStand"), QStringLiteral("00.00")},
                        {QStringLiteral("Phase"), 1},
                        {QStringLiteral("Bundesland"), -1},
                        {QStringLiteral("Eintrittsdatum"), QDateTime(QDate(request.year - 1, 1, 1), QTime(0, 0))}};
    for (const char *weekday : {"Mo", "Di", "Mi", "Do", "Fr"}) {
        columns.insert(QString::fromLatin1(weekday), day);
        columns.insert(QLatin1Char('c') + QString::fromLatin1(weekday), true);
    }
    columns.insert(QStringLiteral("Sa"), QString());
    columns.insert(QStringLiteral("So"), QString());
    columns.insert(QStringLiteral("CSa"), false);
    columns.insert(QStringLiteral("cSo"), false);
    return columns;
}

int FirstValueOf(TDM &tdm, const QString &sql, const QVariantList &values = {})
{
    // Each call reads the first column of the query's first row.
    QSqlQuery query = tdm.verwcon().exec(sql, values);
    return FirstValue(query).toInt();
}

QString DemoGroupName(int number)
{
    return QStringLiteral("Demo-Gruppe %1").arg(number);
}

int GroupNamed(TDM &tdm, const QString &name)
{
    // A missing group gives a null max, which toInt reads as 0; with several groups of the same
    // name, the highest ID is used.
    return FirstValueOf(tdm, QStringLiteral("Select max(ID) from Gruppen where Bezeichnung=?"), {name});
}

// The ids of the demo groups "Demo-Gruppe 1" … that exist (0 for a missing one).
QList<int> ExistingDemoGroups(TDM &tdm, int groups)
{
    QList<int> ids;
    for (int number = 1; number <= groups; ++number)
        ids.append(GroupNamed(tdm, DemoGroupName(number)));
    return ids;
}

// Creates the demo groups that are missing.
QList<int> DemoGroups(TDM &tdm, QList<int> ids)
{
    // All missing groups are created in one transaction; each new ID is read back by name.
    TransactionGuard transaction(tdm.verwcon());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids[i] != 0)
            continue;
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {DemoGroupName(int(i) + 1)});
        ids[i] = GroupNamed(tdm, DemoGroupName(int(i) + 1));
    }
    transaction.commit();
    return ids;
}

// Logon name -> (id, group) of the employees whose names lie in the range
// of the series (one indexed range read, however long the series).
struct ExistingEmployee {
    int id = 0;
    int group = 0;
};
QHash<QString, ExistingEmployee> EmployeesNamed(TDM &tdm, const QString &first, const QString &last)
{
    // Logon names are zero-padded to one width, so the text range from the first to the last name
    // covers the series. Keys are lowercased so lookups ignore case.
    QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select id, userid, gruppe from Benutzer where userid>=? and userid<=?"),
                                         {first, last});
    QHash<QString, ExistingEmployee> found;
    while (query.next())
        found.insert(query.value(1).toString().toLower(), {query.value(0).toInt(), query.value(2).toInt()});
    return found;
}

// The numbers of the series still to generate; a name held by an employee
// outside the demo groups refuses the whole request.
QList<int> NumbersToGenerate(TDM &tdm, const DemoDataRequest &request, const QList<int> &demoGroups, int &resumed)
{
    const QHash<QString, ExistingEmployee> existing =
        EmployeesNamed(tdm, DemoLogonName(request, 1), DemoLogonName(request, request.employees));
    QList<int> numbers;
    for (int number = 1; number <= request.employees; ++number) {
        const QString name = DemoLogonName(request, number);
        const auto it = existing.constFind(name.toLower());
        if (it == existing.constEnd()) {
            numbers.append(number);
            continue;
        }
        // A name already held inside a demo group counts as resumed and is skipped; held anywhere
        // else, it refuses the request.
        if (it->group == 0 || !demoGroups.contains(it->group))
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Der Anmeldename \"%1\" ist bereits vergeben.").arg(name));
        ++resumed;
    }
    return numbers;
}

void InsertRows(SqlConnection &connection, const EmployeeData &data, const DemoAccount &account)
{
    QList<QVariantMap> days;
    days.reserve(account.dayRows.size());
    for (const DayRow &row : account.dayRows)
        days.append(DayRowValues(row));
    // Day rows and settlement rows go in as two batch inserts, on the same connection.
    connection.execBatch(data.insertMany(EmployeeTable::DayEntries, days));
    QList<QVariantMap> settlements;
    for (const SettlementRow &row : account.settlementRows)
        settlements.append(SettlementRowValues(row));
    connection.execBatch(data.insertMany(EmployeeTable::Settlements, settlements));
}

// Day rows and settlements: in the employee's own file (kind 0, committed
// there), otherwise in the shared or per-employee tables within the
// batch's transaction on the main connection.
void WriteEmployeeRows(TDM &tdm, const AccountEmployee &employee, const DemoAccount &account)
{
    const EmployeeData data = tdm.employeeData(employee.id);
    // Every kind except Access writes through the main connection, inside the batch's transaction.
    // Access writes to the employee's own file under a transaction of its own, committed here.
    if (tdm.kind() != DatabaseKind::Access) {
        InsertRows(tdm.verwcon(), data, account);
        return;
    }
    tdm.openEmployeeData(employee.userid);
    TransactionGuard file(tdm.DataCon());
    InsertRows(tdm.DataCon(), data, account);
    file.commit();
}

void WriteYearRecords(TDM &tdm, const AccountEmployee &employee, const DemoAccount &account)
{
    const EmployeeData data = tdm.employeeData(employee.id);
    QList<QVariantMap> records;
    for (const WrittenYearRecord &written : account.yearRecords) {
        QVariantMap values = YearRecordColumns(written.record, written.columns);
        values.insert(QStringLiteral("Jahr"), written.record.Jahr);
        records.append(values);
    }
    // Records differ in their columns: one statement per record.
    for (const QVariantMap &values : records) {
        const BoundQuery insert = data.insert(EmployeeTable::YearData, values);
        tdm.verwcon().exec(insert.sql, insert.values);
    }
}

// What the generation of every employee shares.
struct DemoContext {
    QList<int> groupIds;
    int holidayList = 0;
    int rule = 0;
    HolidayDatesOfYear holidays;
    QDate until;
};

QHash<QString, int> InsertEmployees(TDM &tdm, const DemoDataRequest &request, const DemoContext &context,
                                    const QList<int> &numbers)
{
    QList<QVariantMap> rows;
    for (int number : numbers) {
        // Groups are assigned round-robin: with 3 groups, numbers 1, 4 and 7 share the first.
        const int group = context.groupIds[(number - 1) % context.groupIds.size()];
        rows.append(EmployeeColumns(request, number, group, context.holidayList, context.rule));
    }
    // EmployeeColumns builds the same keys for every number, so the first row's columns fit all
    // rows. The batch is never empty, because FillDemoData cuts each batch from a position inside
    // the list.
    const QStringList columns = rows.first().keys();
    QStringList placeholders;
    for (const QString &column : columns)
        placeholders << QLatin1Char(':') + column;
    tdm.verwcon().execBatch({QStringLiteral("Insert into Benutzer (%1) values (%2)")
                                 .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                             rows});
    QHash<QString, int> ids;
    const QHash<QString, ExistingEmployee> inserted =
        EmployeesNamed(tdm, DemoLogonName(request, numbers.first()), DemoLogonName(request, numbers.last()));
    for (int number : numbers)
        ids.insert(DemoLogonName(request, number), inserted.value(DemoLogonName(request, number).toLower()).id);
    return ids;
}

void GenerateBatch(TDM &tdm, const DemoDataRequest &request, const DemoContext &context, const QList<int> &numbers,
                   DemoDataSummary &summary)
{
    SqlConnection &main = tdm.verwcon();
    TransactionGuard transaction(main);
    const QHash<QString, int> ids = InsertEmployees(tdm, request, context, numbers);
    QList<DemoAudit> audits;
    QList<QVariantMap> balances;
    QList<int> created;
    for (int number : numbers) {
        const QString name = DemoLogonName(request, number);
        const int id = ids.value(name);
        // Storage is created before the employee is read back, since the year's rows go into it.
        CreateEmployeeStorage(tdm, main, id, name);
        const AccountEmployee employee = ReadAccountEmployee(tdm, id);
        QRandomGenerator random(SeedOf(request, number));
        const DemoAccount account = PlanDemoAccount(employee, number, request, context.until, context.holidays, random);
        WriteEmployeeRows(tdm, employee, account);
        WriteYearRecords(tdm, employee, account);
        // The balance stays empty when no period was recalculated, and Benutzer then keeps its
        // initial "00.00".
        if (!account.balance.isEmpty())
            balances.append({{QStringLiteral("KStand"), account.balance},
                             {QStringLiteral("Phase"), account.phase},
                             {QStringLiteral("id"), id}});
        for (const AuditLines &lines : account.audits)
            audits.append({id, lines});
        summary.dayRowsFilled += account.dayRowsFilled;
        summary.periodsClosed += account.periodsClosed;
        created.append(id);
    }
    if (!balances.isEmpty())
        main.execBatch({QStringLiteral("Update Benutzer set KStand=:KStand, Phase=:Phase where id=:id"), balances});
    // The callback runs before the commit, so audit entries commit or roll back with the batch.
    if (request.audit)
        request.audit(audits);
    transaction.commit();
    // IDs enter the summary only after the commit; a failed batch adds none.
    summary.employeeIds += created;
}

} // namespace

QString DemoLogonName(const DemoDataRequest &request, int number)
{
    // Five digits once the series reaches 1000 employees, else three: number 7 becomes prefix +
    // "00007" or prefix + "007".
    const int digits = request.employees >= 1000 ? 5 : 3;
    return request.logonPrefix + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

DemoAccount PlanDemoAccount(const AccountEmployee &employee, int number, const DemoDataRequest &request,
                            const QDate &until,
                            const HolidayDatesOfYear &holidays, QRandomGenerator &random)
{
    DemoAccount account;
    PlannedAccount planned(employee, request, account);
    // The year is laid out first, then days are filled, then periods are closed, in the order the
    // services would run.
    planned.createYear(LayOutYear(YearCreationInputOf(employee, request.year), holidays));
    DayFiller filler(employee, number, request.settings.absenceTypes, random, request.year);
    for (DayRow &row : account.dayRows) {
        // Rows after the last day to fill stay empty.
        if (!row.isEventRow() && row.date() <= until && filler.fill(row))
            ++account.dayRowsFilled;
    }
    for (const Period &period : PeriodsEndingBy(employee, request.year, until))
        planned.closePeriod(period);
    return account;
}

DemoDataSummary FillDemoData(TDM &tdm, const DemoDataRequest &request)
{
    if (request.employees < 1 || request.groups < 1 || request.year < 1 || request.batchSize < 1)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Für Demodaten werden mindestens ein Mitarbeiter, eine Gruppe und ein Jahr benötigt."));
    DemoDataSummary summary;
    DemoContext context;
    // Existing groups are read before any is created, so NumbersToGenerate can refuse a foreign
    // name before anything is written.
    const QList<int> existingGroups = ExistingDemoGroups(tdm, request.groups);
    const QList<int> numbers = NumbersToGenerate(tdm, request, existingGroups, summary.resumed);
    context.groupIds = DemoGroups(tdm, existingGroups);
    summary.groupIds = context.groupIds;
    context.holidayList = FirstValueOf(tdm, QStringLiteral("Select standardbl from config"));
    context.rule = FirstValueOf(tdm, QStringLiteral("Select min(ID) from Zeitdefinitionen"));
    context.holidays = HolidayDatesOfList(LoadHolidayCatalogue(tdm.verwcon()), context.holidayList);
    context.until = LastDayToFill(request);

    // Progress starts at the resumed count: 100 employees, 40 resumed and batches of 25 report 65,
    // 90 and 100.
    int done = summary.resumed;
    for (qsizetype first = 0; first < numbers.size(); first += request.batchSize) {
        // mid returns fewer numbers for the last batch when the count does not divide evenly.
        const QList<int> batch = numbers.mid(first, request.batchSize);
        GenerateBatch(tdm, request, context, batch, summary);
        done += int(batch.size());
        if (request.progress)
            request.progress(done, request.employees);
    }
    return summary;
}
