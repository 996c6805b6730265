/*
 * Tests the holiday calculations and holiday maintenance. Easter Sunday is checked against known
 * dates and against a separately written algorithm. The numbered standard holiday rules are
 * checked, along with ordering of assigned holidays and day-of-year numbering. BuildHolidayTable
 * turns a catalogue of lists, holidays and assignments into the marked days of one year; the
 * fixture below builds a small catalogue for it. The dialog refusals, confirmations and audit
 * texts are compared word for word. Each built-in federal state list is compared, for every year
 * from 2025 to 2099, with statewide holiday sets written out independently here. Finally, the
 * initial-record files under conf/ are executed in an in-memory SQLite database and must give the
 * same rows as the in-code catalogue.
 */
#include "accounts/federal_state_holidays.h"
#include "accounts/holidays.h"
#include "accounts/holiday_maintenance.h"
#include "core/app_error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

// Readable failure output for the row types.
void PrintTo(const HolidayRow &row, std::ostream *out)
{
    *out << "Feiertage{" << row.id << ", " << row.bezeichnung.toStdString() << ", STD " << row.std << ", "
         << row.tag << "." << row.monat << "}";
}

void PrintTo(const HolidayListRow &row, std::ostream *out)
{
    *out << "FListen{" << row.id << ", " << row.bezeichnung.toStdString() << ", Standard " << row.standard << "}";
}

void PrintTo(const HolidayAssignmentRow &row, std::ostream *out)
{
    *out << "Feiertagzuordnung{" << row.id << ", " << row.fliste << ", " << row.feiertag << "}";
}

void PrintTo(const HolidayMessage &message, std::ostream *out)
{
    *out << message.title.toStdString() << " / " << message.text.toStdString();
}

namespace {

// Short helper for the many UTF-8 literals with umlauts and ß.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// ---------------------------------------------------------------------------
// Easter Sunday

struct EasterCase {
    int year;
    int month;
    int day;
};

// Prints only the year, which identifies the case in failure output.
void PrintTo(const EasterCase &c, std::ostream *out)
{
    *out << c.year;
}

class EasterSundayTest : public ::testing::TestWithParam<EasterCase> {};

TEST_P(EasterSundayTest, GivesTheChurchDate)
{
    const EasterCase &c = GetParam();
    EXPECT_EQ(EasterSunday(c.year), QDate(c.year, c.month, c.day));
}

INSTANTIATE_TEST_SUITE_P(KnownYears, EasterSundayTest,
                         ::testing::Values(EasterCase{2024, 3, 31}, EasterCase{2025, 4, 20}, EasterCase{2026, 4, 5},
                                           EasterCase{2019, 4, 21},
                                           EasterCase{1981, 4, 19},  // 26 April corrected
                                           EasterCase{1954, 4, 18},  // 25 April corrected
                                           EasterCase{2049, 4, 18},  // 25 April corrected
                                           EasterCase{2008, 3, 23},  // earliest of the century
                                           EasterCase{2038, 4, 25}, // latest possible date, not corrected
                                           EasterCase{1900, 4, 15}, EasterCase{2099, 4, 12}));

// The anonymous Gregorian algorithm (Meeus/Jones/Butcher), valid for every
// Gregorian year; written independently of Gauss's rule under test.
QDate EasterByMeeus(int year)
{
    // Worked through for 2025: a=11, b=20, c=25, d=5, e=0, f=1, g=6, h=23, i=6, k=1, l=6, m=0.
    // Then h+l-7m+114 = 143, giving month 143/31 = 4 and day 143%31+1 = 20, that is 20 April, as
    // in the known-years case.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

TEST(EasterSunday, AgreesWithAnIndependentAlgorithmFrom1900To2099)
{
    // Covers all 200 years in which both algorithms are compared.
    for (int year = 1900; year <= 2099; ++year)
        EXPECT_EQ(EasterSunday(year), EasterByMeeus(year)) << year;
}

TEST(EasterSunday, YearsThatFormNoDateGiveNoDate)
{
    // Year 0, a negative year and 10000 must each yield an invalid QDate from EasterSunday.
    for (int year : {0, -5, 10000})
        EXPECT_FALSE(EasterSunday(year).isValid()) << year;
}

// ---------------------------------------------------------------------------
// Standard holiday rules

struct RuleCase {
    int rule;
    QDate expected;
};

void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << "rule " << c.rule << " -> " << c.expected.toString(Qt::ISODate).toStdString();
}

class StandardHolidayRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(StandardHolidayRuleTest, MarksTheRuleDateWithTheRuleNumber)
{
    // Checks both that the rule number yields the expected date and that marking the rule marks
    // exactly that one day, with the rule number as the mark.
    const RuleCase &c = GetParam();
    EXPECT_EQ(StandardHolidayDate(c.rule, c.expected.year()), c.expected);

    HolidayTable table(c.expected.year());
    MarkStandardHoliday(table, c.rule, c.expected.year());
    EXPECT_EQ(table.markedDays(), QList<int>{c.expected.dayOfYear()});
    EXPECT_EQ(table.markOf(c.expected.dayOfYear()), c.rule);
}

// Rule 3 in 2025 is two days before Easter on 20 April, so 18 April. Rules 7, 8, 9 and 10 match
// Easter plus 39, 49, 50 and 60 days. Rule 16 is 19 November, because 23 November 2025 is a Sunday
// and the Wednesday before it is the 19th.
INSTANTIATE_TEST_SUITE_P(
    Year2025, StandardHolidayRuleTest,
    ::testing::Values(RuleCase{3, QDate(2025, 4, 18)}, RuleCase{4, QDate(2025, 4, 20)},
                      RuleCase{5, QDate(2025, 4, 21)}, RuleCase{7, QDate(2025, 5, 29)},
                      RuleCase{8, QDate(2025, 6, 8)}, RuleCase{9, QDate(2025, 6, 9)},
                      RuleCase{10, QDate(2025, 6, 19)}, RuleCase{35, QDate(2025, 3, 3)},
                      RuleCase{36, QDate(2025, 3, 5)}, RuleCase{33, QDate(2025, 2, 27)},
                      RuleCase{34, QDate(2025, 3, 4)}, RuleCase{38, QDate(2025, 4, 13)},
                      RuleCase{39, QDate(2025, 4, 17)},
                      // A = 21 December 2025
                      RuleCase{11, QDate(2025, 11, 23)}, RuleCase{16, QDate(2025, 11, 19)},
                      RuleCase{17, QDate(2025, 11, 16)}, RuleCase{1, QDate(2025, 1, 1)},
                      RuleCase{13, QDate(2025, 10, 3)}, RuleCase{28, QDate(2025, 10, 26)},
                      RuleCase{41, QDate(2025, 12, 8)}));

// The Advent-dependent rules around years whose 25 December falls on a
// Saturday (2021), a Sunday (2022), a Monday (2023) and a Friday (2026).
INSTANTIATE_TEST_SUITE_P(
    AdventNeighbours, StandardHolidayRuleTest,
    ::testing::Values(RuleCase{16, QDate(2021, 11, 17)}, RuleCase{11, QDate(2021, 11, 21)},
                      RuleCase{16, QDate(2022, 11, 16)}, RuleCase{11, QDate(2022, 11, 20)},
                      RuleCase{17, QDate(2022, 11, 13)}, RuleCase{16, QDate(2023, 11, 22)},
                      RuleCase{11, QDate(2023, 11, 26)}, RuleCase{16, QDate(2024, 11, 20)},
                      RuleCase{16, QDate(2026, 11, 18)}, RuleCase{11, QDate(2026, 11, 22)},
                      // Leap year: 31 December is day 366.
                      RuleCase{21, QDate(2024, 12, 31)}, RuleCase{35, QDate(2024, 2, 12)}));

TEST(MarkStandardHoliday, RuleNumbersOutsideTheTableMarkNothing)
{
    // 0 and -1 lie below the rule range, 42 and 100 above it. Each must mark nothing and give an
    // invalid date.
    for (int rule : {0, -1, 42, 100}) {
        HolidayTable table(2025);
        MarkStandardHoliday(table, rule, 2025);
        EXPECT_TRUE(table.markedDays().isEmpty()) << rule;
        EXPECT_FALSE(StandardHolidayDate(rule, 2025).isValid()) << rule;
    }
}

TEST(MarkStandardHoliday, EveryRuleFallsInsideItsYear)
{
    // Covers two ordinary years, the leap year 2024 and the last year of the Easter range, for
    // every rule number from kFirstStandardHolidayRule to kLastStandardHolidayRule.
    for (int year : {2022, 2024, 2025, 2099})
        for (int rule = kFirstStandardHolidayRule; rule <= kLastStandardHolidayRule; ++rule)
            EXPECT_EQ(StandardHolidayDate(rule, year).year(), year) << "rule " << rule << ", year " << year;
}

// ---------------------------------------------------------------------------
// Day of the year

// Standard holidays by their rule's date of the year, fixed ones by day and
// month; an assignment whose holiday is gone comes last.
TEST(AssignedHolidays, StandInDateOrder)
{
    // Standard entries reuse the rule number as id and carry 0 for day and month; fixed entries
    // carry their day and month.
    const auto standard = [](int rule, const char *name) { return AssignedHoliday{rule, 1, rule, QString::fromUtf8(name), 0, 0, true}; };
    const auto fixed = [](int id, const char *name, int tag, int monat) {
        return AssignedHoliday{id, 1, id, QString::fromUtf8(name), tag, monat, false};
    };
    // An entry with an empty name and no date stands for an assignment whose holiday is gone.
    const AssignedHoliday gone{99, 1, 77, QString(), 0, 0, false};
    const QList<AssignedHoliday> assigned = {gone, fixed(50, "Heiligabend", 24, 12), standard(16, "Buß- und Bettag"),
                                             standard(3, "Karfreitag"), fixed(51, "Betriebsausflug", 12, 6),
                                             fixed(52, "Neujahr", 1, 1)};
    QStringList names;
    for (const AssignedHoliday &holiday : InDateOrder(assigned, 2026))
        names << holiday.Feiertagbezeichnung;
    // For 2026 the order is 1 January, then Karfreitag on 3 April (Easter is 5 April), 12 June,
    // Buß- und Bettag on 18 November, 24 December, and last the entry whose holiday is gone.
    EXPECT_EQ(names, (QStringList{"Neujahr", "Karfreitag", "Betriebsausflug", QStringLiteral("Buß- und Bettag"),
                                  "Heiligabend", QString()}));
}

TEST(DayOfYear, CountsFromFirstJanuaryAndGivesZeroForNoDate)
{
    const struct {
        QDate date;
        int day;
    } cases[] = {
        {QDate(2025, 1, 1), 1},   {QDate(2025, 3, 1), 60},    {QDate(2024, 3, 1), 61},
        {QDate(2025, 12, 31), 365}, {QDate(2024, 12, 31), 366}, {QDate(), 0},
        {QDate(2025, 2, 29), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DayOfYear(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
}

// ---------------------------------------------------------------------------
// Building the holiday table of a list

class BuildHolidayTableTest : public ::testing::Test
{
protected:
    static constexpr int kMainList = 1;
    static constexpr int kEmptyList = 2;
    static constexpr int kOtherList = 3;
    static constexpr int kCompanyDay = 50; // fixed date 24.6.
    static constexpr int kNewYearsEve = 51; // fixed date 31.12.

    BuildHolidayTableTest()
    {
        // None of the three lists is standard. The main list holds rule 3 and the company day, the
        // other list holds rule 14, and kNewYearsEve stays unassigned until a test assigns it.
        catalogue.lists = {{kMainList, u8("Haupt"), false}, {kEmptyList, u8("Leer"), false},
                           {kOtherList, u8("Andere"), false}};
        catalogue.holidays = {{3, u8("Karfreitag"), true, 0, 0},
                              {14, u8("Reformationstag"), true, 0, 0},
                              {kCompanyDay, u8("Betriebsfeier"), false, 24, 6},
                              {kNewYearsEve, u8("Jahresende"), false, 31, 12}};
        catalogue.assignments = {{1, kMainList, 3}, {2, kMainList, kCompanyDay}, {3, kOtherList, 14}};
    }

    void assign(int listId, int holidayId)
    {
        // New assignment ids continue from the current count: the fixture starts with three, so
        // the first call adds id 4.
        catalogue.assignments.append({int(catalogue.assignments.size()) + 1, listId, holidayId});
    }

    // The catalogue with one more fixed-date holiday in the main list.
    HolidayCatalogue withFixedHoliday(int tag, int monat) const
    {
        constexpr int kFestId = 60;
        // Works on a copy, so the fixture's catalogue stays unchanged for the other cases in a
        // loop.
        HolidayCatalogue extended = catalogue;
        extended.holidays.append({kFestId, u8("Fest"), false, tag, monat});
        extended.assignments.append({int(extended.assignments.size()) + 1, kMainList, kFestId});
        return extended;
    }

    HolidayCatalogue catalogue;
};

TEST_F(BuildHolidayTableTest, MarksTheStandardAndFixedHolidaysOfTheListOnly)
{
    const HolidayTable table = BuildHolidayTable(2025, kMainList, catalogue);
    EXPECT_EQ(table.year(), 2025);
    // In 2025 these are day 108 (18 April, Karfreitag) and day 175 (24 June). markedDays lists
    // them in ascending order.
    EXPECT_EQ(table.markedDays(), (QList<int>{QDate(2025, 4, 18).dayOfYear(), QDate(2025, 6, 24).dayOfYear()}));
    EXPECT_EQ(table.markOf(QDate(2025, 4, 18).dayOfYear()), 3);
    // A fixed-date holiday is marked with kFixedDateHolidayMark instead of a rule number.
    EXPECT_EQ(table.markOf(QDate(2025, 6, 24).dayOfYear()), kFixedDateHolidayMark);
    EXPECT_TRUE(table.isHoliday(QDate(2025, 6, 24)));
    // The table belongs to 2025, so the same day and month in 2024 is not a holiday.
    EXPECT_FALSE(table.isHoliday(QDate(2024, 6, 24))) << "a date of another year";
    EXPECT_FALSE(table.isHoliday(QDate(2025, 10, 31))) << "a holiday of another list";
}

TEST_F(BuildHolidayTableTest, EmptyOrUnknownListMarksNothing)
{
    // List 2 exists but has no assignments; ids 99 and 0 name no list. All three give an empty
    // table.
    for (int listId : {kEmptyList, 99, 0})
        EXPECT_TRUE(BuildHolidayTable(2025, listId, catalogue).markedDays().isEmpty()) << listId;
}

TEST_F(BuildHolidayTableTest, AssignmentsOfAListThatNoLongerExistsMarkNothing)
{
    // Only the list row is removed; its assignment of rule 14 stays in the catalogue and must
    // still mark nothing.
    catalogue.lists.removeIf([](const HolidayListRow &list) { return list.id == kOtherList; });
    EXPECT_TRUE(BuildHolidayTable(2025, kOtherList, catalogue).markedDays().isEmpty());
}

TEST_F(BuildHolidayTableTest, AHolidayAssignedTwiceMarksItsDayOnce)
{
    // Rule 3 is now assigned twice, but the table still counts two marked days, not three.
    assign(kMainList, 3);
    EXPECT_EQ(BuildHolidayTable(2025, kMainList, catalogue).markedDays().size(), 2);
}

TEST_F(BuildHolidayTableTest, LastDayOfALeapYearIsMarkedAndClearedLikeAnyOther)
{
    assign(kMainList, kNewYearsEve);
    HolidayTable leapYear = BuildHolidayTable(2024, kMainList, catalogue);
    // 31 December is day 366 in 2024 and day 365 in 2025, so 366 must stay unmarked in 2025.
    // clear() must remove the day-366 mark as well.
    EXPECT_TRUE(leapYear.isMarked(366));
    EXPECT_TRUE(leapYear.isHoliday(QDate(2024, 12, 31)));
    EXPECT_TRUE(BuildHolidayTable(2025, kMainList, catalogue).isMarked(365));
    EXPECT_FALSE(BuildHolidayTable(2025, kMainList, catalogue).isMarked(366));
    leapYear.clear();
    EXPECT_TRUE(leapYear.markedDays().isEmpty());
}

TEST_F(BuildHolidayTableTest, DeletedHolidayLeftInTheListIsPassedOver)
{
    // The assignment points at a holiday missing from the catalogue and is skipped, leaving the
    // count at two.
    assign(kMainList, 77); // no holiday 77 any more
    EXPECT_EQ(BuildHolidayTable(2025, kMainList, catalogue).markedDays().size(), 2);
}

TEST_F(BuildHolidayTableTest, FixedDateThatFormsNoDateOfTheYearFails)
{
    const struct {
        int tag;
        int monat;
        int year;
    } impossible[] = {{0, 5, 2025}, {31, 4, 2025}, {29, 2, 2025}, {1, 13, 2025}};
    for (const auto &c : impossible)
        EXPECT_THROW(BuildHolidayTable(c.year, kMainList, withFixedHoliday(c.tag, c.monat)), ConversionError)
            << c.tag << "." << c.monat << "." << c.year;
    EXPECT_TRUE(BuildHolidayTable(2024, kMainList, withFixedHoliday(29, 2)).isHoliday(QDate(2024, 2, 29)));
}

// ---------------------------------------------------------------------------
// Dialog checks and audit lines

TEST(HolidayDialogRefusals, BuiltInRowsAreRefusedWithTheirMessage)
{
    // The third field decides the case: lists and holidays with true are refused with a message,
    // and the own rows with false get nullopt.
    const HolidayListRow builtInList{1, u8("Bayern"), true};
    const HolidayListRow ownList{20, u8("Filiale"), false};
    const HolidayRow standardHoliday{3, u8("Karfreitag"), true, 0, 0};
    const HolidayRow ownHoliday{50, u8("Betriebsfeier"), false, 24, 6};
    const struct {
        const char *what;
        std::optional<HolidayMessage> refusal;
        std::optional<HolidayMessage> expected;
    } cases[] = {
        {"edit built-in list", RefuseHolidayListEdit(builtInList),
         HolidayMessage{u8("Bearbeitungsfehler:"), u8("Eine Standardliste kann nicht bearbeitet werden!")}},
        {"delete built-in list", RefuseHolidayListDelete(builtInList),
         HolidayMessage{u8("Bearbeitungsfehler:"), u8("Eine Standardliste kann nicht gelöscht werden!")}},
        {"edit standard holiday", RefuseHolidayEdit(standardHoliday),
         HolidayMessage{u8("Fehler:"), u8("Eine Standardfeiertag kann nicht bearbeitet werden!")}},
        {"delete standard holiday", RefuseHolidayDelete(standardHoliday),
         HolidayMessage{u8("Fehler:"), u8("Eine Standardfeiertag kann nicht gelöscht werden!")}},
        {"edit own list", RefuseHolidayListEdit(ownList), std::nullopt},
        {"delete own list", RefuseHolidayListDelete(ownList), std::nullopt},
        {"edit own holiday", RefuseHolidayEdit(ownHoliday), std::nullopt},
        {"delete own holiday", RefuseHolidayDelete(ownHoliday), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.refusal, c.expected) << c.what;
}

TEST(HolidayDialogRefusals, FixedDatesMustExistInEveryYear)
{
    const struct {
        int tag;
        int monat;
        bool refused;
    } cases[] = {{24, 6, false}, {31, 12, false}, {28, 2, false}, {29, 2, true},
                 {30, 2, true},  {31, 4, true},   {0, 5, true},   {1, 0, true}};
    for (const auto &c : cases) {
        const auto refusal = RefuseImpossibleHolidayDate(c.tag, c.monat);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.tag << "." << c.monat;
        if (refusal) {
            EXPECT_EQ(*refusal, (HolidayMessage{u8("Fehler:"), u8("Tag und Monat ergeben kein gültiges Datum!")}));
        }
    }
}

TEST(HolidayDialogTexts, QuestionsAndAuditLinesNameTheirObjects)
{
    // The confirmation texts and audit lines are compared literally, including quotes and
    // punctuation, so any wording change must be made here too.
    EXPECT_EQ(ConfirmHolidayListDelete(u8("Filiale")),
              (HolidayMessage{u8("Bestätigung:"), u8("Soll die Feiertagsliste \"Filiale\" wirklich gelöscht werden?\"")}));
    EXPECT_EQ(ConfirmHolidayDelete(u8("Betriebsfeier")),
              (HolidayMessage{u8("Bestätigung:"), u8("Soll der Feiertag \"Betriebsfeier\" wirklich gelöscht werden?\"")}));

    const struct {
        const char *what;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"list deleted", HolidayListDeletedLines(u8("Filiale")), {u8("Feiertagsliste \"Filiale\" wurde gelöscht.")}},
        {"assigned",
         HolidayAssignedLines(u8("Karfreitag"), u8("Filiale")),
         {u8("Feiertagszuordnung"), u8("Der Feiertag \"Karfreitag\" wurde der Feiertagsliste \"Filiale\" zugeordnet.")}},
        {"unassigned",
         HolidayUnassignedLines(u8("Karfreitag"), u8("Filiale")),
         {u8("Löschung Feiertagszuordnung"),
          u8("Der Feiertag \"Karfreitag\" wurde aus der Feiertagsliste \"Filiale\" entfernt.")}},
        {"default list",
         DefaultHolidayListLines(u8("Bayern")),
         {u8("Die Feiertagsliste \"Bayern\" wurde als Standard definiert.")}},
        {"holiday deleted", HolidayDeletedLines(u8("Betriebsfeier")), {u8("Feiertag \"Betriebsfeier\" wurde gelöscht.")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.lines, c.expected) << c.what;
    EXPECT_EQ(DefaultHolidayListCaption(u8("Bayern")), u8("Standardliste: Bayern"));
}

TEST(HolidayDialogTexts, ListGridStartsOnTheDefaultListOrTheLastOne)
{
    const QList<HolidayListRow> grid{{1, u8("A"), true}, {2, u8("B"), true}, {7, u8("C"), false}};
    // Returns the grid row of the list with the given id: id 2 is row 1 and id 7 is row 2. An
    // unknown id falls back to the last row, and an empty grid gives -1.
    EXPECT_EQ(DefaultHolidayListPosition(grid, 2), 1);
    EXPECT_EQ(DefaultHolidayListPosition(grid, 7), 2);
    EXPECT_EQ(DefaultHolidayListPosition(grid, 99), 2);
    EXPECT_EQ(DefaultHolidayListPosition({}, 1), -1);
}

TEST(HolidayEditorLines, ChangeListsEachChangedFieldAndNewEntryOneLine)
{
    const HolidayRow before{50, u8("Betriebsfeier"), false, 24, 6};
    HolidayRow renamedAndMoved = before;
    renamedAndMoved.bezeichnung = u8("Sommerfest");
    renamedAndMoved.monat = 7;
    HolidayRow dayOnly = before;
    dayOnly.tag = 25;

    // A change gives the heading line, named after the new name, plus one "old -> new" line per
    // changed field, with name before month. An unchanged row gives the heading alone, and a new
    // entry gives a single line.
    const struct {
        const char *what;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"name and month",
         HolidaySavedLines(EntryMode::Change, before, renamedAndMoved),
         {u8("Feiertag \"Sommerfest\" angepasst."), u8("Bezeichung: Betriebsfeier -> Sommerfest"),
          u8("Monat: 6 -> 7")}},
        {"day only",
         HolidaySavedLines(EntryMode::Change, before, dayOnly),
         {u8("Feiertag \"Betriebsfeier\" angepasst."), u8("Tag: 24 -> 25")}},
        {"unchanged", HolidaySavedLines(EntryMode::Change, before, before), {u8("Feiertag \"Betriebsfeier\" angepasst.")}},
        {"new entry",
         HolidaySavedLines(EntryMode::NewEntry, HolidayRow{}, before),
         {u8("Feiertag \"Betriebsfeier\" wurde hinzugefügt.")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.lines, c.expected) << c.what;
}

TEST(ListNameDialog, CaptionSelectsTheKindAndTheAuditLines)
{
    // The caption decides the list kind; any other caption gives nullopt.
    EXPECT_EQ(ListKindOfCaption(u8("Feiertagsliste:")), NamedListKind::HolidayList);
    EXPECT_EQ(ListKindOfCaption(u8("Aufschlagsliste:")), NamedListKind::SurchargeList);
    EXPECT_EQ(ListKindOfCaption(u8("Liste:")), std::nullopt);

    const struct {
        NamedListKind kind;
        EntryMode mode;
        QStringList expected;
    } cases[] = {
        {NamedListKind::HolidayList, EntryMode::Change,
         {u8("Feiertagsliste \"Süd\" angepasst."), u8("Bezeichung: Nord -> Süd")}},
        {NamedListKind::SurchargeList, EntryMode::Change,
         {u8("Aufschlagsliste \"Süd\" angepasst."), u8("Bezeichung: Nord -> Süd")}},
        {NamedListKind::HolidayList, EntryMode::NewEntry, {u8("Feiertagsliste \"Süd\" wurde hinzugefügt.")}},
        {NamedListKind::SurchargeList, EntryMode::NewEntry, {u8("Aufschlagsliste \"Süd\" wurde hinzugefügt.")}},
    };
    for (const auto &c : cases) {
        // ListNameDialogCaption and ListKindOfCaption must round-trip for both kinds, and the kind
        // picks the word that heads the audit lines.
        EXPECT_EQ(ListKindOfCaption(ListNameDialogCaption(c.kind)), c.kind);
        EXPECT_EQ(ListNameSavedLines(c.kind, c.mode, u8("Nord"), u8("Süd")), c.expected) << c.expected.first().toStdString();
    }
}

// ---------------------------------------------------------------------------
// The built-in lists of the federal states, checked against the state laws
// written out a second time: holidays by name, dates computed here.

enum class LegalHoliday {
    Neujahr,
    HeiligeDreiKoenige,
    Frauentag,
    Karfreitag,
    Ostersonntag,
    Ostermontag,
    ErsterMai,
    Himmelfahrt,
    Pfingstsonntag,
    Pfingstmontag,
    Fronleichnam,
    MariaeHimmelfahrt,
    Weltkindertag,
    DeutscheEinheit,
    Reformationstag,
    Allerheiligen,
    BussUndBettag,
    ErsterWeihnachtstag,
    ZweiterWeihnachtstag,
};

// Buß- und Bettag: the Wednesday before 23 November.
QDate WednesdayBefore23November(int year)
{
    // Starts at 22 November, so the 23rd itself is never chosen, and steps back at most six days
    // to reach a Wednesday. In 2022 the 23rd is a Wednesday, so the result is the 16th.
    for (int day = 22;; --day)
        if (QDate(year, 11, day).dayOfWeek() == Qt::Wednesday)
            return QDate(year, 11, day);
}

QDate LegalHolidayDate(LegalHoliday holiday, int year)
{
    // Movable feasts are offsets from Easter: -2, +1, +39, +49, +50 and +60 days. For 2025 that
    // gives 29 May, 8 June, 9 June and 19 June, the same dates the standard-rule cases expect for
    // rules 7 to 10.
    const QDate easter = EasterByMeeus(year);
    switch (holiday) {
    case LegalHoliday::Neujahr: return QDate(year, 1, 1);
    case LegalHoliday::HeiligeDreiKoenige: return QDate(year, 1, 6);
    case LegalHoliday::Frauentag: return QDate(year, 3, 8);
    case LegalHoliday::Karfreitag: return easter.addDays(-2);
    case LegalHoliday::Ostersonntag: return easter;
    case LegalHoliday::Ostermontag: return easter.addDays(1);
    case LegalHoliday::ErsterMai: return QDate(year, 5, 1);
    case LegalHoliday::Himmelfahrt: return easter.addDays(39);
    case LegalHoliday::Pfingstsonntag: return easter.addDays(49);
    case LegalHoliday::Pfingstmontag: return easter.addDays(50);
    case LegalHoliday::Fronleichnam: return easter.addDays(60);
    case LegalHoliday::MariaeHimmelfahrt: return QDate(year, 8, 15);
    case LegalHoliday::Weltkindertag: return QDate(year, 9, 20);
    case LegalHoliday::DeutscheEinheit: return QDate(year, 10, 3);
    case LegalHoliday::Reformationstag: return QDate(year, 10, 31);
    case LegalHoliday::Allerheiligen: return QDate(year, 11, 1);
    case LegalHoliday::BussUndBettag: return WednesdayBefore23November(year);
    case LegalHoliday::ErsterWeihnachtstag: return QDate(year, 12, 25);
    case LegalHoliday::ZweiterWeihnachtstag: return QDate(year, 12, 26);
    }
    // Reached only for a value outside the listed enumerators; yields an invalid date.
    return {};
}

struct StateLaw {
    int bundesland; // index of the employee's "Bundesland:" list
    // The two-letter code names each parameterised test case.
    const char *code;
    const char *name;
    std::vector<LegalHoliday> statewide;
};

using H = LegalHoliday;

// Statewide public holidays under the state laws in force from 2025 on.
std::vector<StateLaw> StateLaws()
{
    // The nine holidays shared by all states; with() appends them to each state's own extras.
    const std::vector<H> everywhere{H::Neujahr,     H::Karfreitag,      H::Ostermontag,
                                    H::ErsterMai,   H::Himmelfahrt,     H::Pfingstmontag,
                                    H::DeutscheEinheit, H::ErsterWeihnachtstag, H::ZweiterWeihnachtstag};
    const auto with = [&everywhere](std::vector<H> extra) {
        extra.insert(extra.end(), everywhere.begin(), everywhere.end());
        return extra;
    };
    // Entries are in bundesland order from 0 to 15, which the test uses both as a FederalState
    // value and as an index into FederalStateHolidayLists().
    return {
        {0, "BW", "Baden-Württemberg", with({H::HeiligeDreiKoenige, H::Fronleichnam, H::Allerheiligen})},
        {1, "BY", "Bayern", with({H::HeiligeDreiKoenige, H::Fronleichnam, H::Allerheiligen})},
        {2, "BE", "Berlin", with({H::Frauentag})},
        {3, "BB", "Brandenburg", with({H::Ostersonntag, H::Pfingstsonntag, H::Reformationstag})},
        {4, "HB", "Bremen", with({H::Reformationstag})},
        {5, "HH", "Hamburg", with({H::Reformationstag})},
        {6, "HE", "Hessen", with({H::Fronleichnam})},
        {7, "MV", "Mecklenburg-Vorpommern", with({H::Frauentag, H::Reformationstag})},
        {8, "NI", "Niedersachsen", with({H::Reformationstag})},
        {9, "NW", "Nordrhein-Westfalen", with({H::Fronleichnam, H::Allerheiligen})},
        {10, "RP", "Rheinland-Pfalz", with({H::Fronleichnam, H::Allerheiligen})},
        {11, "SL", "Saarland", with({H::Fronleichnam, H::MariaeHimmelfahrt, H::Allerheiligen})},
        {12, "SN", "Sachsen", with({H::Reformationstag, H::BussUndBettag})},
        {13, "ST", "Sachsen-Anhalt", with({H::HeiligeDreiKoenige, H::Reformationstag})},
        {14, "SH", "Schleswig-Holstein", with({H::Reformationstag})},
        {15, "TH", "Thüringen", with({H::Weltkindertag, H::Reformationstag})},
    };
}

void PrintTo(const StateLaw &law, std::ostream *out)
{
    *out << law.name;
}

class FederalStateListTest : public ::testing::TestWithParam<StateLaw> {};

TEST_P(FederalStateListTest, MarksExactlyTheStatewideHolidaysFrom2025To2099)
{
    const StateLaw &law = GetParam();
    // The list row must carry the state's id, its name and the standard flag set to true.
    const auto state = static_cast<FederalState>(law.bundesland);
    const int listId = FederalStateHolidayListId(state);
    const HolidayCatalogue catalogue = BuiltInHolidayCatalogue();

    const FederalStateHolidayList &stateList = FederalStateHolidayLists().at(law.bundesland);
    EXPECT_EQ(stateList.state, state);
    EXPECT_EQ(stateList.list, (HolidayListRow{listId, u8(law.name), true}));

    for (int year = 2025; year <= 2099; ++year) {
        std::set<int> expected;
        for (LegalHoliday holiday : law.statewide)
            expected.insert(LegalHolidayDate(holiday, year).dayOfYear());
        // Compared as sets of day numbers, so order does not matter, and two holidays on the same
        // day count once.
        const QList<int> marked = BuildHolidayTable(year, listId, catalogue).markedDays();
        EXPECT_EQ(std::set<int>(marked.begin(), marked.end()), expected) << law.name << " " << year;
    }
}

// Each case is named by its state code instead of a running number.
INSTANTIATE_TEST_SUITE_P(AllStates, FederalStateListTest, ::testing::ValuesIn(StateLaws()),
                         [](const ::testing::TestParamInfo<StateLaw> &info) { return std::string(info.param.code); });

TEST(FederalStateLists, OneBuiltInListPerStateAndAnExistingDefault)
{
    const HolidayCatalogue catalogue = BuiltInHolidayCatalogue();
    // There must be one list per state, all standard and with distinct names. The default list
    // must sit at index id - 1 and be Baden-Württemberg.
    ASSERT_EQ(catalogue.lists.size(), kFederalStateCount);
    std::set<QString> names;
    for (const HolidayListRow &list : catalogue.lists) {
        EXPECT_TRUE(list.standard) << list.bezeichnung.toStdString();
        names.insert(list.bezeichnung);
    }
    EXPECT_EQ(names.size(), std::size_t(kFederalStateCount));
    EXPECT_EQ(catalogue.lists.at(kDefaultHolidayListId - 1).id, kDefaultHolidayListId);
    EXPECT_EQ(catalogue.lists.at(kDefaultHolidayListId - 1).bezeichnung, u8("Baden-Württemberg"));
}

TEST(FederalStateLists, StandardHolidaysAreTheRulesOneToFortyOneThenFixedDates)
{
    const QList<HolidayRow> &holidays = BuiltInHolidays();
    for (qsizetype i = 0; i < holidays.size(); ++i) {
        const HolidayRow &holiday = holidays[i];
        // Ids must run from 1 with no gaps, and std must be set exactly for ids up to
        // kLastStandardHolidayRule. Every fixed-date row must pass the every-year date check.
        EXPECT_EQ(holiday.id, i + 1);
        EXPECT_FALSE(holiday.bezeichnung.isEmpty()) << holiday.id;
        EXPECT_EQ(holiday.std, holiday.id <= kLastStandardHolidayRule) << holiday.id;
        if (!holiday.std) {
            EXPECT_FALSE(RefuseImpossibleHolidayDate(holiday.tag, holiday.monat).has_value()) << holiday.id;
        }
    }
    const HolidayCatalogue catalogue = BuiltInHolidayCatalogue();
    const HolidayRow *frauentag = FindHoliday(catalogue, kInternationalerFrauentagId);
    const HolidayRow *weltkindertag = FindHoliday(catalogue, kWeltkindertagId);
    ASSERT_NE(frauentag, nullptr);
    ASSERT_NE(weltkindertag, nullptr);
    EXPECT_EQ(*frauentag, (HolidayRow{kInternationalerFrauentagId, u8("Internationaler Frauentag"), false, 8, 3}));
    EXPECT_EQ(*weltkindertag, (HolidayRow{kWeltkindertagId, u8("Weltkindertag"), false, 20, 9}));
    // An unknown id gives nullptr instead of throwing.
    EXPECT_EQ(FindHoliday(catalogue, 999), nullptr);
}

// ---------------------------------------------------------------------------
// The initial-record files in conf/ hold the same rows as the code.

QString ConfDirectory()
{
    const QByteArray fromEnvironment = qgetenv("VELKOR_CONF_DIR");
    // The environment variable, when set, overrides the conf directory in the source tree.
    return fromEnvironment.isEmpty() ? QStringLiteral(VELKOR_SOURCE_DIR "/conf") : QString::fromLocal8Bit(fromEnvironment);
}

QStringList ReadLines(const QString &fileName)
{
    QFile file(ConfDirectory() + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Records a test failure and returns an empty list, so the caller carries on and reports
        // its own check.
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Drops empty lines, such as the one after a trailing newline.
    lines.removeAll(QString());
    return lines;
}

// An in-memory SQLite database with the three holiday tables, filled by
// running the .mysql files unchanged.
class InitialRecordFiles : public ::testing::Test
{
protected:
    // A UUID connection name keeps each fixture's in-memory database separate; the destructor
    // removes the connection again.
    InitialRecordFiles() : connectionName(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        run(u8("CREATE TABLE FListen (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(255), Standard BIT)"));
        run(u8("CREATE TABLE Feiertage (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(255), STD BIT, "
               "Tag INTEGER, Monat INTEGER)"));
        run(u8("CREATE TABLE Feiertagzuordnung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Fliste INTEGER, Feiertag INTEGER)"));
    }

    ~InitialRecordFiles() override { QSqlDatabase::removeDatabase(connectionName); }

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName); }

    void run(const QString &statement)
    {
        QSqlQuery query(database());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }

    void runFile(const QString &fileName)
    {
        const QStringList lines = ReadLines(fileName);
        EXPECT_FALSE(lines.isEmpty()) << fileName.toStdString();
        // Each line is executed as one statement, so the files must hold exactly one statement per
        // line.
        for (const QString &line : lines)
            run(line);
    }

    QList<QVariantList> rows(const char *select)
    {
        QList<QVariantList> result;
        QSqlQuery query(database());
        EXPECT_TRUE(query.exec(u8(select))) << query.lastError().text().toStdString();
        // Collects every column of every result row as a QVariantList, in select order.
        while (query.next()) {
            QVariantList row;
            for (int column = 0; column < query.record().count(); ++column)
                row << query.value(column);
            result << row;
        }
        return result;
    }

    const QString connectionName;
};

TEST_F(InitialRecordFiles, MysqlFilesRunOnSqliteAndHoldTheBuiltInRows)
{
    // All three files are executed before reading back, and rows are read by ID so that both
    // catalogues compare in the same order.
    for (const char *table : {"FListen", "Feiertage", "Feiertagzuordnung"})
        runFile(u8(table) + u8(".mysql"));

    HolidayCatalogue fromFiles;
    for (const QVariantList &row : rows("SELECT ID, Bezeichnung, Standard FROM FListen ORDER BY ID"))
        fromFiles.lists << HolidayListRow{row[0].toInt(), row[1].toString(), row[2].toBool()};
    for (const QVariantList &row : rows("SELECT ID, Bezeichnung, STD, Tag, Monat FROM Feiertage ORDER BY ID"))
        fromFiles.holidays << HolidayRow{row[0].toInt(), row[1].toString(), row[2].toBool(), row[3].toInt(),
                                         row[4].toInt()};
    for (const QVariantList &row : rows("SELECT ID, Fliste, Feiertag FROM Feiertagzuordnung ORDER BY ID"))
        fromFiles.assignments << HolidayAssignmentRow{row[0].toInt(), row[1].toInt(), row[2].toInt()};

    const HolidayCatalogue inCode = BuiltInHolidayCatalogue();
    EXPECT_EQ(fromFiles.lists, inCode.lists);
    EXPECT_EQ(fromFiles.holidays, inCode.holidays);
    EXPECT_EQ(fromFiles.assignments, inCode.assignments);
}

// The SQL Server files hold the same statements with Unicode text literals,
// wrapped in IDENTITY_INSERT so that the explicit ids are kept.
TEST(InitialRecordFileText, SqlServerFilesWrapTheSameInsertsInIdentityInsert)
{
    for (const char *table : {"FListen", "Feiertage", "Feiertagzuordnung"}) {
        const QString name = u8(table);
        QStringList expected{u8("SET IDENTITY_INSERT ") + name + u8(" ON;")};
        for (QString line : ReadLines(name + u8(".mysql"))) {
            EXPECT_TRUE(line.startsWith(u8("INSERT INTO ") + name + u8(" (ID, ")) && line.endsWith(u8(");")))
                << line.toStdString();
            // Only text literals after ", '" get the N prefix. For example, ", 'Bayern'" becomes
            // ", N'Bayern'", while a literal at the start of a list would keep no prefix.
            expected << line.replace(u8(", '"), u8(", N'"));
        }
        expected << u8("SET IDENTITY_INSERT ") + name + u8(" OFF;");
        // The .sql file must be exactly the ON line, the converted inserts in order, and the OFF
        // line.
        EXPECT_EQ(ReadLines(name + u8(".sql")), expected) << table;
    }
}

// Splits "a, 'b, c', d" at the commas outside single-quoted text.
QStringList SplitSqlList(const QString &list)
{
    // Starts with one empty item. A quote toggles inText and is kept in the item, and only a comma
    // outside quotes starts a new item. "a, 'b, c', d" gives a, 'b, c' and d after trimming.
    QStringList items{QString()};
    bool inText = false;
    for (QChar c : list) {
        if (c == QLatin1Char('\''))
            inText = !inText;
        if (c == QLatin1Char(',') && !inText)
            items << QString();
        else
            items.last() += c;
    }
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

// The settings row shipped for a new database names the default list.
TEST(InitialRecordFileText, ConfigRowNamesTheDefaultHolidayList)
{
    for (const char *file : {"config.mysql", "config.sql"}) {
        const QStringList lines = ReadLines(u8(file));
        ASSERT_FALSE(lines.isEmpty()) << file;
        const QString insert = lines.filter(u8("INSERT INTO")).value(0);
        // The column list lies between the first "(" and ") VALUES (". The values start 10
        // characters later, the length of ") VALUES (", and run up to the last ")".
        const qsizetype valuesAt = insert.indexOf(u8(") VALUES ("));
        ASSERT_GT(valuesAt, 0) << file;
        const QStringList columns = SplitSqlList(insert.mid(insert.indexOf(QLatin1Char('(')) + 1,
                                                            valuesAt - insert.indexOf(QLatin1Char('(')) - 1));
        const QString valueList = insert.mid(valuesAt + 10);
        const QStringList values = SplitSqlList(valueList.left(valueList.lastIndexOf(QLatin1Char(')'))));
        ASSERT_EQ(columns.size(), values.size()) << file;
        qsizetype column = -1;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (QString(columns[i]).remove(QRegularExpression(u8("[`\\[\\]]"))) == u8("standardbl"))
                column = i;
        ASSERT_GE(column, 0) << file;
        // The value in the standardbl column must be the number of the default holiday list.
        EXPECT_EQ(values[column], QString::number(kDefaultHolidayListId)) << file;
    }
}

} // namespace
