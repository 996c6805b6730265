#include "entries/day_entry_service.h"

#include "entries/entry_access.h"
#include "accounts/account_row_store.h"
#include "accounts/periods.h"
#include "accounts/year_layout.h"
#include "session/audit_log.h"
#include "session/audited_change.h"
#include "session/session.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "core/suspend_flag.h"
#include "store/record_reader.h"
#include "store/tdm.h"

#include <optional>

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// --- The columns a save writes ------------------------------------------------

QVariant dateTimeParameter(double value)
{
    if (value == 0)
        return QVariant(QMetaType::fromType<QDateTime>());
    return DateTimeValueToDateTime(value);
}

// The text columns of `Eingabedaten` a save writes, in the table's column
// order. The memo `Notiz` and the date-time `PDauer` are written too but
// render as empty audit text, so no audit line ever names them; the other
// columns are not written.
struct TextColumn {
    const char *name;
    QString DayRow::*member;
};
constexpr TextColumn kWrittenTextColumns[] = {
    {"vvon", &DayRow::vvon}, {"vbis", &DayRow::vbis}, {"vges", &DayRow::vges}, {"nvon", &DayRow::nvon},
    {"nbis", &DayRow::nbis}, {"nges", &DayRow::nges}, {"avon", &DayRow::avon}, {"abis", &DayRow::abis},
    {"ages", &DayRow::ages}, {"tges", &DayRow::tges}, {"sonntag", &DayRow::sonntag}, {"feiertag", &DayRow::feiertag},
};

// "vvon=:vvon, …, Notiz=:Notiz, PDauer=:PDauer" and the values of `row`.
QString assignmentsOf(const DayRow &row, QVariantMap &values)
{
    QString assignments;
    for (const TextColumn &column : kWrittenTextColumns) {
        const QString name = QLatin1String(column.name);
        assignments += name + QStringLiteral("=:") + name + QStringLiteral(", ");
        values.insert(name, row.*column.member);
    }
    values.insert(QStringLiteral("Notiz"), row.Notiz);
    values.insert(QStringLiteral("PDauer"), dateTimeParameter(row.PDauer));
    return assignments + QStringLiteral("Notiz=:Notiz, PDauer=:PDauer");
}

// --- Reaching the shown employee's rows ---------------------------------------------

// The rule for the shown employee's data, with the data connection of kind 0
// opened on the employee's file.
EmployeeData shownEmployeeData(Session &session)
{
    session.tdm->openEmployeeData(session.shown.userid);
    return session.tdm->employeeData(session.shown.id);
}

SqlConnection &connectionFor(Session &session, const EmployeeData &data, EmployeeTable table)
{
    return session.tdm->connectionFor(data.connection(table));
}

QList<DayRow> loadDayRows(Session &session, const QString &periodCondition, const QVariantMap &values)
{
    const EmployeeData data = shownEmployeeData(session);
    QString condition = periodCondition;
    if (!session.shown.rules.Veranstaltungszeile)
        condition += QStringLiteral(" and Tag <> 500");
    const BoundQuery select =
        data.select(EmployeeTable::DayEntries, condition, values, QStringLiteral("order by lfdnr"));
    return ReadDayRows(connectionFor(session, data, EmployeeTable::DayEntries), select);
}

// The stored row, locked until the transaction ends.
DayRow lockedStoredRow(SqlConnection &connection, const EmployeeData &data, int lfdnr)
{
    const BoundQuery select =
        data.selectForUpdate(EmployeeTable::DayEntries, QStringLiteral("lfdnr=:lfdnr"), {{QStringLiteral("lfdnr"), lfdnr}},
                             connection.engine().rowLockHint(), connection.engine().rowLockTail());
    QSqlQuery &query = connection.execKept(select.sql, select.values);
    if (!query.next()) {
        query.finish();
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Tageseintrag Nr. %1 wurde nicht gefunden.").arg(lfdnr), select.sql);
    }
    const DayRow stored = DayRowOf(query);
    query.finish();
    return stored;
}

// A break total read twice may differ in the last digits of its fraction.
bool SameDateTimeValue(double a, double b)
{
    return std::abs(a - b) < 0.5 / 86400.0;
}

// Whether the stored row still holds what the person saw: every column the
// save writes, as it was read.
bool HoldsWhatWasShown(const DayRow &stored, const DayRow &shown)
{
    const DayRow &a = stored;
    const DayRow &b = shown;
    return a.vvon == b.vvon && a.vbis == b.vbis && a.vges == b.vges && a.nvon == b.nvon && a.nbis == b.nbis &&
           a.nges == b.nges && a.avon == b.avon && a.abis == b.abis && a.ages == b.ages && a.tges == b.tges &&
           a.sonntag == b.sonntag && a.feiertag == b.feiertag && stored.Notiz == shown.Notiz &&
           SameDateTimeValue(a.PDauer, b.PDauer);
}

// "Vormittag 08.00 - 12.00, Nachmittag 13.00 - 17.00" of what was typed.
QString TypedTimes(const DayRow &row)
{
    QStringList blocks;
    const auto block = [&blocks](const char *name, const QString &from, const QString &to) {
        if (!from.isEmpty() || !to.isEmpty())
            blocks << QString::fromUtf8(name) + QLatin1Char(' ') + from + QStringLiteral(" - ") + to;
    };
    block("Vormittag", row.vvon, row.vbis);
    block("Nachmittag", row.nvon, row.nbis);
    block("Abend", row.avon, row.abis);
    return blocks.isEmpty() ? QStringLiteral("keine Zeiten") : blocks.join(QStringLiteral(", "));
}

AppError ChangedMeanwhile(const DayRow &edited)
{
    const QString day = edited.isEventRow() ? QStringLiteral("Der Eintrag der Veranstaltungszeile")
                                                : QStringLiteral("Der Tageseintrag vom ") + AuditDateText(edited.date());
    return AppError(AppError::Kind::Conflict,
                    day + QStringLiteral(" wurde inzwischen von einem anderen Benutzer geändert. Ihre Änderung wurde "
                                         "nicht gespeichert, damit nichts überschrieben wird; der Eintrag wird neu "
                                         "geladen. Bitte geben Sie Ihre Änderung erneut ein.\r\n\r\nIhre Eingabe: ") +
                        TypedTimes(edited));
}

// The first day of the settlement period a row belongs to; the event row,
// which has no date, belongs to its week or to the month it is counted in.
QDate PeriodFirstDayOf(const Session &session, const DayRow &row)
{
    if (row.date().isValid())
        return ShownPeriodFirstDay(session, row.date());
    if (session.shown.Abrechnungsart == int(SettlementKind::Monthly))
        return QDate(row.KJahr, row.KMonat, 1);
    return MondayOfIsoWeek(row.AJahr, row.KWoche);
}

// Old and new audit texts of the written text columns, in the table's order.
QList<DayColumnTexts> columnTexts(const DayRow &shown, const DayRow &written)
{
    QList<DayColumnTexts> texts;
    for (const TextColumn &column : kWrittenTextColumns)
        texts.append({QLatin1String(column.name), shown.*column.member, written.*column.member});
    return texts;
}

// `EingabenBeforePost`: the field audit lines of the save; only the first
// line when no column changed.
QStringList fieldAuditLines(const Session &session, const DayRow &shown, const DayRow &written)
{
    const bool ownRow = session.shown.id == session.user.id;
    return DayRowAuditLines(written.date(), columnTexts(shown, written), ownRow);
}

void writeRow(SqlConnection &connection, const EmployeeData &data, const DayRow &row)
{
    QVariantMap values{{QStringLiteral("lfdnr"), row.lfdnr}};
    const QString assignments = assignmentsOf(row, values);
    const BoundQuery update = data.update(EmployeeTable::DayEntries, assignments, QStringLiteral("lfdnr=:lfdnr"),
                                          std::move(values));
    const QSqlQuery &written = connection.execKept(update.sql, update.values);
    if (written.numRowsAffected() < 1)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Tageseintrag Nr. %1 wurde nicht gefunden.").arg(row.lfdnr), update.sql);
}

// One save: the row is read locked and compared with what the person saw,
// then the audit entries and the row are written as one audited change.
bool writeSave(Session &session, const EmployeeData &data, const DayRow &shown, const DayRow &written,
               const QStringList &noteAudit)
{
    AuditedChange change(session, connectionFor(session, data, EmployeeTable::DayEntries));
    if (!HoldsWhatWasShown(lockedStoredRow(change.rows(), data, written.lfdnr), shown))
        throw ChangedMeanwhile(written);
    const QStringList fieldAudit = fieldAuditLines(session, shown, written);
    const AuditPerson affected{session.shown.id, session.shown.fullName()};
    if (!noteAudit.isEmpty())
        change.audit(AuditLogType::TimeEntry, noteAudit, affected);
    if (fieldAudit.size() > 1)
        change.audit(AuditLogType::TimeEntry, fieldAudit, affected);
    writeRow(change.rows(), data, written);
    change.commit();
    return fieldAudit.size() > 1;
}

DayRowSaveResult saveDayRow(Session &session, const DayRow &shown, const DayRow &edited,
                            int planSelection, const AfterDayRowPost &afterPost, const QStringList &noteAudit)
{
    if (shown.lfdnr != edited.lfdnr || edited.lfdnr <= 0)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Tageseintrag Nr. %1 wurde nicht gefunden.").arg(edited.lfdnr));
    RequireEntryAccess(session, PeriodFirstDayOf(session, edited));
    const EmployeeData data = shownEmployeeData(session);

    // `EingabenDSUpdateData`: a time that cannot be parsed throws here, before
    // anything is written. The day's breaks feed only the surcharges, so they
    // are read when the employee has surcharges; the event row's break list
    // is empty (its date is the zero date).
    const bool suspended = DayComputationSuspended();
    const bool readsBreaks =
        !suspended && !session.shown.surcharges.isEmpty() && !edited.isEventRow() && edited.date().isValid();
    const QList<DayBreak> breaks = readsBreaks ? LoadDayBreaks(session, edited.date()) : QList<DayBreak>();
    const DayComputationResult computed =
        EingabenDSUpdateData(edited, DayContextFor(session, edited, planSelection, breaks));

    DayRowSaveResult result;
    result.written = computed.row;
    result.messages = computed.messages;
    result.computed = computed.ran;

    // `EingabenBeforePost` against the row as shown, then the write.
    result.audited = RetryWhenBusy([&] { return writeSave(session, data, shown, result.written, noteAudit); });

    // `EingabenAfterPost`.
    if (!DayComputationSuspended() && afterPost)
        afterPost();
    return result;
}

} // namespace

// --- Calculated columns ----------------------------------------------------------------

DayRowCalculatedColumns EingabenCalcFields(const DayRow &row, const WeekSchedule &standardPlan)
{
    DayRowCalculatedColumns columns;
    columns.Datum = EntryDateLabel(row);
    if (!row.isEventRow()) {
        columns.realdate = row.date();
        if (columns.realdate.isValid())
            columns.Soll = standardPlan.dayTarget(Qt::DayOfWeek(columns.realdate.dayOfWeek()));
    }
    columns.PicNotiz = row.Notiz.isEmpty() ? 0 : 1;
    return columns;
}

// --- Reading ------------------------------------------------------------------------------

QList<DayRow> LoadDayRowsOfWeek(Session &session, int AJahr, int kwoche)
{
    return loadDayRows(session, QStringLiteral("AJahr=:AJahr and kwoche=:kwoche"),
                       {{QStringLiteral("AJahr"), AJahr}, {QStringLiteral("kwoche"), kwoche}});
}

QList<DayRow> LoadDayRowsOfMonth(Session &session, int KJahr, int kmonat)
{
    return loadDayRows(session, QStringLiteral("KJahr=:KJahr and kmonat=:kmonat"),
                       {{QStringLiteral("KJahr"), KJahr}, {QStringLiteral("kmonat"), kmonat}});
}

QList<DayBreak> LoadDayBreaks(Session &session, const QDate &day)
{
    const EmployeeData data = shownEmployeeData(session);
    const BoundQuery select = data.select(EmployeeTable::Breaks, QStringLiteral("PDatum=:datum"),
                                          {{QStringLiteral("datum"), QDateTime(day, QTime(0, 0))}},
                                          QStringLiteral("order by id"));
    QSqlQuery &query = connectionFor(session, data, EmployeeTable::Breaks).execKept(select.sql, select.values);
    const ColumnPositions<3> at(query.record(), {"PVon", "PBis", "PGesamt"});
    const auto timeOfDay = [&](std::size_t column) {
        const double value = StoredDateTimeValue(at.value(query, column)).value_or(0);
        return value - std::floor(value);
    };
    QList<DayBreak> breaks;
    while (query.next())
        breaks.append({timeOfDay(0), timeOfDay(1), timeOfDay(2)});
    query.finish();
    return breaks;
}

DayRow LoadDayRow(Session &session, int lfdnr)
{
    const EmployeeData data = shownEmployeeData(session);
    const QList<DayRow> rows =
        ReadDayRows(connectionFor(session, data, EmployeeTable::DayEntries),
                    data.select(EmployeeTable::DayEntries, QStringLiteral("lfdnr=:lfdnr"), {{QStringLiteral("lfdnr"), lfdnr}}));
    if (rows.isEmpty())
        throw AppError(AppError::Kind::General, QStringLiteral("Der Tageseintrag Nr. %1 wurde nicht gefunden.").arg(lfdnr));
    return rows.first();
}

// --- Bulk writing ------------------------------------------------------------------------------

void WriteComputedDayRow(SqlConnection &connection, const EmployeeData &data, const DayRow &row)
{
    writeRow(connection, data, row);
}

// --- Context ------------------------------------------------------------------------------

DayContext DayContextFor(const Session &session, const DayRow &row, int planSelection,
                         const QList<DayBreak> &breaks)
{
    const ShownEmployee &shown = session.shown;
    DayContext context;
    context.suspended = DayComputationSuspended();
    context.Eintrittsdatum = shown.Eintrittsdatum.value_or(QDate());
    const QDate day = row.date();
    if (!row.isEventRow() && day.isValid())
        context.target =
            DayTarget(Qt::DayOfWeek(day.dayOfWeek()), shown.standardPlan, shown.weeklyPlans, planSelection);
    context.absenceTypes = session.absenceTypes;
    context.rules = shown.rules;
    context.blockueber = session.settings.blockueber;
    context.autopause = session.settings.autopause;
    context.surcharges = shown.surcharges;
    context.breaks = breaks;
    return context;
}

// --- Field audit ------------------------------------------------------------------------------

QStringList DayRowAuditLines(const QDate &realdate, const QList<DayColumnTexts> &columns, bool ownRow)
{
    QStringList lines{QStringLiteral("Zeiterfassung am ") + AuditDateText(realdate) +
                      QStringLiteral(" wurde durchgeführt.")};
    for (const DayColumnTexts &column : columns) {
        if (column.oldText == column.newText)
            continue;
        if (!column.oldText.isEmpty())
            lines << AuditChangeLine(column.column, column.oldText, column.newText);
        else if (!ownRow)
            lines << column.column + QStringLiteral(": ") + column.newText;
    }
    return lines;
}

// --- Saving ------------------------------------------------------------------------------------

QStringList DayRowSaveResult::entryErrors() const
{
    return MessageTexts(messages, DayMessage::Channel::ShowEntryError);
}

QStringList DayRowSaveResult::dialogErrors() const
{
    return MessageTexts(messages, DayMessage::Channel::ErrorDialog);
}

DayRowSaveResult SaveDayRow(Session &session, const DayRow &shown, const DayRow &edited, int planSelection,
                            const AfterDayRowPost &afterPost)
{
    return saveDayRow(session, shown, edited, planSelection, afterPost, {});
}

// --- Day note ----------------------------------------------------------------------------------

QStringList DayNoteAuditLines(const QDate &day, const QString &oldNote, const QString &newNote)
{
    return {QStringLiteral("Tagesnotiz vom ") + AuditDateText(day) + QStringLiteral(" wurde bearbeitet:"),
            QStringLiteral("Alt:"), oldNote, QStringLiteral("Neu:"), newNote};
}

DayRowSaveResult SaveDayNote(Session &session, const DayRow &shown, const DayRow &row,
                             const QString &newNote, int planSelection, const AfterDayRowPost &afterPost)
{
    // The entry names the shown employee, like every entry of log type 3, so
    // that the console's view of the employee's entries lists it. It is
    // written with the row, in the same transaction where the engine allows.
    DayRow withNote = row;
    withNote.Notiz = newNote;
    return saveDayRow(session, shown, withNote, planSelection, afterPost,
                      DayNoteAuditLines(row.date(), shown.Notiz, newNote));
}
