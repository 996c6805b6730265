/*
 * Converts between time texts with a point separator, signed minutes, and date-time values counted
 * in days from 30 December 1899. Times of day and whole numbers are read in place, character by
 * character, through digitAt and timeField. Minutes and durations are written through
 * hoursDotMinutes. The throwing readers StrictInteger and TimeTextToDateTime wrap the optional
 * readers WholeNumber and TimeOfDaySeconds, which give nothing instead of throwing.
 */
#include "calc/time_values.h"

#include "core/app_error.h"
#include "core/user_messages.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QVarLengthArray>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 kMillisecondsPerDay = 86'400'000;

// Writes `value` with at least two digits (one leading zero for 0…9) at `out`; returns the end.
char *twoOrMoreDigits(char *out, qint64 value)
{
    // Digits come out least significant first and are copied back reversed; a lone digit gets a
    // '0' that lands in front, so 7 → "07" and 123 → "123". value must not be negative.
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (count == 1)
        reversed[count++] = '0';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

// "HH.MM" with an optional "-" in front, written once into a new string.
QString hoursDotMinutes(bool negative, qint64 hours, qint64 minutes)
{
    char buffer[32];
    char *out = buffer;
    if (negative)
        *out++ = '-';
    out = twoOrMoreDigits(out, hours);
    *out++ = '.';
    out = twoOrMoreDigits(out, minutes);
    return QString::fromLatin1(buffer, out - buffer);
}

// The value of the ASCII digit at `i`, or -1.
int digitAt(const char16_t *text, qsizetype i)
{
    // Unsigned subtraction wraps characters below '0' to huge values, so one comparison rejects
    // characters on both sides of the digit range.
    const unsigned value = unsigned(text[i]) - u'0';
    return value <= 9 ? int(value) : -1;
}

// The first position of c in a time text, or -1. Time texts are a few
// characters long: a plain loop, without the library's search set-up.
qsizetype firstIndexOf(QStringView text, char16_t c)
{
    const char16_t *characters = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (characters[i] == c)
            return i;
    return -1;
}

// One or two digits at `position`, within [0, maximum]; moves `position` past
// them. -1 for anything else.
int timeField(const char16_t *text, qsizetype size, qsizetype &position, int maximum)
{
    // Takes at most two digits: "123" gives 12 and leaves position on the "3".
    if (position >= size)
        return -1;
    int value = digitAt(text, position);
    if (value < 0)
        return -1;
    ++position;
    if (position < size) {
        if (const int second = digitAt(text, position); second >= 0) {
            value = value * 10 + second;
            ++position;
        }
    }
    return value <= maximum ? value : -1;
}

} // namespace

std::optional<int> WholeNumber(QStringView text)
{
    // Plain digits, as stored, are read in place; anything else goes the platform's way.
    if (!text.isEmpty() && text.size() <= 9) {
        // Nine digits stay below 10^9, so the loop cannot overflow int. A sign, a blank or a tenth
        // character goes on to QString::toInt, and an empty text fails there.
        int value = 0;
        qsizetype i = 0;
        for (int digit; i < text.size() && (digit = digitAt(text.utf16(), i)) >= 0; ++i)
            value = value * 10 + digit;
        if (i == text.size())
            return value;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int StrictInteger(QStringView text)
{
    if (const std::optional<int> value = WholeNumber(text))
        return *value;
    throw ConversionError(QStringLiteral("''%1'' ist kein gültiger Integerwert").arg(text));
}

std::optional<int> TimeOfDaySeconds(QStringView text)
{
    const char16_t *c = text.utf16();
    const qsizetype size = text.size();
    qsizetype position = 0;
    // Accepts H or HH, a point, M or MM, and optionally a point followed by S or SS, then nothing
    // more. "8.5" is 8 hours 5 minutes, or 29,100 seconds; "24.00", "12.60" and "08.305" give
    // nothing.
    const int hours = timeField(c, size, position, 23);
    if (hours < 0 || position >= size || c[position] != u'.')
        return std::nullopt;
    ++position;
    const int minutes = timeField(c, size, position, 59);
    if (minutes < 0)
        return std::nullopt;
    int seconds = 0;
    if (position < size) {
        if (c[position] != u'.')
            return std::nullopt;
        ++position;
        seconds = timeField(c, size, position, 59);
        if (seconds < 0 || position != size)
            return std::nullopt;
    }
    return hours * 3600 + minutes * 60 + seconds;
}

int TimeToMinutes(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("00.00"))
        return 0;
    QStringView rest(text);
    // A '-' makes the result negative, and the first character is dropped as its sign.
    const bool negative = firstIndexOf(rest, u'-') >= 0;
    if (negative)
        rest = rest.mid(1);
    int hours = 0;
    int minutes = 0;
    const qsizetype point = firstIndexOf(rest, u'.');
    if (point >= 0) {
        hours = StrictInteger(rest.left(point));
        // Only two characters after the point are read, and they are not limited to 59: "-01.30"
        // gives -90, "7.5" gives 425 and "01.75" gives 135.
        minutes = StrictInteger(rest.mid(point + 1, 2));
    } else {
        hours = StrictInteger(rest);
    }
    const int result = hours * 60 + minutes;
    return negative ? -result : result;
}

QString MinutesToTime(int minutes)
{
    // Widening first keeps the absolute value of the lowest int representable.
    const qint64 absolute = std::llabs(static_cast<qint64>(minutes));
    return hoursDotMinutes(minutes < 0, absolute / 60, absolute % 60);
}

QString NormalizeTimeInput(const QString &typed, bool validationOff)
{
    if (typed.isEmpty())
        return {};
    const auto refused = [] {
        messages().error(QStringLiteral("Fehler:"), QStringLiteral("Keine Zeit"));
        return QString();
    };
    // A normal text is kept as typed; with validation on it must also be a time of day, so "38.30"
    // is refused in that case. Signed texts never pass IsNormalTimeText and take the path below.
    if (IsNormalTimeText(typed))
        return validationOff || IsTimeOfDayText(typed) ? typed : refused();

    // Built once: sign, leading zeros, the typed text with its first comma as
    // point (or with ".00" when it has no point), trailing zeros.
    QStringView body(typed);
    const bool negative = firstIndexOf(body, u'-') >= 0;
    if (negative)
        body = body.mid(1);
    QVarLengthArray<char16_t, 48> text;
    if (negative)
        text.append(u'-');
    const qsizetype comma = firstIndexOf(body, u',');
    qsizetype point = firstIndexOf(body, u'.');
    if (comma >= 0 && (point < 0 || comma < point))
        point = comma;
    // Hours are padded to two digits when the separator is at position 0 or 1, or when a text
    // without a separator is one character long: "8,5" → "0" + "8.5" + "0" = "08.50".
    const char16_t *leading = point == 1 ? u"0" : point == 0 ? u"00" : u"";
    if (point < 0)
        leading = body.size() == 1 ? u"0" : u"";
    for (; *leading; ++leading)
        text.append(*leading);
    for (qsizetype i = 0; i < body.size(); ++i)
        text.append(i == comma ? u'.' : body[i].unicode());
    if (point < 0) {
        text.append(u'.');
        text.append(u'0');
        text.append(u'0');
    } else {
        // Minutes shorter than two digits are padded; longer ones are kept, and validation then
        // refuses them.
        const qsizetype after = body.size() - point - 1;
        for (qsizetype missing = 2 - after; missing > 0; --missing)
            text.append(u'0');
    }
    // The sign is left out of the check, so "-8" becomes "-08.00" and passes.
    const QStringView withoutSign = QStringView(text.constData(), text.size()).mid(negative ? 1 : 0);
    if (!validationOff && !IsTimeOfDayText(withoutSign))
        return refused();
    return QStringView(text.constData(), text.size()).toString();
}

QString DateTimeToTimeText(double dateTimeValue)
{
    if (!std::isfinite(dateTimeValue))
        throw ConversionError(QStringLiteral("Ungültige Zeitdauer"));
    const qint64 milliseconds = std::llround(std::fabs(dateTimeValue) * kMillisecondsPerDay);
    return DurationMillisecondsToTimeText(dateTimeValue < 0 ? -milliseconds : milliseconds);
}

QString DurationMillisecondsToTimeText(qint64 milliseconds)
{
    const qint64 absolute = milliseconds < 0 ? -milliseconds : milliseconds;
    const qint64 days = absolute / kMillisecondsPerDay;
    const qint64 ofDay = absolute % kMillisecondsPerDay;
    // 90,059,999 ms is 1 day and 3,659,999 ms, which gives 1 + 24 = 25 hours; the 59,999 ms left
    // over are cut, so the result is "25.00".
    return hoursDotMinutes(milliseconds < 0, ofDay / 3'600'000 + 24 * days, (ofDay % 3'600'000) / 60'000);
}

double TimeTextToDateTime(const QString &text)
{
    const auto seconds = TimeOfDaySeconds(text);
    if (!seconds)
        throw ConversionError(QStringLiteral("''%1'' ist keine gültige Zeitangabe").arg(text));
    return *seconds / 86400.0;
}

bool IsTimeOfDayText(QStringView text)
{
    return TimeOfDaySeconds(text).has_value();
}

bool IsNormalTimeText(QStringView text)
{
    // The point must be third from the end, with at least two characters before it: "100.30"
    // qualifies, but "8.00" and "08.5" do not.
    const qsizetype point = text.size() - 3;
    if (point < 2 || text[point] != QLatin1Char('.'))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != point && digitAt(text.utf16(), i) < 0)
            return false;
    return true;
}

QDate DateTimeEpoch()
{
    return QDate(1899, 12, 30);
}

double DateToDateTimeValue(const QDate &date)
{
    return static_cast<double>(DateTimeEpoch().daysTo(date));
}

double DateTimeToDateTimeValue(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    // Noon on the epoch gives 0.5; the clock time is taken as the QDateTime holds it.
    return DateToDateTimeValue(dateTime.date()) + time.msecsSinceStartOfDay() / double(kMillisecondsPerDay);
}

QDate DateTimeValueToDate(double value)
{
    // Flooring keeps negative values on the earlier day: -0.25 gives 29 December 1899.
    return DateTimeEpoch().addDays(static_cast<qint64>(std::floor(value)));
}

QDateTime DateTimeValueToDateTime(double value)
{
    const qint64 milliseconds = std::llround(value * kMillisecondsPerDay);
    // The division rounds down, matching the floor above: -0.25 is -21,600,000 ms, so days is -1
    // and ofDay is 64,800,000, which gives 29 December 1899 at 18:00.
    const qint64 days = milliseconds >= 0 ? milliseconds / kMillisecondsPerDay
                                          : -((-milliseconds + kMillisecondsPerDay - 1) / kMillisecondsPerDay);
    const qint64 ofDay = milliseconds - days * kMillisecondsPerDay;
    return QDateTime(DateTimeEpoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ofDay)));
}

std::optional<double> StoredDateTimeValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return DateTimeToDateTimeValue(value.toDateTime());
    case QMetaType::QDate: return DateToDateTimeValue(value.toDate());
    case QMetaType::QTime: return value.toTime().msecsSinceStartOfDay() / double(kMillisecondsPerDay);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toDouble();
    default: break;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A time of day is tried before a number, so "8.30" means 08:30, not 8.3 days; "1.5" is
    // likewise read as 01:05.
    if (IsTimeOfDayText(text))
        return TimeTextToDateTime(text);
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number;
    // The blank becomes 'T' so that the ISO readers accept "1899-12-30 00:45:00"; the form with
    // milliseconds is tried first.
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime dateTime = QDateTime::fromString(text, format);
        if (dateTime.isValid())
            return DateTimeToDateTimeValue(dateTime);
    }
    if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid())
        return DateToDateTimeValue(date);
    if (const QTime time = QTime::fromString(text, Qt::ISODateWithMs); time.isValid())
        return time.msecsSinceStartOfDay() / double(kMillisecondsPerDay);
    return std::nullopt;
}

int DateTimeToMinutes(double value)
{
    // 0.5 days is 720 minutes; rounding absorbs the error of the binary fraction.
    return static_cast<int>(std::llround(value * 1440.0));
}

double MinutesToDateTime(int minutes)
{
    return minutes / 1440.0;
}

bool IsDurationText(const QString &text)
{
    static const QRegularExpression duration(QStringLiteral("^-?[0-9]{2,}\\.[0-9]{2}$"));
    return duration.match(text).hasMatch();
}
