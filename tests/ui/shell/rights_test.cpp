/*
 * Tests rights profiles on every test engine at two levels. At the lower level are the store
 * functions that insert, read, list, update and delete rows of the rights table and turn a profile
 * into permissions. Above them are the editor and list dialogs that call them for a logged-on
 * administrator. The fixture logs id 1 on with role 2 and builds administrator permissions from
 * that role alone; tests needing a weaker user build their own. Saves are checked by reading the
 * row back and through onlySettingsEntry. A last database-free test covers the audit line
 * builders.
 */
#include "ui/shell/rights_dialogs.h"
#include "shell/rights_store.h"
#include "session/session.h"
#include "core/app_error.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds an unsaved profile with the listed permissions granted and the rest left as constructed.
// Weeks and months default to -1, while passing std::nullopt gives an empty column.
RightsProfile Profile(const QString &title, std::initializer_list<Permission> granted, std::optional<int> weeks = -1,
                      std::optional<int> months = -1)
{
    RightsProfile profile;
    profile.Title = title;
    for (Permission permission : granted)
        profile.setGranted(permission, true);
    profile.editweeks = weeks;
    profile.editmonths = months;
    return profile;
}

class RightsTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"),
                         QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
        session.user.userid = QStringLiteral("admin");
        session.user.Rechte = 2;
        // Role 2 with no profile and default limits; every dialog test acts with these permissions
        // unless it builds weaker ones.
        administrator = Permissions::ForSession({2, false}, std::nullopt, EditLimits{});
    }

    SqlConnection &main() { return tdm.verwcon(); }

    // The one audit entry written so far, checked for the settings type, the
    // acting administrator and no affected employee.
    QString onlySettingsEntry()
    {
        const QList<LogRow> rows = ReadLogRows(tdm);
        EXPECT_EQ(rows.size(), 1);
        // Returns an empty string when the count is wrong, so the caller's comparison fails too
        // instead of indexing out of range.
        if (rows.size() != 1)
            return {};
        EXPECT_EQ(rows[0].LogType, 1);
        EXPECT_EQ(rows[0].loguserid, 1);
        EXPECT_EQ(rows[0].logusername, QStringLiteral("Administrator, Jörg"));
        EXPECT_EQ(rows[0].changeduserid, 0);
        EXPECT_EQ(rows[0].changedusername, QString());
        return rows[0].logchanges;
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    Permissions administrator;
    RecordingMessages recorded;
};

TEST_P(RightsTest, NewProfilesGetTheNextIdAboveTheFixedRoles)
{
    const RightsProfile first = Profile(QStringLiteral("Lohnbüro"), {Permission::MaView, Permission::Export}, 0, 3);
    const int firstId = InsertRightsProfile(main(), first);
    // The first added profile gets id 3, above the fixed roles.
    EXPECT_EQ(firstId, 3);
    EXPECT_EQ(InsertRightsProfile(main(), Profile(QStringLiteral("Empfang"), {})), 4);
    // Deleting 4 and inserting again reuses 4, so the new id follows the current highest rather
    // than a running counter.
    DeleteRightsProfile(main(), 4);
    EXPECT_EQ(InsertRightsProfile(main(), Profile(QStringLiteral("Pforte"), {})), 4);

    RightsProfile expected = first;
    expected.ID = firstId;
    // Reading back gives the inserted profile with its assigned id; an unknown id gives
    // std::nullopt.
    EXPECT_EQ(ReadRightsProfile(main(), firstId), expected);
    EXPECT_EQ(ReadRightsProfile(main(), 99), std::nullopt);

    const QList<RightsProfile> listed = ListRightsProfiles(main());
    // Only the two added profiles are listed; the fixed-role rows are not.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].Title, QStringLiteral("Lohnbüro"));
    EXPECT_EQ(listed[1].Title, QStringLiteral("Pforte"));

    // Without the rows of the fixed roles the first profile still gets 3.
    main().exec(QStringLiteral("Delete from rights"));
    EXPECT_EQ(InsertRightsProfile(main(), first), 3);
}

TEST_P(RightsTest, EmptyColumnsGrantNothingAndCountAsNoLimit)
{
    // A row with only ID and Title leaves every permission and limit column empty.
    main().exec(QStringLiteral("Insert into rights (ID, Title) values (?, ?)"), {5, QStringLiteral("Leer")});
    const std::optional<RightsProfile> profile = ReadRightsProfile(main(), 5);
    ASSERT_TRUE(profile.has_value());
    // Empty permission columns read as all false, and an empty weeks column as std::nullopt.
    EXPECT_EQ(profile->granted, (std::array<bool, kPermissionCount>{}));
    EXPECT_EQ(profile->editweeks, std::nullopt);

    LoggedOnUser user;
    user.id = 8;
    user.Rechte = 5;
    SessionSettings settings;
    settings.rueckw = 4;
    settings.rueckm = 2;
    // Role 5 loads that profile. Its empty limits give all-zero edit limits even though the
    // settings carry 4 and 2, and ShowEmployee is not allowed.
    const Permissions permissions = LoadPermissions(main(), user, settings);
    EXPECT_EQ(permissions.editLimits(), (EditLimits{0, 0, 0, 0}));
    EXPECT_FALSE(permissions.allows(Command::ShowEmployee));

    user.Rechte = 6; // no such profile: nothing granted, the settings' limits kept
    // Without a profile the settings apply: rueckw 4 lands in the first field and rueckm 2 in the
    // third.
    EXPECT_EQ(LoadPermissions(main(), user, settings).editLimits(), (EditLimits{4, 0, 2, 0}));
}

TEST_P(RightsTest, UpdateStoresTitlePermissionsAndLimits)
{
    RightsProfile profile = Profile(QStringLiteral("Alt"), {Permission::MaView});
    profile.ID = InsertRightsProfile(main(), profile);
    profile.Title = QStringLiteral("Neu");
    profile.setGranted(Permission::MaView, false);
    profile.setGranted(Permission::ConfOther, true);
    profile.editweeks = 12;
    profile.editmonths = 0;
    // Title, one revoked and one granted permission, weeks 12 and months 0 must all survive the
    // round trip.
    UpdateRightsProfile(main(), profile);
    EXPECT_EQ(ReadRightsProfile(main(), profile.ID), profile);
}

TEST_P(RightsTest, TheEditorAddsAProfileFromTheCheckedGroup)
{
    RightsProfileDialog editor(session, administrator);
    editor.prepareToAdd();
    // A new profile starts with both spin boxes at -1.
    EXPECT_EQ(editor.weeksSpin()->value(), -1);
    EXPECT_EQ(editor.monthsSpin()->value(), -1);
    editor.titleEdit()->setText(QStringLiteral("Gruppenpflege"));
    const QList<QTreeWidgetItem *> groups = editor.tree()->findItems(QStringLiteral("Gruppen"), Qt::MatchExactly);
    ASSERT_EQ(groups.size(), 1);
    // Checking the group item is what grants GrpNew, GrpChange and GrpDel, as the expected profile
    // shows.
    groups[0]->setCheckState(0, Qt::Checked);
    editor.show();
    editor.saveButton()->click();

    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const std::optional<RightsProfile> stored = ReadRightsProfile(main(), editor.savedId());
    ASSERT_TRUE(stored.has_value());
    RightsProfile expected = Profile(QStringLiteral("Gruppenpflege"),
                                     {Permission::GrpNew, Permission::GrpChange, Permission::GrpDel});
    expected.ID = editor.savedId();
    EXPECT_EQ(*stored, expected);
    // Creating a profile logs one settings entry quoting its title.
    EXPECT_EQ(onlySettingsEntry(), QStringLiteral("Rechte \"Gruppenpflege\" wurden neu erstellt.\r\n"));
    EXPECT_TRUE(recorded.shown.isEmpty());
}

TEST_P(RightsTest, AProfileSavedWithoutCheckMarksGrantsNothing)
{
    RightsProfileDialog editor(session, administrator);
    editor.prepareToAdd();
    editor.titleEdit()->setText(QStringLiteral("Nichts"));
    editor.show();
    editor.saveButton()->click();

    const std::optional<RightsProfile> stored = ReadRightsProfile(main(), editor.savedId());
    ASSERT_TRUE(stored.has_value());
    // Saving with no marks stores every permission as false.
    EXPECT_EQ(stored->granted, (std::array<bool, kPermissionCount>{}));
    // Permissions built from that profile disable ShowEmployee and hide the employee ribbon page.
    const Permissions permissions = Permissions::ForSession({stored->ID, false}, stored, EditLimits{});
    EXPECT_EQ(permissions.state(Command::ShowEmployee).enabled, false);
    EXPECT_FALSE(permissions.isPageVisible(PermissionPage::EmployeeRibbon));
}

// The editor shows the row's check marks, and its audit entry lists changes
// of the title and the limits only.
TEST_P(RightsTest, TheEditorShowsTheRowAndLogsChangedTitleAndLimitsOnly)
{
    // Stored starting point: MaView and ConfFeiertage granted, weeks -1, months 2.
    RightsProfile lohn = Profile(QStringLiteral("Lohnbüro"), {Permission::MaView, Permission::ConfFeiertage}, -1, 2);
    lohn.ID = InsertRightsProfile(main(), lohn);
    // Each case changes MaView to MaLock plus the listed title and limits. The expected entries
    // show only title and limit lines, each written as old value, arrow, new value, and quote the
    // new title. An empty new title leaves a blank after the arrow.
    const struct {
        const char *name;
        QString title;
        int weeks;
        int months;
        QString expectedEntry;
    } cases[] = {
        {"permissions only", QStringLiteral("Lohnbüro"), -1, 2,
         QStringLiteral("Änderungen an den Rechten \"Lohnbüro\" wurden geändert.\r\n")},
        {"title and weeks", QStringLiteral("Personal"), 0, 2,
         QStringLiteral("Änderungen an den Rechten \"Personal\" wurden geändert.\r\n"
                        "qry_rightsTitle: Lohnbüro -> Personal\r\n"
                        "qry_rightseditweeks: -1 -> 0\r\n")},
        {"months to an empty title", QString(), -1, 12,
         QStringLiteral("Änderungen an den Rechten \"\" wurden geändert.\r\n"
                        "qry_rightsTitle: Lohnbüro ->  \r\n"
                        "qry_rightseditmonths: 2 -> 12\r\n")},
    };
    RightsProfileDialog editor(session, administrator);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log and rewriting the row each round makes every case start from the same
        // stored profile.
        main().exec(QStringLiteral("Delete from Log"));
        UpdateRightsProfile(main(), lohn);
        // Marks left from an earlier edit are removed first.
        editor.prepareToEdit(Profile(QStringLiteral("Andere"), {Permission::Style}));
        editor.prepareToEdit(*ReadRightsProfile(main(), lohn.ID));
        EXPECT_EQ(editor.titleEdit()->text(), QStringLiteral("Lohnbüro"));
        EXPECT_EQ(editor.entryOf(Permission::Style)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(editor.entryOf(Permission::MaView)->checkState(0), Qt::Checked);
        EXPECT_EQ(editor.entryOf(Permission::ConfFeiertage)->checkState(0), Qt::Checked);

        editor.titleEdit()->setText(c.title);
        editor.weeksSpin()->setValue(c.weeks);
        editor.monthsSpin()->setValue(c.months);
        editor.entryOf(Permission::MaView)->setCheckState(0, Qt::Unchecked);
        editor.entryOf(Permission::MaLock)->setCheckState(0, Qt::Checked);
        editor.show();
        editor.saveButton()->click();

        EXPECT_EQ(onlySettingsEntry(), c.expectedEntry);
        // Expected row: MaLock replaces MaView, ConfFeiertage stays, and the title and limits come
        // from the case.
        RightsProfile expected = Profile(c.title, {Permission::MaLock, Permission::ConfFeiertage}, c.weeks, c.months);
        expected.ID = lohn.ID;
        EXPECT_EQ(ReadRightsProfile(main(), lohn.ID), expected);
    }
}

TEST_P(RightsTest, CancellingTheEditorStoresNothing)
{
    RightsProfileDialog editor(session, administrator);
    editor.prepareToAdd();
    editor.titleEdit()->setText(QStringLiteral("Verworfen"));
    editor.show();
    editor.cancelButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // Cancel leaves no profile and no log entry.
    EXPECT_TRUE(ListRightsProfiles(main()).isEmpty());
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

TEST_P(RightsTest, TheListShowsProfilesAndDeletesAfterConfirmation)
{
    for (const char *title : {"Empfang", "Lohnbüro"})
        InsertRightsProfile(main(), Profile(QString::fromUtf8(title), {}));
    RightsProfileDialog editor(session, administrator);
    // The list is given the editor it uses for adding profiles.
    RightsProfileListDialog list(session, administrator, editor);
    list.reload();
    ASSERT_EQ(list.grid()->rowCount(), 2);
    EXPECT_EQ(list.grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Rechtebezeichnung"));
    // Row 1 holds the second inserted profile.
    EXPECT_EQ(list.grid()->item(1, 0)->text(), QStringLiteral("Lohnbüro"));

    list.grid()->selectRow(1);
    // The declined question leaves both rows and writes no entry.
    recorded.answers = {false};
    list.deleteButton()->click();
    EXPECT_EQ(list.grid()->rowCount(), 2);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());

    recorded.answers = {true};
    list.deleteButton()->click();
    // Both clicks asked the same question about the selected profile; only the second was
    // confirmed.
    ASSERT_EQ(recorded.shown.size(), 2);
    for (const RecordingMessages::Shown &shown : recorded.shown) {
        EXPECT_EQ(shown.type, QStringLiteral("question"));
        EXPECT_EQ(shown.title, QStringLiteral("Bestätigung:"));
        EXPECT_EQ(shown.text, QStringLiteral("Soll das Recht \"Lohnbüro\" wirklich gelöscht werden?\""));
    }
    ASSERT_EQ(list.grid()->rowCount(), 1);
    EXPECT_EQ(list.grid()->item(0, 0)->text(), QStringLiteral("Empfang"));
    // Deleting logs one settings entry quoting the deleted title.
    EXPECT_EQ(onlySettingsEntry(), QStringLiteral("Rechte \"Lohnbüro\" wurden gelöscht.\r\n"));
}

TEST_P(RightsTest, TheListAddsThroughTheEditor)
{
    RightsProfileDialog editor(session, administrator);
    RightsProfileListDialog list(session, administrator, editor);
    list.reload();
    // The editor runs modally; fill and save it once it is open.
    QTimer::singleShot(0, &editor, [&editor] {
        editor.titleEdit()->setText(QStringLiteral("Empfang"));
        editor.entryOf(Permission::MaView)->setCheckState(0, Qt::Checked);
        editor.saveButton()->click();
    });
    // The click returns only after the queued lambda has filled and saved the editor. The list
    // then holds the new row, selected as current.
    list.addButton()->click();
    ASSERT_EQ(list.grid()->rowCount(), 1);
    EXPECT_EQ(list.grid()->item(0, 0)->text(), QStringLiteral("Empfang"));
    EXPECT_EQ(list.grid()->currentRow(), 0);
    EXPECT_TRUE(ReadRightsProfile(main(), editor.savedId())->grants(Permission::MaView));
}

TEST_P(RightsTest, WithoutTheRightNothingIsShownStoredOrDeleted)
{
    RightsProfile existing = Profile(QStringLiteral("Empfang"), {});
    existing.ID = InsertRightsProfile(main(), existing);
    // Role 1 with no profile lacks the right to manage rights.
    const Permissions manager = Permissions::ForSession({1, false}, std::nullopt, EditLimits{});
    const QString refusal = QStringLiteral("Sie haben keine Berechtigung für \"Rechte\".");

    RightsProfileDialog editor(session, manager);
    RightsProfileListDialog list(session, manager, editor);
    list.execList(); // refused before it is shown, so it does not block
    EXPECT_EQ(list.grid()->rowCount(), 0);

    editor.prepareToAdd();
    editor.titleEdit()->setText(QStringLiteral("Heimlich"));
    editor.show();
    editor.saveButton()->click();
    // Save is refused, so the result is not Accepted.
    EXPECT_NE(editor.result(), QDialog::Accepted);
    // Removing through RemoveRightsProfile with these permissions throws AppError.
    EXPECT_THROW(RemoveRightsProfile(session, manager, existing), AppError);

    // Exactly two identical refusal texts are recorded across the three attempts.
    EXPECT_EQ(recorded.texts(), (QStringList{refusal, refusal}));
    // The existing profile is still the only one, and no entry was written.
    ASSERT_EQ(ListRightsProfiles(main()).size(), 1);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

// Runs the engine-bound suite once per engine; the test below needs no database.
INSTANTIATE_TEST_SUITE_P(Engines, RightsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

TEST(RightsAuditLines, EmptyValuesShowAsABlank)
{
    RightsProfile before = Profile(QString(), {}, std::nullopt, std::nullopt);
    RightsProfile after = Profile(QStringLiteral("Neu"), {Permission::Export}, 0, -1);
    // Empty before values show as a blank before the arrow. A differing title, weeks and months
    // each give one line after the heading, and the heading quotes the new title.
    EXPECT_EQ(RightsChangedLines(before, after),
              (QStringList{QStringLiteral("Änderungen an den Rechten \"Neu\" wurden geändert."),
                           QStringLiteral("qry_rightsTitle:   -> Neu"), QStringLiteral("qry_rightseditweeks:   -> 0"),
                           QStringLiteral("qry_rightseditmonths:   -> -1")}));
    // Creation and deletion each give a single line quoting the profile title.
    EXPECT_EQ(RightsCreatedLines(after), QStringList{QStringLiteral("Rechte \"Neu\" wurden neu erstellt.")});
    EXPECT_EQ(RightsDeletedLines(after), QStringList{QStringLiteral("Rechte \"Neu\" wurden gelöscht.")});
}

} // namespace
