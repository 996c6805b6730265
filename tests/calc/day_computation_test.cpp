// The day computation `EingabenDSUpdateData` up to the block sums:
// each case is a typed day row, a change to the standard employee context,
// and the nine block values, `tges` and the messages that must come out.

#include "calc/day_computation.h"
#include "core/app_error.h"
#include "tests/calc/day_case_support.h"

#include <gtest/gtest.h>

namespace {

using namespace day_cases;

// Parameterised over the DayCase table; the checking itself lives in ExpectDayCase.
class DayComputationTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayComputationTest, WritesTheRowAndShowsTheMessages)
{
    // Builds the typed row and the standard context, applies the case's setup, runs
    // EingabenDSUpdateData, and compares the ten block and total columns plus both message lists.
    ExpectDayCase(GetParam());
}

// clang-format off
std::vector<DayCase> DayComputationCases()
{
    // Each entry lists the name, the typed starts and ends, an optional setup that changes the row
    // or the context, the nine expected block values and tges, then the expected entry errors and
    // dialog errors. Block values left out are null pointers that Text turns into empty strings,
    // so they must come out empty. Example: "8" and "16,5" normalise to 08.00 and 16.50, and the
    // morning sum 08.50 is also tges. A setup that fills vges or tges beforehand shows that stale
    // sums are overwritten or emptied.
    return {
        // --- Normalisation and block sums ---------------------------------------------------
        {"TypedTimesAreNormalised",
         Typed{"8", "16,5"}, nullptr,
         Blocks{"08.00", "16.50", "08.50"}, "08.50"},
        {"MorningEndEqualToStartGivesZeroSum",
         Typed{"08.00", "08.00"}, nullptr,
         Blocks{"08.00", "08.00", "00.00"}, "00.00"},
        {"ThreeBlocks",
         Typed{"07.00", "11.00", "12.00", "16.00", "18.00", "20.00"}, nullptr,
         Blocks{"07.00", "11.00", "04.00", "12.00", "16.00", "04.00", "18.00", "20.00", "02.00"}, "10.00"},
        {"IncompleteMorningHasNoSum",
         Typed{"08.00", ""}, [](DayRow &r, DayContext &) { r.vges = "03.00"; r.tges = "03.00"; },
         Blocks{"08.00"}, ""},
        {"IncompleteAfternoonNextToAMorning",
         Typed{"08.00", "12.00", "13.00", ""}, nullptr,
         Blocks{"08.00", "12.00", "04.00", "13.00"}, "04.00"},

        // --- Midnight and zero times ----------------------------------------------------------
        {"EveningPastMidnight",
         Typed{"", "", "", "", "22.00", "02.00"}, nullptr,
         Blocks{"", "", "", "", "", "", "22.00", "02.00", "04.00"}, "04.00"},
        {"EveningEndAtMidnight",
         Typed{"", "", "", "", "20.00", "00.00"}, nullptr,
         Blocks{"", "", "", "", "", "", "20.00", "00.00", "04.00"}, "04.00"},
        {"EveningEndTypedAsZero",
         Typed{"", "", "", "", "20", "0"}, nullptr,
         Blocks{"", "", "", "", "", "", "20.00", "00.00", "04.00"}, "04.00"},
        {"MorningStartZeroMeansEmpty",
         Typed{"00.00", "08.00"}, nullptr,
         Blocks{"", "08.00", ""}, ""},
        {"MorningStartZeroTypedShort",
         Typed{"0", "0.00"}, nullptr,
         Blocks{}, ""},

        // --- Spanning entries (`blockueber`) ------------------------------------------------
        {"AfternoonToEvening",
         Typed{"", "", "13.00", "", "", "18.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"", "", "", "13.00", "", "", "", "18.00", "05.00"}, "05.00"},
        {"AfternoonToEveningWithAutopause",
         Typed{"", "", "13.00", "", "", "18.00"},
         [](DayRow &, DayContext &c) { c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.30"; },
         Blocks{"", "", "", "13.00", "", "", "", "18.00", "04.30"}, "04.30"},
        {"MorningToAfternoon",
         Typed{"08.00", "", "", "17.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"08.00", "", "", "", "17.00", "09.00"}, "09.00"},
        {"MorningToAfternoonWithAutopause",
         Typed{"08.00", "", "", "17.00"},
         [](DayRow &, DayContext &c) { c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.30"; },
         Blocks{"08.00", "", "", "", "17.00", "08.30"}, "08.30"},
        {"MorningToAfternoonWithAutopauseOfOneHour",
         Typed{"08.00", "", "", "17.00"},
         [](DayRow &, DayContext &c) { c.blockueber = true; c.autopause = true; c.rules.MinPause = "1"; },
         Blocks{"08.00", "", "", "", "17.00", "08.00"}, "08.00"},
        {"MorningToEvening",
         Typed{"08.00", "", "", "", "", "18.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"08.00", "", "", "", "", "", "", "18.00", "10.00"}, "10.00"},
        {"MorningToEveningWithAutopauseDeductsTwice",
         Typed{"08.00", "", "", "", "", "18.00"},
         [](DayRow &, DayContext &c) { c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.30"; },
         Blocks{"08.00", "", "", "", "", "", "", "18.00", "09.00"}, "09.00"},
        {"SpanningEntryWithoutBlockueberHasNoSum",
         Typed{"", "", "13.00", "", "", "18.00"}, nullptr,
         Blocks{"", "", "", "13.00", "", "", "", "18.00", ""}, ""},
        {"SpanningEndBeforeStartMorningToAfternoon",
         Typed{"14.00", "", "", "13.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"14.00", "", "", "", "13.00", ""}, "",
         {"Das Ende der Nachmittagszeit kann nicht früher als der Begin der Vormittagszeit sein!"}},
        {"SpanningEndBeforeStartAfternoonToEvening",
         Typed{"", "", "14.00", "", "", "13.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"", "", "", "14.00", "", "", "", "13.00", ""}, "",
         {"Das Ende der Abendzeit kann nicht früher als der Begin der Nachmittagszeit sein!"}},
        {"SpanningEndBeforeStartMorningToEvening",
         Typed{"14.00", "", "", "", "", "13.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"14.00", "", "", "", "", "", "", "13.00", ""}, "",
         {"Das Ende der Abendzeit kann nicht früher als der Begin der Vormittagszeit sein!"}},
        // Hole: an automatic break longer than the spanning entry gives 00.00, not a negative sum.
        {"AutopauseLongerThanTheSpanningEntry",
         Typed{"08.00", "", "", "08.20"},
         [](DayRow &, DayContext &c) { c.blockueber = true; c.autopause = true; c.rules.MinPause = "00.30"; },
         Blocks{"08.00", "", "", "", "08.20", "00.00"}, "00.00"},
        // Hole: a morning that holds an absence code is no start for a spanning entry.
        {"NoSpanningEntryFromAMorningHalfDay",
         Typed{"U½", "", "", "17.00"}, [](DayRow &, DayContext &c) { c.blockueber = true; },
         Blocks{"U½", "", "04.00", "", "17.00", ""}, "04.00"},

        // --- Absence codes -----------------------------------------------------------------------
        {"FullDayAbsenceInLowerCaseCredited",
         Typed{"u", "12.00", "13.00", "17.00"}, [](DayRow &r, DayContext &) { r.vges = "04.00"; r.nges = "04.00"; },
         Blocks{"U"}, "08.00"},
        {"FullDayAbsenceNotCredited",
         Typed{"x"}, nullptr,
         Blocks{"X"}, ""},
        {"FullDayAbsenceOnAShortPlanDay",
         Typed{"U"}, [](DayRow &, DayContext &c) { c.target = "04.00"; },
         Blocks{"U"}, "04.00"},
        {"FullDayAbsenceOnADayWithoutTargetIsRemoved",
         Typed{"U"}, [](DayRow &, DayContext &c) { c.target = ""; },
         Blocks{}, ""},
        {"HalfDayMorningAndAfternoonWork",
         Typed{"u½", "", "13.00", "17.00"}, nullptr,
         Blocks{"U½", "", "04.00", "13.00", "17.00", "04.00"}, "08.00"},
        {"HalfDayOfAnOddTargetDropsTheSeconds",
         Typed{"U½"}, [](DayRow &, DayContext &c) { c.target = "07.45"; },
         Blocks{"U½", "", "03.52"}, "03.52"},
        {"HalfDayNotCredited",
         Typed{"X½", "", "13.00", "17.00"}, nullptr,
         Blocks{"X½", "", "", "13.00", "17.00", "04.00"}, "04.00"},
        {"HalfDayAfternoonAfterMorningWork",
         Typed{"08.00", "12.00", "k½", "15.00"}, nullptr,
         Blocks{"08.00", "12.00", "04.00", "K½", "", "04.00"}, "08.00"},
        {"HalfDayOnADayWithoutTargetIsRemoved",
         Typed{"08.00", "12.00", "U½"}, [](DayRow &, DayContext &c) { c.target = ""; },
         Blocks{"08.00", "12.00", "", ""}, ""},
        {"ThreeHalfDaysShowTheDialog",
         Typed{"u½", "11.00", "K½", "15.00", "u½", "20.00"},
         [](DayRow &r, DayContext &) { r.tges = "08.00"; },
         Blocks{"U½", "", "", "K½", "", "", "U½", "", ""}, "",
         {}, {"Es können maximal zwei Abwesenheiten eingegeben werden!"}},
        {"HolidayMarkerTypedInLowerCase",
         Typed{"f", "12.00", "U½", "", "K½"}, nullptr,
         Blocks{"F", "", "08.00"}, "08.00"},
        {"HolidayWithAfternoonAndEveningWorkIsAccepted",
         Typed{"F", "", "13.00", "15.00", "18.00", "20.00"}, nullptr,
         Blocks{"F", "", "08.00", "13.00", "15.00", "02.00", "18.00", "20.00", "02.00"}, "12.00"},
        {"HolidayOnADayWithoutTargetCreditsNothing",
         Typed{"F"}, [](DayRow &, DayContext &c) { c.target = ""; },
         Blocks{"F"}, ""},
        {"MorningHalfDayWithAfternoonAndEveningWork",
         Typed{"U½", "", "13.00", "15.00", "18.00", "20.00"}, [](DayRow &r, DayContext &) { r.tges = "08.00"; },
         Blocks{"U½", "", "04.00", "13.00", "15.00", "02.00", "18.00", "20.00", "02.00"}, "",
         {"Es wurden zuviele Eingaben getätigt!"}},
        {"AfternoonHalfDayWithMorningAndEveningWork",
         Typed{"08.00", "12.00", "U½", "", "18.00", "20.00"}, nullptr,
         Blocks{"08.00", "12.00", "04.00", "U½", "", "04.00", "18.00", "20.00", "02.00"}, "",
         {"Es wurden zuviele Eingaben getätigt (1/2-Tages Abwesenheiten)!"}},

        // --- Release window ----------------------------------------------------------------------
        {"WindowAction3MovesTheStartForTheSumOnly",
         Typed{"06.00", "12.00"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit = "19.00"; c.rules.Grenzzeitaction = 3; },
         Blocks{"06.00", "12.00", "05.00"}, "05.00",
         {"Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
        {"WindowAction3MovesTheEndForTheSumOnly",
         Typed{"08.00", "12.00", "13.00", "20.30"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit = "19.00"; c.rules.Grenzzeitaction = 3; },
         Blocks{"08.00", "12.00", "04.00", "13.00", "20.30", "06.00"}, "10.00",
         {"Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
        {"WindowAction2EmptiesSumsAndTotal",
         Typed{"06.00", "12.00", "13.00", "17.00"},
         [](DayRow &r, DayContext &c) { r.tges = "10.00"; c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit = "19.00"; },
         Blocks{"06.00", "12.00", "", "13.00", "17.00", ""}, "",
         {"Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
        {"WindowAction1OnlyTells",
         Typed{"06.00", "12.00"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit = "19.00"; c.rules.Grenzzeitaction = 1; },
         Blocks{"06.00", "12.00", "06.00"}, "06.00",
         {"Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
        {"WindowMessageForEveryBlockOutside",
         Typed{"06.00", "12.00", "13.00", "20.00"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit = "19.00"; c.rules.Grenzzeitaction = 1; },
         Blocks{"06.00", "12.00", "06.00", "13.00", "20.00", "07.00"}, "13.00",
         {"Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums.",
          "Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
        {"WindowIsNotCheckedForAMorningHalfDay",
         Typed{"U½", "", "13.00", "20.00"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit = "19.00"; },
         Blocks{"U½", "", "04.00", "13.00", "20.00", "07.00"}, "11.00"},

        // --- Gaps and block order -------------------------------------------------------------
        {"MiddayGapTooShort",
         Typed{"08.00", "12.00", "12.20", "16.00"}, [](DayRow &, DayContext &c) { c.rules.MinPause = "00.30"; },
         Blocks{"08.00", "12.00", "", "12.20", "16.00", ""}, "",
         {"Das Minimum von 00.30 Stunden für die Pause wurde nicht eingehalten!"}},
        {"MiddayMinimumOfOneIsOneHour",
         Typed{"08.00", "12.00", "12.30", "16.00"}, [](DayRow &, DayContext &c) { c.rules.MinPause = "1"; },
         Blocks{"08.00", "12.00", "", "12.30", "16.00", ""}, "",
         {"Das Minimum von 1 Stunden für die Pause wurde nicht eingehalten!"}},
        {"MiddayGapOfExactlyAMinimumOfOne",
         Typed{"08.00", "12.00", "13.00", "16.00"}, [](DayRow &, DayContext &c) { c.rules.MinPause = "1"; },
         Blocks{"08.00", "12.00", "04.00", "13.00", "16.00", "03.00"}, "07.00"},
        {"MiddayGapOfExactlyTheMinimum",
         Typed{"08.00", "12.00", "12.30", "16.00"}, [](DayRow &, DayContext &c) { c.rules.MinPause = "00.30"; },
         Blocks{"08.00", "12.00", "04.00", "12.30", "16.00", "03.30"}, "07.30"},
        {"EveningGapTooShort",
         Typed{"", "", "13.00", "17.00", "17.15", "20.00"},
         [](DayRow &, DayContext &c) { c.rules.MinPauseabends = 30 / 1440.0; },
         Blocks{"", "", "", "13.00", "17.00", "", "17.15", "20.00", ""}, "",
         {"Das Minimum von 00.30.00 Stunden für die Pause wurde nicht eingehalten!"}},
        {"AfternoonStartEqualToMorningEnd",
         Typed{"08.00", "12.00", "12.00", "16.00"}, nullptr,
         Blocks{"08.00", "12.00", "", "12.00", "16.00", ""}, "",
         {"Sie können keine Zeiten innerhalb Ihrer Vormittagszeit eingeben!"}},
        {"EveningStartBeforeAfternoonEnd",
         Typed{"", "", "13.00", "17.00", "16.00", "20.00"}, nullptr,
         Blocks{"", "", "", "13.00", "17.00", "", "16.00", "20.00", ""}, "",
         {"Sie können keine Zeiten innerhalb Ihrer Nachmittagszeit eingeben!"}},
        {"EveningStartInsideTheMorning",
         Typed{"08.00", "12.00", "", "", "11.00", "20.00"}, nullptr,
         Blocks{"08.00", "12.00", "", "", "", "", "11.00", "20.00", ""}, "",
         {"Sie können keine Zeiten innerhalb Ihrer Vormittagszeit eingeben!"}},

        // --- Block checks ------------------------------------------------------------------------
        {"MorningEndBeforeStart",
         Typed{"12.00", "08.00"}, nullptr,
         Blocks{"12.00", "08.00", ""}, "",
         {"Das Ende der Vormittagszeit kann nicht früher als der Begin der Vormittagszeit sein!"}},
        {"AfternoonEndBeforeStart",
         Typed{"", "", "16.00", "13.00"}, nullptr,
         Blocks{"", "", "", "16.00", "13.00", ""}, "",
         {"Das Ende der Nachmittagszeit kann nicht früher als der Begin der Nachmittagszeit sein!"}},
        {"MorningAboveTheBlockMaximum",
         Typed{"06.00", "12.01"}, [](DayRow &, DayContext &c) { c.rules.maxBlockeingabe = "06.00"; },
         Blocks{"06.00", "12.01", ""}, "",
         {"Die Maximale Arbeitszeit im Vormittagsblock wurde überschritten!"}},
        {"MorningOfExactlyTheBlockMaximum",
         Typed{"06.00", "12.00"}, [](DayRow &, DayContext &c) { c.rules.maxBlockeingabe = "06.00"; },
         Blocks{"06.00", "12.00", "06.00"}, "06.00"},
        {"AfternoonAboveTheBlockMaximum",
         Typed{"", "", "12.00", "18.30"}, [](DayRow &, DayContext &c) { c.rules.maxBlockeingabe = "06.00"; },
         Blocks{"", "", "", "12.00", "18.30", ""}, "",
         {"Die Maximale Arbeitszeit im  Nachmittagsblock wurde überschritten!"}},
        {"EveningPastMidnightAboveTheBlockMaximum",
         Typed{"", "", "", "", "20.00", "03.00"}, [](DayRow &, DayContext &c) { c.rules.maxBlockeingabe = "06.00"; },
         Blocks{"", "", "", "", "", "", "20.00", "03.00", ""}, "",
         {"Die Maximale Arbeitszeit im Abendblock wurde überschritten!"}},

        // --- Entry date, event row, suspend flag ------------------------------------------------
        {"DateBeforeTheEntryDateKeepsTheRowAsTyped",
         Typed{"8", "16,5"}, [](DayRow &r, DayContext &c) { r.sonntag = "x"; c.Eintrittsdatum = QDate(2014, 2, 4); },
         Blocks{"8", "16,5"}, "",
         {"Es können keine Daten vor dem Eintrittsdatum eingegeben werden."}},
        {"DateOnTheEntryDateIsComputed",
         Typed{"8", "16"}, [](DayRow &, DayContext &c) { c.Eintrittsdatum = QDate(2014, 2, 3); },
         Blocks{"08.00", "16.00", "08.00"}, "08.00"},
        {"EventRowSkipsWindowAndOrderChecks",
         Typed{"06.00", "12.00", "11.00", "13.00"},
         [](DayRow &r, DayContext &c) {
             // kEventRowTag with a zero date marks an event row. The case expects sums even though
             // 06.00 lies before the window start 07.00 and the afternoon start 11.00 lies inside
             // the morning.
             r.Tag = kEventRowTag; r.KTag = r.KMonat = r.KJahr = 0;
             // The entry date after the row's date would refuse an ordinary row; the event row is
             // computed anyway.
             c.rules.BeginnGrenzzeit = "07.00"; c.Eintrittsdatum = QDate(2015, 1, 1);
         },
         Blocks{"06.00", "12.00", "06.00", "11.00", "13.00", "02.00"}, "08.00"},
        {"SuspendedDoesNothing",
         Typed{"8", "16,5"}, [](DayRow &r, DayContext &c) { r.tges = "01.00"; c.suspended = true; },
         Blocks{"8", "16,5"}, "01.00"},

        // --- Unusable rule values (hole: one message instead of a conversion error) -------------
        {"EmptyWindowAndBlockMaximumGiveOneMessage",
         Typed{"08.00", "12.00", "13.00", "17.00"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit.clear(); c.rules.EndeGrenzzeit.clear(); c.rules.maxBlockeingabe.clear(); },
         Blocks{"08.00", "12.00", "04.00", "13.00", "17.00", "04.00"}, "08.00",
         {"Die Zeitdefinition des Mitarbeiters ist unvollständig oder fehlerhaft (Beginn Grenzzeit, Ende Grenzzeit, "
          "Max. Blockeingabe). Diese Regeln werden nicht angewendet, bis die Zeitdefinition ergänzt ist."}},
        {"OnlyTheMissingWindowSideIsLeftOut",
         Typed{"06.00", "12.00"},
         [](DayRow &, DayContext &c) { c.rules.BeginnGrenzzeit = "07.00"; c.rules.EndeGrenzzeit.clear(); },
         Blocks{"06.00", "12.00", ""}, "",
         {"Die Zeitdefinition des Mitarbeiters ist unvollständig oder fehlerhaft (Ende Grenzzeit). "
          "Diese Regeln werden nicht angewendet, bis die Zeitdefinition ergänzt ist.",
          "Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
        {"InvalidMiddayMinimumIsReportedAndIgnored",
         Typed{"08.00", "12.00", "12.10", "16.00"}, [](DayRow &, DayContext &c) { c.rules.MinPause = "0x.30"; },
         Blocks{"08.00", "12.00", "04.00", "12.10", "16.00", "03.50"}, "07.50",
         {"Die Zeitdefinition des Mitarbeiters ist unvollständig oder fehlerhaft (Mindestlänge Pause Mittags). "
          "Diese Regeln werden nicht angewendet, bis die Zeitdefinition ergänzt ist."}},
        {"NoMessageWhileNoBlockNeedsTheRules",
         Typed{"U"}, [](DayRow &, DayContext &c) { c.rules = WorkingTimeRules{}; },
         Blocks{"U"}, "08.00"},
        {"EmptyMiddayMinimumWithAutopauseDeductsNothing",
         Typed{"", "", "13.00", "", "", "18.00"},
         [](DayRow &, DayContext &c) { c.blockueber = true; c.autopause = true; c.rules.MinPause.clear(); },
         Blocks{"", "", "", "13.00", "", "", "", "18.00", "05.00"}, "05.00"},
    };
}
// clang-format on

INSTANTIATE_TEST_SUITE_P(DayComputation, DayComputationTest, ::testing::ValuesIn(DayComputationCases()), CaseName);

// Even a plain morning entry empties sonntag and feiertag, whatever they held before.
TEST(DayComputation, EmptiesSonntagAndFeiertag)
{
    DayRow row = TypedRow(Typed{"08.00", "12.00"});
    row.sonntag = "01.00";
    row.feiertag = "02.00";
    // The context is the unchanged standard one, so only the two emptied columns are under test
    // here.
    const DayComputationResult result = EingabenDSUpdateData(row, StandardContext());
    EXPECT_EQ(result.row.sonntag, QString());
    EXPECT_EQ(result.row.feiertag, QString());
}

// ran tells the caller whether the computation took place; the same row computes normally once
// suspended is false.
TEST(DayComputation, SuspendedReportsThatItDidNotRun)
{
    DayContext context = StandardContext();
    context.suspended = true;
    EXPECT_FALSE(EingabenDSUpdateData(TypedRow(Typed{"08.00", "12.00"}), context).ran);
    EXPECT_TRUE(EingabenDSUpdateData(TypedRow(Typed{"08.00", "12.00"}), StandardContext()).ran);
}

// Tag, the date and PDauer are carried through unchanged. PDauer gets a nonzero value so that
// resetting it to zero would be caught.
TEST(DayComputation, LeavesColumnsItDoesNotOwnAlone)
{
    DayRow row = TypedRow(Typed{"08.00", "12.00"});
    row.PDauer = 0.25 / 24;
    const DayComputationResult result = EingabenDSUpdateData(row, StandardContext());
    EXPECT_EQ(result.row.Tag, row.Tag);
    EXPECT_EQ(result.row.date(), row.date());
    // EXPECT_DOUBLE_EQ allows for last-bit rounding when the value is copied through the result
    // row.
    EXPECT_DOUBLE_EQ(result.row.PDauer, row.PDauer);
}

// A row whose computation must stop with a conversion error.
struct UnparsableCase {
    const char *name;
    Typed typed;
    // The full text the error must carry; the doubled single quotes around the value are part of
    // that text.
    const char *message;
    // Optional change to the standard context, run before the computation; rows need none.
    std::function<void(DayContext &)> setup = nullptr;
    // Messages already shown before the error. The error keeps them so the caller can still
    // display them.
    std::vector<const char *> shownBefore = {}; // `ShowEntryError` texts shown before the error
};

class UnparsableTimeTest : public ::testing::TestWithParam<UnparsableCase> {};

TEST_P(UnparsableTimeTest, AbortsWithTheConversionErrorAfterTheMessagesShownBefore)
{
    // The row comes from the typed times alone; only the context can be changed by the case.
    const DayRow row = TypedRow(GetParam().typed);
    DayContext context = StandardContext();
    if (GetParam().setup)
        GetParam().setup(context);
    // Reaching FAIL means EingabenDSUpdateData returned normally, which every case here treats as
    // a failure.
    try {
        EingabenDSUpdateData(row, context);
        FAIL() << "no ConversionError";
    } catch (const DayConversionError &error) {
        EXPECT_EQ(error.message().toStdString(), std::string(GetParam().message));
        // Only the message texts are compared; other fields of DayMessage are not part of the
        // expectation.
        QStringList shown;
        for (const DayMessage &message : error.shownBefore())
            shown << message.text;
        EXPECT_EQ(Strings(shown), Strings(GetParam().shownBefore));
    }
}

// A whole-day surcharge on Mondays with the percentage kept as typed text. Every row here is
// Monday 3 February 2014, so the surcharge is evaluated and a percentage that is no integer fails.
SurchargeItem MondaySurcharge(const char *percentage)
{
    SurchargeItem item;
    // The weekday list holds the abbreviation in double quotes, in the form the surcharge
    // definition stores.
    item.days = QStringLiteral("\"Mo\"");
    item.wholeDay = true;
    item.percentage = QString::fromUtf8(percentage);
    return item;
}

INSTANTIATE_TEST_SUITE_P(
    DayComputation, UnparsableTimeTest,
    ::testing::Values(UnparsableCase{"HourAboveTwentyThree", Typed{"08.00", "25"}, "''25.00'' ist keine gültige Zeitangabe"},
                      UnparsableCase{"MinutesAboveFiftyNine", Typed{"08.75", "12.00"}, "''08.75'' ist keine gültige Zeitangabe"},
                      UnparsableCase{"Letters", Typed{"08.00", "12.00", "ab"}, "''ab.00'' ist keine gültige Zeitangabe"},
                      UnparsableCase{"UnknownAbsenceCode", Typed{"Q"}, "''0Q.00'' ist keine gültige Zeitangabe"},
                      UnparsableCase{"EveningEndTwentyFour", Typed{"", "", "", "", "20.00", "24.00"},
                                     "''24.00'' ist keine gültige Zeitangabe"},
                      UnparsableCase{"PercentageAfterTheWindowMessage", Typed{"06.00", "12.00"},
                                     "''12,5'' ist kein gültiger Integerwert",
                                     [](DayContext &c) {
                                         // A window starting at 07.00 makes the 06.00 start fall
                                         // outside it.
                                         c.rules.BeginnGrenzzeit = "07.00";
                                         // Action 1 only reports the window breach, so the
                                         // computation goes on to the surcharges and the
                                         // percentage conversion.
                                         c.rules.Grenzzeitaction = 1;
                                         // "12,5" uses a comma and is no integer, so the
                                         // percentage conversion fails after the window message
                                         // has already been shown.
                                         c.surcharges = {MondaySurcharge("12,5")};
                                     },
                                     {"Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."}},
                      UnparsableCase{"PercentageAfterTheBreakAndMaximumMessages", Typed{"06.00", "18.00"},
                                     "''zehn'' ist kein gültiger Integerwert",
                                     [](DayContext &c) {
                                         // 06.00 to 18.00 is twelve hours with no breaks, below
                                         // the statutory minimum, so the break message comes
                                         // first.
                                         StatutoryBreaks(c.rules);
                                         c.rules.MaxTagesstunden = "10.00";
                                         // With maximum 10.00 and action 3 the maximum message
                                         // follows; both precede the percentage failure in the
                                         // expected order.
                                         c.rules.MaxAction = 3;
                                         // "zehn" is a word, so it fails the integer conversion
                                         // last.
                                         c.surcharges = {MondaySurcharge("zehn")};
                                     },
                                     {"Die Gesamtsumme der Pausen unterschreitet das Minimun der einzuhaltenden "
                                      "Pausenregelung",
                                      "Zeit reicht über das Maximum von 10.00 Stunden heraus!"}}),
    [](const ::testing::TestParamInfo<UnparsableCase> &info) { return std::string(info.param.name); });

// The label is the weekday abbreviation, then day, month and year without leading zeros.
TEST(EntryDateLabel, NamesTheWeekdayAndTheDate)
{
    DayRow row;
    row.Tag = 34;
    row.KTag = 3;
    row.KMonat = 2;
    row.KJahr = 2014;
    EXPECT_EQ(EntryDateLabel(row), QStringLiteral("Mo-3.2.2014"));
    // Changing only KTag to 2 gives Sunday 2 February 2014, abbreviated So.
    row.KTag = 2;
    EXPECT_EQ(EntryDateLabel(row), QStringLiteral("So-2.2.2014"));
    // 15 November 2014 is a Saturday, abbreviated Sa.
    row.KTag = 15;
    row.KMonat = 11;
    EXPECT_EQ(EntryDateLabel(row), QStringLiteral("Sa-15.11.2014"));
    // An event row shows Veranst. instead of a date, even though its date fields still hold
    // values.
    row.Tag = kEventRowTag;
    EXPECT_EQ(EntryDateLabel(row), QStringLiteral("Veranst."));
    // Tag 0 gives an empty label even though a complete date is still set.
    row.Tag = 0;
    EXPECT_EQ(EntryDateLabel(row), QString());
}

// The weekday worked out in place agrees with QDate on every day of five
// centuries, on the years around the missing year 0, and refuses what QDate
// refuses (day 0, 29 February of a common year, 31 April, month 13, year 0).
TEST(DayOfWeekOf, AgreesWithQDate)
{
    // Months 0 to 13 and days 0 to 32 include invalid dates. For these DayOfWeekOf must return 0,
    // matching QDate's isValid; for valid dates it must give QDate's dayOfWeek, 1 for Monday to 7
    // for Sunday.
    const auto check = [](int year) {
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                const QDate date(year, month, day);
                // Within the lambda, ASSERT returns at the first mismatch of that year, so a wrong
                // rule does not flood the output; the outer loop still checks the other years.
                ASSERT_EQ(DayOfWeekOf(year, month, day), date.isValid() ? date.dayOfWeek() : 0)
                    << year << '-' << month << '-' << day;
            }
    };
    // Five centuries cover the century leap-year rules, for example 1700, 1800 and 1900 as common
    // years and 2000 as a leap year.
    for (int year = 1700; year <= 2200; ++year)
        check(year);
    // Negative years and year 0 test the calendar around the missing year 0, which QDate treats as
    // invalid.
    for (int year = -801; year <= 401; ++year)
        check(year);
}

// Halves a target time and truncates to whole minutes. 07.45 is 465 minutes, half is 232.5, giving
// 03.52; 00.01 halves to 30 seconds and gives 00.00.
TEST(HalfTargetTime, DropsTheSeconds)
{
    EXPECT_EQ(HalfTargetTime("08.00"), QStringLiteral("04.00"));
    EXPECT_EQ(HalfTargetTime("07.45"), QStringLiteral("03.52"));
    EXPECT_EQ(HalfTargetTime("00.01"), QStringLiteral("00.00"));
    // A target that is no time text raises ConversionError instead of returning an empty result.
    EXPECT_THROW(HalfTargetTime("abc"), ConversionError);
}

} // namespace
