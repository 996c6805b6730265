/*
 * Loads the employees of the group overview and turns each one into the row of texts the overview
 * shows. The load services first check the page right and narrow the request to the groups the
 * logged-on user may see. They then build a bound condition for one group, a list of groups or
 * every employee. ReadOverviewRows fetches employees and year records in one joined query when a
 * shared year table exists, and otherwise reads each employee's year separately.
 * GroupOverviewColumns assigns each column an id, which GroupOverviewRowWriter maps once to a
 * content used when filling every row.
 */
#include "reports/group_overview.h"

#include "accounts/account_row_store.h"
#include "accounts/year_layout.h"
#include "core/app_error.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "shell/logon_service.h"
#include "staff/account_view_notice.h"
#include "staff/employee_record.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QHash>
#include <QSqlRecord>
#include <array>

namespace {

// A stored absence total above this number of days shows as "0" in AbsenceTotalText.
constexpr double kDaysOfLongestYear = 365;

const QString kNameColumn = QStringLiteral("Name");
const QString kRoleColumn = QStringLiteral("Rechte");
const QString kGroupColumn = QStringLiteral("Gruppe");
const QString kWorkingTimeColumn = QStringLiteral("Arbeitszeit");
const QString kBalanceColumn = QStringLiteral("Kontostand");
const QString kPhaseColumn = QStringLiteral("Phase");
const QString kEntitlementColumn = QStringLiteral("Urlaubsanspruch");
const QString kTakenColumn = QStringLiteral("gen. Urlaub");
const QString kRemainingColumn = QStringLiteral("Resturlaub");

// The groups whose employees the logged-on user may see: all of them, or
// the groups of his choice list.
struct VisibleGroups {
    bool all = false;
    QList<int> ids;

    // With all set the id list is ignored. An empty list without all contains no group.
    bool contains(int groupId) const { return all || ids.contains(groupId); }
};

VisibleGroups VisibleGroupsOf(Session &session)
{
    // Administrators and users with allgroups see every group without a query. Everyone else gets
    // the ids of their group choices, with the all-groups entry dropped because it names no single
    // group.
    if (session.user.Rechte == kAdministratorRole || session.user.allgroups)
        return {true, {}};
    VisibleGroups groups;
    for (const GroupChoice &choice : LoadGroupChoices(session.tdm->verwcon(), session.user))
        if (choice.id != kAllGroupsId)
            groups.ids.append(choice.id);
    return groups;
}

void RequireGroupOverview(const Permissions &permissions)
{
    if (!permissions.isPageVisible(PermissionPage::GroupOverview))
        throw AppError(AppError::Kind::AccessDenied,
                       QStringLiteral("Sie haben keine Berechtigung, die Gruppenübersicht anzuzeigen."));
}

AppError GroupRefused()
{
    return AppError(AppError::Kind::AccessDenied,
                    QStringLiteral("Sie haben keine Berechtigung, die Mitarbeiter dieser Gruppe anzuzeigen."));
}

// The employee condition of a choice: one group, a list of groups, or none
// (every employee). Values are bound, one placeholder per group.
struct EmployeeCondition {
    QString text; // empty: every employee
    QVariantMap values;
};

EmployeeCondition GroupCondition(int groupId)
{
    return {QStringLiteral("where b.gruppe=:gruppe"), {{QStringLiteral("gruppe"), groupId}}};
}

EmployeeCondition GroupListCondition(const QList<int> &groupIds)
{
    EmployeeCondition condition;
    QStringList placeholders;
    // Each id gets its own placeholder, so ids [4, 7] give "where b.gruppe in (:gruppe0,:gruppe1)"
    // bound to 4 and 7. Both callers here return before an empty list would produce "in ()".
    for (qsizetype i = 0; i < groupIds.size(); ++i) {
        const QString name = QStringLiteral("gruppe%1").arg(i);
        placeholders << QLatin1Char(':') + name;
        condition.values.insert(name, groupIds[i]);
    }
    condition.text = QStringLiteral("where b.gruppe in (") + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
    return condition;
}

// Column positions of a result, looked up once for all rows.
class Columns
{
public:
    // The record is kept so that column indexes can be looked up by name. indexOf gives -1 for an
    // unknown name, and TextAt and NumberAt read -1 as empty text or 0.
    explicit Columns(const QSqlRecord &record) : m_record(record) {}
    int operator()(const char *name) const { return m_record.indexOf(QString::fromLatin1(name)); }

private:
    QSqlRecord m_record;
};

QString TextAt(const QSqlQuery &query, int column)
{
    return column < 0 ? QString() : query.value(column).toString();
}

int NumberAt(const QSqlQuery &query, int column)
{
    // Null values and absent columns both read as 0.
    return column < 0 || query.isNull(column) ? 0 : query.value(column).toInt();
}

// Every column is named, so that each engine reports the same names.
const QString kEmployeeColumns =
    QStringLiteral("b.id as id, b.userid as userid, b.nachname as nachname, b.vorname as vorname, "
                   "b.Rechte as Rechte, b.Arbeitszeit as Arbeitszeit, b.KStand as KStand, b.Phase as Phase, "
                   "g.Bezeichnung as GruppenBezeichnung");

QString EmployeeQuery(const EmployeeCondition &condition)
{
    return QStringLiteral("Select ") + kEmployeeColumns +
           QStringLiteral(" From Benutzer b left join Gruppen g on g.ID=b.gruppe ") + condition.text +
           QStringLiteral("\norder by b.nachname, b.vorname");
}

// The overview's columns in the order they are read: the employee, his
// group's name, then his year record (all null when he has none).
enum OverviewColumn { kId, kNachname, kVorname, kRechte, kArbeitszeit, kGroupName, kYearUid, kGesamt, kYearPhase,
                      // The enumerators are the positions in OverviewColumns' select list, so the
                      // list and this enum must keep the same order. kFirstAbsence is the first
                      // absence column appended after UAnspruch.
                      kUrlaub, kVUrlaub, kUAnspruch, kFirstAbsence };

QString OverviewColumns()
{
    QString columns = QStringLiteral("b.id, b.nachname, b.vorname, b.Rechte, b.Arbeitszeit, g.Bezeichnung, "
                                     "d.uid, d.Gesamt, d.Phase, d.Urlaub, d.VUrlaub, d.UAnspruch");
    // Absence columns start at slot 3. YearRecordAt reads them from index 0, so slot 3 lands in
    // Abw[0], slot 4 in Abw[1], and so on.
    for (int type = 3; type <= AbsenceTypes::kSlotCount; ++type)
        columns += QStringLiteral(", d.") + AbsenceColumnName(type);
    return columns;
}

// The employees, their groups and their year records of `year` in one
// query. An employee whose year is stored twice comes twice, next to each
// other: the first row read counts.
QString OverviewQuery(const QString &yearTable, const EmployeeCondition &condition)
{
    // The year sits in the join condition rather than the where clause. An employee without a
    // record for that year still comes back, with null year columns, and ordering by id after the
    // names keeps any duplicate rows of one employee next to each other.
    return QStringLiteral("Select ") + OverviewColumns() +
           QStringLiteral(" From Benutzer b left join Gruppen g on g.ID=b.gruppe left join ") + yearTable +
           QStringLiteral(" d on d.uid=b.id and d.Jahr=:Jahr ") + condition.text +
           QStringLiteral("\norder by b.nachname, b.vorname, b.id");
}

YearRecord YearRecordAt(const QSqlQuery &query, int year)
{
    YearRecord record;
    record.uid = NumberAt(query, kYearUid);
    record.Jahr = year;
    record.Gesamt = TextAt(query, kGesamt);
    record.Phase = NumberAt(query, kYearPhase);
    record.Urlaub = TextAt(query, kUrlaub);
    record.VUrlaub = TextAt(query, kVUrlaub);
    record.UAnspruch = TextAt(query, kUAnspruch);
    for (std::size_t i = 0; i < record.Abw.size(); ++i)
        record.Abw[i] = TextAt(query, kFirstAbsence + int(i));
    return record;
}

GroupOverviewEmployee OverviewEmployeeAt(const QSqlQuery &query)
{
    GroupOverviewEmployee employee;
    employee.id = NumberAt(query, kId);
    employee.nachname = TextAt(query, kNachname);
    employee.vorname = TextAt(query, kVorname);
    employee.Rechte = NumberAt(query, kRechte);
    employee.Arbeitszeit = TextAt(query, kArbeitszeit);
    employee.groupName = TextAt(query, kGroupName);
    return employee;
}

// The rows of the overview: one query over the shared year table, or the
// employees first and then one query per employee where each keeps his own
// year table.
QList<GroupOverviewEmployee> ReadOverviewRows(Session &session, const EmployeeCondition &condition, int year)
{
    TDM &tdm = *session.tdm;
    const QString yearTable = SharedEmployeeTable(tdm.kind(), EmployeeTable::YearData);
    QList<GroupOverviewEmployee> employees;
    // An empty shared-table name means each employee keeps his own year table. The employees are
    // read and their query finished first, and then ReadYearRecord runs once per employee.
    if (yearTable.isEmpty()) {
        QSqlQuery query = tdm.verwcon().execForwardOnly(EmployeeQuery(condition), condition.values);
        const Columns at(query.record());
        const int id = at("id"), nachname = at("nachname"), vorname = at("vorname"), rechte = at("Rechte"),
                  arbeitszeit = at("Arbeitszeit"), group = at("GruppenBezeichnung");
        while (query.next())
            employees.append({NumberAt(query, id), TextAt(query, nachname), TextAt(query, vorname),
                              NumberAt(query, rechte), TextAt(query, group), TextAt(query, arbeitszeit), {}});
        query.finish();
        for (GroupOverviewEmployee &employee : employees)
            employee.yearRecord = ReadYearRecord(tdm, tdm.employeeData(employee.id), year);
        return employees;
    }
    QVariantMap values = condition.values;
    values.insert(QStringLiteral("Jahr"), year);
    QSqlQuery query = tdm.verwcon().execForwardOnly(OverviewQuery(yearTable, condition), values);
    // size() is -1 when the driver cannot report the row count, so reserve is called only when a
    // positive count is known.
    if (query.size() > 0)
        employees.reserve(query.size());
    while (query.next()) {
        // A repeated id is a second year row of the same employee, so only the first row read is
        // kept.
        if (!employees.isEmpty() && employees.constLast().id == NumberAt(query, kId))
            continue;
        employees.append(OverviewEmployeeAt(query));
        // A null uid means no year record was joined. yearRecord then stays empty, and RecordOf
        // shows it as an empty record.
        if (!query.isNull(kYearUid))
            employees.last().yearRecord = YearRecordAt(query, year);
    }
    return employees;
}

QList<OlderOverviewEmployee> ReadOlderOverviewRows(Session &session, const EmployeeCondition &condition)
{
    QSqlQuery query = session.tdm->verwcon().execForwardOnly(EmployeeQuery(condition), condition.values);
    const Columns at(query.record());
    const int id = at("id"), userid = at("userid"), nachname = at("nachname"), vorname = at("vorname"),
              rechte = at("Rechte"), arbeitszeit = at("Arbeitszeit"), kstand = at("KStand"), phase = at("Phase"),
              group = at("GruppenBezeichnung");
    QList<OlderOverviewEmployee> employees;
    while (query.next()) {
        employees.append({NumberAt(query, id), TextAt(query, userid), TextAt(query, nachname), TextAt(query, vorname),
                          NumberAt(query, rechte), TextAt(query, group), TextAt(query, arbeitszeit),
                          TextAt(query, kstand), NumberAt(query, phase)});
    }
    return employees;
}

// The year record of a row; an employee without one reads as empty.
const YearRecord &RecordOf(const GroupOverviewEmployee &employee)
{
    // A single static empty record is shared by every employee without one and returned by
    // reference.
    static const YearRecord kNoRecord;
    return employee.yearRecord ? *employee.yearRecord : kNoRecord;
}

} // namespace

// ------------------------------------------------------------------ columns

QList<GroupOverviewColumn> GroupOverviewColumns(bool showPhases, bool showAbsences, const AbsenceTypes &types)
{
    // The fixed columns use the ids "9991" to "9999", which the row writer maps to contents, while
    // absence columns use their slot number as id. Phase and the three vacation columns are added
    // only when asked for.
    QList<GroupOverviewColumn> columns{
        {QStringLiteral("ID"), QString(), false},
        {kNameColumn, QStringLiteral("9991"), true},
        {kRoleColumn, QStringLiteral("9992"), true},
        {kGroupColumn, QStringLiteral("9993"), true},
        {kWorkingTimeColumn, QStringLiteral("9994"), true},
        {kBalanceColumn, QStringLiteral("9995"), true},
    };
    if (showPhases)
        columns.append({kPhaseColumn, QStringLiteral("9996"), true});
    if (showAbsences) {
        columns.append({kEntitlementColumn, QStringLiteral("9997"), false});
        columns.append({kTakenColumn, QStringLiteral("9998"), false});
        columns.append({kRemainingColumn, QStringLiteral("9999"), false});
    }
    for (int slot : GroupOverviewAbsenceSlots(types))
        columns.append({types.slot(slot).name, QString::number(slot), false});
    return columns;
}

// ------------------------------------------------------------------- cells

QString AbsenceTotalText(const QString &stored)
{
    // Blank text shows "0", and a number above 365 also shows "0". Anything else, including text
    // that is no number, is returned untrimmed: " 12.5" stays " 12.5", while "400" becomes "0".
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double days = text.toDouble(&ok);
    return ok && days > kDaysOfLongestYear ? QStringLiteral("0") : stored;
}

QString OverviewBalanceText(const QString &gesamt)
{
    // A blank balance shows as "00.00". Any other text is returned unchanged, without trimming.
    return gesamt.trimmed().isEmpty() ? QStringLiteral("00.00") : gesamt;
}

GroupOverviewRowWriter::GroupOverviewRowWriter(const QList<GroupOverviewColumn> &columns)
{
    // The static table is built on first use and then shared by every writer.
    static const QHash<QString, Content> kContentOfId{
        {QStringLiteral("9991"), Content::Name},        {QStringLiteral("9992"), Content::Role},
        {QStringLiteral("9993"), Content::Group},       {QStringLiteral("9994"), Content::WorkingTime},
        {QStringLiteral("9995"), Content::Balance},     {QStringLiteral("9996"), Content::Phase},
        {QStringLiteral("9997"), Content::Entitlement}, {QStringLiteral("9998"), Content::Taken},
        {QStringLiteral("9999"), Content::Remaining}};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        Cell cell;
        // Column 0 is always the id, whatever its id text. An id that is neither a fixed id nor a
        // slot number from 3 to kSlotCount keeps the Cell's default content.
        if (i == 0) {
            cell.content = Content::Id;
        } else if (const auto known = kContentOfId.constFind(columns[i].id); known != kContentOfId.constEnd()) {
            cell.content = *known;
        } else {
            bool ok = false;
            const int slot = columns[i].id.toInt(&ok);
            if (ok && slot >= 3 && slot <= AbsenceTypes::kSlotCount) {
                cell.content = Content::Absence;
                // Slot 3 maps to absenceIndex 0, matching the Abw positions that YearRecordAt
                // fills.
                cell.absenceIndex = slot - 3;
            }
        }
        // Vacation figures are computed in cells only when at least one of the three vacation
        // columns is present.
        m_needsLeave = m_needsLeave || cell.content == Content::Entitlement || cell.content == Content::Taken ||
                       cell.content == Content::Remaining;
        m_cells.append(cell);
    }
}

QStringList GroupOverviewRowWriter::cells(const GroupOverviewEmployee &employee) const
{
    const YearRecord &record = RecordOf(employee);
    // The figures are computed once per row and shared by the three vacation cells.
    const VacationFigures leave = m_needsLeave ? ShownVacationFigures(record) : VacationFigures{};
    QStringList texts;
    texts.reserve(m_cells.size());
    for (const Cell &cell : m_cells) {
        switch (cell.content) {
        case Content::Id: texts << QString::number(employee.id); break;
        case Content::Name: texts << employee.nachname + QStringLiteral(", ") + employee.vorname; break;
        case Content::Role: texts << RoleAbbreviation(employee.Rechte); break;
        case Content::Group: texts << employee.groupName; break;
        case Content::WorkingTime: texts << employee.Arbeitszeit; break;
        case Content::Balance: texts << OverviewBalanceText(record.Gesamt); break;
        case Content::Phase: texts << PhaseName(record.Phase); break;
        case Content::Entitlement: texts << leave.entitlement; break;
        case Content::Taken: texts << leave.taken; break;
        case Content::Remaining: texts << leave.remaining; break;
        case Content::Absence: texts << AbsenceTotalText(record.Abw[std::size_t(cell.absenceIndex)]); break;
        case Content::Nothing: texts << QString(); break;
        }
    }
    return texts;
}

QStringList GroupOverviewCells(const QList<GroupOverviewColumn> &columns, const GroupOverviewEmployee &employee)
{
    // Each call builds a new writer and maps the column ids again. For many rows, building one
    // writer and calling cells per employee avoids that.
    return GroupOverviewRowWriter(columns).cells(employee);
}

// ---------------------------------------------------------------- services

QList<GroupOverviewEmployee> LoadGroupOverview(Session &session, const Permissions &permissions, int groupId,
                                               int year)
{
    RequireGroupOverview(permissions);
    const VisibleGroups visible = VisibleGroupsOf(session);
    // A single group that is not visible is refused with AccessDenied. The all-groups choice
    // instead narrows to the visible groups, and a user with no visible group gets an empty list
    // rather than an error.
    if (groupId != kAllGroupsId) {
        if (!visible.contains(groupId))
            throw GroupRefused();
        return ReadOverviewRows(session, GroupCondition(groupId), year);
    }
    if (visible.all)
        return ReadOverviewRows(session, {}, year);
    if (visible.ids.isEmpty())
        return {};
    return ReadOverviewRows(session, GroupListCondition(visible.ids), year);
}

std::optional<QList<OlderOverviewEmployee>> LoadOlderGroupOverview(Session &session, const Permissions &permissions,
                                                                   int groupId)
{
    RequireGroupOverview(permissions);
    const VisibleGroups visible = VisibleGroupsOf(session);
    if (groupId != kAllGroupsId) {
        if (!visible.contains(groupId))
            throw GroupRefused();
        return ReadOlderOverviewRows(session, GroupCondition(groupId));
    }
    // For all groups, only administrators read every employee and group managers read their
    // groups. Any other role gets nullopt, which is distinct from an empty list.
    if (session.user.Rechte == kAdministratorRole)
        return ReadOlderOverviewRows(session, {});
    if (session.user.Rechte != kGroupManagerRole)
        return std::nullopt;
    QList<int> ids = visible.ids;
    // A group manager with all set has an empty id list, so his group choices are loaded here to
    // build the condition.
    if (visible.all) {
        for (const GroupChoice &choice : LoadGroupChoices(session.tdm->verwcon(), session.user))
            if (choice.id != kAllGroupsId)
                ids.append(choice.id);
    }
    if (ids.isEmpty())
        return QList<OlderOverviewEmployee>{};
    return ReadOlderOverviewRows(session, GroupListCondition(ids));
}

void RequireAccountView(Session &session, const Permissions &permissions, int employeeId)
{
    // An employee viewing his own account while logged on needs no further right.
    if (employeeId == session.user.id && session.user.isLoggedOn())
        return;
    // Either the group-overview page or the ShowEmployee command is enough. After that, the
    // employee's group must still be visible to the user.
    if (!permissions.isPageVisible(PermissionPage::GroupOverview) && !permissions.allows(Command::ShowEmployee))
        throw AppError(AppError::Kind::AccessDenied,
                       QStringLiteral("Sie haben keine Berechtigung, das Arbeitszeitkonto eines anderen Mitarbeiters "
                                      "anzusehen."));
    QSqlQuery group =
        session.tdm->verwcon().exec(QStringLiteral("Select gruppe From Benutzer where ID=?"), {employeeId});
    // If no Benutzer row has this id, the group check is skipped and nothing is thrown here.
    if (group.next() && !VisibleGroupsOf(session).contains(group.value(0).toInt()))
        throw AppError(AppError::Kind::AccessDenied,
                       QStringLiteral("Sie haben keine Berechtigung, das Arbeitszeitkonto dieses Mitarbeiters "
                                      "anzusehen."));
}

QString OpenAccountFromOverview(Session &session, const Permissions &permissions, int employeeId, OverviewPage page)
{
    RequireGroupOverview(permissions);
    RequireAccountView(session, permissions, employeeId);
    const ViewedEmployee employee = ReadViewedEmployee(session.tdm->verwcon(), employeeId);
    // Views from the older overview are recorded as system audit entries, while views from other
    // pages go through NoteAccountView. The employee's userid text is returned in both cases.
    if (page == OverviewPage::Older)
        RecordForeignAccountView(session, employee, AuditLogType::System);
    else
        NoteAccountView(session, employee);
    return employee.userid;
}
