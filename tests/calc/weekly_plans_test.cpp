/*
 * Checks the weekly-plan rules. These cover spreading weekly hours over checked days, picking a
 * day's target from the standard or a selected plan, and audit lines for edited, added and deleted
 * plans. They also cover plan box contents, switching a settlement period's plan, and deciding
 * which saved days are saved again after such a switch. Helpers build DayFlags, DayTexts,
 * WeekSchedule and WeeklyPlan from short literals, Monday first. A selection is a position in the
 * PlanBox: position 0 is Standard and the plans follow in list order. The Friday vacation test
 * derives it with PlanBoxFor(...).ids.indexOf.
 */
#include "calc/weekly_plans.h"
#include "core/app_error.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// "1111100" → Monday to Friday checked.
DayFlags flagsOf(const char *pattern)
{
    // Reads exactly kDaysPerWeek characters. Any character other than '1' leaves the day
    // unchecked.
    DayFlags flags;
    for (int day = 0; day < kDaysPerWeek; ++day)
        flags[day] = pattern[day] == '1';
    return flags;
}

// Fills the days from Monday on. Days without a value keep their default.
DayTexts targetsOf(std::initializer_list<const char *> values)
{
    DayTexts targets;
    int day = 0;
    for (const char *value : values)
        targets[day++] = text(value);
    return targets;
}

WeekSchedule scheduleOf(const char *weeklyTime, std::initializer_list<const char *> targets, const char *flags)
{
    return WeekSchedule{text(weeklyTime), targetsOf(targets), flagsOf(flags)};
}

// Builds a plan with the given id, name and schedule. The second field is always 7 here.
WeeklyPlan planOf(int id, const char *name, WeekSchedule schedule)
{
    return WeeklyPlan{id, 7, text(name), std::move(schedule)};
}

// --- DistributeWeeklyHours ---------------------------------------------------------

struct DistributionCase {
    // The weekly time as typed, before DistributeWeeklyHours normalises it.
    const char *typedWeeklyTime;
    const char *workingDays;
    const char *expectedWeeklyTime;
    const char *expectedShare; // nullptr: the day targets stay as they were
    bool refused;
};

void PrintTo(const DistributionCase &c, std::ostream *os)
{
    *os << '"' << c.typedWeeklyTime << "\" over " << c.workingDays;
}

class DistributeWeeklyHoursTest : public ::testing::TestWithParam<DistributionCase> {};

// Every day target starts as "99.99", so the test can tell whether the call rewrote it.
TEST_P(DistributeWeeklyHoursTest, WritesTheShareIntoCheckedDaysAndEmptiesTheOthers)
{
    const DistributionCase &c = GetParam();
    WeekSchedule record;
    record.weeklyTime = text(c.typedWeeklyTime);
    record.workingDays = flagsOf(c.workingDays);
    record.dayTargets.fill(QStringLiteral("99.99")); // previous targets

    RecordingMessages shown;
    const DistributionResult result = DistributeWeeklyHours(record);

    EXPECT_EQ(result.record.weeklyTime, text(c.expectedWeeklyTime));
    EXPECT_EQ(result.record.workingDays, record.workingDays);
    EXPECT_EQ(result.refusal, c.refused ? kNoWorkingDayMessage : QString());
    for (int day = 0; day < kDaysPerWeek; ++day) {
        // With no expected share every day keeps "99.99". Otherwise checked days get the share and
        // unchecked days become empty.
        const QString expected = !c.expectedShare             ? QStringLiteral("99.99")
                                 : c.workingDays[day] == '1' ? text(c.expectedShare)
                                                             : QString();
        EXPECT_EQ(result.record.dayTargets[day], expected) << "day " << day;
    }
    EXPECT_TRUE(shown.shown.isEmpty()); // the dialog shows the refusal, not the rule
}

// The weekly time is normalised first and then divided in whole minutes. "38.30" is 2310/5 = 462 =
// 07.42, "38,5" becomes 38.50 = 2330/5 = 466 = 07.46, and "20" over three days is 1200/3 = 400 =
// 06.40. A single day takes the whole 500 hours, and a negative time gives a negative share. An
// empty time changes nothing, and no checked day gives only the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistributeWeeklyHoursTest,
    ::testing::Values(DistributionCase{"38.30", "1111100", "38.30", "07.42", false},
                      DistributionCase{"40", "1111100", "40.00", "08.00", false},
                      DistributionCase{"38,5", "1111100", "38.50", "07.46", false},
                      DistributionCase{"20", "1010100", "20.00", "06.40", false},
                      DistributionCase{"10", "1111111", "10.00", "01.25", false}, // 85.7 minutes, rest dropped
                      DistributionCase{"500", "0000001", "500.00", "500.00", false},
                      DistributionCase{"-38.30", "1111100", "-38.30", "-07.42", false},
                      DistributionCase{"", "1111100", "", nullptr, false},
                      DistributionCase{"38.30", "0000000", "38.30", nullptr, true}));

// Flags that are not set count as unchecked: 16 hours = 960/2 = 480 minutes for Monday and
// Tuesday, and Sunday's 04.00 is cleared.
TEST(DistributeWeeklyHours, MissingFlagsCountAsUncheckedAndAMissingWeeklyTimeChangesNothing)
{
    WeekSchedule record;
    record.weeklyTime = QStringLiteral("16");
    record.workingDays[0] = true;
    record.workingDays[1] = true; // the others are missing
    record.dayTargets[6] = QStringLiteral("04.00");
    const WeekSchedule distributed = DistributeWeeklyHours(record).record;
    EXPECT_EQ(distributed.dayTargets, targetsOf({"08.00", "08.00", "", "", "", "", ""}));

    WeekSchedule withoutWeeklyTime = record;
    withoutWeeklyTime.weeklyTime.reset();
    // Without a weekly time the record comes back equal, including Sunday's old target.
    EXPECT_EQ(DistributeWeeklyHours(withoutWeeklyTime).record, withoutWeeklyTime);
}

TEST(DistributeWeeklyHours, AWeeklyTimeThatIsNoTimeTextRaisesTheConversionError)
{
    // The weekly time is parsed as a time text, so these throw instead of being treated as empty.
    for (const char *bad : {"ab", "8h", "1.x"}) {
        WeekSchedule record = scheduleOf(bad, {"", "", "", "", "", "", ""}, "1111100");
        EXPECT_THROW(DistributeWeeklyHours(record), ConversionError) << bad;
    }
}

// --- Day target rule -----------------------------------------------------------------

class DayTargetTest : public ::testing::Test {
protected:
    WeekSchedule standard = scheduleOf("38.30", {"07.42", "07.42", "07.42", "07.42", "07.42", "", ""}, "1111100");
    // In the plan box these are positions 1 and 2, after Standard at 0.
    QList<WeeklyPlan> plans{
        planOf(11, "Kurzwoche", scheduleOf("30.00", {"07.30", "07.30", "07.30", "03.45", "04.00", "", ""}, "1111100")),
        planOf(12, "Ohne Soll", scheduleOf("", {"", "", "", "", "", "", ""}, "0000000"))};
};

TEST_F(DayTargetTest, APlanSelectionUsesThatPlansTargetOtherwiseTheStandard)
{
    struct Case {
        Qt::DayOfWeek day;
        int selection;
        const char *expected;
    };
    // -1 and 0 both give the standard. 1 picks Kurzwoche, 2 picks the plan without targets, and 3
    // is past the end and falls back to the standard.
    const Case cases[] = {
        {Qt::Friday, -1, "07.42"},
        {Qt::Friday, 0, "07.42"},
        {Qt::Friday, 1, "04.00"},
        {Qt::Thursday, 1, "03.45"},
        {Qt::Saturday, 1, ""},
        {Qt::Monday, 2, ""}, // a plan without targets credits nothing
        {Qt::Sunday, 0, ""},
        {Qt::Friday, 3, "07.42"}, // no plan 3: the standard applies
    };
    for (const Case &c : cases)
        EXPECT_EQ(DayTarget(c.day, standard, plans, c.selection), text(c.expected))
            << "day " << c.day << " selection " << c.selection;
}

TEST_F(DayTargetTest, AMissingTargetIsEmpty)
{
    // A missing target is reported as an empty text, not as an error.
    standard.dayTargets[0].reset();
    EXPECT_EQ(DayTarget(Qt::Monday, standard, plans, 0), QString());
}

// --- Plan editor audit lines --------------------------------------------------------------

class PlanLinesTest : public ::testing::Test {
protected:
    WeeklyPlan stored = planOf(
        11, "Kurzwoche", scheduleOf("30.00", {"07.30", "07.30", "07.30", "03.45", "04.00", "", ""}, "1111100"));
};

TEST_F(PlanLinesTest, AnUnchangedPlanStillListsAllCurrentValues)
{
    // Each day shows its target, then its flag in brackets: -1 checked, 0 unchecked. There is no
    // Bezeichnung line when the name is the same.
    const QStringList expected{text("Wochenplan \"Kurzwoche\" angepasst."),
                               text("Arbeitszeit: 30.00"),
                               text("Montag:      07.30(-1)"),
                               text("Dienstag:    07.30(-1)"),
                               text("Mittwoch:    07.30(-1)"),
                               text("Donnerstag:  03.45(-1)"),
                               text("Freitag:     04.00(-1)"),
                               text("Samstag:     (0)"),
                               text("Sonntag:     (0)")};
    EXPECT_EQ(PlanEditedLines(stored, stored), expected);
}

TEST_F(PlanLinesTest, ChangedValuesShowOldAndNewAndMissingValuesGiveEmptyLines)
{
    WeeklyPlan before = stored;
    // Sunday has no stored target on the old side, while the new side has an empty one.
    before.schedule.dayTargets[6].reset(); // Sunday: no value in the database
    WeeklyPlan after = stored;
    after.bezeichnung = QStringLiteral("Freitag frei");
    after.schedule.weeklyTime = QStringLiteral("28.00");
    after.schedule.dayTargets[4] = QStringLiteral("");
    after.schedule.workingDays[4] = false;
    after.schedule.workingDays[5] = true;      // flag alone changed: current value only
    after.schedule.dayTargets[6] = QString(""); // was missing

    // Only changed values get an arrow. Friday changes target and flag, so both sides are shown.
    // Sunday's missing old target makes its whole line empty.
    const QStringList expected{text("Wochenplan \"Kurzwoche\" angepasst."),
                               text("Bezeichnung: Kurzwoche -> Freitag frei"),
                               text("Arbeitszeit: 30.00 -> 28.00"),
                               text("Montag:      07.30(-1)"),
                               text("Dienstag:    07.30(-1)"),
                               text("Mittwoch:    07.30(-1)"),
                               text("Donnerstag:  03.45(-1)"),
                               text("Freitag:     04.00(-1) -> (0)"),
                               text("Samstag:     (-1)"),
                               QString()};
    EXPECT_EQ(PlanEditedLines(before, after), expected);
}

TEST_F(PlanLinesTest, NewAndDeletedPlansListTheirValuesWithoutArrows)
{
    WeeklyPlan plan = stored;
    // A missing flag gives an empty day line, as the last entry of values shows.
    plan.schedule.workingDays[6].reset(); // Sunday flag missing
    const QStringList values{text("Arbeitszeit: 30.00"),          text("Montag:      07.30(-1)"),
                             text("Dienstag:    07.30(-1)"),      text("Mittwoch:    07.30(-1)"),
                             text("Donnerstag:  03.45(-1)"),      text("Freitag:     04.00(-1)"),
                             text("Samstag:     (0)"),            QString()};
    EXPECT_EQ(PlanAddedLines(plan), QStringList{text("Wochenplan \"Kurzwoche\" hinzugefügt.")} + values);
    // Added and deleted plans list the same value lines. Only the header differs.
    EXPECT_EQ(PlanDeletedLines(plan), QStringList{text("Wochenplan \"Kurzwoche\" wurden gelöscht.")} + values);
}

TEST(NewPlanFromStandard, CopiesTheStandardPlanUnderTheNameUnbenannt)
{
    const WeekSchedule standard = scheduleOf("38.30", {"07.42", "07.42", "07.42", "07.42", "07.42", "", ""}, "1111100");
    // The schedule is copied unchanged, and 7 becomes the uid.
    const WeeklyPlan plan = NewPlanFromStandard(7, standard);
    EXPECT_EQ(plan.uid, 7);
    EXPECT_EQ(plan.bezeichnung, text("[Unbenannt]"));
    EXPECT_EQ(plan.schedule, standard);
}

// --- Plan box ------------------------------------------------------------------------------------

TEST(PlanBox, ListsStandardFirstAndUpdatesAfterSaving)
{
    const WeekSchedule any = scheduleOf("", {"", "", "", "", "", "", ""}, "0000000");
    // Standard comes first with id 0, then each plan's name and id in list order.
    PlanBox box = PlanBoxFor({planOf(11, "Kurzwoche", any), planOf(12, "Langwoche", any)});
    EXPECT_EQ(box, (PlanBox{{text("Standard"), text("Kurzwoche"), text("Langwoche")}, {0, 11, 12}}));

    // The position picks the entry. Here the entry at position 2 takes the new name, and its id
    // stays.
    UpdatePlanBoxAfterSave(box, 2, planOf(12, "Lange Woche", any)); // edited plan: renamed in place
    EXPECT_EQ(box, (PlanBox{{text("Standard"), text("Kurzwoche"), text("Lange Woche")}, {0, 11, 12}}));

    // With Standard selected the saved plan is not written over Standard; its name and id are
    // added at the end.
    UpdatePlanBoxAfterSave(box, 0, planOf(13, "[Unbenannt]", any)); // new plan: appended
    const QStringList names{text("Standard"), text("Kurzwoche"), text("Lange Woche"), text("[Unbenannt]")};
    EXPECT_EQ(box, (PlanBox{names, {0, 11, 12, 13}}));
}

// --- Plan of a settlement period -------------------------------------------------------------------

class SwitchPeriodPlanTest : public ::testing::Test {
protected:
    // Plans 5 and 6. The employee's 38.30 is the weekly time used whenever Standard is chosen.
    QList<WeeklyPlan> plans{
        planOf(5, "Kurzwoche", scheduleOf("30.00", {"07.30", "07.30", "07.30", "03.45", "04.00", "", ""}, "1111100")),
        planOf(6, "Freitag frei", scheduleOf("32.00", {"08.00", "08.00", "08.00", "08.00", "", "", ""}, "1111000"))};
    const QString employeeArbeitszeit = QStringLiteral("38.30");
};

TEST_F(SwitchPeriodPlanTest, SelectingThePlanAlreadyStoredDoesNothing)
{
    // No stored plan and id 0 both mean Standard, so choosing Standard again, or the same plan
    // again, gives no change.
    EXPECT_FALSE(SwitchPeriodPlan(std::nullopt, 0, QStringLiteral("KW: 01"), plans, employeeArbeitszeit));
    EXPECT_FALSE(SwitchPeriodPlan(0, 0, QStringLiteral("KW: 01"), plans, employeeArbeitszeit));
    EXPECT_FALSE(SwitchPeriodPlan(5, 5, QStringLiteral("KW: 01"), plans, employeeArbeitszeit));
}

TEST_F(SwitchPeriodPlanTest, ASwitchSetsThePlanItsWeeklyHoursAndTheAuditLines)
{
    struct Case {
        std::optional<int> storedWp;
        int selectedId;
        const char *expectedTime;
        const char *expectedNames;
    };
    // Switching to Standard takes the employee's weekly time, and a plan takes its own. A stored
    // id that matches no loaded plan is named with that id in brackets.
    const Case cases[] = {
        {std::nullopt, 5, "30.00", "Standard -> Kurzwoche"},
        {5, 0, "38.30", "Kurzwoche -> Standard"},
        {5, 6, "32.00", "Kurzwoche -> Freitag frei"},
        {9, 0, "38.30", "[unbekannter Wochenplan, ID 9] -> Standard"}, // plan deleted after it was chosen
    };
    for (const Case &c : cases) {
        // The period label is quoted in the first audit line, and the second line gives the old
        // and new plan names.
        const auto change = SwitchPeriodPlan(c.storedWp, c.selectedId, QStringLiteral("KW: 01"), plans,
                                             employeeArbeitszeit);
        ASSERT_TRUE(change) << c.expectedNames;
        EXPECT_EQ(change->wp, c.selectedId);
        EXPECT_EQ(change->abrechnungszeit, text(c.expectedTime));
        EXPECT_EQ(change->auditLines, (QStringList{text("Wochenplan im Zeitraum \"KW: 01\" wurde geändert."),
                                                   text("Wochenplan: ") + text(c.expectedNames)}));
    }
}

TEST_F(SwitchPeriodPlanTest, APlanThatIsNotLoadedCannotBeSelected)
{
    // Id 42 is not among the loaded plans, so the switch throws AppError.
    EXPECT_THROW(SwitchPeriodPlan(0, 42, QStringLiteral("KW: 01"), plans, employeeArbeitszeit), AppError);
}

// Friday under "Kurzwoche" has the target 04.00: a full-day vacation on that
// Friday is saved again and then credited with 04.00 by the day computation.
TEST_F(SwitchPeriodPlanTest, AFridayVacationIsRecomputedWithTheNewPlansTarget)
{
    const WeekSchedule standard = scheduleOf("38.30", {"07.42", "07.42", "07.42", "07.42", "07.42", "", ""}, "1111100");
    // The position comes from the plan box so it matches how DayTarget counts selections.
    const int selection = PlanBoxFor(plans).ids.indexOf(5);
    const QString newTarget = DayTarget(Qt::Friday, standard, plans, selection);
    EXPECT_EQ(newTarget, QStringLiteral("04.00"));
    AbsenceTypes absenceTypes;
    // Only slot 3 has a code, so "U" is the one absence code this call knows.
    absenceTypes.slot(3).code = QStringLiteral("U");
    EXPECT_TRUE(NeedsRecomputeAfterPlanSwitch(Qt::Friday, QStringLiteral("U"), {}, {}, newTarget, absenceTypes));
}

// vvon, nvon and avon are the day's three entry texts. newTarget is the day target under the plan
// switched to.
struct RecomputeCase {
    Qt::DayOfWeek day;
    const char *vvon;
    const char *nvon;
    const char *avon;
    const char *newTarget;
    bool expected;
};

void PrintTo(const RecomputeCase &c, std::ostream *os)
{
    *os << "day " << c.day << " \"" << c.vvon << "|" << c.nvon << "|" << c.avon << "\" target \"" << c.newTarget
        << '"';
}

class NeedsRecomputeTest : public ::testing::TestWithParam<RecomputeCase> {};

TEST_P(NeedsRecomputeTest, AbsencesWithATargetAndWeekdayHolidaysAreSavedAgain)
{
    const RecomputeCase &c = GetParam();
    AbsenceTypes absenceTypes; // slots without a code stay unused
    absenceTypes.slot(3).code = QStringLiteral("U");
    absenceTypes.slot(4).code = QStringLiteral("K");
    // Three codes in three slots, so each entry field can be tested with a different one.
    absenceTypes.slot(14).code = QStringLiteral("S");
    EXPECT_EQ(NeedsRecomputeAfterPlanSwitch(c.day, text(c.vvon), text(c.nvon), text(c.avon), text(c.newTarget),
                                            absenceTypes),
              c.expected);
}

// A known code matches regardless of case ("u") and with a "½" suffix in any of the three fields.
// It needs a non-empty new target: Friday's "U" with no target is false. Plain times, the unknown
// "X" and an empty day are false. "F" is true on a weekday even without a target and false on
// Saturday.
INSTANTIATE_TEST_SUITE_P(Cases, NeedsRecomputeTest,
                         ::testing::Values(RecomputeCase{Qt::Friday, "U", "", "", "04.00", true},
                                           RecomputeCase{Qt::Friday, "u", "", "", "04.00", true},
                                           RecomputeCase{Qt::Friday, "U", "", "", "", false},
                                           RecomputeCase{Qt::Monday, "U½", "13.00", "", "08.00", true},
                                           RecomputeCase{Qt::Monday, "08.00", "K½", "", "08.00", true},
                                           RecomputeCase{Qt::Monday, "08.00", "13.00", "s½", "08.00", true},
                                           RecomputeCase{Qt::Monday, "08.00", "13.00", "", "08.00", false},
                                           RecomputeCase{Qt::Monday, "X", "", "", "08.00", false},
                                           RecomputeCase{Qt::Monday, "", "", "", "08.00", false},
                                           RecomputeCase{Qt::Monday, "F", "", "", "", true},
                                           RecomputeCase{Qt::Saturday, "F", "", "", "08.00", false}));

} // namespace
