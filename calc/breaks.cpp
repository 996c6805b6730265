#include "calc/breaks.h"

#include "calc/time_values.h"

#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 86'400;
constexpr qint64 kMillisecondsPerDay = 86'400'000;

const QString kHolidayMarker = QStringLiteral("F");
const QChar kHalfDayMark(0x00BD); // "½"

// Break times are compared and summed in whole seconds, so that values that
// went through a database round trip compare equal to freshly parsed ones.
qint64 secondsOf(double value)
{
    return std::llround(value * kSecondsPerDay);
}

double valueOfSeconds(qint64 seconds)
{
    return static_cast<double>(seconds) / kSecondsPerDay;
}

QString shortDateText(const QDate &day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

bool isBlankLimit(const QString &text)
{
    return text.isEmpty() || text == QLatin1String(" ");
}

bool isHalfDayCode(const QString &text)
{
    return text.endsWith(kHalfDayMark);
}

// A half-day absence holds its block without times, so the block offers no
// room for a break.
double blockStartLimit(const QString &text, bool morning)
{
    if (isBlankLimit(text) || isHalfDayCode(text) || (morning && text == kHolidayMarker))
        return 0;
    return TimeTextToDateTime(text);
}

double blockEndLimit(const QString &text)
{
    return isBlankLimit(text) ? 0 : TimeTextToDateTime(text);
}

bool allLimitsUnset(const BlockLimits &limits)
{
    for (const BlockLimit &block : limits)
        if (block.start != 0 || block.end != 0)
            return false;
    return true;
}

bool hasNoWorkingTime(const DayRow &row)
{
    const bool holidayWithoutWork = row.vvon == kHolidayMarker && row.nges.isEmpty() && row.ages.isEmpty();
    return row.tges.isEmpty() || holidayWithoutWork;
}

bool holdsAbsenceCode(const QString &morningStart)
{
    return !morningStart.isEmpty() && !IsTimeOfDayText(morningStart) && morningStart != kHolidayMarker;
}

std::optional<double> timeOfField(const QString &normalisedText)
{
    if (normalisedText.isEmpty())
        return std::nullopt;
    return TimeTextToDateTime(normalisedText);
}

QString normalisedField(const QString &typed)
{
    return typed.isEmpty() ? QString() : NormalizeTimeInput(typed, false);
}

// label + value, or label + old + " -> " + new when the value changed.
QString timeLine(const QString &label, const std::optional<double> &before, const std::optional<double> &after)
{
    const QString oldText = BreakTimeWithSeconds(before);
    const QString newText = BreakTimeWithSeconds(after);
    if (oldText == newText)
        return label + newText;
    return label + oldText + QStringLiteral(" -> ") + newText;
}

QString changedNoteLine(const std::optional<QString> &before, const std::optional<QString> &after)
{
    if (!before || !after)
        return {};
    return QStringLiteral("Bemerkung: ") + *before + QStringLiteral(" -> ") + *after;
}

} // namespace

bool IsBreakTimeSet(const std::optional<double> &value)
{
    return value.has_value() && secondsOf(*value) != 0;
}

BlockLimits BlockLimitsOfDay(const DayRow &row)
{
    return {BlockLimit{blockStartLimit(row.vvon, true), blockEndLimit(row.vbis)},
            BlockLimit{blockStartLimit(row.nvon, false), blockEndLimit(row.nbis)},
            BlockLimit{blockStartLimit(row.avon, false), blockEndLimit(row.abis)}};
}

BreakListOpening OpenBreakList(const DayRow &row)
{
    BreakListOpening opening;
    if (hasNoWorkingTime(row)) {
        opening.refusal = kNoWorkingTimeForBreaksMessage;
        return opening;
    }
    if (holdsAbsenceCode(row.vvon)) {
        opening.refusal = kNoBreaksOnAbsenceMessage;
        return opening;
    }
    opening.limits = BlockLimitsOfDay(row);
    if (allLimitsUnset(opening.limits))
        opening.refusal = kNoWorkingTimeForBreaksMessage;
    return opening;
}

QString BreakListCaption(const QDate &day)
{
    return QStringLiteral("Pausen vom ") + shortDateText(day) + QLatin1Char(':');
}

QString BreakTotalLabel(const std::optional<double> &pDauer)
{
    return DateTimeToTimeText(pDauer.value_or(0.0));
}

BreakTotal BreakTotalOfDay(const QList<BreakRecord> &breaks)
{
    qint64 seconds = 0;
    for (const BreakRecord &pause : breaks)
        seconds += secondsOf(pause.pGesamt.value_or(0.0));
    const double sum = valueOfSeconds(seconds);
    BreakTotal total{DateTimeToTimeText(sum), std::nullopt};
    if (total.label != QLatin1String("00.00"))
        total.pDauer = sum;
    return total;
}

BreakFieldCheck CheckBreakFields(const QString &startText, const QString &endText, const BreakRecord &record)
{
    BreakFieldCheck check{normalisedField(startText), normalisedField(endText), record, std::nullopt};
    check.record.pVon = timeOfField(check.startText);
    check.record.pBis = timeOfField(check.endText);
    check.record.pGesamt = std::nullopt;
    if (!IsBreakTimeSet(check.record.pVon) || !IsBreakTimeSet(check.record.pBis))
        return check;

    const qint64 length = secondsOf(*check.record.pBis) - secondsOf(*check.record.pVon);
    if (length < 0)
        check.refusal = BreakRefusal{kBreakEndsBeforeStartMessage, BreakField::None};
    else
        check.record.pGesamt = valueOfSeconds(length);
    return check;
}

int BlockContaining(double timeOfDay, const BlockLimits &limits)
{
    const qint64 time = secondsOf(timeOfDay);
    int containing = 0;
    for (int index = 0; index < static_cast<int>(limits.size()); ++index) {
        const qint64 start = secondsOf(limits[index].start);
        const qint64 end = secondsOf(limits[index].end);
        if (start != 0 && end != 0 && start < time && time < end)
            containing = index + 1;
    }
    return containing;
}

std::optional<BreakRefusal> CheckBreakPlacement(const BreakRecord &record, const BlockLimits &limits)
{
    const bool startSet = IsBreakTimeSet(record.pVon);
    const bool endSet = IsBreakTimeSet(record.pBis);
    const int startBlock = startSet ? BlockContaining(*record.pVon, limits) : 0;
    const int endBlock = endSet ? BlockContaining(*record.pBis, limits) : 0;
    if (startSet && startBlock == 0)
        return BreakRefusal{kBreakStartOutsideMessage, BreakField::Start};
    if (endSet && endBlock == 0)
        return BreakRefusal{kBreakEndOutsideMessage, BreakField::End};
    if (startSet && endSet && startBlock != endBlock)
        return BreakRefusal{kBreakSpansBlocksMessage, BreakField::None};
    return std::nullopt;
}

QString BreakFieldTextOnEnter(BreakField field, const QString &startText, const QString &endText, const QTime &now)
{
    if (field == BreakField::Start)
        return startText.isEmpty() ? now.toString(QStringLiteral("hh.mm")) : startText;
    if (field == BreakField::End)
        return endText.isEmpty() ? startText : endText;
    return {};
}

QString BreakTimeWithSeconds(const std::optional<double> &value)
{
    qint64 milliseconds = std::llround(value.value_or(0.0) * kMillisecondsPerDay) % kMillisecondsPerDay;
    if (milliseconds < 0)
        milliseconds += kMillisecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)).toString(QStringLiteral("hh.mm.ss"));
}

QStringList BreakAddedLines(const QDate &day, const BreakRecord &added)
{
    QStringList lines{QStringLiteral("Pause am ") + shortDateText(day) + QStringLiteral(" wurde hinzugefügt."),
                      QStringLiteral("Von:    ") + BreakTimeWithSeconds(added.pVon),
                      QStringLiteral("Bis:    ") + BreakTimeWithSeconds(added.pBis),
                      QStringLiteral("Gesamt: ") + BreakTimeWithSeconds(added.pGesamt)};
    const QString note = added.bemerkung.value_or(QString());
    if (!note.isEmpty())
        lines << QStringLiteral("Bemerkung: ") + note;
    return lines;
}

QStringList BreakChangedLines(const QDate &day, const BreakRecord &before, const BreakRecord &after)
{
    QStringList lines{QStringLiteral("Pause vom ") + shortDateText(day) + QStringLiteral(" wurde angepasst."),
                      timeLine(QStringLiteral("Von: "), before.pVon, after.pVon),
                      timeLine(QStringLiteral("Bis: "), before.pBis, after.pBis),
                      timeLine(QStringLiteral("Gesamt: "), before.pGesamt, after.pGesamt)};
    if (before.bemerkung != after.bemerkung)
        lines << changedNoteLine(before.bemerkung, after.bemerkung);
    return lines;
}

QStringList BreakDeletedLines(const BreakRecord &deleted)
{
    return {QStringLiteral("Pause wurden gelöscht."),
            QStringLiteral("Von:     ") + BreakTimeWithSeconds(deleted.pVon),
            QStringLiteral("Bis:     ") + BreakTimeWithSeconds(deleted.pBis),
            QStringLiteral("Dauer:   ") + BreakTimeWithSeconds(deleted.pGesamt),
            QStringLiteral("Vermerk: ") + deleted.bemerkung.value_or(QString())};
}
