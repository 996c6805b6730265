#pragma once

#include "calc/weekly_plans.h"
#include "entries/change_date_recalculation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The employee record of the dialog "Mitarbeiter" as plain values: the
// columns of `Benutzer` it edits, the role list and its rules, the checks of
// a save with their messages, the audit lines and the calculated display
// fields. No SQL and no widgets here.

// The columns of `Benutzer` the dialog writes.
struct EmployeeRecord {
    int id = 0; // 0 for an employee not stored yet
    QString userid;
    QString nachname, vorname;
    QString abteilung, zweigstelle, telefon, strasse, ort, plz;
    QString Anrede; // "Frau", "Herr" or empty
    QString email;
    int Bundesland = -1; // 0–15, -1 when none is chosen
    std::optional<QDateTime> Eintrittsdatum;
    std::optional<int> gruppe; // none when no group is chosen
    int Rechte = 0;
    bool allgroups = false;
    WeekSchedule standard; // `Arbeitszeit`, `Mo` … `So`, `cMo` … `cSo`
    int Abrechnungsart = 0; // 0 weekly, 1 monthly
    QString maxueber, autoueber;
    QString Urlaubstage;
    bool MinSchw = false;
    int arbeitszeitl = 1, aufschlagl = 1, feiertagl = 0;

    QString fullName() const { return nachname + QStringLiteral(", ") + vorname; }
    friend bool operator==(const EmployeeRecord &, const EmployeeRecord &) = default;
};

// How a column of `Benutzer` is written in audit lines.
enum class EmployeeColumnKind { Text, Integer, Bit, DateTime };

struct EmployeeColumn {
    QString name; // as in the schema
    EmployeeColumnKind kind;
    QVariant value; // a text column's empty text is NULL
};

// The written columns with their values, in the table's order.
QList<EmployeeColumn> EmployeeRecordColumns(const EmployeeRecord &record);

// A new employee as the dialog starts it: Monday to Friday working days,
// surcharge list 1, time definition 1, the default holiday list, entered now.
EmployeeRecord NewEmployeeRecord(int defaultHolidayList, const QDateTime &now);

// ---- The role list ("Rechte:") ---------------------------------------------------

struct RoleChoice {
    QString caption;
    int value = 0; // `Rechte`

    friend bool operator==(const RoleChoice &, const RoleChoice &) = default;
};

struct ProfileTitle {
    int id = 0;
    QString title;
};

// "Mitarbeiter" (0), "Gruppenverwalter" (1), the profiles in the order given
// (by title), "Admin" (2).
QList<RoleChoice> RoleChoices(const QList<ProfileTitle> &profilesByTitle);

inline constexpr int kEmployeeRole = 0;
inline constexpr int kGroupManagerRole = 1;
inline constexpr int kAdministratorRole = 2;

// Every role but the plain employee and the administrator manages groups.
bool ManagesGroups(int rechte);

// What the role rule and the all-groups rule leave enabled.
struct GroupControls {
    bool groupsEnabled = false;    // "Gruppen:" list
    bool addRemoveEnabled = false; // "+" and "-"
    bool allGroupsEnabled = false; // "Alle Gruppen"
    bool clearGroups = false;      // the list is emptied
    bool clearAllGroups = false;   // `allgroups` becomes false

    friend bool operator==(const GroupControls &, const GroupControls &) = default;
};
// `mayGrantRoles` is false for a user who is no administrator: then the
// role list, "+" and "-" stay disabled whatever the role.
GroupControls GroupControlsFor(int rechte, bool allGroupsChecked, bool mayGrantRoles);

// ---- Saving -------------------------------------------------------------------------

// The field a refused save focuses.
enum class EmployeeField {
    None,
    UserId,
    Nachname,
    Vorname,
    Arbeitszeit,
    WorkingDays,
    DayTarget,
    MaximumCarryOver,
    AutomaticCarryOver,
    CarryOverPreviousYear,
    Urlaubstage,
    Password,
    Confirmation,
};

struct EmployeeFormRefusal {
    QString text; // shown with the title "Fehler:"
    EmployeeField focus = EmployeeField::None;

    friend bool operator==(const EmployeeFormRefusal &, const EmployeeFormRefusal &) = default;
};

// Everything the checks of "&Speichern" look at.
struct EmployeeForm {
    EmployeeRecord record;
    QList<int> managedGroups;      // "Gruppen:", ids in list order
    QString vacationThisYear;      // "Urlaubsanspruch lfd. Jahr:"
    QString vacationPreviousYear;  // "Resturlaub Vorjahr:"
    QString carryOverPreviousYear; // "Übertrag Vorjahr:"
    bool vacationPanelShown = false;
    bool securityPanelShown = false;
    QString password, confirmation;
};

inline const QString kEmployeeErrorTitle = QStringLiteral("Fehler:");

// The first check the form fails, in the order of the dialog: user id,
// surname, first name, weekly time; then working days for the weekly time
// and time fields that are no time; then vacation, group, the groups of a
// group-managing role and the password.
std::optional<EmployeeFormRefusal> CheckEmployeeForm(const EmployeeForm &form);

// What changed between the values read and the values to save, for the
// change-date question.
EmployeeChangeNotes ChangeNotesOf(const EmployeeRecord &before, const EmployeeRecord &after);

// "Miterbeiterdaten wurden geändert." and one line per written column whose
// value changed: column + ": " + old + " -> " + new, where NULL shows as " ",
// integers in decimal, truth values "True"/"False", texts as they are and
// dates as the empty text.
QStringList EmployeeChangedLines(const EmployeeRecord &before, const EmployeeRecord &after);
inline const QString kEmployeeCreatedLine = QStringLiteral("Neuer Mitarbeiter wurde angelegt.");

// ---- Texts of the dialog -------------------------------------------------------------

inline const QString kSaveInformationTitle = QStringLiteral("Informatiom:");
inline const QString kSaveInformationText =
    QStringLiteral("Die Änderungen werden erst bei der nächsten Anmeldung des Users wirksam!");
inline const QString kChangeDateTitle = QStringLiteral("Spezifizierung des Änderungsdatums:");
inline const QString kChangeDateText = QStringLiteral(
    "Es wurden Felder verändert, bei den Änderungen in der Datenbank angepasst werden müssen. Bitte geben Sie an, ab "
    "welchen Zeitpunkt diese Änderungen wirksam werden sollen.");
inline const QString kDuplicateLogonNameMessage = QStringLiteral("Ein Datensatz mit dieser Anmelde-ID besteht bereits!");

// The "Bundesland:" list, indexes 0–15, and the empty entry 16.
const QStringList &FederalStateNames();

// "MA", "GV", "AD" for the roles 0, 1, 2; empty for a rights profile.
QString RoleAbbreviation(int rechte);
// "Grün" for the phases 0 and 1, "Gelb" for 2, "Rot" for 3, otherwise empty.
QString PhaseName(int phase);

// `Fullname`: "Nachname, Vorname" and " (MA)", " (GV)" or " (AD)" for the
// roles 0, 1 and 2; nothing for a profile.
QString EmployeeFullNameField(const QString &nachname, const QString &vorname, int rechte);
// `Phasenbezeichnung`: with phases shown "Grün" (0 and 1), "Gelb" (2), "Rot"
// (3); otherwise empty.
QString PhaseNameField(int phase, bool showPhases);
