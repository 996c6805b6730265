#include "calc/time_values.h"

#include "core/app_error.h"
#include "core/user_messages.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 kMillisecondsPerDay = 86'400'000;

int strictInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("''%1'' ist kein gültiger Integerwert").arg(text));
    return value;
}

QString twoDigits(qint64 value)
{
    // One leading zero for 0…9; more digits stay as they are.
    return value <= 9 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// One or two digits within [0, maximum].
std::optional<int> timeField(const QString &field, int maximum)
{
    if (field.isEmpty() || field.size() > 2)
        return std::nullopt;
    for (QChar c : field)
        if (!isAsciiDigit(c))
            return std::nullopt;
    const int value = field.toInt();
    if (value > maximum)
        return std::nullopt;
    return value;
}

std::optional<double> parseTimeOfDay(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const auto hours = timeField(parts[0], 23);
    const auto minutes = timeField(parts[1], 59);
    const auto seconds = parts.size() == 3 ? timeField(parts[2], 59) : std::optional<int>(0);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return (*hours * 3600 + *minutes * 60 + *seconds) / 86400.0;
}

} // namespace

int TimeToMinutes(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("00.00"))
        return 0;
    QString rest = text;
    const bool negative = rest.contains(QLatin1Char('-'));
    if (negative)
        rest.remove(0, 1);
    int hours = 0;
    int minutes = 0;
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        hours = strictInteger(rest.left(point));
        minutes = strictInteger(rest.mid(point + 1, 2));
    } else {
        hours = strictInteger(rest);
    }
    const int result = hours * 60 + minutes;
    return negative ? -result : result;
}

QString MinutesToTime(int minutes)
{
    const qint64 absolute = std::llabs(static_cast<qint64>(minutes));
    const qint64 hours = absolute / 60;
    const qint64 rest = absolute - hours * 60;
    const QString text = twoDigits(hours) + QLatin1Char('.') + twoDigits(rest);
    return minutes < 0 ? QLatin1Char('-') + text : text;
}

QString NormalizeTimeInput(const QString &typed, bool validationOff)
{
    if (typed.isEmpty())
        return {};
    QString text = typed;
    const bool negative = text.contains(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');

    if (text.contains(QLatin1Char('.'))) {
        const qsizetype pointPosition = text.indexOf(QLatin1Char('.')) + 1;
        if (pointPosition == 2)
            text.prepend(QLatin1Char('0'));
        else if (pointPosition == 1)
            text.prepend(QLatin1String("00"));
    } else {
        text.append(QLatin1String(".00"));
        if (text.indexOf(QLatin1Char('.')) + 1 == 2)
            text.prepend(QLatin1Char('0'));
    }

    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype after = text.size() - point - 1;
    if (after == 0)
        text.append(QLatin1String("00"));
    else if (after == 1)
        text.append(QLatin1Char('0'));

    if (!validationOff && !IsTimeOfDayText(text)) {
        messages().error(QStringLiteral("Fehler:"), QStringLiteral("Keine Zeit"));
        return {};
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString DateTimeToTimeText(double dateTimeValue)
{
    if (!std::isfinite(dateTimeValue))
        throw ConversionError(QStringLiteral("Ungültige Zeitdauer"));
    if (dateTimeValue < 0)
        return QLatin1Char('-') + DateTimeToTimeText(-dateTimeValue);
    const qint64 milliseconds = std::llround(dateTimeValue * kMillisecondsPerDay);
    const qint64 days = milliseconds / kMillisecondsPerDay;
    const qint64 ofDay = milliseconds % kMillisecondsPerDay;
    const qint64 hours = ofDay / 3'600'000 + 24 * days;
    const qint64 minutes = (ofDay % 3'600'000) / 60'000;
    return twoDigits(hours) + QLatin1Char('.') + twoDigits(minutes);
}

double TimeTextToDateTime(const QString &text)
{
    const auto value = parseTimeOfDay(text);
    if (!value)
        throw ConversionError(QStringLiteral("''%1'' ist keine gültige Zeitangabe").arg(text));
    return *value;
}

bool IsTimeOfDayText(const QString &text)
{
    return parseTimeOfDay(text).has_value();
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
    return DateToDateTimeValue(dateTime.date()) + time.msecsSinceStartOfDay() / double(kMillisecondsPerDay);
}

QDate DateTimeValueToDate(double value)
{
    return DateTimeEpoch().addDays(static_cast<qint64>(std::floor(value)));
}

QDateTime DateTimeValueToDateTime(double value)
{
    const qint64 milliseconds = std::llround(value * kMillisecondsPerDay);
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
    if (IsTimeOfDayText(text))
        return TimeTextToDateTime(text);
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number;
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
