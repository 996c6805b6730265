#pragma once

#include "calc/edit_limits.h"

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

// The commands of the main window whose availability depends on who is
// logged on. Commands that every session has ("Progr. b&eenden", "Hilfe")
// are not listed.
enum class Command {
    // Ribbon page "Home    " and the controls beside the page tabs
    Print,              // "&Drucken" with its drop-down menu
    PrintView,          // "P"
    Export,             // "E"
    DesignMenu,         // "Design auswählen"
    OwnPassword,        // "&Passwort ändern" of the first page
    Logoff,             // "A&bmelden"
    // Ribbon page "Mitarbeiterverwaltung"
    ShowEmployee,       // "MA an&zeigen"
    EmployeePassword,   // "&Passwort ändern" of the employee page
    NewEmployee,        // "&Neuer MA"
    EditEmployee,       // "MA &bearbeiten" (drop-down only)
    ChangeEmployeeData, // "Daten ändern"
    RecordCarryOver,    // "genehmigten Übertrag erfassen"
    ManagePaidOvertime, // "Ausbezahlte Überstunden verwalten"
    RepairYearData,     // "Jahresdaten reparieren"
    DeleteEmployee,     // "MA &löschen"
    LockEmployee,       // "&Sperren"
    UnlockEmployee,     // "&Entsperren"
    // Ribbon page "Gruppenverwaltung"
    CreateGroup,        // "Grp &erstellen"
    EditGroups,         // "Grp &bearbeiten"
    DeleteGroups,       // "Grp &löschen"
    // Ribbon page "Optionen"
    OtherSettings,      // "&Sonstige Einst."
    TimeDefinitions,    // "Zei&tdefinitionen"
    Surcharges,         // "A&ufschläge"
    Holidays,           // "&Feiertage"
    AbsenceTypes,       // "A&bwesenheiten"
    Rights,             // "&Rechte"
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Rights) + 1;

// The pages whose visibility depends on who is logged on: three ribbon pages
// and two pages of the main window's grid area.
enum class PermissionPage {
    EmployeeRibbon,         // "Mitarbeiterverwaltung"
    GroupRibbon,            // "Gruppenverwaltung"
    OptionsRibbon,          // "Optionen"
    GroupOverview,          // "Gruppenübersicht"
    DatabaseAdministration, // "Datenbank Administration"
};
inline constexpr std::size_t kPermissionPageCount = static_cast<std::size_t>(PermissionPage::DatabaseAdministration) + 1;

// Where a command sits: on a ribbon page (none for the first page and the
// controls beside the page tabs) and, for drop-down entries, under which
// command.
struct CommandPlace {
    Command command;
    const char *caption; // with the accelerator "&" as on the control
    std::optional<PermissionPage> page;
    std::optional<Command> owner;
};
const CommandPlace &PlaceOf(Command command);
// The caption without "&", for messages.
QString CommandCaption(Command command);

// The twenty permissions of a rights profile, in their fixed order.
enum class Permission {
    PrintData,
    Export,
    Style,
    MaNew,
    MaChange,
    MaDel,
    MaView,
    MaPassword,
    MaUebertrag,
    MaUeberstunden,
    MaLock,
    MaUnlock,
    GrpNew,
    GrpChange,
    GrpDel,
    ConfAbwesenheiten,
    ConfFeiertage,
    ConfAufschlaege,
    ConfZeitdef,
    ConfOther,
};
inline constexpr std::size_t kPermissionCount = static_cast<std::size_t>(Permission::ConfOther) + 1;

// One permission: its column of table `rights`, its entry in the editor's
// tree, the tree group above it and the ribbon page its commands are on.
struct PermissionDescription {
    Permission permission;
    const char *column;
    const char *treeEntry;
    const char *treeGroup;
    std::optional<PermissionPage> ribbonPage;
    QList<Command> commands; // the commands it enables
};
// All twenty, in their fixed order.
const std::array<PermissionDescription, kPermissionCount> &PermissionDescriptions();
const PermissionDescription &DescriptionOf(Permission permission);
// The tree groups in the order the editor shows them.
const std::array<const char *, 4> &PermissionTreeGroups();
// The permission whose tree entry has this caption, if any (group captions
// match none).
std::optional<Permission> PermissionWithTreeEntry(const QString &caption);

// A row of table `rights`. Empty columns read as not granted; empty limits
// stay empty (they count as 0 when applied and show as " " in audit lines).
struct RightsProfile {
    int ID = 0;
    QString Title;
    std::array<bool, kPermissionCount> granted{};
    std::optional<int> editweeks = -1;  // -1: the settings' limits, 0: no limit, 1-52
    std::optional<int> editmonths = -1; // -1: the settings' limits, 0: no limit, 1-12

    bool grants(Permission permission) const { return granted[static_cast<std::size_t>(permission)]; }
    void setGranted(Permission permission, bool value) { granted[static_cast<std::size_t>(permission)] = value; }

    bool operator==(const RightsProfile &) const = default;
};

// EditLimits (calc/edit_limits.h): how far back entries may be edited; a
// rights profile may replace the settings' limits for its session.

// The limits for a session: -1 keeps the settings' values, any other value
// (an empty one counts as 0) replaces both the employees' and the group
// managers' limit; a missing profile keeps the settings' values.
EditLimits ApplyProfileEditLimits(const EditLimits &settings, const std::optional<RightsProfile> &profile);

struct CommandState {
    bool enabled = false;
    bool visible = false;

    bool operator==(const CommandState &) const = default;
};

// Who the permissions are computed for.
struct PermissionSubject {
    int role = 0;                // Benutzer.Rechte: 0, 1, 2 or a profile ID above 2
    bool directoryLogon = false; // the directory accepted the logon
};

// What the logged-on user may do in this session: the state of every
// command, the visibility of the pages and the edit limits. A default value
// is the state without a logged-on user: nothing is allowed.
class Permissions
{
public:
    Permissions();

    CommandState state(Command command) const { return m_commands[index(command)]; }
    bool isPageVisible(PermissionPage page) const { return m_pages[static_cast<std::size_t>(page)]; }
    // Enabled and shown, on a shown page and, for a drop-down entry, under an
    // allowed command.
    bool allows(Command command) const;
    const EditLimits &editLimits() const { return m_editLimits; }
    // The settings dialog changed limits for the rest of the session.
    void setEditLimits(const EditLimits &limits) { m_editLimits = limits; }

    // Role 0 (and any value below 0), 1 and 2 decide by themselves; above 2
    // the profile read for that ID decides (none: nothing is granted).
    static Permissions ForSession(const PermissionSubject &subject, const std::optional<RightsProfile> &profile,
                                  const EditLimits &settingsLimits);

private:
    static std::size_t index(Command command) { return static_cast<std::size_t>(command); }
    void set(Command command, bool enabled, bool visible);
    void setEnabled(Command command, bool enabled);
    void setPage(PermissionPage page, bool visible) { m_pages[static_cast<std::size_t>(page)] = visible; }

    void applyLogonDefaults();
    void applyEmployeeRole();
    void applyGroupManagerRole();
    void applyAdministratorRole();
    void applyProfile(const std::optional<RightsProfile> &profile);
    void applyDirectoryLogon();

    std::array<CommandState, kCommandCount> m_commands{};
    std::array<bool, kPermissionPageCount> m_pages{};
    EditLimits m_editLimits;
};

// Every command with its state, for applying to the window's actions.
template <class Apply>
void ForEachCommandState(const Permissions &permissions, Apply apply)
{
    for (std::size_t i = 0; i < kCommandCount; ++i)
        apply(static_cast<Command>(i), permissions.state(static_cast<Command>(i)));
}

// Throws AppError(AccessDenied) with a German message naming the command
// when the permissions do not allow it. Services and dialogs call it before
// they act.
void RequirePermission(const Permissions &permissions, Command command);

// The same for a page of the main window that is not shown to the user
// ("Gruppenübersicht", "Datenbank Administration" and the ribbon pages).
void RequirePage(const Permissions &permissions, PermissionPage page);

inline const QString kAccessDeniedTitle = QStringLiteral("Fehler:");

// Runs a handler's action. When it is refused for lack of rights, the refusal
// is shown as an error message and false is returned; other errors pass on.
bool RunUnlessRefused(const std::function<void()> &action);

// Whether the logged-on user may change an employee's account and entries:
// an employee only his own, group managers, administrators and rights
// profiles the accounts they open. Nobody without a logon.
bool MayActOnAccount(int userId, int userRights, int employeeId);
// Throws AppError(AccessDenied) "Sie haben keine Berechtigung, dieses Konto
// zu bearbeiten." when not.
void RequireAccountAccess(int userId, int userRights, int employeeId);
