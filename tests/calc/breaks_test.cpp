/*
 * Exercises the day's break handling, from opening the break list for a day row, through the break
 * dialog, to the total and the audit text. OpenBreakList either refuses with a message or hands
 * over the limits of the three blocks. CheckBreakFields normalises the two typed times into a
 * BreakRecord, and CheckBreakPlacement then checks that record against those limits.
 * BreakTotalOfDay sums the saved lengths, and the BreakAdded, Changed and DeletedLines functions
 * render a record as lines. The small helpers route every expected time through the same
 * conversions the code uses, so comparisons never depend on hand-written floating values.
 */
#include "calc/breaks.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "tests/support/day_rows.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8 so expectations holding umlauts or the ½ sign compare equal to the
// texts the code produces.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Converts a time-of-day text with the production conversion, so an expected value is exactly the
// value the code stores for the same text.
double at(const char *timeOfDay)
{
    return TimeTextToDateTime(text(timeOfDay));
}

// Builds a length value from whole minutes with the production conversion, so the lengths in the
// test data match stored lengths bit for bit.
std::optional<double> minutes(int count)
{
    return MinutesToDateTime(count);
}

// Maps a length back to whole minutes so cases can state lengths as integers; an unset value stays
// unset instead of being read as zero.
std::optional<int> minutesOf(const std::optional<double> &value)
{
    if (!value)
        return std::nullopt;
    return DateTimeToMinutes(*value);
}

// An empty expected text means the field must end up unset, so it maps to nullopt rather than to
// the value of an empty time text.
std::optional<double> timeOrUnset(const char *timeOfDay)
{
    if (*timeOfDay == '\0')
        return std::nullopt;
    return at(timeOfDay);
}

// --- Opening the break list ------------------------------------------------------------

struct OpeningCase {
    // Case label printed by PrintTo and used as the generated test name.
    const char *name;
    // The day row handed to OpenBreakList, built with BlockRow from the nine column texts.
    DayRow row;
    const QString *refusal; // nullptr: the list opens
};

// Lets gtest print a failing parameter by its name instead of dumping the struct bytes.
void PrintTo(const OpeningCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpenBreakListTest : public ::testing::TestWithParam<OpeningCase> {};

// A refusal is compared by message text; a case with a null refusal expects the empty QString,
// meaning the list opens.
TEST_P(OpenBreakListTest, RefusesDaysWithoutWorkingTimeAndAbsences)
{
    const OpeningCase &c = GetParam();
    // OpenBreakList reports acceptance by an empty refusal, so a null pointer in the case is
    // turned into QString() for the comparison.
    EXPECT_EQ(OpenBreakList(c.row).refusal, c.refusal ? *c.refusal : QString());
}

// BlockRow columns: vvon, vbis, nvon, nbis, avon, abis, nges, ages, tges.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenBreakListTest,
    ::testing::Values(
        OpeningCase{"NoDayTotal", BlockRow("08.00", "", "", "", "", "", "", "", ""), &kNoWorkingTimeForBreaksMessage},
        OpeningCase{"HolidayWithoutWork",
                    BlockRow("F", "", "", "", "", "", "", "", "07.42"),
                    &kNoWorkingTimeForBreaksMessage},
        OpeningCase{"HolidayWithAfternoonWork",
                    BlockRow("F", "", "13.00", "15.00", "", "", "02.00", "", "09.42"),
                    nullptr},
        OpeningCase{"HolidayWithEveningWork",
                    BlockRow("F", "", "", "", "18.00", "20.00", "", "02.00", "09.42"),
                    nullptr},
        OpeningCase{"FullDayAbsence", BlockRow("U", "", "", "", "", "", "", "", "07.42"), &kNoBreaksOnAbsenceMessage},
        OpeningCase{"MorningHalfDayAbsence",
                    BlockRow("U½", "", "13.00", "17.00", "", "", "04.00", "", "07.51"),
                    &kNoBreaksOnAbsenceMessage},
        OpeningCase{"AfternoonHalfDayAbsence",
                    BlockRow("08.00", "12.00", "U½", "", "", "", "03.51", "", "07.51"),
                    nullptr},
        OpeningCase{"OrdinaryDay", BlockRow("08.00", "12.30", "13.00", "17.00", "", "", "04.00", "", "08.30"), nullptr},
        OpeningCase{"TotalButNoBlockTimes",
                    BlockRow("", "", "", " ", "", "", "", "", "01.00"),
                    &kNoWorkingTimeForBreaksMessage}),
    [](const auto &info) { return std::string(info.param.name); });

// Blocks whose start holds a code rather than a time (F, U½) come back with both limits 0.0; only
// the evening block carries real times. Index 0 is the morning, 1 the afternoon, 2 the evening.
TEST(OpenBreakList, HandsOverTheBlockLimitsOfTheDay)
{
    // A holiday, a half-day absence in the afternoon and work in the evening.
    const BreakListOpening opening =
        OpenBreakList(BlockRow("F", "", "U½", "", "18.00", "20.30", "03.51", "02.30", "14.03"));
    // ASSERT rather than EXPECT, because the limits are only meaningful once the list has opened.
    ASSERT_TRUE(opening.refusal.isEmpty());
    EXPECT_EQ(opening.limits[0].start, 0.0);
    EXPECT_EQ(opening.limits[0].end, 0.0);
    EXPECT_EQ(opening.limits[1].start, 0.0);
    EXPECT_EQ(opening.limits[1].end, 0.0);
    EXPECT_EQ(opening.limits[2].start, at("18.00"));
    EXPECT_EQ(opening.limits[2].end, at("20.30"));
}

// 25.00 is no time of day, so the conversion error propagates out of OpenBreakList instead of
// being turned into a refusal.
TEST(OpenBreakList, ABlockTimeThatIsNoTimeOfDayRaisesTheConversionError)
{
    EXPECT_THROW(OpenBreakList(BlockRow("08.00", "25.00", "", "", "", "", "", "", "17.00")), ConversionError);
}

// The caption shows the date as dd.MM.yyyy, so 3 February 2014 becomes 03.02.2014.
TEST(BreakListCaption, NamesTheDayInShortDateForm)
{
    EXPECT_EQ(BreakListCaption(QDate(2014, 2, 3)), text("Pausen vom 03.02.2014:"));
}

// --- Break dialog: field check ---------------------------------------------------------------

struct FieldCase {
    // The start exactly as typed into the dialog.
    const char *typedStart;
    const char *typedEnd;
    // The normalised start text expected back; empty when the typed start is rejected or left out.
    const char *start;
    const char *end;
    // Expected length in whole minutes; unset when either time is missing or the end comes before
    // the start.
    std::optional<int> lengthMinutes;
    // True when the case expects the end-before-start refusal, which has no field to focus.
    bool endsBeforeStart;
    // How many "Keine Zeit" messages must be shown; each rejected field shows one.
    int keineZeitMessages;
};

void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << '"' << c.typedStart << "\" to \"" << c.typedEnd << '"';
}

class CheckBreakFieldsTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CheckBreakFieldsTest, NormalisesBothFieldsAndComputesTheLength)
{
    const FieldCase &c = GetParam();
    // Records the texts shown while the check runs, so the count of "Keine Zeit" messages can be
    // compared at the end.
    RecordingMessages shown;
    // The stored record's times and length differ from every case, so leftovers would show; its
    // note "alt" must survive, because the check replaces only times and length.
    BreakRecord stored{at("09.00"), at("09.10"), minutes(10), text("alt")};

    const BreakFieldCheck check = CheckBreakFields(text(c.typedStart), text(c.typedEnd), stored);

    EXPECT_EQ(check.startText, text(c.start));
    EXPECT_EQ(check.endText, text(c.end));
    EXPECT_EQ(check.record.pVon, timeOrUnset(c.start));
    EXPECT_EQ(check.record.pBis, timeOrUnset(c.end));
    EXPECT_EQ(minutesOf(check.record.pGesamt), c.lengthMinutes);
    EXPECT_EQ(check.record.bemerkung, text("alt"));
    // An end before the start is refused as a whole, with BreakField::None, so no single field
    // takes the focus.
    if (c.endsBeforeStart)
        EXPECT_EQ(check.refusal, (BreakRefusal{kBreakEndsBeforeStartMessage, BreakField::None}));
    else
        EXPECT_FALSE(check.refusal);
    // QStringList(n, text) builds n copies, so this checks both how many "Keine Zeit" messages
    // appeared and that no other message did.
    EXPECT_EQ(shown.texts(), QStringList(c.keineZeitMessages, QStringLiteral("Keine Zeit")));
}

// Typed times are normalised to hh.mm: "12" gives 12.00, "12,3" gives 12.30 (the comma acts as
// separator and one minute digit counts as tens), and "9.5" gives 09.50. An unusable value such as
// 25 or 12.60 is emptied and shows one "Keine Zeit". Equal times give length 0, a missing end
// gives no length.
INSTANTIATE_TEST_SUITE_P(Cases, CheckBreakFieldsTest,
                         ::testing::Values(FieldCase{"12", "12.30", "12.00", "12.30", 30, false, 0},
                                           FieldCase{"12,3", "12.45", "12.30", "12.45", 15, false, 0},
                                           FieldCase{"9.5", "10", "09.50", "10.00", 10, false, 0},
                                           FieldCase{"12.00", "12.00", "12.00", "12.00", 0, false, 0},
                                           FieldCase{"12.30", "12.00", "12.30", "12.00", std::nullopt, true, 0},
                                           FieldCase{"25", "12.00", "", "12.00", std::nullopt, false, 1},
                                           FieldCase{"12.60", "99", "", "", std::nullopt, false, 2},
                                           FieldCase{"12.00", "", "12.00", "", std::nullopt, false, 0},
                                           FieldCase{"", "", "", "", std::nullopt, false, 0}));

TEST(BreakFieldTextOnEnter, FillsAnEmptyStartWithTheTimeAndAnEmptyEndWithTheStart)
{
    // At 14:07:55 the filled start is 14.07, so seconds are dropped rather than rounded up to
    // 14.08.
    const QTime now(14, 7, 55);
    struct Case {
        BreakField field;
        const char *start;
        const char *end;
        const char *expected;
    };
    // Only an empty field is filled. An empty start takes the current time, an empty end copies
    // the start, and an empty end next to an empty start stays empty.
    const Case cases[] = {
        {BreakField::Start, "", "", "14.07"},          {BreakField::Start, "12.00", "", "12.00"},
        {BreakField::End, "12.00", "", "12.00"},       {BreakField::End, "", "", ""},
        {BreakField::End, "12.00", "12.15", "12.15"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BreakFieldTextOnEnter(c.field, text(c.start), text(c.end), now), text(c.expected))
            << c.start << "/" << c.end;
}

// --- Break dialog: saving --------------------------------------------------------------------------

struct PlacementCase {
    // Start and end as typed; both go through CheckBreakFields first.
    const char *start;
    const char *end;
    const QString *refusal; // nullptr: the break may be saved
    // The field that should take the focus with the refusal; None when the refusal concerns the
    // break as a whole.
    BreakField focus;
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << '"' << c.start << "\" to \"" << c.end << '"';
}

// Limits of a day with all three blocks set, built through BlockLimitsOfDay just as an opened list
// would receive them.
class CheckBreakPlacementTest : public ::testing::TestWithParam<PlacementCase> {
protected:
    // Morning 08.00–12.30, afternoon 13.00–17.00, evening 18.00–20.00.
    const BlockLimits limits =
        BlockLimitsOfDay(BlockRow("08.00", "12.30", "13.00", "17.00", "18.00", "20.00", "", "", ""));
};

TEST_P(CheckBreakPlacementTest, TheBreakMustLieStrictlyInsideOneBlock)
{
    const PlacementCase &c = GetParam();
    // The stored record is empty, so the record under test holds only the typed times. Each case
    // must pass the field check, which the ASSERT guarantees before placement is tested.
    const BreakFieldCheck fields = CheckBreakFields(text(c.start), text(c.end), {});
    ASSERT_FALSE(fields.refusal);
    const auto refusal = CheckBreakPlacement(fields.record, limits);
    // A null refusal in the case means CheckBreakPlacement must return nullopt.
    const std::optional<BreakRefusal> expected =
        c.refusal ? std::optional(BreakRefusal{*c.refusal, c.focus}) : std::nullopt;
    EXPECT_EQ(refusal, expected);
}

// The break must lie strictly inside a block: 12.00–12.30 touches the morning end and 08.00 the
// morning start, so both are refused. When both times are outside, the start is reported first, as
// in 07.00–20.30. Times in two blocks give the spanning message. A missing end skips the end
// check, and a start of 00.00 counts as unset, so 00.00–10.00 is judged by its end alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBreakPlacementTest,
    ::testing::Values(PlacementCase{"12.00", "12.29", nullptr, BreakField::None},
                      PlacementCase{"12.00", "12.30", &kBreakEndOutsideMessage, BreakField::End},
                      PlacementCase{"08.00", "08.15", &kBreakStartOutsideMessage, BreakField::Start},
                      PlacementCase{"12.45", "12.50", &kBreakStartOutsideMessage, BreakField::Start},
                      PlacementCase{"07.00", "20.30", &kBreakStartOutsideMessage, BreakField::Start},
                      PlacementCase{"12.00", "13.30", &kBreakSpansBlocksMessage, BreakField::None},
                      PlacementCase{"16.00", "18.30", &kBreakSpansBlocksMessage, BreakField::None},
                      PlacementCase{"18.30", "19.00", nullptr, BreakField::None},
                      PlacementCase{"14.00", "", nullptr, BreakField::None},
                      PlacementCase{"", "21.00", &kBreakEndOutsideMessage, BreakField::End},
                      PlacementCase{"00.00", "10.00", nullptr, BreakField::None})); // 00.00 counts as not set

// BlockContaining numbers blocks from 1 and returns 0 when no block holds the time. A block whose
// start is 0 is treated as unset and holds nothing.
TEST(BlockContaining, ALaterBlockWinsAndUnsetBlocksHoldNothing)
{
    // Overlapping blocks do not arise from saved rows, but the rule is plain.
    const BlockLimits overlapping{BlockLimit{at("08.00"), at("14.00")}, BlockLimit{at("12.00"), at("16.00")},
                                  BlockLimit{0, at("23.00")}};
    // 10.00 lies only in the first block, 08.00–14.00.
    EXPECT_EQ(BlockContaining(at("10.00"), overlapping), 1);
    // 13.00 lies in the first and second blocks; the later one wins.
    EXPECT_EQ(BlockContaining(at("13.00"), overlapping), 2);
    // 20.00 lies only inside the third block, whose start is 0, so it counts as unset and no block
    // is found.
    EXPECT_EQ(BlockContaining(at("20.00"), overlapping), 0);
}

// --- Break total -----------------------------------------------------------------------------------

TEST(BreakTotalOfDay, SumsTheLengthsIntoPDauerAndTheLabel)
{
    // Lengths of the breaks to sum, the label expected for the list, and the total in minutes
    // expected in pDauer.
    struct Case {
        QList<std::optional<double>> lengths;
        const char *label;
        std::optional<int> pDauerMinutes;
    };
    // Unset lengths are skipped and zero adds nothing, so 15, unset and 0 give 00.15. 600 plus 150
    // minutes gives 750 minutes, labelled 12.30. With no set length, the label is 00.00 but pDauer
    // stays unset.
    const Case cases[] = {
        {{minutes(15), minutes(30)}, "00.45", 45},
        {{minutes(15), std::nullopt, minutes(0)}, "00.15", 15},
        {{minutes(600), minutes(150)}, "12.30", 750},
        {{}, "00.00", std::nullopt}, // the last break was deleted
        {{std::nullopt}, "00.00", std::nullopt},
    };
    for (const Case &c : cases) {
        QList<BreakRecord> breaks;
        for (const auto &length : c.lengths)
            breaks << BreakRecord{at("09.00"), at("10.00"), length, std::nullopt};
        const BreakTotal total = BreakTotalOfDay(breaks);
        EXPECT_EQ(total.label, text(c.label));
        EXPECT_EQ(minutesOf(total.pDauer), c.pDauerMinutes) << c.label;
        EXPECT_EQ(BreakTotalLabel(total.pDauer), total.label); // what the list shows when reopened
    }
}

// --- Audit lines -------------------------------------------------------------------------------------

TEST(BreakTimeWithSeconds, FormatsHoursMinutesAndSeconds)
{
    // The seconds are appended to the hh.mm form; an unset time renders as 00.00.00.
    EXPECT_EQ(BreakTimeWithSeconds(at("12.30")), text("12.30.00"));
    // Three-part input keeps its seconds, and a single-digit hour is padded to two digits.
    EXPECT_EQ(BreakTimeWithSeconds(at("7.05.09")), text("07.05.09"));
    EXPECT_EQ(BreakTimeWithSeconds(std::nullopt), text("00.00.00"));
}

TEST(BreakLines, AnAddedBreakListsItsValuesAndANoteOnlyWhenThereIsOne)
{
    const QDate day(2014, 2, 3);
    const BreakRecord added{at("12.00"), at("12.30"), minutes(30), text("Arzt")};
    // Added-break lines pad the labels to the same column and show every time with seconds.
    const QStringList values{text("Pause am 03.02.2014 wurde hinzugefügt."), text("Von:    12.00.00"),
                             text("Bis:    12.30.00"), text("Gesamt: 00.30.00")};
    EXPECT_EQ(BreakAddedLines(day, added), values + QStringList{text("Bemerkung: Arzt")});

    // Both an unset note and an empty note leave out the Bemerkung line entirely.
    for (const std::optional<QString> &noNote : {std::optional<QString>(), std::optional<QString>(QString())}) {
        BreakRecord withoutNote = added;
        withoutNote.bemerkung = noNote;
        EXPECT_EQ(BreakAddedLines(day, withoutNote), values);
    }
}

// Each value appears once; a changed value shows "old -> new" and an unchanged one only its value.
// The note line appears only when it differs.
TEST(BreakLines, AChangedBreakShowsOldAndNewOfEveryChangedValue)
{
    const QDate day(2014, 2, 3);
    const BreakRecord before{at("12.00"), at("12.30"), minutes(30), text("Arzt")};
    struct Case {
        BreakRecord after;
        std::optional<BreakRecord> beforeOverride;
        QStringList details;
    };
    // Case one: nothing changed, so only the three times appear. Case two: start, length and note
    // changed. Case three: the old note is unset and the new one is "neu", which yields an empty
    // fourth line.
    const Case cases[] = {
        {before, std::nullopt, {text("Von: 12.00.00"), text("Bis: 12.30.00"), text("Gesamt: 00.30.00")}},
        {BreakRecord{at("12.10"), at("12.30"), minutes(20), text("Arzt, Apotheke")},
         std::nullopt,
         {text("Von: 12.00.00 -> 12.10.00"), text("Bis: 12.30.00"), text("Gesamt: 00.30.00 -> 00.20.00"),
          text("Bemerkung: Arzt -> Arzt, Apotheke")}},
        {BreakRecord{at("12.00"), at("12.30"), minutes(30), text("neu")},
         BreakRecord{at("12.00"), at("12.30"), minutes(30), std::nullopt}, // note was missing
         {text("Von: 12.00.00"), text("Bis: 12.30.00"), text("Gesamt: 00.30.00"), QString()}},
    };
    for (const Case &c : cases) {
        const QStringList expected = QStringList{text("Pause vom 03.02.2014 wurde angepasst.")} + c.details;
        // value_or picks the shared before record unless the case supplies its own.
        EXPECT_EQ(BreakChangedLines(day, c.beforeOverride.value_or(before), c.after), expected);
    }
}

// Deleted-break lines use the labels Dauer and Vermerk padded to one width. Unlike added breaks,
// the Vermerk line is always present and stays empty when the note is unset.
TEST(BreakLines, ADeletedBreakListsItsValues)
{
    const QStringList expected{text("Pause wurden gelöscht."), text("Von:     12.00.00"), text("Bis:     12.30.00"),
                               text("Dauer:   00.30.00"), text("Vermerk: Arzt")};
    EXPECT_EQ(BreakDeletedLines({at("12.00"), at("12.30"), minutes(30), text("Arzt")}), expected);

    const QStringList withoutNote{text("Pause wurden gelöscht."), text("Von:     12.00.00"),
                                  text("Bis:     12.30.00"), text("Dauer:   00.30.00"), text("Vermerk: ")};
    EXPECT_EQ(BreakDeletedLines({at("12.00"), at("12.30"), minutes(30), std::nullopt}), withoutNote);
}

} // namespace
