/*
 * Checks which ribbon pages and commands Permissions::ForSession gives for fixed roles and for
 * rights profiles. It also checks how profile edit limits replace the settings and how refusals
 * are raised and shown. AllowedCommands and VisiblePages turn a Permissions object into plain sets
 * by asking about every enum index, so each expectation is the complete set and not a subset.
 * Profiles are built with ProfileGranting, which sets only the listed permissions.
 */
#include "session/permissions.h"

#include "core/app_error.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using C = Command;
using P = PermissionPage;

// The commands of each ribbon page. The expectations below are built by joining these sets.
const std::set<Command> kHomeCommands = {C::Print, C::PrintView, C::Export, C::DesignMenu, C::OwnPassword, C::Logoff};
const std::set<Command> kEmployeePageCommands = {
    C::ShowEmployee, C::EmployeePassword, C::NewEmployee, C::EditEmployee, C::ChangeEmployeeData,
    C::RecordCarryOver, C::ManagePaidOvertime, C::DeleteEmployee, C::LockEmployee, C::UnlockEmployee};
const std::set<Command> kGroupPageCommands = {C::CreateGroup, C::EditGroups, C::DeleteGroups};
const std::set<Command> kOptionsPageCommands = {C::OtherSettings, C::TimeDefinitions, C::Surcharges, C::Holidays,
                                                C::AbsenceTypes};

std::set<Command> Join(std::initializer_list<std::set<Command>> parts)
{
    std::set<Command> all;
    for (const auto &part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// Loops over the indices 0 to kCommandCount-1 and casts each one to Command, so a command the
// object allows but this loop does not reach would be missed.
std::set<Command> AllowedCommands(const Permissions &permissions)
{
    std::set<Command> allowed;
    for (std::size_t i = 0; i < kCommandCount; ++i)
        if (permissions.allows(static_cast<Command>(i)))
            allowed.insert(static_cast<Command>(i));
    return allowed;
}

std::set<PermissionPage> VisiblePages(const Permissions &permissions)
{
    std::set<PermissionPage> pages;
    for (std::size_t i = 0; i < kPermissionPageCount; ++i)
        if (permissions.isPageVisible(static_cast<PermissionPage>(i)))
            pages.insert(static_cast<PermissionPage>(i));
    return pages;
}

// Every profile built here uses ID 3 and has only the listed permissions granted, with the edit
// limits left at their defaults.
RightsProfile ProfileGranting(std::initializer_list<Permission> granted)
{
    RightsProfile profile;
    profile.ID = 3;
    profile.Title = QStringLiteral("Profil");
    for (Permission permission : granted)
        profile.setGranted(permission, true);
    return profile;
}

RightsProfile ProfileGrantingAll()
{
    RightsProfile profile = ProfileGranting({});
    // Sets every entry of the granted array, which includes permissions that no description lists.
    profile.granted.fill(true);
    return profile;
}

struct SessionCase {
    const char *name;
    PermissionSubject subject;
    std::optional<RightsProfile> profile;
    std::set<PermissionPage> pages;
    std::set<Command> allowed;
};

void PrintTo(const SessionCase &c, std::ostream *os)
{
    *os << c.name;
}

class SessionPermissionsTest : public ::testing::TestWithParam<SessionCase>
{
};

TEST_P(SessionPermissionsTest, ShowsThePagesAndAllowsTheCommandsOfTheRoleOrProfile)
{
    const SessionCase &c = GetParam();
    // Default EditLimits, because these cases check only pages and commands.
    const Permissions permissions = Permissions::ForSession(c.subject, c.profile, EditLimits{});
    EXPECT_EQ(VisiblePages(permissions), c.pages);
    EXPECT_EQ(AllowedCommands(permissions), c.allowed);
}

// The administrator's full set: every page command plus RepairYearData and Rights.
const std::set<Command> kEverything = Join({kHomeCommands, kEmployeePageCommands, {C::RepairYearData},
                                            kGroupPageCommands, kOptionsPageCommands, {C::Rights}});

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionPermissionsTest,
    ::testing::Values(
        SessionCase{"Employee", {0, false}, std::nullopt, {}, kHomeCommands},
        SessionCase{"BelowZeroCountsAsEmployee", {-1, false}, std::nullopt, {}, kHomeCommands},
        SessionCase{"GroupManager",
                    {1, false},
                    std::nullopt,
                    {P::EmployeeRibbon, P::GroupOverview},
                    Join({kHomeCommands, kEmployeePageCommands})},
        SessionCase{"Administrator",
                    {2, false},
                    std::nullopt,
                    {P::EmployeeRibbon, P::GroupRibbon, P::OptionsRibbon, P::GroupOverview, P::DatabaseAdministration},
                    kEverything},
        SessionCase{"FixedRolesIgnoreAProfile", {1, false}, ProfileGrantingAll(),
                    {P::EmployeeRibbon, P::GroupOverview}, Join({kHomeCommands, kEmployeePageCommands})},
        SessionCase{"AdministratorThroughTheDirectory",
                    {2, true},
                    std::nullopt,
                    {P::EmployeeRibbon, P::GroupRibbon, P::OptionsRibbon, P::GroupOverview, P::DatabaseAdministration},
                    [] {
                        // The administrator logged on through the directory gets everything except
                        // both password commands.
                        auto all = kEverything;
                        all.erase(C::OwnPassword);
                        all.erase(C::EmployeePassword);
                        return all;
                    }()},
        SessionCase{"ProfileGrantingNothing", {3, false}, ProfileGranting({}), {}, {C::OwnPassword, C::Logoff}},
        SessionCase{"MissingProfile", {7, false}, std::nullopt, {}, {C::OwnPassword, C::Logoff}},
        SessionCase{"ProfileWithOnlyAccountView",
                    {3, false},
                    ProfileGranting({Permission::MaView}),
                    {P::EmployeeRibbon, P::GroupOverview},
                    {C::OwnPassword, C::Logoff, C::ShowEmployee}},
        SessionCase{"ProfileWithTheGroupEntries",
                    {3, false},
                    ProfileGranting({Permission::GrpNew, Permission::GrpChange, Permission::GrpDel}),
                    {P::GroupRibbon},
                    Join({{C::OwnPassword, C::Logoff}, kGroupPageCommands})},
        SessionCase{"ProfileWithCarryOverOpensTheEditMenu",
                    {4, false},
                    ProfileGranting({Permission::MaUebertrag}),
                    {P::EmployeeRibbon},
                    {C::OwnPassword, C::Logoff, C::EditEmployee, C::RecordCarryOver}},
        SessionCase{"ProfileWithPrintingOnly",
                    {3, false},
                    ProfileGranting({Permission::PrintData}),
                    {},
                    {C::OwnPassword, C::Logoff, C::Print, C::PrintView}},
        SessionCase{"ProfileWithEverythingStillLacksRightsAndRepair",
                    {3, false},
                    ProfileGrantingAll(),
                    {P::EmployeeRibbon, P::GroupRibbon, P::OptionsRibbon, P::GroupOverview},
                    Join({kHomeCommands, kEmployeePageCommands, kGroupPageCommands, kOptionsPageCommands})},
        SessionCase{"ProfileThroughTheDirectoryLosesPasswordChanges",
                    {3, true},
                    ProfileGranting({Permission::MaPassword, Permission::MaView}),
                    {P::EmployeeRibbon, P::GroupOverview},
                    {C::Logoff, C::ShowEmployee}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProfilePermissions, TheEditMenuStaysDisabledWithoutOneOfItsEntries)
{
    const Permissions permissions =
        Permissions::ForSession({3, false}, ProfileGranting({Permission::MaView}), EditLimits{});
    // MaView alone grants no entry of the edit menu, so EditEmployee is not enabled even though
    // its state is not all false.
    EXPECT_EQ(permissions.state(C::EditEmployee), (CommandState{false, true}));
    EXPECT_FALSE(permissions.state(C::ChangeEmployeeData).enabled);
    EXPECT_FALSE(permissions.state(C::Rights).enabled);
}

TEST(ProfilePermissions, EveryPermissionEnablesExactlyItsCommands)
{
    // For each described permission on its own, the allowed set must be exactly the two base
    // commands, its own commands, and the menu that owns any of them.
    for (const PermissionDescription &description : PermissionDescriptions()) {
        const Permissions permissions =
            Permissions::ForSession({3, false}, ProfileGranting({description.permission}), EditLimits{});
        std::set<Command> expected{C::OwnPassword, C::Logoff};
        expected.insert(description.commands.begin(), description.commands.end());
        // A drop-down entry needs its menu, which then opens.
        for (Command command : description.commands)
            if (PlaceOf(command).owner)
                expected.insert(*PlaceOf(command).owner);
        EXPECT_EQ(AllowedCommands(permissions), expected) << description.column;
    }
}

// The window keeps the state of the previous session's commands; applying
// the next session's permissions must overwrite all of them.
TEST(SessionPermissions, AGroupManagerAfterAnAdministratorDoesNotGetTheYearRepair)
{
    std::map<Command, CommandState> window;
    // The map stands in for the window's per-command state. Applying the manager after the
    // administrator must overwrite RepairYearData, and the final size proves every command was
    // visited.
    const auto apply = [&window](Command command, CommandState state) { window[command] = state; };
    ForEachCommandState(Permissions::ForSession({2, false}, std::nullopt, EditLimits{}), apply);
    EXPECT_TRUE(window.at(C::RepairYearData).visible);

    const Permissions manager = Permissions::ForSession({1, false}, std::nullopt, EditLimits{});
    ForEachCommandState(manager, apply);
    EXPECT_FALSE(window.at(C::RepairYearData).visible);
    EXPECT_FALSE(manager.allows(C::RepairYearData));
    EXPECT_EQ(window.size(), kCommandCount);
}

TEST(SessionPermissions, NobodyLoggedOnIsAllowedNothing)
{
    // A default-constructed Permissions, with nobody logged on, refuses even OwnPassword and
    // Logoff.
    EXPECT_TRUE(AllowedCommands(Permissions{}).empty());
    EXPECT_TRUE(VisiblePages(Permissions{}).empty());
}

struct LimitCase {
    const char *name;
    std::optional<int> editweeks;
    std::optional<int> editmonths;
    EditLimits expected;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProfileEditLimitsTest : public ::testing::TestWithParam<LimitCase>
{
};

// From the cases below, a weeks value replaces the first two limits and a months value the last
// two, for example weeks 5 turns {4, 6, 2, 3} into {5, 5, 2, 3}.
const EditLimits kSettingsLimits{4, 6, 2, 3};

TEST_P(ProfileEditLimitsTest, ReplaceTheSettingsUnlessMinusOne)
{
    RightsProfile profile = ProfileGranting({});
    profile.editweeks = GetParam().editweeks;
    profile.editmonths = GetParam().editmonths;
    // The limits are checked both directly and through ForSession, which must apply them for a
    // profile role.
    EXPECT_EQ(ApplyProfileEditLimits(kSettingsLimits, profile), GetParam().expected);
    EXPECT_EQ(Permissions::ForSession({3, false}, profile, kSettingsLimits).editLimits(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileEditLimitsTest,
                         ::testing::Values(LimitCase{"MinusOneKeepsTheSettings", -1, -1, {4, 6, 2, 3}},
                                           LimitCase{"ZeroMeansNoLimitForBoth", 0, 0, {0, 0, 0, 0}},
                                           LimitCase{"WeeksOnly", 5, -1, {5, 5, 2, 3}},
                                           LimitCase{"MonthsOnly", -1, 12, {4, 6, 12, 12}},
                                           LimitCase{"EmptyCountsAsZero", std::nullopt, std::nullopt, {0, 0, 0, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProfileEditLimits, FixedRolesAndMissingProfilesKeepTheSettings)
{
    RightsProfile profile = ProfileGranting({});
    profile.editweeks = 0;
    // Role 1 ignores the profile's weeks of 0, and role 9 without a profile keeps the settings
    // unchanged.
    EXPECT_EQ(Permissions::ForSession({1, false}, profile, kSettingsLimits).editLimits(), kSettingsLimits);
    EXPECT_EQ(Permissions::ForSession({9, false}, std::nullopt, kSettingsLimits).editLimits(), kSettingsLimits);
    EXPECT_EQ(ApplyProfileEditLimits(kSettingsLimits, std::nullopt), kSettingsLimits);
}

TEST(RequirePermission, RefusesWithTheCommandNamedAndLetsAllowedCommandsPass)
{
    const Permissions manager = Permissions::ForSession({1, false}, std::nullopt, EditLimits{});
    EXPECT_NO_THROW(RequirePermission(manager, C::ShowEmployee));
    try {
        RequirePermission(manager, C::Rights);
        FAIL() << "no refusal";
    } catch (const AppError &error) {
        EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
        // The refusal text quotes the command's label, here "Rechte".
        EXPECT_EQ(error.message(), QStringLiteral("Sie haben keine Berechtigung für \"Rechte\"."));
    }
    EXPECT_THROW(RequirePermission(Permissions{}, C::OwnPassword), AppError);
}

TEST(RunUnlessRefused, ShowsARefusalAndPassesOtherErrorsOn)
{
    RecordingMessages recorded;
    const Permissions employee = Permissions::ForSession({0, false}, std::nullopt, EditLimits{});
    bool ran = false;
    // A refusal stops the action before `ran` is set, shows one error message and returns false.
    // An action that runs returns true, and an error of another kind is thrown on.
    EXPECT_FALSE(RunUnlessRefused([&] {
        RequirePermission(employee, C::NewEmployee);
        ran = true;
    }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Fehler:"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Sie haben keine Berechtigung für \"Neuer MA\"."));

    EXPECT_TRUE(RunUnlessRefused([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_THROW(RunUnlessRefused([] { throw AppError(AppError::Kind::Database, QStringLiteral("kaputt")); }), AppError);
}

TEST(PermissionDescriptions, TreeEntriesNameTheirPermissionAndGroupsNameNone)
{
    // Each tree entry must map back to its own permission, while group headings of the tree map to
    // none.
    for (const PermissionDescription &description : PermissionDescriptions())
        EXPECT_EQ(PermissionWithTreeEntry(QString::fromUtf8(description.treeEntry)), description.permission)
            << description.column;
    for (const char *group : PermissionTreeGroups())
        EXPECT_EQ(PermissionWithTreeEntry(QString::fromUtf8(group)), std::nullopt) << group;
}

} // namespace
