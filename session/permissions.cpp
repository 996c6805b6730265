/*
 * Decides which main-window commands and pages the logged-on user may use. kCommandPlaces and
 * PermissionDescriptions are looked up with the enum value as index, so their entries must follow
 * the Command and Permission order. ForSession starts from the logon defaults, applies one role
 * step and then the directory-logon step, which only disables commands. allows combines a
 * command's state, its page's visibility and its owner's allowance. The Require functions turn a
 * refusal into an AccessDenied AppError, which RunUnlessRefused shows and does not pass on.
 */
#include "session/permissions.h"

#include "core/app_error.h"
#include "core/user_messages.h"

#include <algorithm>

namespace {

using Page = PermissionPage;

// PlaceOf indexes this table by the Command value, so a reordered or missing entry gives every
// later command the wrong place. Only the four drop-down entries of "MA &bearbeiten" name an
// owner.
const CommandPlace kCommandPlaces[kCommandCount] = {
    {Command::Print, "&Drucken", std::nullopt, std::nullopt},
    {Command::PrintView, "P", std::nullopt, std::nullopt},
    {Command::Export, "E", std::nullopt, std::nullopt},
    {Command::DesignMenu, "Design auswählen", std::nullopt, std::nullopt},
    {Command::OwnPassword, "&Passwort ändern", std::nullopt, std::nullopt},
    {Command::Logoff, "A&bmelden", std::nullopt, std::nullopt},
    {Command::ShowEmployee, "MA an&zeigen", Page::EmployeeRibbon, std::nullopt},
    {Command::EmployeePassword, "&Passwort ändern", Page::EmployeeRibbon, std::nullopt},
    {Command::NewEmployee, "&Neuer MA", Page::EmployeeRibbon, std::nullopt},
    {Command::EditEmployee, "MA &bearbeiten", Page::EmployeeRibbon, std::nullopt},
    {Command::ChangeEmployeeData, "Daten ändern", Page::EmployeeRibbon, Command::EditEmployee},
    {Command::RecordCarryOver, "genehmigten Übertrag erfassen", Page::EmployeeRibbon, Command::EditEmployee},
    {Command::ManagePaidOvertime, "Ausbezahlte Überstunden verwalten", Page::EmployeeRibbon, Command::EditEmployee},
    {Command::RepairYearData, "Jahresdaten reparieren", Page::EmployeeRibbon, Command::EditEmployee},
    {Command::DeleteEmployee, "MA &löschen", Page::EmployeeRibbon, std::nullopt},
    {Command::LockEmployee, "&Sperren", Page::EmployeeRibbon, std::nullopt},
    {Command::UnlockEmployee, "&Entsperren", Page::EmployeeRibbon, std::nullopt},
    {Command::CreateGroup, "Grp &erstellen", Page::GroupRibbon, std::nullopt},
    {Command::EditGroups, "Grp &bearbeiten", Page::GroupRibbon, std::nullopt},
    {Command::DeleteGroups, "Grp &löschen", Page::GroupRibbon, std::nullopt},
    {Command::OtherSettings, "&Sonstige Einst.", Page::OptionsRibbon, std::nullopt},
    {Command::TimeDefinitions, "Zei&tdefinitionen", Page::OptionsRibbon, std::nullopt},
    {Command::Surcharges, "A&ufschläge", Page::OptionsRibbon, std::nullopt},
    {Command::Holidays, "&Feiertage", Page::OptionsRibbon, std::nullopt},
    {Command::AbsenceTypes, "A&bwesenheiten", Page::OptionsRibbon, std::nullopt},
    {Command::Rights, "&Rechte", Page::OptionsRibbon, std::nullopt},
};

// The commands a rights profile starts without: the print, export and
// design controls, "&Rechte" and everything on the three ribbon pages.
bool IsWithheldFromProfiles(Command command)
{
    // In the default branch any command placed on a ribbon page is withheld. That includes
    // "&Rechte", which no permission's command list names, so a profile can never enable it.
    switch (command) {
    case Command::Print:
    case Command::PrintView:
    case Command::Export:
    case Command::DesignMenu:
        return true;
    case Command::OwnPassword:
    case Command::Logoff:
        return false;
    default:
        return PlaceOf(command).page.has_value();
    }
}

// The drop-down entries that decide EditEmployee in applyProfile. RepairYearData is not listed, so
// it never turns the menu on by itself.
const Command kEditEmployeeEntries[] = {Command::ChangeEmployeeData, Command::RecordCarryOver,
                                        Command::ManagePaidOvertime};

int LimitOrZero(const std::optional<int> &limit)
{
    // An empty profile limit counts as 0, which RightsProfile's comments describe as no limit.
    return limit.value_or(0);
}

} // namespace

const CommandPlace &PlaceOf(Command command)
{
    // The enum value is the array index; this relies on kCommandPlaces keeping Command's order.
    return kCommandPlaces[static_cast<std::size_t>(command)];
}

QString CommandCaption(Command command)
{
    // The table holds UTF-8 literals with umlauts, hence fromUtf8. For example, "MA &löschen"
    // becomes "MA löschen".
    return QString::fromUtf8(PlaceOf(command).caption).remove(QLatin1Char('&'));
}

const std::array<PermissionDescription, kPermissionCount> &PermissionDescriptions()
{
    // Built once on the first call. DescriptionOf indexes it by Permission value, so the order
    // must stay. The three "Allgemein" entries have no ribbon page and only enable their commands.
    // ma_change enables just "Daten ändern"; applyProfile derives EditEmployee afterwards.
    static const std::array<PermissionDescription, kPermissionCount> descriptions = {{
        {Permission::PrintData, "PrintData", "Drucken", "Allgemein", std::nullopt, {Command::Print, Command::PrintView}},
        {Permission::Export, "export", "Daten exportieren", "Allgemein", std::nullopt, {Command::Export}},
        {Permission::Style, "style", "Design ändern", "Allgemein", std::nullopt, {Command::DesignMenu}},
        {Permission::MaNew, "ma_new", "Mitarbeiter anlegen", "Mitarbeiter", Page::EmployeeRibbon, {Command::NewEmployee}},
        {Permission::MaChange, "ma_change", "Mitarbeiter bearbeiten", "Mitarbeiter", Page::EmployeeRibbon,
         {Command::ChangeEmployeeData}},
        {Permission::MaDel, "ma_del", "Mitarbeiter löschen", "Mitarbeiter", Page::EmployeeRibbon, {Command::DeleteEmployee}},
        {Permission::MaView, "ma_view", "Einsicht in Mitarbeiterkonten", "Mitarbeiter", Page::EmployeeRibbon,
         {Command::ShowEmployee}},
        {Permission::MaPassword, "ma_password", "Passwort ändern", "Mitarbeiter", Page::EmployeeRibbon,
         {Command::EmployeePassword}},
        {Permission::MaUebertrag, "ma_uebertrag", "Übertrag erfassen", "Mitarbeiter", Page::EmployeeRibbon,
         {Command::RecordCarryOver}},
        {Permission::MaUeberstunden, "ma_ueberstunden", "Überstunden erfassen", "Mitarbeiter", Page::EmployeeRibbon,
         {Command::ManagePaidOvertime}},
        {Permission::MaLock, "ma_lock", "Mitarbeiter sperren", "Mitarbeiter", Page::EmployeeRibbon, {Command::LockEmployee}},
        {Permission::MaUnlock, "ma_unlock", "Mitarbeiter entsperren", "Mitarbeiter", Page::EmployeeRibbon,
         {Command::UnlockEmployee}},
        {Permission::GrpNew, "grp_new", "Gruppe anlegen", "Gruppen", Page::GroupRibbon, {Command::CreateGroup}},
        {Permission::GrpChange, "grp_change", "Gruppenbezeichnung ändern", "Gruppen", Page::GroupRibbon,
         {Command::EditGroups}},
        {Permission::GrpDel, "grp_del", "Gruppe löschen", "Gruppen", Page::GroupRibbon, {Command::DeleteGroups}},
        {Permission::ConfAbwesenheiten, "conf_abwesenheiten", "Abwesenheiten anpassen", "Einstellungen",
         Page::OptionsRibbon, {Command::AbsenceTypes}},
        {Permission::ConfFeiertage, "conf_feiertage", "Feiertage anpassen", "Einstellungen", Page::OptionsRibbon,
         {Command::Holidays}},
        {Permission::ConfAufschlaege, "conf_aufschlaege", "Aufschläge anpassen", "Einstellungen", Page::OptionsRibbon,
         {Command::Surcharges}},
        {Permission::ConfZeitdef, "conf_zeitdef", "Zeitdefinitionen anpassen", "Einstellungen", Page::OptionsRibbon,
         {Command::TimeDefinitions}},
        {Permission::ConfOther, "conf_other", "Sonstige Einstellungen anpassen", "Einstellungen", Page::OptionsRibbon,
         {Command::OtherSettings}},
    }};
    return descriptions;
}

const PermissionDescription &DescriptionOf(Permission permission)
{
    // Index is the Permission value, as with PlaceOf.
    return PermissionDescriptions()[static_cast<std::size_t>(permission)];
}

const std::array<const char *, 4> &PermissionTreeGroups()
{
    // The same strings the descriptions use as treeGroup.
    static const std::array<const char *, 4> groups = {"Allgemein", "Mitarbeiter", "Gruppen", "Einstellungen"};
    return groups;
}

std::optional<Permission> PermissionWithTreeEntry(const QString &caption)
{
    // The captions are compared exactly and case-sensitively against the decoded tree entries; the
    // first match wins.
    for (const PermissionDescription &description : PermissionDescriptions())
        if (caption == QString::fromUtf8(description.treeEntry))
            return description.permission;
    return std::nullopt;
}

EditLimits ApplyProfileEditLimits(const EditLimits &settings, const std::optional<RightsProfile> &profile)
{
    EditLimits limits = settings;
    if (!profile)
        return limits;
    // A value of -1 keeps the settings, while an empty optional differs from -1 and so replaces it
    // with 0. For example, editweeks 4 sets both week limits to 4, and an empty editmonths sets
    // both month limits to 0.
    if (profile->editweeks != -1)
        limits.weeksForEmployees = limits.weeksForOthers = LimitOrZero(profile->editweeks);
    if (profile->editmonths != -1)
        limits.monthsForEmployees = limits.monthsForOthers = LimitOrZero(profile->editmonths);
    return limits;
}

Permissions::Permissions() = default;

bool Permissions::allows(Command command) const
{
    // This recurses through owners. "Daten ändern" is allowed only if "MA &bearbeiten" is allowed
    // too, and that needs the employee ribbon page shown.
    const CommandState commandState = state(command);
    if (!commandState.enabled || !commandState.visible)
        return false;
    const CommandPlace &place = PlaceOf(command);
    if (place.page && !isPageVisible(*place.page))
        return false;
    return !place.owner || allows(*place.owner);
}

Permissions Permissions::ForSession(const PermissionSubject &subject, const std::optional<RightsProfile> &profile,
                                    const EditLimits &settingsLimits)
{
    Permissions permissions;
    permissions.m_editLimits = settingsLimits;
    // Defaults come first because the role steps change only part of the state. The group-manager
    // step touches only pages, so every command keeps its default state.
    permissions.applyLogonDefaults();
    // For role 1, commands on the group, options and database pages stay enabled but fail allows
    // because those pages are hidden.
    if (subject.role == 1)
        permissions.applyGroupManagerRole();
    else if (subject.role == 2)
        permissions.applyAdministratorRole();
    else if (subject.role > 2) {
        permissions.applyProfile(profile);
        // Only profile sessions take limits from the profile; the other roles keep the settings'
        // limits set above.
        permissions.m_editLimits = ApplyProfileEditLimits(settingsLimits, profile);
    } else
        permissions.applyEmployeeRole();
    // Runs after the role step, so it disables the password commands even for administrators.
    if (subject.directoryLogon)
        permissions.applyDirectoryLogon();
    return permissions;
}

void Permissions::set(Command command, bool enabled, bool visible)
{
    // Replaces both flags; setEnabled keeps the visibility.
    m_commands[index(command)] = {enabled, visible};
}

void Permissions::setEnabled(Command command, bool enabled)
{
    m_commands[index(command)].enabled = enabled;
}

// Every logon starts from the window's initial state: everything enabled and
// shown except "Jahresdaten reparieren".
void Permissions::applyLogonDefaults()
{
    for (std::size_t i = 0; i < kCommandCount; ++i)
        set(static_cast<Command>(i), true, true);
    // The command stays enabled but hidden, so allows is false. Only applyAdministratorRole shows
    // it again, because it sets every command visible.
    m_commands[index(Command::RepairYearData)].visible = false;
    m_pages.fill(true);
}

void Permissions::applyEmployeeRole()
{
    // Commands stay enabled, but every command on a ribbon page fails allows. Page-less ones such
    // as "&Drucken" and "A&bmelden" stay allowed.
    m_pages.fill(false);
}

void Permissions::applyGroupManagerRole()
{
    setPage(Page::EmployeeRibbon, true);
    setPage(Page::GroupOverview, true);
    setPage(Page::GroupRibbon, false);
    setPage(Page::OptionsRibbon, false);
    setPage(Page::DatabaseAdministration, false);
}

void Permissions::applyAdministratorRole()
{
    m_pages.fill(true);
    for (std::size_t i = 0; i < kCommandCount; ++i)
        set(static_cast<Command>(i), true, true);
}

void Permissions::applyProfile(const std::optional<RightsProfile> &profile)
{
    // All pages are hidden and withheld commands disabled, while visibility is left as the
    // defaults set it. Without a profile only "&Passwort ändern" of the first page and "A&bmelden"
    // remain allowed. No description names DatabaseAdministration, so profiles never show it.
    m_pages.fill(false);
    for (std::size_t i = 0; i < kCommandCount; ++i)
        if (IsWithheldFromProfiles(static_cast<Command>(i)))
            setEnabled(static_cast<Command>(i), false);
    if (!profile)
        return;
    for (const PermissionDescription &description : PermissionDescriptions()) {
        if (!profile->grants(description.permission))
            continue;
        for (Command command : description.commands)
            setEnabled(command, true);
        // GroupOverview is not any description's ribbon page, so ma_view shows it here.
        if (description.permission == Permission::MaView)
            setPage(Page::GroupOverview, true);
        if (description.ribbonPage)
            setPage(*description.ribbonPage, true);
    }
    // Must follow the loop. For example, granting only ma_uebertrag enables RecordCarryOver and
    // thus EditEmployee, while "Daten ändern" stays disabled.
    setEnabled(Command::EditEmployee, std::any_of(std::begin(kEditEmployeeEntries), std::end(kEditEmployeeEntries),
                                                  [this](Command entry) { return state(entry).enabled; }));
}

// A password the directory checks is not changed here, neither the user's
// own nor, by this user, another's.
void Permissions::applyDirectoryLogon()
{
    setEnabled(Command::OwnPassword, false);
    setEnabled(Command::EmployeePassword, false);
}

void RequirePermission(const Permissions &permissions, Command command)
{
    // The message names the caption without "&".
    if (!permissions.allows(command))
        throw AppError(AppError::Kind::AccessDenied,
                       QStringLiteral("Sie haben keine Berechtigung für \"%1\".").arg(CommandCaption(command)));
}

void RequirePage(const Permissions &permissions, PermissionPage page)
{
    // Indexed by the PermissionPage value, so the order follows that enum.
    static const char *const captions[kPermissionPageCount] = {"Mitarbeiterverwaltung", "Gruppenverwaltung", "Optionen",
                                                               "Gruppenübersicht", "Datenbank Administration"};
    if (!permissions.isPageVisible(page))
        throw AppError(AppError::Kind::AccessDenied, QStringLiteral("Sie haben keine Berechtigung für \"%1\".")
                                                         .arg(QString::fromUtf8(captions[std::size_t(page)])));
}

bool RunUnlessRefused(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const AppError &error) {
        // A bare throw passes on the original exception object.
        if (error.kind() != AppError::Kind::AccessDenied)
            throw;
        messages().error(kAccessDeniedTitle, error.message());
        return false;
    }
}

bool MayActOnAccount(int userId, int userRights, int employeeId)
{
    // An id of 0 or below means no logon or no employee shown.
    if (userId <= 0 || employeeId <= 0)
        return false;
    // With kRightsEmployee only the user's own account passes; for example, user 7 with employee 9
    // is refused. Any other rights value passes for any employee.
    return userRights != kRightsEmployee || userId == employeeId;
}

void RequireAccountAccess(int userId, int userRights, int employeeId)
{
    if (!MayActOnAccount(userId, userRights, employeeId))
        throw AppError(AppError::Kind::AccessDenied,
                       QStringLiteral("Sie haben keine Berechtigung, dieses Konto zu bearbeiten."));
}
