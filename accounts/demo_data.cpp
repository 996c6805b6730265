#include "accounts/demo_data.h"

#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>

namespace {

const QStringList kLastNames{QStringLiteral("Müller"), QStringLiteral("Schmidt"), QStringLiteral("Schneider"),
                             QStringLiteral("Fischer"), QStringLiteral("Weber"),   QStringLiteral("Meyer"),
                             QStringLiteral("Wagner"),  QStringLiteral("Becker"),  QStringLiteral("Hoffmann"),
                             QStringLiteral("Schulz"),  QStringLiteral("Koch"),    QStringLiteral("Richter")};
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
    return MinutesToTime(int(std::lround(TimeToMinutes(weeklyHours) * 365.25 / 84.0)));
}

// How far an employee tends to stay beyond the day's target, in minutes per
// worked day. Of every ten employees in a row seven stay close to it (green
// all year), two build up overtime (yellow by the end of the year at the
// usual thresholds of 20 and 40 hours) and one a lot (red by then); the
// exact minutes are drawn.
int DrawWorkHabit(int number, QRandomGenerator &random)
{
    const int place = number * 7 % 10;
    if (place < 7)
        return -6 + int(random.bounded(8)); // -6 … +1
    if (place < 9)
        return 7 + int(random.bounded(2));  // +7 … +8
    return 13 + int(random.bounded(4));     // +13 … +16
}

QString LogonName(const DemoDataRequest &request, int number)
{
    return request.logonPrefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

void RefuseTakenLogonNames(TDM &tdm, const DemoDataRequest &request)
{
    for (int number = 1; number <= request.employees; ++number) {
        const QString name = LogonName(request, number);
        QSqlQuery taken = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer where userid=?"), {name});
        if (FirstValue(taken).toInt() > 0)
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Der Anmeldename \"%1\" ist bereits vergeben.").arg(name));
    }
}

int FirstValueOf(TDM &tdm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = tdm.verwcon().exec(sql, values);
    return FirstValue(query).toInt();
}

QList<int> CreateGroups(TDM &tdm, int groups)
{
    QList<int> ids;
    for (int number = 1; number <= groups; ++number) {
        const QString name = QStringLiteral("Demo-Gruppe %1").arg(number);
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {name});
        ids.append(FirstValueOf(tdm, QStringLiteral("Select max(ID) from Gruppen where Bezeichnung=?"), {name}));
    }
    return ids;
}

// Every fourth employee is settled monthly, every third works part-time.
QVariantMap EmployeeColumns(const DemoDataRequest &request, int number, int group, int holidayList, int rule)
{
    const bool partTime = number % 3 == 0;
    const bool monthly = number % 4 == 0;
    const QString day = partTime ? QStringLiteral("06.00") : QStringLiteral("08.00");
    const QString week = partTime ? QStringLiteral("30.00") : QStringLiteral("40.00");
    QVariantMap columns{{QStringLiteral("userid"), LogonName(request, number)},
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

int InsertEmployee(TDM &tdm, const QVariantMap &columns)
{
    QStringList names;
    QStringList placeholders;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (%1) values (%2)")
                           .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                       columns);
    return FirstValueOf(tdm, QStringLiteral("Select id from Benutzer where userid=?"),
                        {columns.value(QStringLiteral("userid"))});
}

// Where a new employee's day entries and settlements live: a copy of the
// template file (kind 0) or the per-employee tables (kind 3).
void CreateEmployeeStorage(TDM &tdm, int employeeId, const QString &logonName)
{
    if (tdm.kind() == DatabaseKind::Access) {
        const QString file = tdm.employeeFile(logonName);
        QFile::remove(file);
        if (!QFile::copy(tdm.templateFile(), file))
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Die Datenbankdatei \"%1\" konnte nicht angelegt werden.").arg(file));
        return;
    }
    if (tdm.kind() != DatabaseKind::SqlServerPerEmployee)
        return;
    for (const QStringList &statement : PerEmployeeCreateStatements(employeeId)) {
        QString error;
        if (!tdm.verwcon().tryStatement(statement, error))
            throw AppError(AppError::Kind::Database, error, statement.join(QLatin1Char('\n')));
    }
}

// Time texts of one block from its start and end in minutes after midnight.
struct Block {
    QString from, to, sum;
};
Block BlockOf(int from, int to)
{
    return {MinutesToTime(from), MinutesToTime(to), MinutesToTime(to - from)};
}

// Chooses what a day row holds: a worked day in two blocks around a break
// (the target, the employee's habit and a few minutes either way), a vacation
// or sick day credited with the weekday's target, or nothing.
class DayFiller
{
public:
    DayFiller(const AccountEmployee &employee, int number, const AbsenceTypes &types, QRandomGenerator &random,
              int year)
        : m_employee(employee), m_vacation(types.slot(2).code), m_sickness(types.slot(3).code), m_random(random),
          m_habit(DrawWorkHabit(number, random))
    {
        const int weeks = IsoWeeksInYear(year);
        while (m_vacationWeeks.size() < kVacationWeeks && weeks > 4)
            m_vacationWeeks.insert(2 + int(m_random.bounded(weeks - 3)));
    }

    // False when the row stays as created (weekends, holidays, event rows).
    bool fill(DayRow &row)
    {
        if (row.isEventRow() || !row.vvon.isEmpty())
            return false;
        const QString target = m_employee.weekdayTargets[row.date().dayOfWeek() % 7];
        if (target.isEmpty())
            return false;
        if (!m_vacation.isEmpty() && m_vacationWeeks.contains(row.KWoche))
            return absent(row, m_vacation, target);
        if (!m_sickness.isEmpty() && int(m_random.bounded(1000)) < kSickDaysPerThousand)
            return absent(row, m_sickness, target);
        return worked(row, TimeToMinutes(target));
    }

private:
    bool absent(DayRow &row, const QString &code, const QString &target)
    {
        row.vvon = code;
        row.vges = row.tges = target;
        return true;
    }

    int steps(int maximum) { return 5 * int(m_random.bounded(maximum / 5 + 1)); }

    bool worked(DayRow &row, int targetMinutes)
    {
        const int start = 7 * 60 + steps(90);
        const int lunch = 12 * 60 + steps(30);
        const int resume = lunch + 30 + steps(15);
        const int morning = lunch - start;
        const int afternoon = std::max(60, targetMinutes - morning + m_habit + steps(20) - 10);
        const Block first = BlockOf(start, lunch);
        const Block second = BlockOf(resume, resume + afternoon);
        row.vvon = first.from;
        row.vbis = first.to;
        row.vges = first.sum;
        row.nvon = second.from;
        row.nbis = second.to;
        row.nges = second.sum;
        row.tges = MinutesToTime(morning + afternoon);
        return true;
    }

    const AccountEmployee &m_employee;
    QString m_vacation;
    QString m_sickness;
    QRandomGenerator &m_random;
    int m_habit;
    QSet<int> m_vacationWeeks;
};

int FillDayRows(TDM &tdm, const AccountEmployee &employee, int number, const DemoDataRequest &request,
                const QDate &until, QRandomGenerator &random)
{
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    SqlConnection &connection = ConnectionFor(tdm, data, EmployeeTable::DayEntries);
    QList<DayRow> rows = ReadDayRows(connection, DayRowsOfAccountYearQuery(data, request.year));
    DayFiller filler(employee, number, request.settings.absenceTypes, random, request.year);

    const BoundQuery update = data.update(EmployeeTable::DayEntries,
                                          QStringLiteral("vvon=:vvon, vbis=:vbis, vges=:vges, nvon=:nvon, "
                                                         "nbis=:nbis, nges=:nges, tges=:tges"),
                                          QStringLiteral("lfdnr=:lfdnr"), {});
    TransactionGuard transaction(connection);
    QSqlQuery statement = connection.prepare(update.sql);
    int filled = 0;
    for (DayRow &row : rows) {
        if (row.isEventRow() || row.date() > until || !filler.fill(row))
            continue;
        QVariantMap values = update.values;
        values.insert(QStringLiteral("lfdnr"), row.lfdnr);
        const std::array<std::pair<const char *, const QString *>, 7> texts{
            {{"vvon", &row.vvon}, {"vbis", &row.vbis}, {"vges", &row.vges}, {"nvon", &row.nvon},
             {"nbis", &row.nbis}, {"nges", &row.nges}, {"tges", &row.tges}}};
        for (const auto &[column, text] : texts)
            values.insert(QString::fromLatin1(column), TextOrNull(*text));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            statement.bindValue(QLatin1Char(':') + it.key(), it.value());
        SqlConnection::execPrepared(statement);
        ++filled;
    }
    statement = QSqlQuery();
    transaction.commit();
    return filled;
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
    periods.removeIf([&](const Period &period) { return period.lastDay > until; });
    return periods;
}

int ClosePeriods(TDM &tdm, const AccountEmployee &employee, const DemoDataRequest &request, const QDate &until)
{
    int closed = 0;
    for (const Period &period : PeriodsEndingBy(employee, request.year, until)) {
        EntryViewRequest view;
        view.employee = employee;
        view.period = period;
        view.rights = 2;
        view.now = QDateTime(until, QTime(12, 0));
        view.createMissingYear = false;
        const EntryView shown = RefreshEntryView(tdm, view);
        const PeriodClosingResult result = CloseShownPeriod(
            tdm, {employee, period,
                  {period.name(), shown.totals.actual, shown.settlement.targetTime, shown.totals.difference},
                  request.settings});
        if (result.refusal)
            continue;
        if (request.audit)
            request.audit(employee.id, result.audit);
        ++closed;
    }
    return closed;
}

} // namespace

DemoDataSummary FillDemoData(TDM &tdm, const DemoDataRequest &request)
{
    if (request.employees < 1 || request.groups < 1 || request.year < 1)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Für Demodaten werden mindestens ein Mitarbeiter, eine Gruppe und ein Jahr benötigt."));
    RefuseTakenLogonNames(tdm, request);
    const QDate until = request.filledUntil.isValid()
                            ? request.filledUntil
                            : MondayOfIsoWeek(request.year, IsoWeeksInYear(request.year)).addDays(6);
    const int holidayList = FirstValueOf(tdm, QStringLiteral("Select standardbl from config"));
    const int rule = FirstValueOf(tdm, QStringLiteral("Select min(ID) from Zeitdefinitionen"));
    QRandomGenerator random(request.seed);

    DemoDataSummary summary;
    summary.groupIds = CreateGroups(tdm, request.groups);
    for (int number = 1; number <= request.employees; ++number) {
        const int group = summary.groupIds[(number - 1) % summary.groupIds.size()];
        const int id = InsertEmployee(tdm, EmployeeColumns(request, number, group, holidayList, rule));
        CreateEmployeeStorage(tdm, id, LogonName(request, number));
        const AccountEmployee employee = ReadAccountEmployee(tdm, id);
        const YearWriteResult created = CreateYear(tdm, YearCreationInputOf(employee, request.year));
        if (request.audit && created.written)
            request.audit(id, created.audit);
        summary.dayRowsFilled += FillDayRows(tdm, employee, number, request, until, random);
        summary.periodsClosed += ClosePeriods(tdm, employee, request, until);
        summary.employeeIds.append(id);
        if (request.progress)
            request.progress(number, request.employees);
    }
    return summary;
}
