#pragma once

#include "accounts/account_rows.h"
#include "calc/absence_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Permissions;
struct Session;

// The group overview of the main window ("Gruppenübersicht") and the older
// overview page reached by keyboard: which employees they list, the columns
// and the text of every cell.

// ------------------------------------------------------------------ columns

// A column of the overview grid: its header, the id of its entry in the
// column choice "zus. Daten:" (empty for "ID", which has no entry) and
// whether it is shown after every rebuild of the column list.
struct GroupOverviewColumn {
    QString header;
    QString id;
    bool initiallyShown = false;

    friend bool operator==(const GroupOverviewColumn &, const GroupOverviewColumn &) = default;
};

// "ID", "Name", "Rechte", "Gruppe", "Arbeitszeit", "Kontostand"; "Phase"
// when phases are shown; "Urlaubsanspruch", "gen. Urlaub", "Resturlaub" when
// absences are shown (hidden at first); then the names of the absence types
// 3 to 14 that have one, in slot order (hidden at first, id = the slot).
QList<GroupOverviewColumn> GroupOverviewColumns(bool showPhases, bool showAbsences, const AbsenceTypes &types);

// ------------------------------------------------------------------- cells

// What the overview reads of one employee: the `Benutzer` values, the name
// of the group and the year record of the chosen year, if there is one.
struct GroupOverviewEmployee {
    int id = 0;
    QString nachname;
    QString vorname;
    int Rechte = 0;
    QString groupName;
    QString Arbeitszeit;
    std::optional<YearRecord> yearRecord;
};

// A stored absence total as shown: "0" for an empty value and for a value
// above 365 (no year has more days), the text otherwise.
QString AbsenceTotalText(const QString &stored);
// The year's balance as shown: "00.00" when it is empty or blank.
QString OverviewBalanceText(const QString &gesamt);

// The texts of one row, one per column; the first is the employee's id.
// Leave figures are `UAnspruch` + `VUrlaub`, `Urlaub` and their difference
// in the shortest decimal form. Throws ConversionError when a leave figure is
// no number.
QStringList GroupOverviewCells(const QList<GroupOverviewColumn> &columns, const GroupOverviewEmployee &employee);

// The same for many rows: what each column shows is worked out once.
class GroupOverviewRowWriter
{
public:
    explicit GroupOverviewRowWriter(const QList<GroupOverviewColumn> &columns);
    QStringList cells(const GroupOverviewEmployee &employee) const;

private:
    enum class Content { Nothing, Id, Name, Role, Group, WorkingTime, Balance, Phase, Entitlement, Taken, Remaining, Absence };
    struct Cell {
        Content content = Content::Nothing;
        int absenceIndex = 0; // Abw[0] is column Abw3
    };
    QList<Cell> m_cells;
    bool m_needsLeave = false;
};

// ---------------------------------------------------------------- services

// Group id 0 stands for the choice "Alle Gruppen".
constexpr int kAllGroupsId = 0;

// The employees of the chosen group (or of all groups the logged-on user may
// see) with the year records of `year`, ordered by last and first name.
// "Alle Gruppen" gives every employee to an administrator or a user with
// `allgroups`, otherwise the employees of the user's groups. The employees,
// their groups and their year records are read in one query (one per
// employee only where each employee keeps his own year table). Throws
// AppError(AccessDenied) when the user may not see the overview or the
// group.
QList<GroupOverviewEmployee> LoadGroupOverview(Session &session, const Permissions &permissions, int groupId,
                                               int year);

// One row of the older overview (the employee dataset as that page opens
// it, also what the printed group overview lists).
struct OlderOverviewEmployee {
    int id = 0;
    QString userid;
    QString nachname;
    QString vorname;
    int Rechte = 0;
    QString GruppenBezeichnung;
    QString Arbeitszeit;
    QString KStand;
    int Phase = 0;
};

// The older page's "Aktualisieren": the employees of the chosen group; for
// "Alle Gruppen" those of the group manager's groups, every employee for an
// administrator, and no new list (nothing) for any other role. Ordered by
// last and first name. Throws AppError(AccessDenied) as LoadGroupOverview.
std::optional<QList<OlderOverviewEmployee>> LoadOlderGroupOverview(Session &session, const Permissions &permissions,
                                                                   int groupId);

// Throws AppError(AccessDenied) unless the logged-on user may look at the
// employee's account: his own always; another's only with the group overview
// or the employee display, and, unless he is an administrator or has
// `allgroups`, only of an employee of his groups.
void RequireAccountView(Session &session, const Permissions &permissions, int employeeId);

// Which page an account is opened from.
enum class OverviewPage { Current, Older };

// A double click on an employee of an overview: checks that the user may see
// that employee, reads him and, when he is not the logged-on user, appends
// the `AutoMail` row; from the older page also the audit entry "Einsichtnahme
// in Fremdes Arbeitszeitkonto". Returns the employee's logon name for
// loading his account. Throws AppError(AccessDenied) or for an unknown id.
QString OpenAccountFromOverview(Session &session, const Permissions &permissions, int employeeId, OverviewPage page);
