#include "calc/day_computation.h"

#include "calc/day_time_arithmetic.h"
#include "calc/time_values.h"

#include "core/app_error.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <optional>

using namespace day_time;

namespace {

const QString kHolidayMarker = QStringLiteral("F");
const QChar kHalfDay(0x00BD); // "½"

bool sameIgnoringCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // A typed time against a code differs in its first character already.
    if (!a.isEmpty() && a.front().unicode() < 0x80 && b.front().unicode() < 0x80 &&
        QChar::toLower(a.front().unicode()) != QChar::toLower(b.front().unicode()))
        return false;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isHolidayMarker(const QString &start)
{
    return start.size() == 1 && start.front() == kHolidayMarker.front();
}

// Whether `text` is `code` followed by "½", compared without case.
bool isHalfDayCode(const QString &text, const QString &code)
{
    return text.size() == code.size() + 1 && text.back() == kHalfDay &&
           QStringView(text).left(code.size()).compare(code, Qt::CaseInsensitive) == 0;
}

bool endsWithHalfDay(const QString &start)
{
    return !start.isEmpty() && start.back() == kHalfDay;
}

// Writes a half-day code in the case in which its absence type defines it.
void writeHalfDayCode(QString &column, const QString &code)
{
    if (QStringView(column).left(code.size()) != code)
        column = code + kHalfDay;
}

// Whether a start or end is "0.00" or "00.00".
bool isZeroTimeText(QStringView text)
{
    const char16_t *c = text.utf16();
    const qsizetype size = text.size();
    const qsizetype point = size - 3;
    if ((size != 4 && size != 5) || c[point] != u'.' || c[point + 1] != u'0' || c[point + 2] != u'0')
        return false;
    return c[0] == u'0' && (size == 4 || c[1] == u'0');
}

bool containsHolidayMarker(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('F') || c == QLatin1Char('f'))
            return true;
    return false;
}

// Hours, minutes and seconds of a duration, each with two digits (00.30.00).
QString hoursMinutesSeconds(Ms ms)
{
    const Ms seconds = std::max<Ms>(ms, 0) / 1000;
    return QStringLiteral("%1.%2.%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

constexpr Ms kOneSecond = 1000;

// The message of a midday or evening gap below its minimum, built in one piece.
QString gapBelowMinimumMessage(QStringView minimum)
{
    return QStringLiteral("Das Minimum von ") % minimum % QStringLiteral(" Stunden für die Pause wurde nicht eingehalten!");
}

// Half of a target time; throws ConversionError when the target is no time of day.
Ms halfTargetDuration(const QString &target)
{
    return TimeOfDay(target) / 2;
}

// One run of the computation on the row that is handed back (a copy of the
// caller's row).
class DayComputation
{
public:
    DayComputation(DayRow &row, const DayContext &context)
        : m_row(row), m_context(context), m_sums{DurationColumn(m_row.vges), DurationColumn(m_row.nges),
                                                  DurationColumn(m_row.ages)}
    {
    }

    // Computes the row in place and hands over the messages.
    void run(QList<DayMessage> &messages)
    {
        try {
            computeRow();
        } catch (const ConversionError &error) {
            throw DayConversionError(error.message(), m_log.messages());
        }
        for (DurationColumn &sum : m_sums)
            sum.format();
        messages = m_log.takeMessages();
    }

private:
    // Column references by block: start, end.
    QString &start(int block) { return block == MorningBlock ? m_row.vvon : block == AfternoonBlock ? m_row.nvon : m_row.avon; }
    QString &end(int block) { return block == MorningBlock ? m_row.vbis : block == AfternoonBlock ? m_row.nbis : m_row.abis; }
    DurationColumn &sum(int block) { return m_sums[std::size_t(block)]; }
    WorkingBlock &copy(int block) { return m_total.copies[std::size_t(block)]; }
    // The time of the start or end column in column order (vvon, vbis, nvon, …).
    std::optional<Ms> &columnTime(std::size_t i) { return (i % 2 == 0 ? m_startColumn : m_endColumn)[i / 2]; }
    bool halfDay(int block) const { return m_total.flags.halfDay[std::size_t(block)]; }
    // Whether a start copy is set: a time, or an absence code or the holiday marker.
    bool startSet(int block) const
    {
        return m_total.copies[std::size_t(block)].start.has_value() || m_total.flags.holdsAbsence(block);
    }

    // A rule value that must be a time of day, as read when the rules were
    // loaded; reported (once per save) and left out when it is no time.
    std::optional<Ms> requiredRuleTime(const TimeOfDayText &rule)
    {
        const std::optional<Ms> time = RuleTime(rule);
        if (!time)
            m_log.reportUnusableRuleValues(m_context.rules);
        return time;
    }

    // The midday minimum `MinPause`: empty means none; a value that gives no
    // time is reported and means none.
    Ms middayMinimum()
    {
        const MiddayMinimumText &minimum = m_context.rules.MinPause;
        if (minimum.isEmpty())
            return 0;
        if (const std::optional<Ms> time = RuleTime(minimum))
            return *time;
        m_log.reportUnusableRuleValues(m_context.rules);
        return 0;
    }

    // Whether a block length is above the block maximum (not when the maximum is unusable).
    bool aboveBlockMaximum(Ms length)
    {
        const auto maximum = requiredRuleTime(m_context.rules.maxBlockeingabe);
        return maximum && WholeMinutes(length) > *maximum;
    }

    // The sum of a half-day absence: half the target when the type is credited, else none.
    void creditHalfTarget(int block, bool credited)
    {
        if (credited)
            sum(block).setDuration(halfTargetDuration(m_context.target));
        else
            sum(block).clear();
    }

    // A rule violation: its message, the listed sums and the day total emptied, and the computation stops.
    bool stopWith(const QString &message, std::initializer_list<int> emptiedSums)
    {
        m_log.ShowEntryError(message);
        for (int block : emptiedSums)
            sum(block).clear();
        m_row.tges.clear();
        return false;
    }

    // The sum of a spanning entry, less what `autopause` deducts; the deduction taken counts as a break.
    Ms spanningSum(Ms from, Ms till, Ms deducted)
    {
        const Ms span = std::max<Ms>(till - from, 0);
        m_total.automaticBreak = std::min(deducted, span);
        return span - m_total.automaticBreak;
    }

    void computeRow();
    bool checkAbsenceCodes();
    void takeFullDayAbsence(const AbsenceType &type);
    // False when a half-day code of the type ends the computation.
    bool takeHalfDayAbsences(const AbsenceType &type);
    void normalise();
    void takeWorkingCopies();
    bool checkReleaseWindow();
    bool checkGapsAndOrder();
    bool computeBlockSums();
    void computeDayTotal();

    DayRow &m_row;
    const DayContext &m_context;
    std::array<DurationColumn, 3> m_sums;
    DayMessageLog m_log;
    // The working copies, absence flags and gaps, handed to the day total as they are.
    DayTotalInput m_total;
    // The times of the start and end columns (not the copies), empty where a column holds none.
    std::array<std::optional<Ms>, 3> m_startColumn;
    std::array<std::optional<Ms>, 3> m_endColumn;
};

void DayComputation::computeRow()
{
    const bool dayRow = !m_row.isEventRow();

    // 5. Entry date.
    if (dayRow && m_context.Eintrittsdatum.isValid()) {
        const QDate date = m_row.date();
        if (date.isValid() && date < m_context.Eintrittsdatum) {
            m_log.ShowEntryError(QStringLiteral("Es können keine Daten vor dem Eintrittsdatum eingegeben werden."));
            return;
        }
    }

    // 6. Absence codes and the holiday marker.
    if (dayRow && !checkAbsenceCodes())
        return;

    // 7. The holiday marker removes half-day codes from the other blocks.
    if (isHolidayMarker(m_row.vvon)) {
        if (m_row.nvon.contains(kHalfDay))
            m_row.nvon.clear();
        if (m_row.avon.contains(kHalfDay))
            m_row.avon.clear();
    }

    // 8.–11.
    normalise();

    // 12. Working copies.
    takeWorkingCopies();

    if (dayRow && (!checkReleaseWindow() || !checkGapsAndOrder()))
        return;

    // 17.
    m_row.sonntag.clear();
    m_row.feiertag.clear();

    if (!computeBlockSums())
        return;

    computeDayTotal();
}

bool DayComputation::checkAbsenceCodes()
{
    const auto &types = m_context.absenceTypes.bySlot;

    // 6.1 Holiday: the same for every defined code, so taken once; no other code is looked at.
    if (containsHolidayMarker(m_row.vvon)) {
        if (std::any_of(types.begin(), types.end(), [](const AbsenceType &type) { return !type.code.isEmpty(); })) {
            m_row.vvon = kHolidayMarker;
            m_row.vbis.clear();
            sum(MorningBlock).setText(m_context.target);
            m_total.flags.morningAbsence = true;
        }
        return true;
    }

    // Without a "½" in any start only a full-day code can match: the half-day
    // steps would find nothing, so the types are only compared with the morning start.
    const bool halfDayTyped =
        endsWithHalfDay(m_row.vvon) || endsWithHalfDay(m_row.nvon) || endsWithHalfDay(m_row.avon);
    for (const AbsenceType &type : types) {
        if (type.code.isEmpty())
            continue;
        // 6.2 Full-day absence.
        if (sameIgnoringCase(m_row.vvon, type.code)) {
            takeFullDayAbsence(type);
            return false;
        }
        if (halfDayTyped && !takeHalfDayAbsences(type))
            return false;
    }
    return true;
}

void DayComputation::takeFullDayAbsence(const AbsenceType &type)
{
    const QString &target = m_context.target;
    if (target.isEmpty()) {
        m_row.vvon.clear();
        return;
    }
    m_row.vvon = type.code;
    for (QString *column : {&m_row.vbis, &m_row.nvon, &m_row.nbis, &m_row.avon, &m_row.abis})
        column->clear();
    for (DurationColumn &column : m_sums)
        column.clear();
    m_row.tges = type.credited ? target : QString();
}

bool DayComputation::takeHalfDayAbsences(const AbsenceType &type)
{
    const QString &target = m_context.target;
    const QString &code = type.code;

    // 6.3–6.5 Half-day absences.
    if (isHalfDayCode(m_row.vvon, code)) {
        if (target.isEmpty()) {
            m_row.vvon.clear();
            return false;
        }
        writeHalfDayCode(m_row.vvon, code);
        m_row.vbis.clear();
        creditHalfTarget(MorningBlock, type.credited);
        m_total.flags.halfDay[MorningBlock] = true;
    }
    for (int block : {AfternoonBlock, EveningBlock}) {
        if (!isHalfDayCode(start(block), code))
            continue;
        if (target.isEmpty() || containsHolidayMarker(start(block))) {
            start(block).clear();
            return false;
        }
        writeHalfDayCode(start(block), code);
        end(block).clear();
        creditHalfTarget(block, type.credited);
        m_total.flags.halfDay[std::size_t(block)] = true;
    }

    // 6.6 At most two half-day absences.
    if (halfDay(MorningBlock) && halfDay(AfternoonBlock) && halfDay(EveningBlock)) {
        m_log.showErrorDialog(QStringLiteral("Es können maximal zwei Abwesenheiten eingegeben werden!"));
        m_row.tges.clear();
        for (DurationColumn &column : m_sums)
            column.clear();
        return false;
    }

    // 6.7
    if (halfDay(MorningBlock))
        m_total.flags.morningAbsence = true;
    return true;
}

void DayComputation::normalise()
{
    // The six starts and ends in column order; a start holding absence credit stays as it is.
    const std::array<std::pair<QString *, bool>, 6> fields{{
        {&m_row.vvon, !m_total.flags.morningAbsence},
        {&m_row.vbis, true},
        {&m_row.nvon, !halfDay(AfternoonBlock)},
        {&m_row.nbis, true},
        {&m_row.avon, !halfDay(EveningBlock)},
        {&m_row.abis, true},
    }};

    // 8.–10. Each start and end in column order: normalised, read as a time of
    // day (a conversion error aborts the save, the row is then left as it was),
    // and emptied when it is zero, except the evening end (midnight).
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QString &field = *fields[i].first;
        if (fields[i].second && !field.isEmpty()) {
            if (!IsNormalTimeText(field))
                field = NormalizeTimeInput(field, true);
            columnTime(i) = TimeOfDay(field);
        }
        if (i + 1 < fields.size() && isZeroTimeText(field)) {
            field.clear();
            columnTime(i).reset();
        }
    }

    // 11. Incomplete blocks have no sum.
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock}) {
        const bool bothEmpty = start(block).isEmpty() && end(block).isEmpty();
        const bool oneEmpty = start(block).isEmpty() || end(block).isEmpty();
        if (bothEmpty || (oneEmpty && !m_total.flags.holdsAbsence(block)))
            sum(block).clear();
    }
}

void DayComputation::takeWorkingCopies()
{
    // 12. The sums are taken afresh from their columns in step 27; until then
    // no step reads the sum copies.
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock})
        copy(block) = {m_startColumn[std::size_t(block)], m_endColumn[std::size_t(block)], std::nullopt};
}

bool DayComputation::checkReleaseWindow()
{
    // 13. Release window.
    if (m_total.flags.morningAbsence)
        return true;
    const WorkingTimeRules &rules = m_context.rules;
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock}) {
        if (halfDay(block))
            continue;
        WorkingBlock &c = copy(block);
        std::optional<Ms> windowStart;
        std::optional<Ms> windowEnd;
        if (c.start)
            windowStart = requiredRuleTime(rules.BeginnGrenzzeit);
        if (c.end)
            windowEnd = requiredRuleTime(rules.EndeGrenzzeit);
        const bool startEarlier = windowStart && *c.start < *windowStart;
        const bool endLater = windowEnd && *c.end > *windowEnd;
        if (!startEarlier && !endLater)
            continue;
        m_log.ShowEntryError(QStringLiteral("Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."));
        if (rules.Grenzzeitaction == 2) {
            m_row.tges.clear();
            for (DurationColumn &column : m_sums)
                column.clear();
            return false;
        }
        if (rules.Grenzzeitaction == 3) {
            if (startEarlier)
                c.start = windowStart;
            if (endLater)
                c.end = windowEnd;
        }
    }
    return true;
}

bool DayComputation::checkGapsAndOrder()
{
    const WorkingBlock &morning = copy(MorningBlock);
    const WorkingBlock &afternoon = copy(AfternoonBlock);
    const WorkingBlock &evening = copy(EveningBlock);

    // 14. Minimum midday gap: (afternoon start + 1 s) − morning end below the minimum.
    if (afternoon.start && morning.end && !halfDay(AfternoonBlock)) {
        const Ms minimum = middayMinimum();
        if (minimum > 0 && *afternoon.start + kOneSecond - *morning.end < minimum)
            return stopWith(gapBelowMinimumMessage(m_context.rules.MinPause.text()), {MorningBlock, AfternoonBlock});
    }

    // 15. Minimum evening gap.
    const Ms eveningMinimum = FromDateTime(m_context.rules.MinPauseabends);
    if (evening.start && afternoon.end && eveningMinimum > 0 && !halfDay(EveningBlock) &&
        *evening.start + kOneSecond - *afternoon.end < eveningMinimum) {
        return stopWith(gapBelowMinimumMessage(hoursMinutesSeconds(eveningMinimum)), {AfternoonBlock, EveningBlock});
    }

    // 16. Block order.
    if (afternoon.start && morning.end && !halfDay(AfternoonBlock) && *afternoon.start <= *morning.end)
        return stopWith("Sie können keine Zeiten innerhalb Ihrer Vormittagszeit eingeben!",
                        {MorningBlock, AfternoonBlock});
    if (evening.start && afternoon.end && !halfDay(EveningBlock) && *evening.start <= *afternoon.end)
        return stopWith("Sie können keine Zeiten innerhalb Ihrer Nachmittagszeit eingeben!",
                        {AfternoonBlock, EveningBlock});
    if (evening.start && morning.end && !halfDay(EveningBlock) && *evening.start <= *morning.end)
        return stopWith("Sie können keine Zeiten innerhalb Ihrer Vormittagszeit eingeben!",
                        {MorningBlock, EveningBlock});
    return true;
}

bool DayComputation::computeBlockSums()
{
    const WorkingBlock &morning = copy(MorningBlock);
    const WorkingBlock &afternoon = copy(AfternoonBlock);
    const WorkingBlock &evening = copy(EveningBlock);
    const bool autopause = m_context.autopause;

    // 18. Morning block.
    if (morning.start && morning.end) {
        if (*morning.end < *morning.start)
            return stopWith("Das Ende der Vormittagszeit kann nicht früher als der Begin der Vormittagszeit sein!",
                            {MorningBlock});
        const Ms length = *morning.end - *morning.start;
        if (aboveBlockMaximum(length))
            return stopWith("Die Maximale Arbeitszeit im Vormittagsblock wurde überschritten!", {MorningBlock});
        sum(MorningBlock).setDuration(length);
    } else if (!m_total.flags.morningAbsence) {
        sum(MorningBlock).clear();
    }

    // 19. Morning-to-afternoon entry (not from a morning that holds an absence code).
    if (m_context.blockueber && morning.start && afternoon.end && !morning.end && !startSet(AfternoonBlock) &&
        !m_total.flags.morningAbsence) {
        if (*afternoon.end < *morning.start)
            return stopWith("Das Ende der Nachmittagszeit kann nicht früher als der Begin der Vormittagszeit sein!",
                            {AfternoonBlock});
        sum(AfternoonBlock)
            .setDuration(spanningSum(*morning.start, *afternoon.end, autopause ? middayMinimum() : 0));
    }

    // 20. Midday gap (columns).
    m_total.G1 = 0;
    if (m_startColumn[AfternoonBlock] && m_endColumn[MorningBlock] && !halfDay(AfternoonBlock))
        m_total.G1 = std::max<Ms>(0, *m_startColumn[AfternoonBlock] - *m_endColumn[MorningBlock]);

    // 21. Afternoon block.
    if (afternoon.start && afternoon.end) {
        if (*afternoon.end < *afternoon.start)
            return stopWith("Das Ende der Nachmittagszeit kann nicht früher als der Begin der Nachmittagszeit sein!",
                            {AfternoonBlock});
        const Ms length = *afternoon.end - *afternoon.start;
        if (aboveBlockMaximum(length))
            return stopWith("Die Maximale Arbeitszeit im  Nachmittagsblock wurde überschritten!", {AfternoonBlock});
        sum(AfternoonBlock).setDuration(length);
    } else if (!halfDay(AfternoonBlock) && !startSet(MorningBlock) && !afternoon.end) {
        sum(AfternoonBlock).clear();
    }

    // 22. Afternoon-to-evening entry (not from an afternoon that holds a half-day code).
    if (m_context.blockueber && afternoon.start && evening.end && !afternoon.end && !startSet(EveningBlock) &&
        !halfDay(AfternoonBlock)) {
        if (*evening.end < *afternoon.start)
            return stopWith("Das Ende der Abendzeit kann nicht früher als der Begin der Nachmittagszeit sein!",
                            {EveningBlock});
        sum(EveningBlock)
            .setDuration(spanningSum(*afternoon.start, *evening.end, autopause ? middayMinimum() : 0));
    }

    // 23. Evening gap (columns).
    m_total.G2 = 0;
    if (m_startColumn[EveningBlock] && m_endColumn[AfternoonBlock] && !halfDay(EveningBlock))
        m_total.G2 = std::max<Ms>(0, *m_startColumn[EveningBlock] - *m_endColumn[AfternoonBlock]);

    // 24. Evening block; an end earlier than the start lies after midnight.
    if (evening.start && evening.end) {
        const Ms from = *evening.start;
        const Ms till = *evening.end;
        const Ms length = till >= from ? till - from : till + kMsPerDay - from;
        if (aboveBlockMaximum(length))
            return stopWith("Die Maximale Arbeitszeit im Abendblock wurde überschritten!", {EveningBlock});
        sum(EveningBlock).setDuration(length);
    } else if (!halfDay(EveningBlock) && !startSet(AfternoonBlock) && !evening.end) {
        sum(EveningBlock).clear();
    }

    // 25. Morning-to-evening entry (not from a morning that holds an absence code).
    if (m_context.blockueber && morning.start && evening.end && !morning.end && !startSet(EveningBlock) &&
        !afternoon.end && !startSet(AfternoonBlock) && !m_total.flags.morningAbsence) {
        if (*evening.end < *morning.start)
            return stopWith("Das Ende der Abendzeit kann nicht früher als der Begin der Vormittagszeit sein!",
                            {EveningBlock});
        sum(EveningBlock)
            .setDuration(spanningSum(*morning.start, *evening.end, autopause ? 2 * middayMinimum() : 0));
    }

    // 26. Too many entries.
    if (sum(MorningBlock).isSet() && sum(AfternoonBlock).isSet() && sum(EveningBlock).isSet()) {
        if (m_total.flags.morningAbsence && !isHolidayMarker(m_row.vvon))
            return stopWith("Es wurden zuviele Eingaben getätigt!", {});
        if (halfDay(AfternoonBlock) || halfDay(EveningBlock))
            return stopWith("Es wurden zuviele Eingaben getätigt (1/2-Tages Abwesenheiten)!", {});
    }
    return true;
}

void DayComputation::computeDayTotal()
{
    // 27. Sums freshly read from the columns; the day total.
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock}) {
        const bool set = sum(block).isSet();
        copy(block).sum = set ? std::optional<Ms>(sum(block).duration()) : std::nullopt;
        m_total.sumColumnSet[std::size_t(block)] = set;
    }
    m_total.holidayMarker = isHolidayMarker(m_row.vvon);
    m_total.PDauer = FromDateTime(m_row.PDauer);
    m_total.weekdayKey = EntryWeekdayKey(m_row);
    ComputeDayTotal(m_total, m_context.breaks, m_context.rules, m_context.surcharges, m_log, m_row.tges);
}

} // namespace

QStringList DayComputationResult::entryErrors() const
{
    return MessageTexts(messages, DayMessage::Channel::ShowEntryError);
}

QStringList DayComputationResult::dialogErrors() const
{
    return MessageTexts(messages, DayMessage::Channel::ErrorDialog);
}

DayConversionError::DayConversionError(const QString &message, QList<DayMessage> shownBefore)
    : ConversionError(message), m_shownBefore(std::move(shownBefore))
{
}

DayComputationResult EingabenDSUpdateData(const DayRow &row, const DayContext &context)
{
    // Built in place and returned as it is, so that the row is copied once; the
    // suspend flag keeps the computation from running.
    DayComputationResult result{row, {}, !context.suspended};
    if (result.ran)
        DayComputation(result.row, context).run(result.messages);
    return result;
}

QStringView EntryWeekdayKey(const DayRow &row)
{
    if (row.Tag == 0)
        return {};
    if (row.isEventRow())
        return kWeekdayKeys[kEventRowKey];
    const int dayOfWeek = row.dayOfWeek();
    if (dayOfWeek == 0)
        return {};
    return kWeekdayKeys[std::size_t(dayOfWeek - 1)];
}

QString EntryDateLabel(const DayRow &row)
{
    if (row.isEventRow())
        return QStringLiteral("Veranst.");
    const QStringView key = EntryWeekdayKey(row);
    if (key.isEmpty())
        return {};
    const QDate date = row.date();
    return key.toString() + QLatin1Char('-') + QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString HalfTargetTime(const QString &target)
{
    return DurationText(halfTargetDuration(target));
}
