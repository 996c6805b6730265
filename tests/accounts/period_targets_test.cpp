/*
 * Checks how weekly and monthly target times, as HH.MM text, are derived from an entry date or a
 * schedule change, and which settlement rows receive them. EntryWeekTarget spreads the weekly time
 * evenly over the flagged working days and counts only the days from the date on. ChangeWeekTarget
 * gives the days before the date the old plan and the rest the new one. ChangeDatePeriodTargets
 * and EntryPeriodTargets name the first period and its target, and PeriodTargetsChanged applies
 * that to a year list, returning only rows whose target changes.
 */
#include "accounts/period_targets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Day n goes to index n - 1, so Monday (1) sits at 0 and Sunday (7) at 6; every flag is cleared
// first so that only the listed days are set.
DayFlags Days(std::initializer_list<int> checked) // Qt::DayOfWeek numbers
{
    DayFlags flags;
    for (auto &day : flags)
        day = false;
    for (int day : checked)
        flags[std::size_t(day - 1)] = true;
    return flags;
}

const DayFlags kMondayToFriday = Days({1, 2, 3, 4, 5});

WeekSchedule Schedule(const char *weekly, const DayFlags &days)
{
    WeekSchedule schedule;
    schedule.weeklyTime = QString::fromLatin1(weekly);
    schedule.workingDays = days;
    return schedule;
}

struct EntryCase {
    const char *name;
    QDate entry;
    const char *weekly;
    DayFlags days;
    const char *target;
};

class EntryWeekTargetTest : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(EntryWeekTargetTest, CountsTheWorkingDaysFromTheEntryDate)
{
    const EntryCase &c = GetParam();
    EXPECT_EQ(EntryWeekTarget(c.entry, QString::fromLatin1(c.weekly), c.days), QString::fromLatin1(c.target));
}

// 16 March 2026 is a Monday, so the whole week counts. From Wednesday the 18th, 40.00 over five
// days is 8 hours for each of Wednesday to Friday, giving 24.00. A Saturday entry leaves no
// Monday-to-Friday day. The weekend worker entering on Saturday keeps both of their days, 20.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryWeekTargetTest,
    ::testing::Values(EntryCase{"Monday", QDate(2026, 3, 16), "40.00", kMondayToFriday, "40.00"},
                      EntryCase{"Wednesday", QDate(2026, 3, 18), "40.00", kMondayToFriday, "24.00"},
                      EntryCase{"Saturday", QDate(2026, 3, 21), "40.00", kMondayToFriday, "00.00"},
                      // 38.30 over five days: 462 minutes a day, two days left.
                      EntryCase{"Thursday uneven", QDate(2026, 3, 19), "38.30", kMondayToFriday, "15.24"},
                      EntryCase{"weekend worker", QDate(2026, 3, 21), "20.00", Days({6, 7}), "20.00"},
                      EntryCase{"no working day", QDate(2026, 3, 18), "40.00", Days({}), "00.00"}),
    [](const auto &info) {
        // gtest allows only letters, digits and underscores in parameter names, so spaces in the
        // case names become underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

struct ChangeCase {
    const char *name;
    QDate change;
    WeekSchedule before;
    WeekSchedule after;
    const char *target;
};

class ChangeWeekTargetTest : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(ChangeWeekTargetTest, MixesOldAndNewDaysOfTheChangeWeek)
{
    const ChangeCase &c = GetParam();
    EXPECT_EQ(ChangeWeekTarget(c.change, c.before, c.after), QString::fromLatin1(c.target));
}

// The change week runs from Monday 17 to Sunday 23 March 2025. A Wednesday change keeps 8 hours of
// the old 40.00 for Monday and Tuesday and gives 4 hours of the new 20.00 to Wednesday through
// Friday: 16 + 12 = 28.00. A Monday change yields only new time and a Sunday change only old time.
// In the fewer-days case, Monday to Wednesday keep 8 hours each and the new plan has no working
// day from Thursday on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeWeekTargetTest,
    ::testing::Values(
        ChangeCase{"Wednesday", QDate(2025, 3, 19), Schedule("40.00", kMondayToFriday), Schedule("20.00", kMondayToFriday),
                   "28.00"},
        ChangeCase{"Monday", QDate(2025, 3, 17), Schedule("40.00", kMondayToFriday), Schedule("20.00", kMondayToFriday),
                   "20.00"},
        ChangeCase{"Sunday", QDate(2025, 3, 23), Schedule("40.00", kMondayToFriday), Schedule("20.00", kMondayToFriday),
                   "40.00"},
        // An old record without working days counts its part of the week as nothing.
        ChangeCase{"old record without days", QDate(2025, 3, 19), Schedule("40.00", Days({})),
                   Schedule("40.00", kMondayToFriday), "24.00"},
        ChangeCase{"fewer days", QDate(2025, 3, 20), Schedule("40.00", kMondayToFriday),
                   Schedule("30.00", Days({1, 2, 3})), "24.00"}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

SettlementRow Row(int id, int jahr, int woche, int monat, const char *target = "40.00")
{
    SettlementRow row;
    row.ID = id;
    row.Jahr = jahr;
    row.Woche = woche;
    row.Monat = monat;
    row.Abrechnungszeit = QString::fromLatin1(target);
    return row;
}

// Keys each returned row's ID to its new target, so the comparison does not depend on the order of
// the returned rows.
QMap<int, QString> ById(const QList<SettlementRow> &rows)
{
    QMap<int, QString> targets;
    for (const SettlementRow &row : rows)
        targets.insert(row.ID, row.Abrechnungszeit);
    return targets;
}

// 31 December 2024 lies in ISO week 1 of 2025: the change names that week,
// not week 1 of 2024.
TEST(PeriodTargetsTest, AWeekIsNamedByTheWeekBasedYearOfTheDate)
{
    const PeriodTargetChange change = ChangeDatePeriodTargets(
        QDate(2024, 12, 31), SettlementKind::Weekly, Schedule("40.00", kMondayToFriday), Schedule("20.00", kMondayToFriday));
    EXPECT_EQ(change.year, 2025);
    EXPECT_EQ(change.period, 1);
    EXPECT_EQ(change.firstPeriodTarget, QStringLiteral("24.00")); // Monday 08.00 + four days of 04.00

    // Only week rows from 2025 week 1 onward, including the 2026 week, are expected. The first
    // week gets the mixed 24.00 and later weeks the full 20.00. Rows from 2024, month rows and the
    // 0/0 and 60/60 rows are left out.
    const QList<SettlementRow> rows{Row(1, 2024, 1, 0),  Row(2, 2024, 52, 0), Row(3, 2025, 0, 0),
                                    Row(4, 2025, 1, 0),  Row(5, 2025, 2, 0),  Row(6, 2025, 0, 1),
                                    Row(7, 2025, 60, 60), Row(8, 2026, 1, 0), Row(9, 2026, 0, 0)};
    const QMap<int, QString> expected{{4, QStringLiteral("24.00")}, {5, QStringLiteral("20.00")}, {8, QStringLiteral("20.00")}};
    EXPECT_EQ(ById(PeriodTargetsChanged(rows, change)), expected);
}

TEST(PeriodTargetsTest, MonthsFromTheChangeMonthGetTheNewTime)
{
    const PeriodTargetChange change = ChangeDatePeriodTargets(
        QDate(2025, 3, 19), SettlementKind::Monthly, Schedule("40.00", kMondayToFriday), Schedule("20.00", kMondayToFriday));
    // March and later months, into 2026, get the full 20.00, because a monthly change does not mix
    // the change month. Row 7 is not returned because it already holds 20.00.
    const QList<SettlementRow> rows{Row(1, 2025, 0, 2), Row(2, 2025, 0, 3), Row(3, 2025, 0, 12), Row(4, 2025, 12, 0),
                                    Row(5, 2026, 0, 1), Row(6, 2026, 0, 0), Row(7, 2025, 0, 4, "20.00")};
    const QMap<int, QString> expected{{2, QStringLiteral("20.00")}, {3, QStringLiteral("20.00")}, {5, QStringLiteral("20.00")}};
    EXPECT_EQ(ById(PeriodTargetsChanged(rows, change)), expected);
}

TEST(PeriodTargetsTest, ANewEmployeeEnteringOnAWednesdayGetsTheRestOfTheWeek)
{
    const PeriodTargetChange change =
        EntryPeriodTargets(QDate(2026, 3, 18), SettlementKind::Weekly, QStringLiteral("40.00"), kMondayToFriday);
    // 18 March 2026 lies in week 12, so week 11 is untouched, week 12 gets Wednesday to Friday,
    // 24.00, and week 13 gets the full 40.00 in place of its 30.00.
    const QList<SettlementRow> rows{Row(1, 2026, 11, 0), Row(2, 2026, 12, 0), Row(3, 2026, 13, 0, "30.00")};
    const QMap<int, QString> expected{{2, QStringLiteral("24.00")}, {3, QStringLiteral("40.00")}};
    EXPECT_EQ(ById(PeriodTargetsChanged(rows, change)), expected);
}

} // namespace
