// The day total: break rule, maximum day hours, surcharges and
// `tges`, run as the continuation of `EingabenDSUpdateData`; then the
// deduction procedure, the surcharge arithmetic and the rule values on their own.

#include "calc/day_computation.h"
#include "calc/day_time_arithmetic.h"
#include "calc/day_total.h"
#include "calc/surcharges.h"
#include "calc/working_time_rules.h"
#include "core/app_error.h"
#include "tests/calc/day_case_support.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace day_cases;

// Expected shortfall message, compared verbatim with the log by the table cases and by the
// block-sum test below, so any change to the emitted wording must be mirrored here.
const char *const kBreakMessage =
    "Die Gesamtsumme der Pausen unterschreitet das Minimun der einzuhaltenden Pausenregelung";

// Builds a surcharge that covers the whole day of each named day. Days are a run of quoted keys
// such as "\"So\"", and the percentage stays text until the day total reads it. In the Sunday
// cases, 8 worked hours at 25 give 8 × 1.25 = 10.00, and the same item listed twice adds 2 hours
// twice, giving 12.00.
SurchargeItem WholeDay(const char *days, const char *percentage)
{
    SurchargeItem item;
    item.days = QString::fromUtf8(days);
    item.wholeDay = true;
    item.percentage = QString::fromUtf8(percentage);
    return item;
}

// Builds a surcharge limited to the from–till window, where only worked time inside the window
// earns the percentage. An evening block 18.00–22.00 with window 20.00–23.00 at 50 has 2 hours
// inside, so 4.00 + 1.00 = 05.00. Blocks 09.00–11.00 and 13.00–17.00 against 10.00–14.00 have one
// hour each inside, so 6.00 + 1.00 = 07.00.
SurchargeItem Window(const char *days, const char *from, const char *till, const char *percentage)
{
    SurchargeItem item;
    item.days = QString::fromUtf8(days);
    item.from = QString::fromUtf8(from);
    item.till = QString::fromUtf8(till);
    item.percentage = QString::fromUtf8(percentage);
    return item;
}

// Sets the day maximum and what happens above it. The cases expect action 3 to cut tges to the
// maximum (11.00 becomes 10.00), action 2 to empty it, and action 1 only to log the message. An
// empty maximum turns the rule off. A morning half-day credit counts towards the maximum, so a
// 04.00 credit plus 04.00 worked exceeds 06.00, and action 3 then gives 06.00 while the credit
// itself stays 04.00.
void MaximumDayHours(DayContext &context, const char *maximum, int action)
{
    context.rules.MaxTagesstunden = QString::fromUtf8(maximum);
    context.rules.MaxAction = action;
}

// Runs each row of the day table through ExpectDayCase, which checks the block texts, tges and the
// logged messages.
class DayTotalTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayTotalTest, WritesTheDayTotalAndShowsTheMessages)
{
    ExpectDayCase(GetParam());
}

// clang-format off
std::vector<DayCase> DayTotalCases()
{
    // Each row holds a name, the typed block texts, an optional setup that changes the row or its
    // context, the expected block texts (start, end, sum per block), tges and the expected
    // messages. Under the statutory rules, 08.00–15.00 loses 30 minutes (06.30) and 07.00–17.00
    // loses 45 (09.15). Exactly 6 hours already needs the break (05.30) while 5 h 59 does not, and
    // a booked 30-minute break meets the rule without a message.
    return {
        // --- Statutory breaks ----------------------------------------------------------------------
        {"ShortfallAtTheFirstThreshold",
         Typed{"08.00", "15.00"}, [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); },
         Blocks{"08.00", "15.00", "07.00"}, "06.30", {kBreakMessage}},
        {"BookedBreakMeetsTheFirstThreshold",
         Typed{"08.00", "15.00"}, [](DayRow &r, DayContext &c) { StatutoryBreaks(c.rules); r.PDauer = Minutes(30); },
         Blocks{"08.00", "15.00", "07.00"}, "06.30"},
        {"ShortfallAtTheSecondThreshold",
         Typed{"07.00", "17.00"}, [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); },
         Blocks{"07.00", "17.00", "10.00"}, "09.15", {kBreakMessage}},
        {"MiddayGapCountsAsBreak",
         Typed{"08.00", "12.00", "12.30", "16.00"},
         [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); c.rules.MinPause = "00.30"; },
         Blocks{"08.00", "12.00", "04.00", "12.30", "16.00", "03.30"}, "07.30"},
        {"ShortfallAfterAShortMiddayGapIsTakenFromTheAfternoon",
         Typed{"07.00", "12.00", "12.15", "17.15"}, [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); },
         Blocks{"07.00", "12.00", "05.00", "12.15", "17.15", "05.00"}, "09.30", {kBreakMessage}},
        {"BelowTheFirstThresholdNoBreakIsNeeded",
         Typed{"08.00", "13.59"}, [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); },
         Blocks{"08.00", "13.59", "05.59"}, "05.59"},
        {"ExactlyTheFirstThreshold",
         Typed{"08.00", "14.00"}, [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); },
         Blocks{"08.00", "14.00", "06.00"}, "05.30", {kBreakMessage}},
        {"BothThresholdsZeroNeverApply",
         Typed{"08.00", "15.00"}, nullptr,
         Blocks{"08.00", "15.00", "07.00"}, "07.00"},
        {"AutopauseCountsAsBreak",
         Typed{"08.00", "", "", "17.00"},
         [](DayRow &, DayContext &c) {
             // With blockueber and autopause set, MinPause comes off the block sum itself.
             // 08.00–17.00 is 9 hours, less 30 minutes gives 08.30, and that autopause counts as
             // break, so no shortfall is logged.
             StatutoryBreaks(c.rules); c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.30";
         },
         Blocks{"08.00", "", "", "", "17.00", "08.30"}, "08.30"},
        {"AutopauseShorterThanTheStatutoryBreak",
         Typed{"08.00", "", "", "17.00"},
         [](DayRow &, DayContext &c) {
             // Here only 15 minutes come off the sum, giving 08.45. The 15 further minutes the
             // break rule asks for are taken from tges (08.30), and the shortfall message appears.
             StatutoryBreaks(c.rules); c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.15";
         },
         Blocks{"08.00", "", "", "", "17.00", "08.45"}, "08.30", {kBreakMessage}},
        {"AutopauseTwiceFromMorningToEveningCountsTwice",
         Typed{"07.00", "", "", "", "", "18.00"},
         [](DayRow &, DayContext &c) {
             // An entry from the morning start to the evening end takes the autopause twice.
             // 07.00–18.00 is 11 hours, less 2 × 30 minutes gives 10.00, and the 60 minutes of
             // break leave no shortfall.
             StatutoryBreaks(c.rules); c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.30";
         },
         Blocks{"07.00", "", "", "", "", "", "", "18.00", "10.00"}, "10.00"},
        {"OnlyTheFirstThresholdSetNeverApplies",
         Typed{"08.00", "15.00"},
         [](DayRow &, DayContext &c) { c.rules.firstminsumme = TimeOfDay(6, 0); c.rules.firstminpause = Minutes(30); },
         Blocks{"08.00", "15.00", "07.00"}, "07.00"},

        // --- Maximum day hours ---------------------------------------------------------------------
        {"MaximumAction3CutsTheTotal",
         Typed{"07.00", "18.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "10.00", 3); },
         Blocks{"07.00", "18.00", "11.00"}, "10.00", {"Zeit reicht über das Maximum von 10.00 Stunden heraus!"}},
        {"MaximumAction2EmptiesTheTotal",
         Typed{"07.00", "18.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "10.00", 2); },
         Blocks{"07.00", "18.00", "11.00"}, "", {"Zeit reicht über das Maximum von 10.00 Stunden heraus!"}},
        {"MaximumAction1OnlyTells",
         Typed{"07.00", "18.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "10.00", 1); },
         Blocks{"07.00", "18.00", "11.00"}, "11.00", {"Zeit reicht über das Maximum von 10.00 Stunden heraus!"}},
        {"MaximumAction3WithABookedBreak",
         Typed{"07.00", "18.00"},
         [](DayRow &r, DayContext &c) { MaximumDayHours(c, "10.00", 3); r.PDauer = Minutes(30); },
         Blocks{"07.00", "18.00", "11.00"}, "10.00", {"Zeit reicht über das Maximum von 10.00 Stunden heraus!"}},
        {"MaximumNotExceeded",
         Typed{"07.00", "17.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "10.00", 2); },
         Blocks{"07.00", "17.00", "10.00"}, "10.00"},
        {"EmptyMaximumDisablesTheRule",
         Typed{"07.00", "18.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "", 2); },
         Blocks{"07.00", "18.00", "11.00"}, "11.00"},
        {"HolidayIsNeverComparedWithTheMaximum",
         Typed{"F", "", "13.00", "17.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "06.00", 2); },
         Blocks{"F", "", "08.00", "13.00", "17.00", "04.00"}, "12.00"},
        {"HolidayNeverReadsAnUnusableMaximum",
         Typed{"F", "", "13.00", "17.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "1x.00", 3); },
         Blocks{"F", "", "08.00", "13.00", "17.00", "04.00"}, "12.00"},
        {"MorningHalfDayCreditCountsTowardsTheMaximum",
         Typed{"U½", "", "13.00", "17.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "06.00", 1); },
         Blocks{"U½", "", "04.00", "13.00", "17.00", "04.00"}, "08.00",
         {"Zeit reicht über das Maximum von 06.00 Stunden heraus!"}},
        {"MaximumAction3NeverCutsTheMorningHalfDayCredit",
         Typed{"U½", "", "13.00", "17.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "06.00", 3); },
         Blocks{"U½", "", "04.00", "13.00", "17.00", "04.00"}, "06.00",
         {"Zeit reicht über das Maximum von 06.00 Stunden heraus!"}},
        {"ShortfallAndMaximumTogether",
         Typed{"06.00", "18.00"}, [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); MaximumDayHours(c, "10.00", 3); },
         Blocks{"06.00", "18.00", "12.00"}, "10.00",
         {kBreakMessage, "Zeit reicht über das Maximum von 10.00 Stunden heraus!"}},

        // --- Surcharges -----------------------------------------------------------------------------
        {"SundayWholeDaySurcharge",
         Typed{"08.00", "16.00"},
         [](DayRow &r, DayContext &c) { MakeSunday(r); c.surcharges = {WholeDay("\"So\"", "25")}; },
         Blocks{"08.00", "16.00", "08.00"}, "10.00"},
        {"WholeDaySurchargeOfAnotherWeekday",
         Typed{"08.00", "16.00"}, [](DayRow &, DayContext &c) { c.surcharges = {WholeDay("\"So\"", "25")}; },
         Blocks{"08.00", "16.00", "08.00"}, "08.00"},
        {"SameSurchargeTwiceCreditsTwice",
         Typed{"08.00", "16.00"},
         [](DayRow &r, DayContext &c) { MakeSunday(r); c.surcharges = {WholeDay("\"So\"", "25"), WholeDay("\"So\"", "25")}; },
         Blocks{"08.00", "16.00", "08.00"}, "12.00"},
        {"WholeDayIgnoresVonAndBis",
         Typed{"08.00", "16.00"},
         [](DayRow &r, DayContext &c) {
             // from and till are set only to show that a whole-day item ignores them; all 8 hours
             // still earn 25 %, giving 10.00.
             MakeSunday(r);
             SurchargeItem item = WholeDay("\"Sa\"\"So\"", "25");
             item.from = "20.00";
             item.till = "23.00";
             c.surcharges = {item};
         },
         Blocks{"08.00", "16.00", "08.00"}, "10.00"},
        {"WholeDaySurchargeCreditsBookedBreaks",
         Typed{"08.00", "16.00"},
         [](DayRow &r, DayContext &c) {
             // The booked 60-minute break lies inside the block, so only 7 hours earn the
             // surcharge: 7.00 + 25 % of 7.00 = 8.75 hours, shown as 08.45.
             MakeSunday(r);
             r.PDauer = Minutes(60);
             c.breaks = {DayBreak::between(TimeOfDay(12, 0), TimeOfDay(13, 0))};
             c.surcharges = {WholeDay("\"So\"", "25")};
         },
         Blocks{"08.00", "16.00", "08.00"}, "08.45"},
        {"WindowSurchargeOnTheEveningBlock",
         Typed{"", "", "", "", "18.00", "22.00"},
         [](DayRow &, DayContext &c) { c.surcharges = {Window("\"Mo\"", "20.00", "23.00", "50")}; },
         Blocks{"", "", "", "", "", "", "18.00", "22.00", "04.00"}, "05.00"},
        {"WindowSurchargeBreakExtraIsTakenOffAgain",
         Typed{"", "", "", "", "18.00", "22.00"},
         [](DayRow &r, DayContext &c) {
             // The 30-minute break falls inside the window, so its surcharge share is taken back.
             // 4.00 less the 0.30 break is 3.30, plus 1.00 for two window hours, less 0.15 for the
             // break's share, gives 04.15.
             r.PDauer = Minutes(30);
             c.breaks = {DayBreak::between(TimeOfDay(21, 0), TimeOfDay(21, 30))};
             c.surcharges = {Window("\"Mo\"", "20.00", "23.00", "50")};
         },
         Blocks{"", "", "", "", "", "", "18.00", "22.00", "04.00"}, "04.15"},
        {"BreakBeforeTheWindowEarnsNothing",
         Typed{"", "", "", "", "18.00", "22.00"},
         [](DayRow &r, DayContext &c) {
             // This break starts at 19.45, before the window, so no share is taken back even
             // though 15 of its minutes lie inside the window: 3.30 worked plus 1.00 window extra
             // gives 04.30.
             r.PDauer = Minutes(30);
             c.breaks = {DayBreak::between(TimeOfDay(19, 45), TimeOfDay(20, 15))};
             c.surcharges = {Window("\"Mo\"", "20.00", "23.00", "50")};
         },
         Blocks{"", "", "", "", "", "", "18.00", "22.00", "04.00"}, "04.30"},
        {"WindowOverlapsTwoBlocks",
         Typed{"09.00", "11.00", "13.00", "17.00"},
         [](DayRow &, DayContext &c) { c.surcharges = {Window("\"Mo\"", "10.00", "14.00", "50")}; },
         Blocks{"09.00", "11.00", "02.00", "13.00", "17.00", "04.00"}, "07.00"},
        {"BlockCoversTheWholeWindow",
         Typed{"07.00", "12.00"},
         [](DayRow &, DayContext &c) { c.surcharges = {Window("\"Mo\"", "08.00", "09.00", "100")}; },
         Blocks{"07.00", "12.00", "05.00"}, "06.00"},
        {"HolidayOnlySurchargeLeavesTheHolidayCreditOut",
         Typed{"F", "", "13.00", "15.00"},
         [](DayRow &r, DayContext &c) {
             // The 08.00 holiday credit earns no surcharge. 8.00 + 2.00 − 0.30 break is 9.30, and
             // 50 % of the 1.30 worked in the afternoon adds 0.45, giving 10.15.
             r.PDauer = Minutes(30);
             c.breaks = {DayBreak::between(TimeOfDay(13, 30), TimeOfDay(14, 0))};
             SurchargeItem item = WholeDay("\"Feier\"", "50");
             item.holiday = true;
             c.surcharges = {item};
         },
         Blocks{"F", "", "08.00", "13.00", "15.00", "02.00"}, "10.15"},
        {"FullDayAbsenceNeverReachesTheDayTotal",
         Typed{"U"},
         [](DayRow &, DayContext &c) { StatutoryBreaks(c.rules); c.surcharges = {WholeDay("\"Mo\"", "25")}; },
         Blocks{"U"}, "08.00"},
        {"EventRowMatchesNoWeekday",
         Typed{"08.00", "16.00"},
         [](DayRow &r, DayContext &c) {
             // An event row carries kEventRowTag and no date, so even an item naming every weekday
             // and holidays adds nothing, and tges stays at the worked 08.00.
             r.Tag = kEventRowTag;
             r.KTag = r.KMonat = r.KJahr = 0;
             c.surcharges = {WholeDay("\"Mo\"\"Di\"\"Mi\"\"Do\"\"Fr\"\"Sa\"\"So\"\"Feier\"", "25")};
         },
         Blocks{"08.00", "16.00", "08.00"}, "08.00"},

        // --- Holes of the text: sound behaviour --------------------------------------------------
        {"BookedBreaksLongerThanTheWorkGiveZero",
         Typed{"08.00", "09.00"}, [](DayRow &r, DayContext &) { r.PDauer = Minutes(120); },
         Blocks{"08.00", "09.00", "01.00"}, "00.00"},
        {"ShortfallLargerThanTheLastBlocks",
         Typed{"06.00", "12.00", "12.30", "12.40", "13.00", "13.05"},
         [](DayRow &, DayContext &c) { c.rules.secminsumme = TimeOfDay(6, 0); c.rules.secminpause = Minutes(90); },
         Blocks{"06.00", "12.00", "06.00", "12.30", "12.40", "00.10", "13.00", "13.05", "00.05"}, "05.35",
         {kBreakMessage}},
        {"NightWindowPastMidnight",
         Typed{"", "", "", "", "21.00", "02.00"},
         [](DayRow &, DayContext &c) { c.surcharges = {Window("\"Mo\"", "22.00", "06.00", "25")}; },
         Blocks{"", "", "", "", "", "", "21.00", "02.00", "05.00"}, "06.00"},
        {"EveningPastMidnightInAnEveningWindow",
         Typed{"", "", "", "", "22.00", "02.00"},
         [](DayRow &, DayContext &c) { c.surcharges = {Window("\"Mo\"", "20.00", "23.00", "50")}; },
         Blocks{"", "", "", "", "", "", "22.00", "02.00", "04.00"}, "04.30"},
        {"WindowSurchargeOnASundayHoliday",
         Typed{"F", "", "13.00", "15.00"},
         [](DayRow &r, DayContext &c) { MakeSunday(r); c.surcharges = {Window("\"So\"", "12.00", "14.00", "50")}; },
         Blocks{"F", "", "08.00", "13.00", "15.00", "02.00"}, "10.30"},
        {"InvalidMaximumIsReportedAndIgnored",
         Typed{"07.00", "18.00"}, [](DayRow &, DayContext &c) { MaximumDayHours(c, "1x.00", 3); },
         Blocks{"07.00", "18.00", "11.00"}, "11.00",
         {"Die Zeitdefinition des Mitarbeiters ist unvollständig oder fehlerhaft (Max. Tagesstunden). "
          "Diese Regeln werden nicht angewendet, bis die Zeitdefinition ergänzt ist."}},
        {"SumOfTwentyFourHoursOrMoreAfterASurcharge",
         Typed{"00.00", "", "", "", "12.00", "00.00"},
         [](DayRow &, DayContext &c) { c.rules.maxBlockeingabe = "23.59"; c.surcharges = {WholeDay("\"Mo\"", "100")}; },
         Blocks{"", "", "", "", "", "", "12.00", "00.00", "12.00"}, "24.00"},
    };
}
// clang-format on

INSTANTIATE_TEST_SUITE_P(DayTotal, DayTotalTest, ::testing::ValuesIn(DayTotalCases()), CaseName);

// A percentage that is not an integer throws ConversionError out of EingabenDSUpdateData, with the
// offending text inside doubled single quotes. An empty text and a word fail the same way as a
// decimal comma.
TEST(DayTotal, PercentageThatIsNoWholeNumberAbortsTheSave)
{
    // Each text gets a fresh row and context, so one failed save leaves nothing behind for the
    // next.
    for (const char *percentage : {"12,5", "", "zehn"}) {
        DayRow row = TypedRow(Typed{"08.00", "16.00"});
        DayContext context = StandardContext();
        context.surcharges = {WholeDay("\"Di\"", percentage)}; // parsed even where the day does not match
        // ADD_FAILURE rather than FAIL keeps the loop going, so every text is checked even when
        // one of them does not throw.
        try {
            EingabenDSUpdateData(row, context);
            ADD_FAILURE() << "no ConversionError for " << percentage;
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("''%1'' ist kein gültiger Integerwert").arg(QString::fromUtf8(percentage)));
        }
    }
}

// A working copy from its texts: a start or end that is no time of day (an
// absence code) and an empty text have no value.
WorkingBlock Copy(const char *start, const char *end, const char *sum)
{
    const auto time = [](const char *text) -> std::optional<day_time::Ms> {
        const auto seconds = TimeOfDaySeconds(QString::fromUtf8(text));
        // The 1000LL factor makes the seconds-to-milliseconds product be computed as long long.
        return seconds ? std::optional<day_time::Ms>(*seconds * 1000LL) : std::nullopt;
    };
    // An empty sum text maps to no value; any other text goes through day_time::Duration, so it is
    // read as a length of time rather than a time of day.
    const QString sumText = QString::fromUtf8(sum);
    return {time(start), time(end),
            sumText.isEmpty() ? std::nullopt : std::optional<day_time::Ms>(day_time::Duration(sumText))};
}

// start|end|sum of each block as time texts.
std::vector<std::string> Describe(const WorkingCopies &copies)
{
    // Absent values print as empty text, so an emptied block reads "||" and equals a block built
    // from three empty texts.
    const auto text = [](const std::optional<day_time::Ms> &value) {
        return value ? day_time::DurationText(*value).toStdString() : std::string();
    };
    std::vector<std::string> lines;
    for (const WorkingBlock &block : copies)
        lines.push_back(text(block.start) + "|" + text(block.end) + "|" + text(block.sum));
    return lines;
}

// Runs ComputeDayTotal directly, without a row. Only the morning sum column is marked as set, so
// the shortfall is cut from that block and the Sunday surcharge is added to its sum.
TEST(DayTotal, BlockSumColumnsKeepTheirValuesWhileTheCopiesChange)
{
    DayTotalInput input;
    input.copies[MorningBlock] = Copy("07.00", "17.00", "10.00");
    input.sumColumnSet = {true, false, false};
    input.weekdayKey = u"So";
    WorkingTimeRules rules;
    StatutoryBreaks(rules);
    DayMessageLog log;
    QString tges;
    // Worked numbers: 10 hours less the 45-minute shortfall leaves 9.15, or 555 minutes. 10 % of
    // that is 55.5 minutes, so the sum becomes 10.10 while the end only moves to 16.15.
    const DayTotalResult result = ComputeDayTotal(input, {}, rules, {WholeDay("\"So\"", "10")}, log, tges);
    // Shortfall 00.45 off the end, then 10 % of the rest.
    EXPECT_EQ(Describe(result.copies)[MorningBlock], "07.00|16.15|10.10");
    // The extra is kept as a fraction of a day, 55.5 minutes over 1440, and is compared with a
    // tolerance because it is a double.
    EXPECT_NEAR(result.extras.morning, 55.5 / 1440, 1e-9);
    // The half minute does not show in the text, so tges reads 10.10.
    EXPECT_EQ(tges, QStringLiteral("10.10"));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_EQ(log.messages().front().text, QString::fromUtf8(kBreakMessage));
}

// --- Deduction procedure ----------------------------------------------------------------------

using BlockTexts = std::array<const char *, 3>; // start, end, sum

// One deduction scenario: three blocks as start, end and sum texts before and after, the absence
// flags, the minutes to take off, and the minutes expected to stay undeducted.
struct DeductionCase {
    const char *name;
    std::array<BlockTexts, 3> before;
    AbsenceFlags flags;
    int minutes;
    std::array<BlockTexts, 3> after;
    int leftMinutes;
};

// Turns the three text triples into working copies in index order, so before and after line up
// block by block in Describe.
WorkingCopies Copies(const std::array<BlockTexts, 3> &texts)
{
    WorkingCopies copies;
    for (std::size_t block = 0; block < 3; ++block)
        copies[block] = Copy(texts[block][0], texts[block][1], texts[block][2]);
    return copies;
}

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const DeductionCase &c, std::ostream *out)
{
    *out << c.name;
}

class DeductionTest : public ::testing::TestWithParam<DeductionCase> {};

TEST_P(DeductionTest, TakesTheAmountOffTheLastWorkedBlock)
{
    const DeductionCase &c = GetParam();
    WorkingCopies copies = Copies(c.before);
    // The amount goes in as milliseconds and the rest comes back the same way. The cases show the
    // order: the evening goes first; if it holds less than the amount it is emptied, and the rest
    // moves to the afternoon or, if there is none, to the morning. For example, 00.05 + 00.10 out
    // of 40 minutes leaves 25 to take off the morning end, 12.00 to 11.35.
    const day_time::Ms left = DeductFromLastBlocks(copies, c.flags, c.minutes * day_time::kMsPerMinute);
    // Comparing the Describe texts also checks emptied blocks. An evening holding exactly the
    // amount stays as 18.00|18.00|00.00, while one holding less becomes three empty texts.
    EXPECT_EQ(Describe(copies), Describe(Copies(c.after)));
    EXPECT_EQ(left, c.leftMinutes * day_time::kMsPerMinute);
}

// Flags for a morning absence with a half-day credit. The deduction leaves the morning untouched
// and returns what the other blocks cannot cover, 30 of 60 minutes in the case below.
AbsenceFlags MorningAbsence()
{
    AbsenceFlags flags;
    flags.morningAbsence = true;
    flags.halfDay[MorningBlock] = true;
    return flags;
}

// Flags for an evening half-day credit. The deduction skips that block and takes the amount from
// the afternoon, moving 17.00 to 16.30.
AbsenceFlags EveningHalfDay()
{
    AbsenceFlags flags;
    flags.halfDay[EveningBlock] = true;
    return flags;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DayTotal, DeductionTest, ::testing::Values(
    DeductionCase{"EveningHoldsTheAmount",
        {{{"08.00", "12.00", "04.00"}, {"13.00", "17.00", "04.00"}, {"18.00", "20.00", "02.00"}}}, {}, 30,
        {{{"08.00", "12.00", "04.00"}, {"13.00", "17.00", "04.00"}, {"18.00", "19.30", "01.30"}}}, 0},
    DeductionCase{"EveningHoldsExactlyTheAmount",
        {{{"", "", ""}, {"", "", ""}, {"18.00", "20.00", "02.00"}}}, {}, 120,
        {{{"", "", ""}, {"", "", ""}, {"18.00", "18.00", "00.00"}}}, 0},
    DeductionCase{"EveningDroppedRestFromTheAfternoon",
        {{{"08.00", "12.00", "04.00"}, {"13.00", "17.00", "04.00"}, {"18.00", "18.10", "00.10"}}}, {}, 30,
        {{{"08.00", "12.00", "04.00"}, {"13.00", "16.40", "03.40"}, {"", "", ""}}}, 0},
    DeductionCase{"EveningDroppedRestFromTheMorning",
        {{{"08.00", "12.00", "04.00"}, {"", "", ""}, {"18.00", "18.10", "00.10"}}}, {}, 30,
        {{{"08.00", "11.40", "03.40"}, {"", "", ""}, {"", "", ""}}}, 0},
    DeductionCase{"AfternoonAndEveningTooShortRestFromTheMorning",
        {{{"06.00", "12.00", "06.00"}, {"12.30", "12.40", "00.10"}, {"13.00", "13.05", "00.05"}}}, {}, 40,
        {{{"06.00", "11.35", "05.35"}, {"", "", ""}, {"", "", ""}}}, 0},
    DeductionCase{"MoreThanAllBlocksHoldLeavesARest",
        {{{"08.00", "08.20", "00.20"}, {"", "", ""}, {"18.00", "18.10", "00.10"}}}, {}, 45,
        {{{"", "", ""}, {"", "", ""}, {"", "", ""}}}, 15},
    DeductionCase{"MorningHalfDayCreditIsNeverCut",
        {{{"U½", "", "04.00"}, {"13.00", "13.30", "00.30"}, {"", "", ""}}}, MorningAbsence(), 60,
        {{{"U½", "", "04.00"}, {"", "", ""}, {"", "", ""}}}, 30},
    DeductionCase{"EveningHalfDayCreditIsSkipped",
        {{{"", "", ""}, {"13.00", "17.00", "04.00"}, {"U½", "", "04.00"}}}, EveningHalfDay(), 30,
        {{{"", "", ""}, {"13.00", "16.30", "03.30"}, {"U½", "", "04.00"}}}, 0},
    DeductionCase{"EveningPastMidnightMovesBackAcrossMidnight",
        {{{"", "", ""}, {"", "", ""}, {"22.00", "02.00", "04.00"}}}, {}, 180,
        {{{"", "", ""}, {"", "", ""}, {"22.00", "23.00", "01.00"}}}, 0},
    DeductionCase{"SpanningEntryWithoutAfternoonStart",
        {{{"08.00", "", ""}, {"", "17.00", "09.00"}, {"", "", ""}}}, {}, 30,
        {{{"08.00", "", ""}, {"", "16.30", "08.30"}, {"", "", ""}}}, 0},
    DeductionCase{"NothingToDeduct",
        {{{"08.00", "12.00", "04.00"}, {"", "", ""}, {"", "", ""}}}, {}, 0,
        {{{"08.00", "12.00", "04.00"}, {"", "", ""}, {"", "", ""}}}, 0}),
    [](const ::testing::TestParamInfo<DeductionCase> &info) { return std::string(info.param.name); });
// clang-format on

// --- Surcharge arithmetic ---------------------------------------------------------------------

struct WindowCase {
    const char *name;
    // Day fractions as TimeOfDay gives them; an end below its start makes the span run past
    // midnight, as the cases below use it.
    double start, end, windowStart, windowEnd;
    // Expected credit in whole minutes; the test compares it in milliseconds.
    int creditedMinutes;
};

// Lets gtest print a failing case by its name.
void PrintTo(const WindowCase &c, std::ostream *out)
{
    *out << c.name;
}

class BlockTimeInWindowTest : public ::testing::TestWithParam<WindowCase> {};

// BlockTimeInWindow gives the overlap of a block with a window as a day-time value, which
// FromDateTime turns into milliseconds. 18.00–22.00 against 20.00–23.00 credits 120 minutes. A
// window past midnight, 22.00–06.00, covers both its late and early parts, so 21.00–02.00 credits
// 22.00 to 02.00, 240 minutes. An empty window credits nothing.
TEST_P(BlockTimeInWindowTest, FollowsTheCaseTable)
{
    const WindowCase &c = GetParam();
    EXPECT_EQ(day_time::FromDateTime(BlockTimeInWindow(c.start, c.end, c.windowStart, c.windowEnd)),
              c.creditedMinutes * day_time::kMsPerMinute);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DayTotal, BlockTimeInWindowTest, ::testing::Values(
    WindowCase{"StartInsideEndAfter", TimeOfDay(21, 0), TimeOfDay(23, 30), TimeOfDay(20, 0), TimeOfDay(23, 0), 120},
    WindowCase{"StartAndEndInside", TimeOfDay(20, 30), TimeOfDay(22, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 90},
    WindowCase{"StartOnTheWindowStart", TimeOfDay(20, 0), TimeOfDay(21, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 60},
    WindowCase{"StartOnTheWindowEnd", TimeOfDay(23, 0), TimeOfDay(23, 30), TimeOfDay(20, 0), TimeOfDay(23, 0), 0},
    WindowCase{"StartBeforeEndInside", TimeOfDay(18, 0), TimeOfDay(22, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 120},
    WindowCase{"EndOnTheWindowStart", TimeOfDay(18, 0), TimeOfDay(20, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 0},
    WindowCase{"BlockAroundTheWindow", TimeOfDay(7, 0), TimeOfDay(12, 0), TimeOfDay(8, 0), TimeOfDay(9, 0), 60},
    WindowCase{"BlockBeforeTheWindow", TimeOfDay(8, 0), TimeOfDay(12, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 0},
    WindowCase{"BlockAfterTheWindow", TimeOfDay(8, 0), TimeOfDay(12, 0), TimeOfDay(6, 0), TimeOfDay(7, 0), 0},
    WindowCase{"BlockPastMidnight", TimeOfDay(22, 0), TimeOfDay(2, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 60},
    WindowCase{"BlockPastMidnightIntoAnEarlyWindow", TimeOfDay(22, 0), TimeOfDay(2, 0), TimeOfDay(0, 0), TimeOfDay(6, 0), 120},
    WindowCase{"WindowPastMidnightEveningBlock", TimeOfDay(21, 0), TimeOfDay(23, 30), TimeOfDay(22, 0), TimeOfDay(6, 0), 90},
    WindowCase{"WindowPastMidnightEarlyBlock", TimeOfDay(4, 0), TimeOfDay(8, 0), TimeOfDay(22, 0), TimeOfDay(6, 0), 120},
    WindowCase{"BothPastMidnight", TimeOfDay(21, 0), TimeOfDay(2, 0), TimeOfDay(22, 0), TimeOfDay(6, 0), 240},
    WindowCase{"EmptyWindow", TimeOfDay(8, 0), TimeOfDay(12, 0), TimeOfDay(9, 0), TimeOfDay(9, 0), 0}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

class BreakTimeInWindowTest : public ::testing::TestWithParam<WindowCase> {};

// A break counts only if it starts inside the window, and then only up to the window end:
// 22.45–23.15 against 20.00–23.00 gives 15 minutes, and 19.45–20.15 gives nothing. With the window
// 22.00–06.00, 05.45–06.15 gives 15.
TEST_P(BreakTimeInWindowTest, CreditsOnlyBreaksThatStartInTheWindow)
{
    const WindowCase &c = GetParam();
    EXPECT_EQ(day_time::FromDateTime(BreakTimeInWindow(c.start, c.end, c.windowStart, c.windowEnd)),
              c.creditedMinutes * day_time::kMsPerMinute);
}

// A zero start or end, or an end before the start, credits nothing. The same whole number added to
// both break ends leaves the 30 minutes unchanged.
INSTANTIATE_TEST_SUITE_P(DayTotal, BreakTimeInWindowTest, ::testing::Values(
    WindowCase{"Inside", TimeOfDay(21, 0), TimeOfDay(21, 30), TimeOfDay(20, 0), TimeOfDay(23, 0), 30},
    WindowCase{"EndsAfterTheWindow", TimeOfDay(22, 45), TimeOfDay(23, 15), TimeOfDay(20, 0), TimeOfDay(23, 0), 15},
    WindowCase{"StartsBeforeTheWindow", TimeOfDay(19, 45), TimeOfDay(20, 15), TimeOfDay(20, 0), TimeOfDay(23, 0), 0},
    WindowCase{"StartsOnTheWindowEnd", TimeOfDay(23, 0), TimeOfDay(23, 15), TimeOfDay(20, 0), TimeOfDay(23, 0), 0},
    WindowCase{"DateCarriedAlong", 41673 + TimeOfDay(21, 0), 41673 + TimeOfDay(21, 30), TimeOfDay(20, 0), TimeOfDay(23, 0), 30},
    WindowCase{"WindowPastMidnightLateBreak", TimeOfDay(23, 0), TimeOfDay(23, 30), TimeOfDay(22, 0), TimeOfDay(6, 0), 30},
    WindowCase{"WindowPastMidnightEarlyBreak", TimeOfDay(5, 45), TimeOfDay(6, 15), TimeOfDay(22, 0), TimeOfDay(6, 0), 15},
    WindowCase{"EndNotSet", TimeOfDay(21, 0), 0, TimeOfDay(20, 0), TimeOfDay(23, 0), 0},
    WindowCase{"StartNotSet", 0, TimeOfDay(1, 0), TimeOfDay(22, 0), TimeOfDay(6, 0), 0},
    WindowCase{"EndBeforeStart", TimeOfDay(21, 30), TimeOfDay(21, 0), TimeOfDay(20, 0), TimeOfDay(23, 0), 0}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(SurchargeExtras, WindowSkipsBlocksWithoutSumColumnOrStart)
{
    // Each block gets start, end and sum texts plus two flags: the fourth marks a set sum column
    // and the fifth a half-day credit. The window spans nearly the whole day at 100 %, so any
    // credit would show, yet the expectations below give none of the three blocks any credit.
    std::array<SurchargeBlock, 3> blocks;
    blocks[MorningBlock] = {"08.00", "12.00", "04.00", false, false}; // sum column empty
    blocks[AfternoonBlock] = {"", "17.00", "09.00", true, false};     // spanning entry: no start copy
    blocks[EveningBlock] = {"U½", "", "04.00", true, true};           // half-day credit
    const SurchargeExtras extras =
        ComputeSurchargeExtras({Window("\"Mo\"", "00.00", "23.59", "100")}, "Mo", false, blocks, {});
    EXPECT_EQ(extras.morning, 0);
    EXPECT_EQ(extras.afternoon, 0);
    EXPECT_EQ(extras.evening, 0);
}

TEST(SurchargeExtras, WindowLimitThatIsNoTimeAbortsTheSave)
{
    std::array<SurchargeBlock, 3> blocks;
    blocks[MorningBlock] = {"08.00", "12.00", "04.00", true, false};
    // An empty window start cannot be read as a time, so the whole computation throws
    // ConversionError.
    EXPECT_THROW(ComputeSurchargeExtras({Window("\"Mo\"", "", "23.00", "50")}, "Mo", false, blocks, {}),
                 ConversionError);
    // A whole-day item never reads its window.
    EXPECT_NO_THROW(ComputeSurchargeExtras({WholeDay("\"Mo\"", "50")}, "Mo", false, blocks, {}));
}

TEST(SurchargeExtras, EmptyWeekdayKeyMatchesNothing)
{
    std::array<SurchargeBlock, 3> blocks;
    blocks[MorningBlock] = {"08.00", "12.00", "04.00", true, false};
    // An empty weekday key matches no item, so a Monday item adds nothing to a readable Monday
    // block.
    const SurchargeExtras extras = ComputeSurchargeExtras({WholeDay("\"Mo\"", "50")}, "", false, blocks, {});
    EXPECT_EQ(extras.morning, 0);
}

TEST(SurchargeItem, DaysTextQuotesEachSetDay)
{
    // DaysText writes each set weekday as a quoted key in the order Mo to So, then "Feier" when
    // the second argument is set. No days and no holiday give an empty text.
    EXPECT_EQ(SurchargeItem::DaysText({true, true, true, true, true, true, true}, true),
              QStringLiteral("\"Mo\"\"Di\"\"Mi\"\"Do\"\"Fr\"\"Sa\"\"So\"\"Feier\""));
    EXPECT_EQ(SurchargeItem::DaysText({false, false, false, false, false, true, true}, false),
              QStringLiteral("\"Sa\"\"So\""));
    EXPECT_EQ(SurchargeItem::DaysText({}, false), QString());
}

// The days an item names are read once, as one bit per weekday key; a text
// like "Feier" names none of them.
TEST(SurchargeItem, DaysAreReadAsTheWeekdayKeysTheyName)
{
    const auto keys = [](const char *days) { return *WeekdaysText(QString::fromUtf8(days)).value(); };
    // Keys map to bits from Mo at bit 0 to So at bit 6, so all seven give 0x7F, Sa and So give
    // bits 5 and 6, and "Feier" and the empty text give 0.
    EXPECT_EQ(keys("\"Mo\"\"Di\"\"Mi\"\"Do\"\"Fr\"\"Sa\"\"So\"\"Feier\""), 0x7F);
    EXPECT_EQ(keys("\"Sa\"\"So\""), (1 << 5) | (1 << 6));
    EXPECT_EQ(keys("\"Feier\""), 0);
    EXPECT_EQ(keys(""), 0);
    SurchargeItem item = WholeDay("\"Mo\"", "50");
    std::array<SurchargeBlock, 3> blocks{};
    blocks[0] = {"08.00", "12.00", "04.00", true, false};
    // An item naming Monday credits a Monday morning block. Once it names Tuesday it credits
    // nothing, and a key naming no weekday ("Ve") matches nothing either.
    EXPECT_GT(ComputeSurchargeExtras({item}, "Mo", false, blocks, {}).morning, 0);
    item.days = QStringLiteral("\"Di\"");
    EXPECT_EQ(ComputeSurchargeExtras({item}, "Mo", false, blocks, {}).morning, 0);
    EXPECT_EQ(ComputeSurchargeExtras({item}, "Ve", false, blocks, {}).morning, 0);
}

TEST(SurchargePercentage, IsAWholeNumber)
{
    // SurchargePercentage accepts only plain integer text; a decimal comma, a decimal point and an
    // empty text all throw.
    EXPECT_EQ(SurchargePercentage("25"), 25);
    EXPECT_EQ(SurchargePercentage("100"), 100);
    EXPECT_THROW(SurchargePercentage("12,5"), ConversionError);
    EXPECT_THROW(SurchargePercentage("12.5"), ConversionError);
    EXPECT_THROW(SurchargePercentage(""), ConversionError);
}

// --- Rule values ------------------------------------------------------------------------------

TEST(WorkingTimeRules, EmptyColumnsGiveTheDefaults)
{
    QVariantMap columns;
    // A null variant and an empty string both count as an empty column, and absent columns keep
    // their defaults too, so the result equals a default-constructed WorkingTimeRules.
    columns["Grenzzeitaction"] = QVariant();
    columns["MaxAction"] = QString();
    columns["Veranstaltungszeile"] = QVariant();
    const WorkingTimeRules rules = WorkingTimeRules::fromColumns(columns);
    EXPECT_EQ(rules, WorkingTimeRules{});
    // These defaults are what the other tests rely on: both actions 2, the event-row flag set, and
    // zero for the evening break and the first threshold.
    EXPECT_EQ(rules.Grenzzeitaction, 2);
    EXPECT_EQ(rules.MaxAction, 2);
    EXPECT_TRUE(rules.Veranstaltungszeile);
    EXPECT_EQ(rules.MinPauseabends, 0);
    EXPECT_EQ(rules.firstminsumme, 0);
}

TEST(WorkingTimeRules, ReadsTheColumnsOfARow)
{
    QVariantMap columns;
    columns["ID"] = 3;
    columns["Bezeichnung"] = "Schicht";
    columns["BEGINNGRENZZEIT"] = "06.00";
    columns["EndeGrenzzeit"] = "22.00";
    columns["Grenzzeitaction"] = 3;
    columns["MaxTagesstunden"] = "10.00";
    columns["MaxAction"] = 1;
    columns["MinPause"] = "00.30";
    columns["MinPauseabends"] = "00.15";
    columns["MaxMinSchwanger"] = "08.00";
    columns["maxBlockeingabe"] = "06.00";
    // Columns arrive in mixed types: limits as text, actions as integers, and thresholds as a
    // date-time, a QTime, a day fraction or text, all ending in the same day units. For example,
    // 0.375 of a day is 9 hours, matching TimeOfDay(9, 0).
    columns["firstminsumme"] = QDateTime(QDate(1899, 12, 30), QTime(6, 0));
    columns["firstminpause"] = QTime(0, 30);
    columns["secminsumme"] = 0.375;
    columns["secminpause"] = "00.45";
    columns["Veranstaltungszeile"] = false;
    const WorkingTimeRules rules = WorkingTimeRules::fromColumns(columns);
    EXPECT_EQ(rules.BeginnGrenzzeit, QStringLiteral("06.00"));
    EXPECT_EQ(rules.EndeGrenzzeit, QStringLiteral("22.00"));
    EXPECT_EQ(rules.Grenzzeitaction, 3);
    EXPECT_EQ(rules.MaxTagesstunden, QStringLiteral("10.00"));
    EXPECT_EQ(rules.MaxAction, 1);
    EXPECT_EQ(rules.MinPause, QStringLiteral("00.30"));
    EXPECT_DOUBLE_EQ(rules.MinPauseabends, Minutes(15));
    EXPECT_EQ(rules.MaxMinSchwanger, QStringLiteral("08.00"));
    EXPECT_EQ(rules.maxBlockeingabe, QStringLiteral("06.00"));
    EXPECT_DOUBLE_EQ(rules.firstminsumme, TimeOfDay(6, 0));
    EXPECT_DOUBLE_EQ(rules.firstminpause, Minutes(30));
    EXPECT_DOUBLE_EQ(rules.secminsumme, TimeOfDay(9, 0));
    EXPECT_DOUBLE_EQ(rules.secminpause, Minutes(45));
    EXPECT_FALSE(rules.Veranstaltungszeile);
    // With every rule column readable, no labels are reported.
    EXPECT_TRUE(UnusableRuleValues(rules).isEmpty());
}

TEST(WorkingTimeRules, SettingsFillTheStartUpValues)
{
    // fromSettings fills only the four texts it receives; both actions keep their default of 2.
    const WorkingTimeRules rules = WorkingTimeRules::fromSettings("00.45", "10.00", "08.00", "06.00");
    EXPECT_EQ(rules.MinPause, QStringLiteral("00.45"));
    EXPECT_EQ(rules.MaxTagesstunden, QStringLiteral("10.00"));
    EXPECT_EQ(rules.MaxMinSchwanger, QStringLiteral("08.00"));
    EXPECT_EQ(rules.maxBlockeingabe, QStringLiteral("06.00"));
    EXPECT_EQ(rules.Grenzzeitaction, 2);
    EXPECT_EQ(rules.MaxAction, 2);
}

TEST(WorkingTimeRules, UnusableValuesAreNamedByTheirDialogLabels)
{
    WorkingTimeRules rules;
    // UnusableRuleValues names each rule text it cannot read by its dialog label, in a fixed
    // order. A default object already reports both limits and the block maximum.
    EXPECT_EQ(UnusableRuleValues(rules),
              QStringList({"Beginn Grenzzeit", "Ende Grenzzeit", "Max. Blockeingabe"}));
    rules.BeginnGrenzzeit = "07.00";
    rules.EndeGrenzzeit = "24.00";
    rules.maxBlockeingabe = "10.00";
    rules.MinPause = "";          // empty: no midday minimum, fine
    rules.MaxTagesstunden = "zehn";
    // 24.00 is not accepted as an end limit, so "Ende Grenzzeit" stays in the list, and the word
    // for the day maximum joins it.
    EXPECT_EQ(UnusableRuleValues(rules), QStringList({"Ende Grenzzeit", "Max. Tagesstunden"}));
    rules.MinPause = "1";         // one hour
    EXPECT_EQ(UnusableRuleValues(rules), QStringList({"Ende Grenzzeit", "Max. Tagesstunden"}));
    rules.MinPause = "00.30.00";  // with ".00" appended no time
    // The label order holds when a value joins the list: the midday minimum lands between the end
    // limit and the day maximum.
    EXPECT_EQ(UnusableRuleValues(rules), QStringList({"Ende Grenzzeit", "Mindestlänge Pause Mittags", "Max. Tagesstunden"}));
}

} // namespace
