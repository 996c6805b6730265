/*
 * Builds the rows of one employee's account year and turns day rows into vacation and absence
 * figures, without touching a database. LayOutYear walks each ISO week in eight places (Monday to
 * Friday, the event row, Saturday, Sunday) and marks holidays through a HolidayCalendar that asks
 * the holiday source once per calendar year. It then adds the year row, the week and month rows
 * and the year record. PlanYearRepair cuts a full layout down to the rows with no key match, and
 * CountAbsences, AbsenceYearValues and AbsenceList read day rows into counts, record values and
 * display lines, with DecimalText and DecimalFromText as the text form of each number.
 */
#include "accounts/year_layout.h"

#include "core/app_error.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <algorithm>

namespace {

constexpr int kRowsPerWeek = 8;
constexpr int kEventRowPlace = 6; // between Friday (5) and Saturday (7)
constexpr int kMonthsPerYear = 12;
const QChar kHalfDayMark(0x00BD); // "½"

// Week place 1 … 8 → days after Monday; the event row has none.
int DaysAfterMonday(int place)
{
    // Places 1 … 5 give 0 … 4 (Monday to Friday), places 7 and 8 give 5 and 6 (Saturday, Sunday);
    // place 6 is handled as the event row before this is called.
    return place < kEventRowPlace ? place - 1 : place - 2;
}

// Weekday targets are kept Sunday first; QDate counts Monday 1 … Sunday 7.
const QString &WeekdayTarget(const std::array<QString, 7> &targets, const QDate &date)
{
    // The modulo maps Sunday 7 to index 0 and leaves Monday 1 … Saturday 6 as they are, matching
    // the Sunday-first array.
    return targets[date.dayOfWeek() % 7];
}

// Holiday dates requested once per calendar year.
class HolidayCalendar
{
public:
    explicit HolidayCalendar(const HolidayDatesOfYear &source) : m_source(source) {}

    bool isHoliday(const QDate &date)
    {
        // The first date of a calendar year fetches its set; a year without holidays is stored as
        // an empty set and not requested again. An empty source function gives no holidays at all.
        auto found = m_years.find(date.year());
        if (found == m_years.end())
            found = m_years.insert(date.year(), m_source ? m_source(date.year()) : QSet<QDate>());
        return found->contains(date);
    }

private:
    // Holds a reference, so the function passed to the constructor must outlive the calendar.
    const HolidayDatesOfYear &m_source;
    QHash<int, QSet<QDate>> m_years;
};

// `AJahr` is the account year, while `KTag`, `KMonat` and `KJahr` are the calendar date: a Monday
// of week 1 that falls in late December gets `KJahr` = year − 1.
DayRow DayRowOf(const YearCreationInput &input, int week, int tag, const QDate &date)
{
    DayRow row;
    row.uid = input.employeeId;
    row.Tag = tag;
    row.KTag = date.day();
    row.KWoche = week;
    row.KMonat = date.month();
    row.KJahr = date.year();
    row.AJahr = input.year;
    return row;
}

void MarkHoliday(DayRow &row, const QString &weekdayTarget)
{
    row.vvon = QStringLiteral("F");
    row.vges = weekdayTarget;
    row.tges = weekdayTarget;
}

// No `KTag` is set; month and year are the Friday's, so the event row is placed with that Friday.
DayRow EventRowOf(const YearCreationInput &input, int week, const QDate &friday)
{
    DayRow row;
    row.uid = input.employeeId;
    row.Tag = kEventRowTag;
    row.KWoche = week;
    row.KMonat = friday.month();
    row.KJahr = friday.year();
    row.AJahr = input.year;
    return row;
}

SettlementRow SettlementRowOf(const YearCreationInput &input, int week, int month)
{
    SettlementRow row;
    row.uid = input.employeeId;
    row.Woche = week;
    row.Monat = month;
    row.Jahr = input.year;
    return row;
}

AuditLines YearCreationAudit(const YearCreationInput &input)
{
    return {0,
            {QStringLiteral("Erstelle Jahresübersicht"), QStringLiteral("UserID: ") + input.logonName,
             QStringLiteral("Jahr: ") + QString::number(input.year),
             QStringLiteral("Arbeitszeit: ") + input.periodTarget,
             QStringLiteral("Feiertagsliste(ID): ") + QString::number(input.holidayListId)}};
}

QList<DayRow> DayRowsOfYear(const YearCreationInput &input, const HolidayDatesOfYear &holidayDates)
{
    HolidayCalendar holidays(holidayDates);
    const int weeks = IsoWeeksInYear(input.year);
    QList<DayRow> rows;
    rows.reserve(weeks * kRowsPerWeek);
    int tag = 0;
    for (int week = 1; week <= weeks; ++week) {
        const QDate monday = MondayOfIsoWeek(input.year, week);
        for (int place = 1; place <= kRowsPerWeek; ++place) {
            // The running number also advances on the event place, whose row keeps kEventRowTag
            // instead: week 1 uses Tag 1 … 5, 7, 8, and week 2 starts at 9.
            ++tag;
            if (place == kEventRowPlace) {
                // Monday plus 4 days is the Friday of the week.
                rows.append(EventRowOf(input, week, monday.addDays(4)));
                continue;
            }
            const QDate date = monday.addDays(DaysAfterMonday(place));
            DayRow row = DayRowOf(input, week, tag, date);
            if (holidays.isHoliday(date))
                MarkHoliday(row, WeekdayTarget(input.weekdayTargets, date));
            rows.append(row);
        }
    }
    return rows;
}

QList<SettlementRow> PeriodRowsOfYear(const YearCreationInput &input)
{
    QList<SettlementRow> rows;
    // Week rows carry `Monat` 0 and month rows carry `Woche` 0; every one gets the employee's
    // period target.
    for (int week = 1; week <= IsoWeeksInYear(input.year); ++week) {
        rows.append(SettlementRowOf(input, week, 0));
        rows.last().Abrechnungszeit = input.periodTarget;
    }
    for (int month = 1; month <= kMonthsPerYear; ++month) {
        rows.append(SettlementRowOf(input, 0, month));
        rows.last().Abrechnungszeit = input.periodTarget;
    }
    return rows;
}

bool SameDayRowKey(const DayRow &a, const DayRow &b)
{
    // `uid` is not compared, so the existing rows passed in must already be the employee's.
    return a.Tag == b.Tag && a.KWoche == b.KWoche && a.AJahr == b.AJahr;
}

// A week row is found by its week and year, a month row by its month and
// year, whatever the other position column holds.
bool SettlementRowFound(const SettlementRow &wanted, const QList<SettlementRow> &existing)
{
    return std::any_of(existing.begin(), existing.end(), [&](const SettlementRow &row) {
        if (row.Jahr != wanted.Jahr)
            return false;
        return wanted.Woche != 0 ? row.Woche == wanted.Woche : row.Monat == wanted.Monat;
    });
}

bool IsAbsenceStart(const QString &startField)
{
    // A start field that holds a point is a written time, not an absence shortcut; an empty field
    // counts nothing.
    return !startField.isEmpty() && !startField.contains(QLatin1Char('.'));
}

void CountStartField(const QString &startField, const AbsenceTypes &types, AbsenceCounts &counts)
{
    if (!IsAbsenceStart(startField))
        return;
    const double amount = startField.contains(kHalfDayMark) ? 0.5 : 1.0;
    const QString first = startField.left(1).toUpper();
    // Every slot whose shortcut starts with the same letter is counted, so two types sharing a
    // first letter both rise. With "U½" and slot 2 coded "U", counts[1] grows by 0.5.
    for (int type = 1; type <= AbsenceTypes::kSlotCount; ++type) {
        const QString &shortcut = types.slot(type).code;
        if (!shortcut.isEmpty() && shortcut.left(1).toUpper() == first)
            counts[type - 1] += amount;
    }
}

double DecimalOrZero(const QString &text)
{
    // Empty columns count as 0 instead of throwing in DecimalFromText.
    return text.isEmpty() ? 0.0 : DecimalFromText(text);
}

} // namespace

int IsoWeeksInYear(int year)
{
    const int firstWeekday = QDate(year, 1, 1).dayOfWeek();
    const bool thursday = firstWeekday == Qt::Thursday;
    const bool leapWednesday = firstWeekday == Qt::Wednesday && QDate::isLeapYear(year);
    return thursday || leapWednesday ? 53 : 52;
}

QDate MondayOfIsoWeek(int year, int week)
{
    // 4 January always lies in ISO week 1.
    const QDate fourthOfJanuary(year, 1, 4);
    // Steps back to the Monday of 4 January's week: when 4 January is a Sunday (7), it steps back
    // 6 days to 29 December.
    const QDate mondayOfWeekOne = fourthOfJanuary.addDays(1 - fourthOfJanuary.dayOfWeek());
    return mondayOfWeekOne.addDays(7 * (week - 1));
}

YearLayout LayOutYear(const YearCreationInput &input, const HolidayDatesOfYear &holidayDates)
{
    YearLayout layout;
    layout.audit = YearCreationAudit(input);
    layout.dayRows = DayRowsOfYear(input, holidayDates);
    layout.yearRow = SettlementRowOf(input, 0, 0);
    layout.periodRows = PeriodRowsOfYear(input);
    layout.yearRecord.uid = input.employeeId;
    layout.yearRecord.Jahr = input.year;
    layout.yearRecord.UAnspruch = input.vacationEntitlement;
    return layout;
}

YearLayout PlanYearRepair(const YearLayout &full, const QList<DayRow> &existingDayRows,
                          const QList<SettlementRow> &existingSettlementRows)
{
    // Copying the full layout keeps audit, year row and year record; only day and period rows are
    // filtered.
    YearLayout repair = full;
    repair.dayRows.clear();
    repair.periodRows.clear();
    for (const DayRow &row : full.dayRows) {
        const bool found = std::any_of(existingDayRows.begin(), existingDayRows.end(),
                                       [&](const DayRow &existing) { return SameDayRowKey(row, existing); });
        if (!found)
            repair.dayRows.append(row);
    }
    for (const SettlementRow &row : full.periodRows) {
        if (!SettlementRowFound(row, existingSettlementRows))
            repair.periodRows.append(row);
    }
    return repair;
}

AbsenceCounts CountAbsences(const QList<DayRow> &dayRows, const AbsenceTypes &types)
{
    AbsenceCounts counts{};
    for (const DayRow &row : dayRows) {
        if (row.isEventRow())
            continue;
        // The three start fields are counted separately, so one day can add up to 3.
        for (const QString *start : {&row.vvon, &row.nvon, &row.avon})
            CountStartField(*start, types, counts);
    }
    return counts;
}

QString DecimalText(double value)
{
    // Fifteen significant digits in 'g' form drop trailing zeros: 12.5 gives "12.5", 30.0 gives
    // "30".
    return QString::number(value, 'g', 15);
}

double DecimalFromText(const QString &text)
{
    // The C locale takes only the point as decimal sign, and rejecting group separators makes
    // "1,000" fail. Spaces around the text are trimmed away.
    QLocale pointOnly = QLocale::c();
    pointOnly.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = pointOnly.toDouble(text.trimmed(), &ok);
    // "inf" and "nan" are no numbers of days.
    if (!ok || !std::isfinite(value))
        throw ConversionError(QStringLiteral("''%1'' ist kein gültiger Gleitkommawert").arg(text));
    return value;
}

VacationFigures ShownVacationFigures(const YearRecord &record)
{
    // With `UAnspruch` "30", `VUrlaub` "2.5" and `Urlaub` "10", the result is "32.5", "10" and
    // "22.5".
    const double entitlement = DecimalOrZero(record.UAnspruch) + DecimalOrZero(record.VUrlaub);
    const double taken = DecimalOrZero(record.Urlaub);
    return {DecimalText(entitlement), DecimalText(taken), DecimalText(entitlement - taken)};
}

double CarriedVacation(double remainingVacation, const QString &maximumVacationCarryOver)
{
    if (remainingVacation <= 0)
        return 0;
    // The maximum is parsed before the "-1" test, so an unreadable maximum throws only when
    // something remains. Remaining 7 gives 7 for "-1", 5 for "5", and 0 for remaining 0 without
    // parsing.
    const double maximum = DecimalFromText(maximumVacationCarryOver);
    if (maximumVacationCarryOver.trimmed() == QLatin1String("-1"))
        return remainingVacation;
    return std::min(remainingVacation, maximum);
}

AbsenceYearUpdate AbsenceYearValues(const AbsenceCounts &counts, int employeeId, int year,
                                    const QString &shownEntitlement, const QString &maximumVacationCarryOver,
                                    const QString &employeeVacationDays)
{
    AbsenceYearUpdate update;
    update.countedYear.uid = employeeId;
    update.countedYear.Jahr = year;
    // counts[1] is type 2 (vacation); `Abw[0]` … `Abw[11]` take types 3 … 14.
    update.countedYear.Urlaub = DecimalText(counts[1]);
    for (int type = 3; type <= 14; ++type)
        update.countedYear.Abw[type - 3] = DecimalText(counts[type - 1]);

    // The remainder can be negative, and CarriedVacation then carries 0.
    const double remaining = DecimalFromText(shownEntitlement) - counts[1];
    update.remainingVacation = DecimalText(remaining);

    update.nextYear.uid = employeeId;
    update.nextYear.Jahr = year + 1;
    update.nextYear.VUrlaub = DecimalText(CarriedVacation(remaining, maximumVacationCarryOver));
    update.nextYear.UAnspruch = employeeVacationDays;
    return update;
}

QList<AbsenceListEntry> AbsenceList(const QString &entitlement, const QString &remainingVacation,
                                    const AbsenceCounts &counts, const AbsenceTypes &types,
                                    const std::array<int, 14> &displayPositions)
{
    // The three vacation lines always come first; only "Resturlaub" is bold.
    QList<AbsenceListEntry> list{{QStringLiteral("Urlaubsanspruch:"), entitlement, false},
                                 {QStringLiteral("gen. Urlaub:"), DecimalText(counts[1]), false},
                                 {QStringLiteral("Resturlaub"), remainingVacation, true}};
    for (int type = 3; type <= 14; ++type) {
        if (displayPositions[type - 1] != 0)
            list.append({types.slot(type).name, DecimalText(counts[type - 1]), false});
    }
    return list;
}
