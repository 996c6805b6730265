/*
 * Loads and saves the employees of the dialog "Mitarbeiter" through the session's TDM; its main
 * connection `verwcon` holds `Benutzer` and `Gruppenzuordnung`. LoadEmployeeLookups and
 * LoadStoredEmployee fill the dialog. SaveEmployee checks the permission, limits the form to the
 * roles the session user may grant, repeats the form checks and then calls CreateEmployee or
 * ChangeEmployee. A creation writes the row, groups, storage, first year, year values, carry-over
 * row and entry period targets, and keeps in CreationProgress what its failure handling needs. A
 * change writes row, groups, year values and carry-over row in one AccountTransaction, then runs
 * the change-date recalculation and, if still needed, the recalculation of the display year's
 * account.
 */
#include "staff/employee_service.h"

#include "accounts/account_row_store.h"
#include "accounts/closing_service.h"
#include "accounts/employee_storage.h"
#include "accounts/period_targets.h"
#include "core/app_error.h"
#include "entries/employee_context.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// ---- Reading ---------------------------------------------------------------------

EmployeeRecord EmployeeRecordOf(const RecordReader &row)
{
    // Maps a row of `Select * From Benutzer` onto the record column by column; the weekly schedule
    // columns are read by StandardPlanOfRow.
    EmployeeRecord r;
    r.id = row.number(QStringLiteral("id"));
    r.userid = row.text(QStringLiteral("userid"));
    r.nachname = row.text(QStringLiteral("nachname"));
    r.vorname = row.text(QStringLiteral("vorname"));
    r.abteilung = row.text(QStringLiteral("abteilung"));
    r.zweigstelle = row.text(QStringLiteral("zweigstelle"));
    r.telefon = row.text(QStringLiteral("telefon"));
    r.strasse = row.text(QStringLiteral("strasse"));
    r.ort = row.text(QStringLiteral("ort"));
    r.plz = row.text(QStringLiteral("plz"));
    r.Anrede = row.text(QStringLiteral("Anrede"));
    r.email = row.text(QStringLiteral("email"));
    // -1 is passed as the fallback, the record's value for "no state chosen".
    r.Bundesland = row.number(QStringLiteral("Bundesland"), -1);
    r.Eintrittsdatum = row.dateTime(QStringLiteral("Eintrittsdatum"));
    // An empty `gruppe` column leaves the optional unset instead of reading a number from it.
    if (!row.isEmpty(QStringLiteral("gruppe")))
        r.gruppe = row.number(QStringLiteral("gruppe"));
    r.Rechte = row.number(QStringLiteral("Rechte"));
    r.allgroups = row.flag(QStringLiteral("allgroups"));
    r.standard = StandardPlanOfRow(row);
    r.Abrechnungsart = row.number(QStringLiteral("Abrechnungsart"));
    r.maxueber = row.text(QStringLiteral("maxueber"));
    r.autoueber = row.text(QStringLiteral("autoueber"));
    r.Urlaubstage = row.text(QStringLiteral("Urlaubstage"));
    r.MinSchw = row.flag(QStringLiteral("MinSchw"));
    r.arbeitszeitl = row.number(QStringLiteral("arbeitszeitl"));
    r.aufschlagl = row.number(QStringLiteral("aufschlagl"));
    r.feiertagl = row.number(QStringLiteral("feiertagl"));
    return r;
}

// Reads column 0 as the id and column 1 as the name, keeping the order the SQL gives.
QList<NamedId> NamedRows(SqlConnection &main, const QString &sql)
{
    QSqlQuery query = main.exec(sql);
    QList<NamedId> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString()});
    return rows;
}

// Ids 0, 1 and 2 are left out because RoleChoices adds those three fixed roles itself; the title
// order is the order RoleChoices expects.
QList<ProfileTitle> ProfilesByTitle(SqlConnection &main)
{
    QList<ProfileTitle> profiles;
    for (const NamedId &row : NamedRows(main, QStringLiteral("Select ID, Title From rights where id>2 order by title")))
        profiles.append({row.id, row.name});
    return profiles;
}

bool LogonNameTaken(SqlConnection &main, const QString &userid)
{
    QSqlQuery query = main.exec(QStringLiteral("Select count(*) from Benutzer where userid=?"), {userid});
    return FirstValue(query).toInt() > 0;
}

// ---- Writing ---------------------------------------------------------------------

int InsertEmployeeRow(SqlConnection &main, const EmployeeRecord &record, const QString &newpass)
{
    // The column list comes from EmployeeRecordColumns, the same list UpdateEmployeeRow uses, so
    // both writes cover the same columns.
    QStringList names;
    QVariantList values;
    for (const EmployeeColumn &column : EmployeeRecordColumns(record)) {
        names << column.name;
        values << column.value;
    }
    names << QStringLiteral("newpass") << QStringLiteral("password");
    // An empty hash is stored as a NULL of type text, not as empty text; `password` is always
    // written as empty text.
    values << (newpass.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(newpass)) << QStringLiteral("");
    // One "?" per name, so the values bind by position in the order they were appended.
    QStringList placeholders;
    for (qsizetype i = 0; i < names.size(); ++i)
        placeholders << QStringLiteral("?");
    main.exec(QStringLiteral("Insert into Benutzer (%1) values (%2)")
                  .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
              values);
    // The new id is read back by logon name; CreateEmployee has checked beforehand that no other
    // row has this name.
    QSqlQuery id = main.exec(QStringLiteral("Select id from Benutzer where userid=?"), {record.userid});
    return FirstValue(id).toInt();
}

void UpdateEmployeeRow(SqlConnection &main, const EmployeeRecord &record)
{
    QStringList assignments;
    QVariantList values;
    for (const EmployeeColumn &column : EmployeeRecordColumns(record)) {
        assignments << column.name + QStringLiteral("=?");
        values << column.value;
    }
    // The id goes last to match the trailing "where id=?".
    values << record.id;
    main.exec(QStringLiteral("Update Benutzer set %1 where id=?").arg(assignments.join(QStringLiteral(", "))), values);
    // The update itself raises no error when the row is gone, so the count detects an employee
    // deleted in the meantime and the AppError stops the save.
    QSqlQuery exists = main.exec(QStringLiteral("Select count(*) from Benutzer where id=?"), {record.id});
    if (FirstValue(exists).toInt() == 0)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter \"%1\" besteht nicht mehr.").arg(record.userid));
}

void WriteManagedGroups(SqlConnection &main, const EmployeeRecord &record, const QList<int> &groups, bool replacing)
{
    // A change first removes every stored assignment; if the new role manages no groups, the
    // employee is then left without any.
    if (replacing)
        main.exec(QStringLiteral("Delete from Gruppenzuordnung where UserID=?"), {record.id});
    if (!ManagesGroups(record.Rechte))
        return;
    for (int group : groups)
        main.exec(QStringLiteral("Insert into Gruppenzuordnung (UserID, GRPID) values (?, ?)"), {record.id, group});
}

// `UAnspruch` of the display year and of the year before, when written;
// the records are made to exist either way.
void WriteYearValues(TDM &tdm, const EmployeeData &data, const EmployeeForm &form, int year, bool entitlement)
{
    // The display year takes "Urlaubsanspruch lfd. Jahr:" and the year before takes "Resturlaub
    // Vorjahr:".
    const QList<std::pair<int, QString>> years{{year, form.vacationThisYear}, {year - 1, form.vacationPreviousYear}};
    for (const auto &[recordYear, value] : years) {
        QVariantMap columns;
        if (entitlement)
            columns.insert(QStringLiteral("UAnspruch"), TextOrNull(value));
        // Called even without the entitlement, with no columns, so both year records exist
        // afterwards.
        WriteYearRecord(tdm.verwcon(), data, recordYear, columns);
    }
}

// The display year's year row with the carry-over from the year before.
void WriteCarryOverRow(SqlConnection &rows, const EmployeeData &data, int year, const QString &carryOver)
{
    // The carry-over becomes both `Zeit` and `KStand`, and the row is marked `erledigt`.
    SettlementRow row;
    row.uid = data.employeeId();
    row.Jahr = year;
    row.Zeit = carryOver;
    row.KStand = carryOver;
    row.erledigt = true;
    WriteYearRow(rows, data, row);
}

void WriteEntryPeriodTargets(SqlConnection &rows, const EmployeeData &data, const EmployeeRecord &record)
{
    // Without an entry date no period targets are changed.
    if (!record.Eintrittsdatum)
        return;
    const QDate entry = record.Eintrittsdatum->date();
    // `Abrechnungsart` 0 is weekly; any other value counts as monthly.
    const SettlementKind kind = record.Abrechnungsart == 0 ? SettlementKind::Weekly : SettlementKind::Monthly;
    const PeriodTargetChange change =
        EntryPeriodTargets(entry, kind, record.standard.weeklyTime.value_or(QString()), record.standard.workingDays);
    // Reads the rows from the year of the change on; only the rows PeriodTargetsChanged returns
    // are updated, and only their `Abrechnungszeit`.
    const QList<SettlementRow> stored = ReadSettlementRows(
        rows, data.select(EmployeeTable::Settlements, QStringLiteral("Jahr>=:Jahr"), {{QStringLiteral("Jahr"), change.year}},
                          QStringLiteral("order by Jahr, Woche, Monat")));
    for (const SettlementRow &row : PeriodTargetsChanged(stored, change))
        UpdateSettlementRow(rows, data, row.ID, {{QStringLiteral("Abrechnungszeit"), row.Abrechnungszeit}});
}

YearCreationInput FirstYearOf(const EmployeeRecord &record, int year)
{
    // Day targets move one place: with kDaysPerWeek 7, day 0 goes to index (0+1)%7 = 1 and day 6
    // to index 0; unset targets and an unset weekly time become empty text.
    YearCreationInput input;
    input.logonName = record.userid;
    input.employeeId = record.id;
    input.year = year;
    input.periodTarget = record.standard.weeklyTime.value_or(QString());
    input.holidayListId = record.feiertagl;
    // Sunday first, as the year layout reads them.
    for (int day = 0; day < kDaysPerWeek; ++day)
        input.weekdayTargets[std::size_t((day + 1) % kDaysPerWeek)] =
            record.standard.dayTargets[std::size_t(day)].value_or(QString());
    input.vacationEntitlement = record.Urlaubstage;
    return input;
}

bool KindHasOwnStorage(DatabaseKind kind)
{
    // Only these two kinds get the first year created in CreateEmployeeWithin.
    return kind == DatabaseKind::Access || kind == DatabaseKind::SqlServerPerEmployee;
}

// A user who is no administrator cannot grant roles: new employees are plain
// employees, and a changed employee keeps role and groups.
EmployeeForm WithinGrantableRoles(const Session &session, EmployeeForm form, const std::optional<EmployeeRecord> &before,
                                  const QList<int> &storedGroups)
{
    // An administrator's form passes unchanged.
    if (session.user.Rechte == kAdministratorRole)
        return form;
    // For a change the stored role, all-groups flag and groups return; a new employee becomes a
    // plain employee with no groups.
    form.record.Rechte = before ? before->Rechte : kEmployeeRole;
    form.record.allgroups = before ? before->allgroups : false;
    form.managedGroups = before ? storedGroups : QList<int>{};
    return form;
}

QList<int> GroupIds(const QList<GroupRow> &groups)
{
    QList<int> ids;
    for (const GroupRow &group : groups)
        ids << group.ID;
    return ids;
}

// ---- Creating ----------------------------------------------------------------------

// What a creation has written outside the transactions, to be removed when it fails.
struct CreationProgress {
    // Set as soon as the row is inserted, so the failure handling knows which employee's storage
    // to discard.
    int employeeId = 0;
    // Tells the failure handling whether this attempt inserted the row, which separates a logon
    // name stored by another program from a failure later on.
    bool rowInserted = false;
    // True only for kinds with own storage.
    bool storageCreated = false;
};

int CreateEmployeeWithin(Session &session, const EmployeeSaveRequest &request, const EmployeeForm &form,
                         const QString &newpass, CreationProgress &progress)
{
    TDM &tdm = *session.tdm;
    SqlConnection &main = tdm.verwcon();
    // The main connection's changes are committed only at the very end, after all the employee's
    // rows are written.
    TransactionGuard mainTransaction(main);
    EmployeeRecord record = form.record;
    record.id = InsertEmployeeRow(main, record, newpass);
    progress.employeeId = record.id;
    progress.rowInserted = true;
    const EmployeeData data = tdm.employeeData(record.id);
    // The creation line is logged with the new id and the full name.
    WriteLogEntry(session, AuditLogType::Employee, {kEmployeeCreatedLine}, {record.id, record.fullName()});
    WriteManagedGroups(main, record, form.managedGroups, false);

    // Set before CreateEmployeeStorage runs, so a throw from inside it still leads to
    // DiscardEmployeeStorage.
    progress.storageCreated = KindHasOwnStorage(tdm.kind());
    CreateEmployeeStorage(tdm, main, record.id, record.userid);
    // The employee's rows: its own file in kind 0, otherwise the main
    // database, so that one transaction holds everything.
    std::optional<TransactionGuard> rowsTransaction;
    SqlConnection *rows = &main;
    // In kind Access the employee's file is opened and its rows get their own connection and
    // transaction.
    if (tdm.kind() == DatabaseKind::Access) {
        tdm.openEmployeeData(record.userid);
        rows = &ConnectionFor(tdm, data, EmployeeTable::Settlements);
        rowsTransaction.emplace(*rows);
    }
    if (KindHasOwnStorage(tdm.kind())) {
        const YearWriteResult year =
            CreateYearOfNewEmployee(tdm, *rows, FirstYearOf(record, request.displayYear), request.progress);
        WriteLogEntry(session, AuditLogType(year.audit.logType), year.audit.lines);
    }
    // A creation always writes the entitlements, whether the vacation panel was shown or not.
    WriteYearValues(tdm, data, form, request.displayYear, true);
    WriteCarryOverRow(*rows, data, request.displayYear, form.carryOverPreviousYear);
    WriteEntryPeriodTargets(*rows, data, record);
    // The rows' transaction is committed before the main one.
    if (rowsTransaction)
        rowsTransaction->commit();
    mainTransaction.commit();
    return record.id;
}

EmployeeSaveResult CreateEmployee(Session &session, const EmployeeSaveRequest &request, const EmployeeForm &form)
{
    TDM &tdm = *session.tdm;
    const QString &userid = form.record.userid;
    // In kind Access the logon name also names the employee's file, so it is checked for use as a
    // file name first.
    if (tdm.kind() == DatabaseKind::Access) {
        const QString problem = LogonNameFileProblem(userid);
        if (!problem.isEmpty())
            return {EmployeeFormRefusal{problem, EmployeeField::UserId}, 0, {}};
    }
    if (LogonNameTaken(tdm.verwcon(), userid))
        return {EmployeeFormRefusal{kDuplicateLogonNameMessage, EmployeeField::UserId}, 0, {}};
    QString newpass;
    if (form.securityPanelShown) {
        // A missing hasher throws before anything is written.
        if (!request.hashPassword)
            throw AppError(AppError::Kind::General, QStringLiteral("Das Passwort kann nicht verschlüsselt werden."));
        newpass = request.hashPassword(form.password);
    }

    CreationProgress progress;
    try {
        EmployeeSaveResult result;
        result.employeeId = CreateEmployeeWithin(session, request, form, newpass, progress);
        return result;
    } catch (const std::exception &error) {
        // Only the storage is discarded here; the rest was written inside the transactions of
        // CreateEmployeeWithin.
        if (progress.storageCreated)
            DiscardEmployeeStorage(tdm, tdm.verwcon(), progress.employeeId, userid);
        // Another program stored the same logon name in the meantime.
        if (!progress.rowInserted && LogonNameTaken(tdm.verwcon(), userid))
            return {EmployeeFormRefusal{kDuplicateLogonNameMessage, EmployeeField::UserId}, 0, {}};
        // The inner message is shown after the German headline: the AppError's own text or the
        // exception's `what()`.
        const auto *appError = dynamic_cast<const AppError *>(&error);
        const QString reason = appError ? appError->message() : QString::fromUtf8(error.what());
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter \"%1\" konnte nicht angelegt werden; es wurde nichts "
                                      "gespeichert.\r\n\r\n%2")
                           .arg(userid, reason));
    }
}

// ---- Changing ----------------------------------------------------------------------

EmployeeSaveResult ChangeEmployee(Session &session, const EmployeeSaveRequest &request, const EmployeeForm &form)
{
    TDM &tdm = *session.tdm;
    const EmployeeRecord &before = *request.before;
    EmployeeRecord record = form.record;
    record.id = before.id;
    record.userid = before.userid; // the logon name names the employee's file and cannot change
    const EmployeeChangeNotes notes = ChangeNotesOf(before, record);
    // Changed fields that need a change date but have none throw before anything is written.
    if (notes.any() && !request.changeDate)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Für die geänderte Arbeitszeit fehlt das Datum, ab dem sie gilt."));

    tdm.openEmployeeData(record.userid);
    const EmployeeData data = tdm.employeeData(record.id);
    SqlConnection &main = tdm.verwcon();
    // One transaction covers the employee's row, groups, year values, year row and recalculations
    // until the commit.
    AccountTransaction transaction(tdm, data);
    UpdateEmployeeRow(main, record);
    WriteLogEntry(session, AuditLogType::Employee, EmployeeChangedLines(before, record), {record.id, record.fullName()});
    WriteManagedGroups(main, record, form.managedGroups, true);
    WriteYearValues(tdm, data, form, request.displayYear, form.vacationPanelShown);
    SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);
    const QList<SettlementRow> yearRow = ReadSettlementRows(settlements, YearRowQuery(data, request.displayYear));
    // The carry-over counts as changed when the display year has no year row yet or its `Zeit`
    // differs from the form.
    const bool carryOverChanged = yearRow.isEmpty() || yearRow.first().Zeit != form.carryOverPreviousYear;
    WriteCarryOverRow(settlements, data, request.displayYear, form.carryOverPreviousYear);

    EmployeeSaveResult result;
    result.employeeId = record.id;
    // The recalculation gets the schedule as read before the change.
    if (notes.any())
        result.recalculation =
            RecalculateFromChangeDate(session, {record.id, *request.changeDate, notes, before.standard});
    // If the change-date recalculation already covered the display year, its account is not
    // recalculated a second time.
    const bool displayYearRecalculated =
        result.recalculation && result.recalculation->yearsRecalculated.contains(request.displayYear);
    if (carryOverChanged && !displayYearRecalculated)
        RecalcAccountWithin(tdm, record.id, request.displayYear,
                            {session.settings.yellowFromMinutes, session.settings.redFromMinutes});
    transaction.commit();
    return result;
}

} // namespace

// Fills the dialog's lists; each lookup list is in id order and the roles follow RoleChoices.
EmployeeLookups LoadEmployeeLookups(SqlConnection &main)
{
    EmployeeLookups lookups;
    lookups.groups = ListGroups(main, GroupScope::All);
    lookups.timeDefinitions = NamedRows(main, QStringLiteral("Select ID, Bezeichnung From Zeitdefinitionen order by ID"));
    lookups.surchargeLists = NamedRows(main, QStringLiteral("Select ID, Bezeichnung From Aufschlagliste order by ID"));
    lookups.holidayLists = NamedRows(main, QStringLiteral("Select ID, Bezeichnung From FListen order by ID"));
    lookups.roles = RoleChoices(ProfilesByTitle(main));
    return lookups;
}

std::optional<StoredEmployee> LoadStoredEmployee(TDM &tdm, const QString &userid, int displayYear)
{
    QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select * From Benutzer where userid=?"), {userid});
    // No row with this logon name gives nothing.
    if (!query.next())
        return std::nullopt;
    StoredEmployee stored;
    stored.record = EmployeeRecordOf(RecordReader(query.record()));
    // The query is finished before the next queries run on the same connection.
    query.finish();
    stored.managedGroups = ManagedGroupsOf(tdm.verwcon(), stored.record.id);
    tdm.openEmployeeData(stored.record.userid);
    const EmployeeData data = tdm.employeeData(stored.record.id);
    // A missing year record gives the `UAnspruch` of a default YearRecord.
    stored.vacationThisYear = ReadYearRecord(tdm, data, displayYear).value_or(YearRecord{}).UAnspruch;
    stored.vacationPreviousYear = ReadYearRecord(tdm, data, displayYear - 1).value_or(YearRecord{}).UAnspruch;
    const QList<SettlementRow> yearRow =
        ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements), YearRowQuery(data, displayYear));
    // Without a year row the carry-over stays empty.
    if (!yearRow.isEmpty())
        stored.carryOverPreviousYear = yearRow.first().Zeit;
    return stored;
}

EmployeeSaveResult SaveEmployee(Session &session, const Permissions &permissions, const EmployeeSaveRequest &request)
{
    const bool creating = !request.before.has_value();
    // Creating and changing need different commands; RequirePermission is called before anything
    // is read or written.
    RequirePermission(permissions, creating ? Command::NewEmployee : Command::ChangeEmployeeData);
    const QList<int> storedGroups =
        creating ? QList<int>{} : GroupIds(ManagedGroupsOf(session.tdm->verwcon(), request.before->id));
    EmployeeForm form = WithinGrantableRoles(session, request.form, request.before, storedGroups);
    form.securityPanelShown = creating && form.securityPanelShown; // passwords of stored employees change elsewhere
    // A refusal returns with employee id 0 before anything is written.
    if (auto refusal = CheckEmployeeForm(form))
        return {refusal, 0, {}};
    return creating ? CreateEmployee(session, request, form) : ChangeEmployee(session, request, form);
}
