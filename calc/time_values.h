#pragma once

#include "calc/parsed_text.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Time texts (HH.MM, optional leading "-" for durations, empty = no value),
// signed minutes and date-time values (days since 30 December 1899).
// The separator is always the point, whatever the locale says.

// The integer value of a text as the platform reads it (blanks around it and a
// sign allowed); throws ConversionError "''<text>'' ist kein gültiger
// Integerwert" for anything else. Plain digits are read without allocating.
int StrictInteger(QStringView text);
// The same reading without the error: nothing for a text that is no whole number.
std::optional<int> WholeNumber(QStringView text);

// Signed minutes of a time text; "" and "00.00" are 0. Throws ConversionError
// when the hours or minutes are not integers.
int TimeToMinutes(const QString &text);

// Time text of signed minutes: 90 → "01.30", -5 → "-00.05", 6000 → "100.00".
QString MinutesToTime(int minutes);

// Completes a typed time ("8" → "08.00", "8,5" → "08.50", ".5" → "00.50").
// With validation on, a result that is no time of day shows "Keine Zeit"
// through the message interface and gives the empty text.
QString NormalizeTimeInput(const QString &typed, bool validationOff);

// Time text of a duration given as a date-time value: whole days count as
// 24 hours each, seconds are dropped (1.25 → "30.00").
QString DateTimeToTimeText(double dateTimeValue);
// The same for a duration in whole milliseconds.
QString DurationMillisecondsToTimeText(qint64 milliseconds);

// Fraction of a day of a time of day "H.MM", "HH.MM" or "HH.MM.SS".
// Throws ConversionError "''<text>'' ist keine gültige Zeitangabe" for
// anything else (empty, 24.00, 12.60, letters).
double TimeTextToDateTime(const QString &text);

// True when TimeTextToDateTime would accept the text.
bool IsTimeOfDayText(QStringView text);

// Seconds of the day of a time of day as TimeTextToDateTime accepts it;
// nothing for any other text. Reads the text in place, allocating nothing.
std::optional<int> TimeOfDaySeconds(QStringView text);

// A time-of-day text read once when set (value(): its TimeOfDaySeconds).
using TimeOfDayText = ParsedText<&TimeOfDaySeconds>;
// A whole-number text read once when set (value(): its WholeNumber).
using WholeNumberText = ParsedText<&WholeNumber>;

// True when the text is already a normalised time text: digits, at least two
// before the point and exactly two after it (NormalizeTimeInput leaves it as
// it is).
bool IsNormalTimeText(QStringView text);

// Date-time values: days since 30 December 1899 00:00.
constexpr double kMinuteAsDateTime = 1.0 / 1440.0;
QDate DateTimeEpoch();
double DateToDateTimeValue(const QDate &date);
double DateTimeToDateTimeValue(const QDateTime &dateTime);
QDate DateTimeValueToDate(double value);
QDateTime DateTimeValueToDateTime(double value);

// The date-time value of a stored column as the engines return it: a
// QDateTime, QDate or QTime, a number of days, an ISO text ("1899-12-30
// 00:45:00", with "T" or milliseconds too) or a time text "HH.MM". Nothing for
// a null or empty value or a text that is none of these.
std::optional<double> StoredDateTimeValue(const QVariant &value);

// Whole minutes of a date-time value used as a duration (rounded).
int DateTimeToMinutes(double value);
double MinutesToDateTime(int minutes);

// True for a duration as stored: an optional "-", at least two hour digits,
// the point and two minute digits (08.00, 100.30, -02.15). The empty text is
// no duration.
bool IsDurationText(const QString &text);
