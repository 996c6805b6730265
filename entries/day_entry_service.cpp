#include "entries/day_entry_service.h"

#include "accounts/account_row_store.h"
#include "session/audit_log.h"
#include "session/session.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "core/suspend_flag.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// --- The columns of the day-entry table -----------------------------------------

enum class ColumnKind { Integer, Text, Memo, DateTime };

struct DayColumn {
    const char *name;
    ColumnKind kind;
};

// The columns of `Eingabedaten` with the kinds of the schema.
constexpr DayColumn kDayColumns[] = {
    {"lfdnr", ColumnKind::Integer},  {"Tag", ColumnKind::Integer},    {"KTag", ColumnKind::Integer},
    {"KWoche", ColumnKind::Integer}, {"KMonat", ColumnKind::Integer}, {"KJahr", ColumnKind::Integer},
    {"AJahr", ColumnKind::Integer},  {"vvon", ColumnKind::Text},      {"vbis", ColumnKind::Text},
    {"vges", ColumnKind::Text},      {"nvon", ColumnKind::Text},      {"nbis", ColumnKind::Text},
    {"nges", ColumnKind::Text},      {"avon", ColumnKind::Text},      {"abis", ColumnKind::Text},
    {"ages", ColumnKind::Text},      {"tges", ColumnKind::Text},      {"Notiz", ColumnKind::Memo},
    {"sonntag", ColumnKind::Text},   {"feiertag", ColumnKind::Text},  {"rdvon", ColumnKind::Text},
    {"rdbis", ColumnKind::Text},     {"rdges", ColumnKind::Text},     {"PDauer", ColumnKind::DateTime},
    {"uid", ColumnKind::Integer},    {"MAID", ColumnKind::Integer},
};

const DayColumn *findColumn(const QString &name)
{
    for (const DayColumn &column : kDayColumns)
        if (name.compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

// The audit text of a value: integers in decimal, texts as they are; the
// memo, date-times and unknown columns render as the empty text.
QString auditText(ColumnKind kind, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Integer: return QString::number(value.toLongLong());
    case ColumnKind::Text: return value.toString();
    case ColumnKind::Memo:
    case ColumnKind::DateTime: break;
    }
    return {};
}

QVariant dateTimeParameter(double value)
{
    if (value == 0)
        return QVariant(QMetaType::fromType<QDateTime>());
    return DateTimeValueToDateTime(value);
}

// The columns a save writes, with their values. Keys are the schema's names.
QVariantMap writtenValues(const DayRow &row)
{
    return {{QStringLiteral("vvon"), row.vvon},         {QStringLiteral("vbis"), row.vbis},
            {QStringLiteral("vges"), row.vges},         {QStringLiteral("nvon"), row.nvon},
            {QStringLiteral("nbis"), row.nbis},         {QStringLiteral("nges"), row.nges},
            {QStringLiteral("avon"), row.avon},         {QStringLiteral("abis"), row.abis},
            {QStringLiteral("ages"), row.ages},         {QStringLiteral("tges"), row.tges},
            {QStringLiteral("Notiz"), row.Notiz},       {QStringLiteral("sonntag"), row.sonntag},
            {QStringLiteral("feiertag"), row.feiertag}, {QStringLiteral("PDauer"), dateTimeParameter(row.PDauer)}};
}

QString assignmentsOf(const QVariantMap &values)
{
    QStringList assignments;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        assignments << it.key() + QStringLiteral("=:") + it.key();
    return assignments.join(QStringLiteral(", "));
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

// The stored row as the database has it, column names and order included.
QSqlRecord storedRecord(Session &session, const EmployeeData &data, int lfdnr)
{
    const BoundQuery select =
        data.select(EmployeeTable::DayEntries, QStringLiteral("lfdnr=:lfdnr"), {{QStringLiteral("lfdnr"), lfdnr}});
    QSqlQuery query = connectionFor(session, data, EmployeeTable::DayEntries).exec(select.sql, select.values);
    if (!query.next())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Tageseintrag Nr. %1 wurde nicht gefunden.").arg(lfdnr), select.sql);
    return query.record();
}

// Old and new audit texts of every column of the stored record, in its order.
QList<DayColumnTexts> columnTexts(const QSqlRecord &stored, const QVariantMap &written)
{
    QList<DayColumnTexts> texts;
    for (int i = 0; i < stored.count(); ++i) {
        const QString name = stored.fieldName(i);
        const DayColumn *column = findColumn(name);
        if (!column)
            continue;
        const QString oldText = auditText(column->kind, stored.value(i));
        const auto newValue = written.constFind(QLatin1String(column->name));
        const QString newText = newValue == written.cend() ? oldText : auditText(column->kind, newValue.value());
        texts.append({name, oldText, newText});
    }
    return texts;
}

// `EingabenBeforePost`: writes the field audit of the save when a column changed.
bool writeFieldAudit(Session &session, const QSqlRecord &stored, const DayRow &row, const QVariantMap &written)
{
    const bool ownRow = session.shown.id == session.user.id;
    const QStringList lines = DayRowAuditLines(row.date(), columnTexts(stored, written), ownRow);
    if (lines.size() <= 1)
        return false;
    WriteLogEntry(session, AuditLogType::TimeEntry, lines, {session.shown.id, session.shown.fullName()});
    return true;
}

void writeRow(Session &session, const EmployeeData &data, int lfdnr, QVariantMap written)
{
    const QString assignments = assignmentsOf(written);
    written.insert(QStringLiteral("lfdnr"), lfdnr);
    const BoundQuery update =
        data.update(EmployeeTable::DayEntries, assignments, QStringLiteral("lfdnr=:lfdnr"), std::move(written));
    connectionFor(session, data, EmployeeTable::DayEntries).exec(update.sql, update.values);
}

QStringList textsOf(const QList<DayMessage> &messages, DayMessage::Channel channel)
{
    QStringList texts;
    for (const DayMessage &message : messages)
        if (message.channel == channel)
            texts << message.text;
    return texts;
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
    QSqlQuery query = connectionFor(session, data, EmployeeTable::Breaks).exec(select.sql, select.values);
    const auto timeOfDay = [&query](const char *column) {
        const double value = StoredDateTimeValue(query.value(QLatin1String(column))).value_or(0);
        return value - std::floor(value);
    };
    QList<DayBreak> breaks;
    while (query.next())
        breaks.append({timeOfDay("PVon"), timeOfDay("PBis"), timeOfDay("PGesamt")});
    return breaks;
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
    return textsOf(messages, DayMessage::Channel::ShowEntryError);
}

QStringList DayRowSaveResult::dialogErrors() const
{
    return textsOf(messages, DayMessage::Channel::ErrorDialog);
}

DayRowSaveResult SaveDayRow(Session &session, const DayRow &edited, int planSelection,
                            const AfterDayRowPost &afterPost)
{
    const EmployeeData data = shownEmployeeData(session);

    // `EingabenDSUpdateData`: the day's breaks feed the computation; a time
    // that cannot be parsed throws here, before anything is written. The
    // event row's break list is empty (its date is the zero date).
    const bool suspended = DayComputationSuspended();
    const QList<DayBreak> breaks = suspended || edited.isEventRow() || !edited.date().isValid()
                                       ? QList<DayBreak>()
                                       : LoadDayBreaks(session, edited.date());
    const DayComputationResult computed =
        EingabenDSUpdateData(edited, DayContextFor(session, edited, planSelection, breaks));

    DayRowSaveResult result;
    result.written = computed.row;
    result.messages = computed.messages;
    result.computed = computed.ran;

    // `EingabenBeforePost`, then the write.
    const QSqlRecord stored = storedRecord(session, data, edited.lfdnr);
    const QVariantMap written = writtenValues(result.written);
    result.audited = writeFieldAudit(session, stored, result.written, written);
    writeRow(session, data, edited.lfdnr, written);

    // `EingabenAfterPost`.
    if (!DayComputationSuspended() && afterPost)
        afterPost();
    return result;
}

// --- Day note ----------------------------------------------------------------------------------

QStringList DayNoteAuditLines(const QDate &day, const QString &oldNote, const QString &newNote)
{
    return {QStringLiteral("Tagesnotiz vom ") + AuditDateText(day) + QStringLiteral(" wurde bearbeitet:"),
            QStringLiteral("Alt:"), oldNote, QStringLiteral("Neu:"), newNote};
}

DayRowSaveResult SaveDayNote(Session &session, const DayRow &row, const QString &newNote, int planSelection,
                             const AfterDayRowPost &afterPost)
{
    // The entry names the shown employee, like every entry of log type 3, so
    // that the console's view of the employee's entries lists it.
    WriteLogEntry(session, AuditLogType::TimeEntry, DayNoteAuditLines(row.date(), row.Notiz, newNote),
                  {session.shown.id, session.shown.fullName()});
    DayRow withNote = row;
    withNote.Notiz = newNote;
    return SaveDayRow(session, withNote, planSelection, afterPost);
}
