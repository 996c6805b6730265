#include "calc/day_computation.h"

#include "calc/day_time_arithmetic.h"
#include "calc/time_values.h"

#include <array>
#include <optional>

using namespace day_time;

namespace {

const QString kHolidayMarker = QStringLiteral("F");
const QChar kHalfDay(0x00BD); // "½"

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool containsHolidayMarker(const QString &text)
{
    return text.contains(kHolidayMarker, Qt::CaseInsensitive);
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

// One run of the computation over a copy of the row.
class DayComputation
{
public:
    DayComputation(const DayRow &row, const DayContext &context) : m_row(row), m_context(context) {}

    DayComputationResult run()
    {
        computeRow();
        DayComputationResult result;
        result.row = m_row;
        result.messages = m_log.messages();
        return result;
    }

private:
    // Column references by block: start, end, sum.
    QString &start(int block) { return block == MorningBlock ? m_row.vvon : block == AfternoonBlock ? m_row.nvon : m_row.avon; }
    QString &end(int block) { return block == MorningBlock ? m_row.vbis : block == AfternoonBlock ? m_row.nbis : m_row.abis; }
    QString &sum(int block) { return block == MorningBlock ? m_row.vges : block == AfternoonBlock ? m_row.nges : m_row.ages; }
    WorkingBlock &copy(int block) { return m_copies[std::size_t(block)]; }
    bool halfDay(int block) const { return m_flags.halfDay[std::size_t(block)]; }

    void reportUnusableRules()
    {
        m_log.reportUnusableRuleValues(UnusableRuleValuesMessage(UnusableRuleValues(m_context.rules)));
    }

    // A rule value that must be a time of day; reported and left out when it is not.
    std::optional<Ms> requiredRuleTime(const QString &value)
    {
        if (!IsTimeOfDayText(value)) {
            reportUnusableRules();
            return std::nullopt;
        }
        return TimeOfDay(value);
    }

    // The midday minimum `MinPause`: empty means none; a text that is no time is reported and means none.
    Ms middayMinimum()
    {
        const QString &value = m_context.rules.MinPause;
        if (value.isEmpty())
            return 0;
        if (!IsTimeOfDayText(value)) {
            reportUnusableRules();
            return 0;
        }
        return TimeOfDay(value);
    }

    void computeRow();
    bool checkAbsenceCodes();
    void normalise();
    bool checkReleaseWindow();
    bool checkGapsAndOrder();
    bool computeBlockSums();

    DayRow m_row;
    const DayContext &m_context;
    DayMessageLog m_log;
    AbsenceFlags m_flags;
    WorkingCopies m_copies;
    Ms m_g1 = 0;
    Ms m_g2 = 0;
};

void DayComputation::computeRow()
{
    const bool dayRow = !m_row.isEventRow();

    // 5. Entry date.
    if (dayRow && m_context.Eintrittsdatum.isValid() && m_row.date().isValid() &&
        m_row.date() < m_context.Eintrittsdatum) {
        m_log.ShowEntryError(QStringLiteral("Es können keine Daten vor dem Eintrittsdatum eingegeben werden."));
        return;
    }

    // 6. Absence codes and the holiday marker.
    if (dayRow && !checkAbsenceCodes())
        return;

    // 7. The holiday marker removes half-day codes from the other blocks.
    if (m_row.vvon == kHolidayMarker) {
        if (m_row.nvon.contains(kHalfDay))
            m_row.nvon.clear();
        if (m_row.avon.contains(kHalfDay))
            m_row.avon.clear();
    }

    // 8.–11.
    normalise();

    // 12. Working copies.
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock})
        copy(block) = {start(block), end(block), sum(block)};

    if (dayRow && (!checkReleaseWindow() || !checkGapsAndOrder()))
        return;

    // 17.
    m_row.sonntag.clear();
    m_row.feiertag.clear();

    if (!computeBlockSums())
        return;

    // 27. Sums freshly read from the columns; the day total.
    DayTotalInput total;
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock}) {
        copy(block).sum = sum(block);
        total.sumColumns[std::size_t(block)] = sum(block);
    }
    total.copies = m_copies;
    total.tges = m_row.tges;
    total.G1 = ToDateTime(m_g1);
    total.G2 = ToDateTime(m_g2);
    total.flags = m_flags;
    total.breaks = m_context.breaks;
    total.PDauer = m_row.PDauer;
    total.weekdayKey = EntryDateLabel(m_row).left(2);
    m_row.tges = ComputeDayTotal(total, m_context.rules, m_context.surcharges, m_log).tges;
}

bool DayComputation::checkAbsenceCodes()
{
    const QString &target = m_context.target;
    for (const AbsenceType &type : m_context.absenceTypes.bySlot) {
        const QString &code = type.code;
        if (code.isEmpty())
            continue;
        const QString credit = type.credited ? target : QString();

        // 6.1 Holiday.
        if (containsHolidayMarker(m_row.vvon)) {
            m_row.vvon = kHolidayMarker;
            m_row.vbis.clear();
            m_row.vges = target;
            m_flags.morningAbsence = true;
            continue;
        }

        // 6.2 Full-day absence.
        if (sameIgnoringCase(m_row.vvon, code)) {
            if (target.isEmpty()) {
                m_row.vvon.clear();
                return false;
            }
            m_row.vvon = code;
            for (QString *column : {&m_row.vbis, &m_row.nvon, &m_row.nbis, &m_row.avon, &m_row.abis, &m_row.vges,
                                    &m_row.nges, &m_row.ages})
                column->clear();
            m_row.tges = credit;
            return false;
        }

        // 6.3–6.5 Half-day absences.
        const QString halfCode = code + kHalfDay;
        if (sameIgnoringCase(m_row.vvon, halfCode)) {
            if (target.isEmpty()) {
                m_row.vvon.clear();
                return false;
            }
            m_row.vvon = halfCode;
            m_row.vbis.clear();
            m_row.vges = type.credited ? HalfTargetTime(target) : QString();
            m_flags.halfDay[MorningBlock] = true;
        }
        for (int block : {AfternoonBlock, EveningBlock}) {
            if (!sameIgnoringCase(start(block), halfCode))
                continue;
            if (target.isEmpty() || containsHolidayMarker(start(block))) {
                start(block).clear();
                return false;
            }
            start(block) = halfCode;
            end(block).clear();
            sum(block) = type.credited ? HalfTargetTime(target) : QString();
            m_flags.halfDay[std::size_t(block)] = true;
        }

        // 6.6 At most two half-day absences.
        if (halfDay(MorningBlock) && halfDay(AfternoonBlock) && halfDay(EveningBlock)) {
            m_log.showErrorDialog(QStringLiteral("Es können maximal zwei Abwesenheiten eingegeben werden!"));
            m_row.tges.clear();
            m_row.vges.clear();
            m_row.nges.clear();
            m_row.ages.clear();
            return false;
        }

        // 6.7
        if (halfDay(MorningBlock))
            m_flags.morningAbsence = true;
    }
    return true;
}

void DayComputation::normalise()
{
    // The six starts and ends in column order; a start holding absence credit stays as it is.
    const std::array<std::pair<QString *, bool>, 6> fields{{
        {&m_row.vvon, !m_flags.morningAbsence},
        {&m_row.vbis, true},
        {&m_row.nvon, !halfDay(AfternoonBlock)},
        {&m_row.nbis, true},
        {&m_row.avon, !halfDay(EveningBlock)},
        {&m_row.abis, true},
    }};

    // 8. Normalise.
    for (const auto &[field, isTime] : fields)
        if (isTime)
            *field = NormalizeTimeInput(*field, true);

    // 9. Every one of them must be a time of day; the conversion error aborts the save.
    for (const auto &[field, isTime] : fields)
        if (isTime && !field->isEmpty())
            TimeTextToDateTime(*field);

    // 10. Zero starts and ends are empty, except the evening end (midnight).
    for (QString *field : {&m_row.vvon, &m_row.vbis, &m_row.nvon, &m_row.nbis, &m_row.avon})
        if (*field == QLatin1String("0.00") || *field == QLatin1String("00.00"))
            field->clear();

    // 11. Incomplete blocks have no sum.
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock}) {
        const bool bothEmpty = start(block).isEmpty() && end(block).isEmpty();
        const bool oneEmpty = start(block).isEmpty() || end(block).isEmpty();
        if (bothEmpty || (oneEmpty && !m_flags.holdsAbsence(block)))
            sum(block).clear();
    }
}

bool DayComputation::checkReleaseWindow()
{
    // 13. Release window.
    if (m_flags.morningAbsence)
        return true;
    const WorkingTimeRules &rules = m_context.rules;
    for (int block : {MorningBlock, AfternoonBlock, EveningBlock}) {
        if (halfDay(block))
            continue;
        WorkingBlock &c = copy(block);
        bool startEarlier = false;
        bool endLater = false;
        if (!c.start.isEmpty())
            if (const auto windowStart = requiredRuleTime(rules.BeginnGrenzzeit))
                startEarlier = TimeOfDay(c.start) < *windowStart;
        if (!c.end.isEmpty())
            if (const auto windowEnd = requiredRuleTime(rules.EndeGrenzzeit))
                endLater = TimeOfDay(c.end) > *windowEnd;
        if (!startEarlier && !endLater)
            continue;
        m_log.ShowEntryError(QStringLiteral("Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."));
        if (rules.Grenzzeitaction == 2) {
            m_row.tges.clear();
            for (int b : {MorningBlock, AfternoonBlock, EveningBlock}) {
                sum(b).clear();
                copy(b).sum.clear();
            }
            return false;
        }
        if (rules.Grenzzeitaction == 3) {
            if (startEarlier)
                c.start = rules.BeginnGrenzzeit;
            if (endLater)
                c.end = rules.EndeGrenzzeit;
        }
    }
    return true;
}

bool DayComputation::checkGapsAndOrder()
{
    const WorkingTimeRules &rules = m_context.rules;
    const WorkingBlock &morning = copy(MorningBlock);
    const WorkingBlock &afternoon = copy(AfternoonBlock);
    const WorkingBlock &evening = copy(EveningBlock);

    // 14. Minimum midday gap.
    if (!afternoon.start.isEmpty() && !morning.end.isEmpty() && !halfDay(AfternoonBlock)) {
        const Ms minimum = middayMinimum();
        if (minimum > 0) {
            const Ms gap = TimeOfDay(afternoon.start + QLatin1String(".01")) - TimeOfDay(morning.end + QLatin1String(".00"));
            if (gap < TimeOfDay(rules.MinPause + QLatin1String(".00"))) {
                m_log.ShowEntryError(QStringLiteral("Das Minimum von ") + rules.MinPause +
                                     QStringLiteral(" Stunden für die Pause wurde nicht eingehalten!"));
                m_row.vges.clear();
                m_row.nges.clear();
                m_row.tges.clear();
                return false;
            }
        }
    }

    // 15. Minimum evening gap.
    const Ms eveningMinimum = FromDateTime(rules.MinPauseabends);
    if (!evening.start.isEmpty() && !afternoon.end.isEmpty() && eveningMinimum > 0 && !halfDay(EveningBlock)) {
        const Ms gap = TimeOfDay(evening.start + QLatin1String(".01")) - TimeOfDay(afternoon.end + QLatin1String(".00"));
        if (gap < eveningMinimum) {
            m_log.ShowEntryError(QStringLiteral("Das Minimum von ") + hoursMinutesSeconds(eveningMinimum) +
                                 QStringLiteral(" Stunden für die Pause wurde nicht eingehalten!"));
            m_row.nges.clear();
            m_row.ages.clear();
            m_row.tges.clear();
            return false;
        }
    }

    // 16. Block order.
    const QString insideMorning = QStringLiteral("Sie können keine Zeiten innerhalb Ihrer Vormittagszeit eingeben!");
    if (!afternoon.start.isEmpty() && !morning.end.isEmpty() && !halfDay(AfternoonBlock) &&
        TimeOfDay(afternoon.start) <= TimeOfDay(morning.end)) {
        m_log.ShowEntryError(insideMorning);
        m_row.vges.clear();
        m_row.nges.clear();
        m_row.tges.clear();
        return false;
    }
    if (!evening.start.isEmpty() && !afternoon.end.isEmpty() && !halfDay(EveningBlock) &&
        TimeOfDay(evening.start) <= TimeOfDay(afternoon.end)) {
        m_log.ShowEntryError(QStringLiteral("Sie können keine Zeiten innerhalb Ihrer Nachmittagszeit eingeben!"));
        m_row.nges.clear();
        m_row.ages.clear();
        m_row.tges.clear();
        return false;
    }
    if (!evening.start.isEmpty() && !morning.end.isEmpty() && !halfDay(EveningBlock) &&
        TimeOfDay(evening.start) <= TimeOfDay(morning.end)) {
        m_log.ShowEntryError(insideMorning);
        m_row.vges.clear();
        m_row.ages.clear();
        m_row.tges.clear();
        return false;
    }
    return true;
}

bool DayComputation::computeBlockSums()
{
    const WorkingTimeRules &rules = m_context.rules;
    const WorkingBlock &morning = copy(MorningBlock);
    const WorkingBlock &afternoon = copy(AfternoonBlock);
    const WorkingBlock &evening = copy(EveningBlock);
    const auto set = [](const QString &text) { return !text.isEmpty(); };
    // Whether a block length is above the block maximum (not when the maximum is unusable).
    const auto aboveBlockMaximum = [&](Ms length) {
        const auto maximum = requiredRuleTime(rules.maxBlockeingabe);
        return maximum && TimeOfDay(DurationText(length)) > *maximum;
    };
    const auto stopWith = [&](const char *message, std::initializer_list<QString *> emptied) {
        m_log.ShowEntryError(QString::fromUtf8(message));
        for (QString *column : emptied)
            column->clear();
        return false;
    };
    const auto spanningSum = [](Ms from, Ms till, Ms deducted) { return NonNegativeDurationText(till - from - deducted); };

    // 18. Morning block.
    if (set(morning.start) && set(morning.end)) {
        if (TimeOfDay(morning.end) < TimeOfDay(morning.start))
            return stopWith("Das Ende der Vormittagszeit kann nicht früher als der Begin der Vormittagszeit sein!",
                            {&m_row.vges, &m_row.tges});
        const Ms length = TimeOfDay(morning.end) - TimeOfDay(morning.start);
        if (aboveBlockMaximum(length))
            return stopWith("Die Maximale Arbeitszeit im Vormittagsblock wurde überschritten!",
                            {&m_row.vges, &m_row.tges});
        m_row.vges = DurationText(length);
    } else if (!m_flags.morningAbsence) {
        m_row.vges.clear();
    }

    // 19. Morning-to-afternoon entry (not from a morning that holds an absence code).
    if (m_context.blockueber && set(morning.start) && set(afternoon.end) && !set(morning.end) &&
        !set(afternoon.start) && !m_flags.morningAbsence) {
        if (TimeOfDay(afternoon.end) < TimeOfDay(morning.start))
            return stopWith("Das Ende der Nachmittagszeit kann nicht früher als der Begin der Vormittagszeit sein!",
                            {&m_row.nges, &m_row.tges});
        m_row.nges = spanningSum(TimeOfDay(morning.start), TimeOfDay(afternoon.end),
                                 m_context.autopause ? middayMinimum() : 0);
    }

    // 20. Midday gap (columns).
    m_g1 = 0;
    if (set(m_row.nvon) && set(m_row.vbis) && !halfDay(AfternoonBlock))
        m_g1 = std::max<Ms>(0, TimeOfDay(m_row.nvon) - TimeOfDay(m_row.vbis));

    // 21. Afternoon block.
    if (set(afternoon.start) && set(afternoon.end)) {
        if (TimeOfDay(afternoon.end) < TimeOfDay(afternoon.start))
            return stopWith("Das Ende der Nachmittagszeit kann nicht früher als der Begin der Nachmittagszeit sein!",
                            {&m_row.nges, &m_row.tges});
        const Ms length = TimeOfDay(afternoon.end) - TimeOfDay(afternoon.start);
        if (aboveBlockMaximum(length))
            return stopWith("Die Maximale Arbeitszeit im  Nachmittagsblock wurde überschritten!",
                            {&m_row.nges, &m_row.tges});
        m_row.nges = DurationText(length);
    } else if (!halfDay(AfternoonBlock) && !set(morning.start) && !set(afternoon.end)) {
        m_row.nges.clear();
    }

    // 22. Afternoon-to-evening entry (not from an afternoon that holds a half-day code).
    if (m_context.blockueber && set(afternoon.start) && set(evening.end) && !set(afternoon.end) &&
        !set(evening.start) && !halfDay(AfternoonBlock)) {
        if (TimeOfDay(evening.end) < TimeOfDay(afternoon.start))
            return stopWith("Das Ende der Abendzeit kann nicht früher als der Begin der Nachmittagszeit sein!",
                            {&m_row.ages, &m_row.tges});
        m_row.ages = spanningSum(TimeOfDay(afternoon.start), TimeOfDay(evening.end),
                                 m_context.autopause ? middayMinimum() : 0);
    }

    // 23. Evening gap (columns).
    m_g2 = 0;
    if (set(m_row.avon) && set(m_row.nbis) && !halfDay(EveningBlock))
        m_g2 = std::max<Ms>(0, TimeOfDay(m_row.avon) - TimeOfDay(m_row.nbis));

    // 24. Evening block; an end earlier than the start lies after midnight.
    if (set(evening.start) && set(evening.end)) {
        const Ms from = TimeOfDay(evening.start);
        const Ms till = TimeOfDay(evening.end);
        const Ms length = till >= from ? till - from : till + kMsPerDay - from;
        if (aboveBlockMaximum(length))
            return stopWith("Die Maximale Arbeitszeit im Abendblock wurde überschritten!", {&m_row.ages, &m_row.tges});
        m_row.ages = DurationText(length);
    } else if (!halfDay(EveningBlock) && !set(afternoon.start) && !set(evening.end)) {
        m_row.ages.clear();
    }

    // 25. Morning-to-evening entry (not from a morning that holds an absence code).
    if (m_context.blockueber && set(morning.start) && set(evening.end) && !set(morning.end) && !set(evening.start) &&
        !set(afternoon.end) && !set(afternoon.start) && !m_flags.morningAbsence) {
        if (TimeOfDay(evening.end) < TimeOfDay(morning.start))
            return stopWith("Das Ende der Abendzeit kann nicht früher als der Begin der Vormittagszeit sein!",
                            {&m_row.ages, &m_row.tges});
        m_row.ages = spanningSum(TimeOfDay(morning.start), TimeOfDay(evening.end),
                                 m_context.autopause ? 2 * middayMinimum() : 0);
    }

    // 26. Too many entries.
    if (set(m_row.vges) && set(m_row.nges) && set(m_row.ages)) {
        if (m_flags.morningAbsence && morning.start != kHolidayMarker)
            return stopWith("Es wurden zuviele Eingaben getätigt!", {&m_row.tges});
        if (halfDay(AfternoonBlock) || halfDay(EveningBlock))
            return stopWith("Es wurden zuviele Eingaben getätigt (1/2-Tages Abwesenheiten)!", {&m_row.tges});
    }
    return true;
}

} // namespace

QStringList DayComputationResult::entryErrors() const
{
    QStringList texts;
    for (const DayMessage &message : messages)
        if (message.channel == DayMessage::Channel::ShowEntryError)
            texts << message.text;
    return texts;
}

QStringList DayComputationResult::dialogErrors() const
{
    QStringList texts;
    for (const DayMessage &message : messages)
        if (message.channel == DayMessage::Channel::ErrorDialog)
            texts << message.text;
    return texts;
}

DayComputationResult EingabenDSUpdateData(const DayRow &row, const DayContext &context)
{
    if (context.suspended) {
        DayComputationResult result;
        result.row = row;
        result.ran = false;
        return result;
    }
    return DayComputation(row, context).run();
}

QString EntryDateLabel(const DayRow &row)
{
    if (row.Tag == 0)
        return {};
    if (row.isEventRow())
        return QStringLiteral("Veranst.");
    const QDate date = row.date();
    if (!date.isValid())
        return {};
    static const char *const prefixes[7] = {"Mo-", "Di-", "Mi-", "Do-", "Fr-", "Sa-", "So-"};
    return QLatin1String(prefixes[date.dayOfWeek() - 1]) + QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString HalfTargetTime(const QString &target)
{
    return DateTimeToTimeText(TimeTextToDateTime(target) / 2);
}
