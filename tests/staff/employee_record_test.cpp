/*
 * Unit tests for the employee record functions that need no database: the check that refuses a
 * form, the group controls that follow a role, the role list, the audit lines for changed columns,
 * the change notes and the display texts. ValidForm builds a form that passes every check. Each
 * check case breaks it with one change and names the message and field the first broken rule must
 * report. Several cases break two rules at once and so pin the order of the checks.
 */
#include "staff/employee_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

EmployeeForm ValidForm()
{
    EmployeeForm form;
    form.record = NewEmployeeRecord(1, QDateTime(QDate(2026, 3, 18), QTime(0, 0)));
    form.record.userid = QStringLiteral("mmueller");
    form.record.nachname = QStringLiteral("Müller");
    form.record.vorname = QStringLiteral("Maria");
    form.record.gruppe = 1;
    form.record.Urlaubstage = QStringLiteral("30");
    form.record.standard.weeklyTime = QStringLiteral("40.00");
    // Only the first five days get a target, and the rest keep NewEmployeeRecord's values.
    for (int day = 0; day < 5; ++day)
        form.record.standard.dayTargets[std::size_t(day)] = QStringLiteral("08.00");
    form.vacationPanelShown = true;
    form.securityPanelShown = true;
    form.password = form.confirmation = QStringLiteral("geheim");
    return form;
}

// change is applied to ValidForm. An empty message means the form must be accepted, and focus is
// the field the refusal must name.
struct CheckCase {
    const char *name;
    std::function<void(EmployeeForm &)> change;
    const char *message; // empty: accepted
    EmployeeField focus;
};

class EmployeeFormCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(EmployeeFormCheckTest, RefusesTheFirstBrokenRuleWithItsMessageAndField)
{
    EmployeeForm form = ValidForm();
    GetParam().change(form);
    const std::optional<EmployeeFormRefusal> refusal = CheckEmployeeForm(form);
    // gtest evaluates the streamed text only when the expectation fails, which is when a refusal
    // exists, so refusal->text is never read from an empty optional.
    if (QString::fromUtf8(GetParam().message).isEmpty()) {
        EXPECT_FALSE(refusal) << refusal->text.toStdString();
        return;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(refusal->focus, GetParam().focus);
}

// Cases that break two rules fix the order of the checks. Clearing surname and first name reports
// the surname. Clearing the first name and password reports the first name. Clearing weekly time
// or vacation together with the group reports the time or vacation. Clearing group and password
// reports the group. Group and managed-group refusals name no field.
INSTANTIATE_TEST_SUITE_P(
    Order, EmployeeFormCheckTest,
    ::testing::Values(
        CheckCase{"valid", [](EmployeeForm &) {}, "", EmployeeField::None},
        // Everything empty: the user id comes first.
        CheckCase{"all_empty", [](EmployeeForm &f) { f = EmployeeForm{}; f.securityPanelShown = true; }, "UserID fehlt!",
                  EmployeeField::UserId},
        CheckCase{"surname", [](EmployeeForm &f) { f.record.nachname.clear(); f.record.vorname.clear(); },
                  "Nachname fehlt!", EmployeeField::Nachname},
        CheckCase{"first_name", [](EmployeeForm &f) { f.record.vorname.clear(); f.password.clear(); }, "Vorname fehlt!",
                  EmployeeField::Vorname},
        CheckCase{"weekly_time", [](EmployeeForm &f) { f.record.standard.weeklyTime = QString(); f.record.gruppe.reset(); },
                  "Arbeitszeit fehlt!", EmployeeField::Arbeitszeit},
        CheckCase{"weekly_time_no_time", [](EmployeeForm &f) { f.record.standard.weeklyTime = QStringLiteral("4.0.0"); },
                  "Die Arbeitszeit \"4.0.0\" ist keine gültige Zeitangabe. Bitte geben Sie die Zeit als HH.MM ein.",
                  EmployeeField::Arbeitszeit},
        CheckCase{"no_working_day",
                  [](EmployeeForm &f) {
                      // With every working-day flag off, the 40.00 weekly time has no day to
                      // spread over.
                      for (auto &day : f.record.standard.workingDays)
                          day = false;
                  },
                  "Es ist kein Arbeitstag ausgewählt. Bitte wählen Sie mindestens einen Arbeitstag, auf den sich die "
                  "Arbeitszeit verteilt.",
                  EmployeeField::WorkingDays},
        CheckCase{"day_target_no_time", [](EmployeeForm &f) { f.record.standard.dayTargets[2] = QStringLiteral("8..0"); },
                  "Die Sollzeit am Mittwoch \"8..0\" ist keine gültige Zeitangabe. Bitte geben Sie die Zeit als HH.MM ein.",
                  EmployeeField::DayTarget},
        CheckCase{"carry_over_no_time", [](EmployeeForm &f) { f.carryOverPreviousYear = QStringLiteral("1,5"); },
                  "Der Übertrag aus dem Vorjahr \"1,5\" ist keine gültige Zeitangabe. Bitte geben Sie die Zeit als HH.MM ein.",
                  EmployeeField::CarryOverPreviousYear},
        CheckCase{"vacation", [](EmployeeForm &f) { f.record.Urlaubstage.clear(); f.record.gruppe.reset(); },
                  "Urlaub fehlt!", EmployeeField::Urlaubstage},
        CheckCase{"vacation_hidden",
                  [](EmployeeForm &f) {
                      // Empty vacation is refused only while the vacation panel is shown.
                      f.record.Urlaubstage.clear();
                      f.vacationPanelShown = false;
                  },
                  "", EmployeeField::None},
        CheckCase{"group", [](EmployeeForm &f) { f.record.gruppe.reset(); f.password.clear(); },
                  "Es wurden keine Gruppe definiert!", EmployeeField::None},
        CheckCase{"manager_without_groups", [](EmployeeForm &f) { f.record.Rechte = 1; },
                  "Es muss mindestens eine Gruppe bei den Rechten zugeordnet sein!", EmployeeField::None},
        CheckCase{"profile_without_groups", [](EmployeeForm &f) { f.record.Rechte = 7; },
                  "Es muss mindestens eine Gruppe bei den Rechten zugeordnet sein!", EmployeeField::None},
        CheckCase{"manager_all_groups",
                  [](EmployeeForm &f) {
                      // A manager with all groups needs no managed group, while rights 1 or 7
                      // without one are refused.
                      f.record.Rechte = 1;
                      f.record.allgroups = true;
                  },
                  "", EmployeeField::None},
        CheckCase{"admin_without_groups", [](EmployeeForm &f) { f.record.Rechte = 2; }, "", EmployeeField::None},
        CheckCase{"password", [](EmployeeForm &f) { f.password.clear(); f.confirmation.clear(); }, "Passwort fehlt!",
                  EmployeeField::Password},
        CheckCase{"confirmation", [](EmployeeForm &f) { f.confirmation.clear(); }, "Passwortbestätigung fehlt!",
                  EmployeeField::Confirmation},
        CheckCase{"passwords_differ", [](EmployeeForm &f) { f.confirmation = QStringLiteral("anders"); },
                  "Passwörter stimmen nicht überein!", EmployeeField::Password},
        CheckCase{"security_hidden",
                  [](EmployeeForm &f) {
                      // With the security panel hidden, the password and confirmation are not
                      // checked at all.
                      f.password.clear();
                      f.securityPanelShown = false;
                  },
                  "", EmployeeField::None}),
    [](const auto &info) { return std::string(info.param.name); });

// rechte, the all-groups box and mayGrant are the only inputs to GroupControlsFor.
struct RoleCase {
    const char *name;
    int rechte;
    bool allGroupsChecked;
    bool mayGrant;
    GroupControls expected;
};

class GroupControlsTest : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(GroupControlsTest, FollowTheRoleAndTheAllGroupsBox)
{
    const RoleCase &c = GetParam();
    // For an employee both clear flags are set. A manager who ticks all groups loses the group
    // list, which gets cleared. An administrator ignores the all-groups box. Without mayGrant,
    // adding, removing and the all-groups box stay disabled.
    EXPECT_EQ(GroupControlsFor(c.rechte, c.allGroupsChecked, c.mayGrant), c.expected);
}

// {groupsEnabled, addRemoveEnabled, allGroupsEnabled, clearGroups, clearAllGroups}
INSTANTIATE_TEST_SUITE_P(
    Roles, GroupControlsTest,
    ::testing::Values(RoleCase{"employee", 0, false, true, {false, false, false, true, true}},
                      RoleCase{"manager", 1, false, true, {true, true, true, false, false}},
                      RoleCase{"manager_all_groups", 1, true, true, {false, false, true, true, false}},
                      RoleCase{"profile", 9, false, true, {true, true, true, false, false}},
                      RoleCase{"admin", 2, false, true, {true, false, false, false, true}},
                      RoleCase{"admin_all_groups_ignored", 2, true, true, {true, false, false, false, true}},
                      RoleCase{"manager_for_a_non_administrator", 1, false, false, {true, false, false, false, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EmployeeRecordTest, RoleListHasTheEmployeeFirstAndTheAdministratorLast)
{
    // The given profiles keep their given order (5 before 3). Fixed entries come before and after
    // them: Mitarbeiter 0 and Gruppenverwalter 1 first, Admin 2 last.
    const QList<RoleChoice> roles = RoleChoices({{5, QStringLiteral("Buchhaltung")}, {3, QStringLiteral("Pforte")}});
    EXPECT_EQ(roles, (QList<RoleChoice>{{QStringLiteral("Mitarbeiter"), 0},
                                        {QStringLiteral("Gruppenverwalter"), 1},
                                        {QStringLiteral("Buchhaltung"), 5},
                                        {QStringLiteral("Pforte"), 3},
                                        {QStringLiteral("Admin"), 2}}));
    // Each role in the list except values 0 and 2 must manage groups.
    for (const RoleChoice &role : roles)
        EXPECT_EQ(ManagesGroups(role.value), role.value != 0 && role.value != 2) << role.caption.toStdString();
}

TEST(EmployeeRecordTest, ChangedLinesListEveryChangedColumnInTableOrder)
{
    EmployeeRecord before = ValidForm().record;
    // Bundesland starts at 2 so the change to 1 shows an old value that is not empty.
    before.Bundesland = 2;
    EmployeeRecord after = before;
    after.telefon = QStringLiteral("0711");
    after.Bundesland = 1;
    after.allgroups = true;
    after.Eintrittsdatum = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
    after.standard.weeklyTime = QStringLiteral("20.00");
    after.standard.workingDays[0] = false;

    // The lines come in table order, not in the order the fields were set above. Empty old values
    // leave nothing before the arrow, booleans print as False and True, and working-day flag 0
    // appears as cMo.
    EXPECT_EQ(EmployeeChangedLines(before, after),
              (QStringList{QStringLiteral("Miterbeiterdaten wurden geändert."), QStringLiteral("telefon:   -> 0711"),
                           QStringLiteral("Bundesland: 2 -> 1"), QStringLiteral("Eintrittsdatum:  -> "),
                           QStringLiteral("allgroups: False -> True"), QStringLiteral("Arbeitszeit: 40.00 -> 20.00"),
                           QStringLiteral("cMo: True -> False")}));
    // The header line is present even when nothing changed.
    EXPECT_EQ(EmployeeChangedLines(before, before), QStringList{QStringLiteral("Miterbeiterdaten wurden geändert.")});
}

TEST(EmployeeRecordTest, ChangeNotesNameWhatAsksForAChangeDate)
{
    const EmployeeRecord before = ValidForm().record;
    EmployeeRecord after = before;
    after.telefon = QStringLiteral("0711");
    // A telefon change and a working-day flag change raise no note.
    after.standard.workingDays[5] = true;
    EXPECT_FALSE(ChangeNotesOf(before, after).any());

    // A new day target raises only the middle note. The weekly time and feiertagl changes together
    // raise the other two.
    after.standard.dayTargets[4] = QStringLiteral("04.00");
    EXPECT_EQ(ChangeNotesOf(before, after), (EmployeeChangeNotes{false, true, false}));
    after.standard.weeklyTime = QStringLiteral("36.00");
    after.feiertagl = 3;
    EXPECT_EQ(ChangeNotesOf(before, after), (EmployeeChangeNotes{true, true, true}));
}

TEST(EmployeeRecordTest, DisplayFields)
{
    // Rights 0, 1 and 2 add MA, GV or AD in brackets, and rights 4 adds nothing.
    EXPECT_EQ(EmployeeFullNameField(QStringLiteral("Müller"), QStringLiteral("Maria"), 0), QStringLiteral("Müller, Maria (MA)"));
    EXPECT_EQ(EmployeeFullNameField(QStringLiteral("Müller"), QStringLiteral("Maria"), 1), QStringLiteral("Müller, Maria (GV)"));
    EXPECT_EQ(EmployeeFullNameField(QStringLiteral("Müller"), QStringLiteral("Maria"), 2), QStringLiteral("Müller, Maria (AD)"));
    EXPECT_EQ(EmployeeFullNameField(QStringLiteral("Müller"), QStringLiteral("Maria"), 4), QStringLiteral("Müller, Maria"));
    EXPECT_EQ(PhaseNameField(0, true), QStringLiteral("Grün"));
    EXPECT_EQ(PhaseNameField(2, true), QStringLiteral("Gelb"));
    EXPECT_EQ(PhaseNameField(3, true), QStringLiteral("Rot"));
    // When the second argument is false the phase name is empty.
    EXPECT_EQ(PhaseNameField(3, false), QString());
    // The list holds 17 names, and index 15 is Thüringen.
    EXPECT_EQ(FederalStateNames().size(), 17);
    EXPECT_EQ(FederalStateNames()[15], QStringLiteral("Thüringen"));
}

} // namespace
