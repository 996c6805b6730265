/*
 * Checks conversions between time texts such as "08.30", signed minutes, day fractions counted
 * from 30 December 1899, and values read from storage. Also covers normalising typed input and
 * rule texts that keep their parsed value. Parameterised suites pair an input with its expected
 * output. The failure tests expect ConversionError, and TimeTextToDateTime must also carry the
 * German message. RecordingMessages captures messages the code shows, so the normalising tests can
 * check whether "Keine Zeit" appeared.
 */
#include "calc/time_values.h"
#include "core/app_error.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

namespace {

// One struct serves both directions, pairing a time text with its minutes.
struct MinutesCase {
    const char *text;
    int minutes;
};

class TimeToMinutesTest : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(TimeToMinutesTest, ConvertsTextToSignedMinutes)
{
    EXPECT_EQ(TimeToMinutes(QString::fromUtf8(GetParam().text)), GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeToMinutesTest,
                         ::testing::Values(MinutesCase{"", 0}, MinutesCase{"00.00", 0}, MinutesCase{"-00.00", 0},
                                           MinutesCase{"-01.30", -90}, MinutesCase{"8", 480},
                                           MinutesCase{"08.00", 480}, MinutesCase{"123.15", 7395},
                                           MinutesCase{"12.5", 725}, MinutesCase{"07.456", 465}));

TEST(TimeToMinutes, NonIntegerPartsRaiseTheConversionError)
{
    // An empty hour (".30"), a bare sign ("-") and trailing letters ("8h") all throw rather than
    // parse as 0.
    for (const char *bad : {"ab.cd", "08.x0", ".30", "-", "8h"}) {
        EXPECT_THROW(TimeToMinutes(QString::fromUtf8(bad)), ConversionError) << bad;
    }
}

class MinutesToTimeTest : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(MinutesToTimeTest, FormatsMinutesAsTimeText)
{
    EXPECT_EQ(MinutesToTime(GetParam().minutes), QString::fromUtf8(GetParam().text));
}

// Hours have at least two digits and are not capped ("1234.05"). A negative value keeps its sign
// even when the hours are zero: -5 gives "-00.05".
INSTANTIATE_TEST_SUITE_P(Cases, MinutesToTimeTest,
                         ::testing::Values(MinutesCase{"00.00", 0}, MinutesCase{"01.30", 90},
                                           MinutesCase{"-00.05", -5}, MinutesCase{"100.00", 6000},
                                           MinutesCase{"-01.30", -90}, MinutesCase{"00.59", 59},
                                           MinutesCase{"1234.05", 1234 * 60 + 5}));

// With showsKeineZeit set, exactly one message "Keine Zeit" must be shown. Otherwise none may be.
struct NormalizeCase {
    const char *typed;
    bool validationOff;
    const char *expected;
    bool showsKeineZeit;
};

class NormalizeTimeInputTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTimeInputTest, CompletesTypedTimes)
{
    // Created before the call, so messages shown during NormalizeTimeInput are recorded.
    RecordingMessages shown;
    const NormalizeCase &c = GetParam();
    EXPECT_EQ(NormalizeTimeInput(QString::fromUtf8(c.typed), c.validationOff), QString::fromUtf8(c.expected));
    if (c.showsKeineZeit) {
        ASSERT_EQ(shown.shown.size(), 1);
        EXPECT_EQ(shown.shown.front().text, QStringLiteral("Keine Zeit"));
    } else {
        EXPECT_TRUE(shown.shown.isEmpty());
    }
}

// Unlike TimeToMinutes, one fraction digit is padded with a trailing zero: "12.3" becomes "12.30",
// and a comma counts as the point. With validation off, "25" and "130" pass. With it on, hours
// outside 0 to 24 and minutes of 60 or more give an empty result plus the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeTimeInputTest,
    ::testing::Values(NormalizeCase{"", true, "", false}, NormalizeCase{"", false, "", false},
                      NormalizeCase{"8", true, "08.00", false}, NormalizeCase{"8,5", true, "08.50", false},
                      NormalizeCase{"8.5", true, "08.50", false}, NormalizeCase{".5", true, "00.50", false},
                      NormalizeCase{"12.3", true, "12.30", false}, NormalizeCase{"130", true, "130.00", false},
                      NormalizeCase{"7,3", true, "07.30", false}, NormalizeCase{"-1.5", true, "-01.50", false},
                      NormalizeCase{"25", true, "25.00", false}, NormalizeCase{"8.", true, "08.00", false},
                      NormalizeCase{"08.15", false, "08.15", false}, NormalizeCase{"7,3", false, "07.30", false},
                      NormalizeCase{"25", false, "", true}, NormalizeCase{"-25", false, "", true},
                      NormalizeCase{"12.60", false, "", true}, NormalizeCase{"ab", false, "", true}));

// value is a duration in days: 1.0 is 24 hours.
struct DurationCase {
    double value;
    const char *text;
};

class DateTimeToTimeTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DateTimeToTimeTextTest, FormatsDurations)
{
    EXPECT_EQ(DateTimeToTimeText(GetParam().value), QString::fromUtf8(GetParam().text));
}

// Hours are not wrapped at 24: 1.25 days gives "30.00". Seconds are dropped, so 7:52:30 gives
// "07.52". A value a hair under eight hours still shows "08.00".
INSTANTIATE_TEST_SUITE_P(Cases, DateTimeToTimeTextTest,
                         ::testing::Values(DurationCase{0.0, "00.00"}, DurationCase{0.5, "12.00"},
                                           DurationCase{1.25, "30.00"}, DurationCase{1.0 + 30.0 / 1440, "24.30"},
                                           DurationCase{(7 * 3600 + 52 * 60 + 30) / 86400.0, "07.52"},
                                           // just under a full minute from floating error rounds up to it
                                           DurationCase{8.0 / 24 - 1e-12, "08.00"},
                                           DurationCase{59.0 / 1440, "00.59"}));

struct ParseCase {
    const char *text;
    int secondsOfDay;
};

class TimeTextToDateTimeTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TimeTextToDateTimeTest, ParsesTimesOfDay)
{
    // The expected value is seconds divided by 86400, the fraction of a day.
    EXPECT_DOUBLE_EQ(TimeTextToDateTime(QString::fromUtf8(GetParam().text)), GetParam().secondsOfDay / 86400.0);
}

// Here "8.5" means 8:05, unlike normalising where it becomes 08.50. Seconds are optional as a
// third part.
INSTANTIATE_TEST_SUITE_P(Cases, TimeTextToDateTimeTest,
                         ::testing::Values(ParseCase{"08.00", 8 * 3600}, ParseCase{"8.5", 8 * 3600 + 5 * 60},
                                           ParseCase{"23.59", 23 * 3600 + 59 * 60},
                                           ParseCase{"00.00", 0}, ParseCase{"12.30.01", 12 * 3600 + 30 * 60 + 1},
                                           ParseCase{"07.45.00", 7 * 3600 + 45 * 60}));

TEST(TimeTextToDateTime, RejectsAnythingElseWithTheGermanMessage)
{
    // Rejected: hour 24 or three digits, minutes or seconds of 60, a missing or empty minute part,
    // a sign, a leading space, and a fourth part.
    for (const char *bad : {"", "24.00", "12.60", "ab.cd", "12", "12.", "123.00", "12.30.60", "-01.00", " 8.00",
                            "12.30.00.00"}) {
        try {
            TimeTextToDateTime(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ConversionError &e) {
            // The bad input is quoted between doubled single quotes in the message.
            EXPECT_EQ(e.message(), QStringLiteral("''%1'' ist keine gültige Zeitangabe").arg(QString::fromUtf8(bad)));
        }
    }
}

// A rule text carries the value it gives wherever it is set, copied or
// emptied; two texts are equal when their texts are.
TEST(ParsedText, TheValueFollowsTheText)
{
    TimeOfDayText limit;
    EXPECT_TRUE(limit.isEmpty());
    EXPECT_FALSE(limit.value());
    limit = QStringLiteral("06.30");
    EXPECT_EQ(limit.value(), 6 * 3600 + 30 * 60);
    // The copy keeps its own text and value after the original is reassigned.
    const TimeOfDayText copy = limit;
    // The text is stored although it is out of range, so value() is empty and the copy no longer
    // compares equal.
    limit = QStringLiteral("24.00");
    EXPECT_FALSE(limit.value());
    EXPECT_EQ(copy.value(), 6 * 3600 + 30 * 60);
    EXPECT_TRUE(copy == QStringLiteral("06.30"));
    EXPECT_FALSE(copy == limit);
    limit.clear();
    EXPECT_TRUE(limit == TimeOfDayText());
    EXPECT_FALSE(limit.value());

    // The same behaviour for whole numbers: "12,5" is no whole number, so value() is empty.
    WholeNumberText percentage = QStringLiteral("25");
    EXPECT_EQ(percentage.value(), 25);
    percentage = QStringLiteral("12,5");
    EXPECT_FALSE(percentage.value());
}

TEST(DateTimeValues, CountDaysSinceThe30thOfDecember1899)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
    EXPECT_EQ(DateToDateTimeValue(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(DateToDateTimeValue(QDate(1900, 1, 1)), 2.0);
    EXPECT_EQ(DateToDateTimeValue(QDate(2026, 12, 16)), 46372.0);
    // The fraction is the time of day: .75 is 18:00. DateTimeValueToDate drops it.
    EXPECT_EQ(DateTimeValueToDate(46372.75), QDate(2026, 12, 16));
    const QDateTime evening(QDate(2026, 12, 16), QTime(18, 0));
    EXPECT_DOUBLE_EQ(DateTimeToDateTimeValue(evening), 46372.75);
    EXPECT_EQ(DateTimeValueToDateTime(46372.75), evening);
    EXPECT_EQ(DateTimeValueToDateTime(30.0 / 1440), QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
}

TEST(StoredDateTimeValue, ReadsWhatTheEnginesReturn)
{
    const double quarterToOne = 45.0 / 1440;
    // A null variant, an empty text and a text that is no date all give no value.
    EXPECT_FALSE(StoredDateTimeValue(QVariant()).has_value());
    EXPECT_FALSE(StoredDateTimeValue(QString()).has_value());
    EXPECT_FALSE(StoredDateTimeValue(QStringLiteral("kein Datum")).has_value());
    // Each stored form means 00:45 on day 0: a date-time, ISO text with "T" or a space, the double
    // 45/1440 = 0.03125, a bare QTime and the time text "00.45".
    for (const QVariant &stored : {QVariant(QDateTime(DateTimeEpoch(), QTime(0, 45))),
                                   QVariant(QStringLiteral("1899-12-30T00:45:00.000")),
                                   QVariant(QStringLiteral("1899-12-30 00:45:00")), QVariant(0.03125),
                                   QVariant(QTime(0, 45)), QVariant(QStringLiteral("00.45"))}) {
        ASSERT_TRUE(StoredDateTimeValue(stored).has_value()) << stored.toString().toStdString();
        EXPECT_NEAR(*StoredDateTimeValue(stored), quarterToOne, 1e-9) << stored.toString().toStdString();
    }
    // A date alone gives the whole day number with no fraction.
    EXPECT_EQ(StoredDateTimeValue(QDate(2026, 12, 16)), 46372.0);
}

} // namespace
