/*
 * Tests the group overview in three layers: the column list built from the phase and absence
 * switches and the named absence types, the cell strings computed for one employee against such a
 * list, and the database-backed services that load the overview, load the older overview and open
 * another account. GroupOverviewCells yields one string per column it is given. The index-based
 * checks below therefore depend on the column order pinned by the column tests. The service tests
 * run once per engine on a fixture of groups and employees. They check which groups each role may
 * see, and which notice and audit rows opening an account leaves behind.
 */
#include "reports/group_overview.h"

#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/reports/reports_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Reduces a column list to its header texts, so a whole list can be compared, in order, with one
// QStringList.
QStringList Headers(const QList<GroupOverviewColumn> &columns)
{
    QStringList headers;
    for (const GroupOverviewColumn &column : columns)
        headers << column.header;
    return headers;
}

// Names only the listed slots of a default-constructed AbsenceTypes; every other slot keeps its
// default name.
AbsenceTypes TypesNamed(std::initializer_list<std::pair<int, const char *>> names)
{
    AbsenceTypes types;
    for (const auto &[slot, name] : names)
        types.slot(slot).name = QString::fromUtf8(name);
    return types;
}

// ------------------------------------------------------------------ columns

struct ColumnCase {
    // Becomes the gtest parameter name through the lambda at the end of the instantiation, so each
    // case needs a distinct name made of valid characters.
    const char *name;
    bool showPhases;
    bool showAbsences;
    AbsenceTypes types;
    QStringList headers;
};

class GroupOverviewColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(GroupOverviewColumnsTest, HeadersInOrderWithTheirPresenceRule)
{
    // The three settings go straight into GroupOverviewColumns and the headers are compared as a
    // list, so a column that is missing, extra or misplaced all fail alike.
    EXPECT_EQ(Headers(GroupOverviewColumns(GetParam().showPhases, GetParam().showAbsences, GetParam().types)),
              GetParam().headers);
}

// The six columns present under every setting, always ahead of the optional ones.
const QStringList kFixed{"ID", "Name", "Rechte", "Gruppe", "Arbeitszeit", "Kontostand"};

// The cases cover each switch alone and both together. In the last case slots 1 and 2 are named
// yet produce no column, while slots 3, 5 and 14 follow the three leave columns in slot order.
INSTANTIATE_TEST_SUITE_P(
    Settings, GroupOverviewColumnsTest,
    ::testing::Values(
        ColumnCase{"Plain", false, false, {}, kFixed},
        ColumnCase{"Phases", true, false, {}, kFixed + QStringList{"Phase"}},
        // Without phases, with absences: nine columns, "Urlaubsanspruch" the seventh.
        ColumnCase{"AbsencesWithoutPhases", false, true, {},
                   kFixed + QStringList{"Urlaubsanspruch", "gen. Urlaub", "Resturlaub"}},
        ColumnCase{"EverythingAndNamedTypesInSlotOrder", true, true,
                   TypesNamed({{1, "Feiertag"}, {2, "Urlaub"}, {3, "Krank"}, {5, "Schule"}, {14, "Sonder"}}),
                   kFixed + QStringList{"Phase", "Urlaubsanspruch", "gen. Urlaub", "Resturlaub", "Krank", "Schule",
                                        "Sonder"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Pins each column's id string and whether it starts visible. With phases, absences and one named
// slot there are eleven columns: six fixed, Phase, three leave columns and the slot.
TEST(GroupOverviewColumns, IdsAndInitialVisibility)
{
    const QList<GroupOverviewColumn> columns = GroupOverviewColumns(true, true, TypesNamed({{4, "Kur"}}));
    ASSERT_EQ(columns.size(), 11);
    // The ID column alone has an empty id and starts hidden.
    EXPECT_EQ(columns[0], (GroupOverviewColumn{"ID", "", false}));
    EXPECT_EQ(columns[1], (GroupOverviewColumn{"Name", "9991", true}));
    EXPECT_EQ(columns[6], (GroupOverviewColumn{"Phase", "9996", true}));
    EXPECT_EQ(columns[7], (GroupOverviewColumn{"Urlaubsanspruch", "9997", false}));
    EXPECT_EQ(columns[9], (GroupOverviewColumn{"Resturlaub", "9999", false}));
    // A named absence column takes its slot number as its id.
    EXPECT_EQ(columns[10], (GroupOverviewColumn{"Kur", "4", false}));
    // Without phases the leave block moves up by one, so Urlaubsanspruch sits at index 6 instead
    // of 7.
    EXPECT_EQ(GroupOverviewColumns(false, true, {})[6].header, QStringLiteral("Urlaubsanspruch"));
}

// -------------------------------------------------------------------- cells

YearRecord Record(const char *uAnspruch, const char *vUrlaub, const char *urlaub, const char *gesamt, int phase)
{
    // Builds a year record from the four leave and balance texts and the phase; the two absence
    // values are fixed so tests can see how absence columns read them.
    YearRecord record;
    record.UAnspruch = QString::fromLatin1(uAnspruch);
    record.VUrlaub = QString::fromLatin1(vUrlaub);
    record.Urlaub = QString::fromLatin1(urlaub);
    record.Gesamt = QString::fromLatin1(gesamt);
    record.Phase = phase;
    record.Abw[0] = QStringLiteral("400"); // Abw3
    record.Abw[1] = QStringLiteral("2.5"); // Abw4
    return record;
}

// Thirteen columns here (six fixed, Phase, three leave, three slots), matched one to one by the
// cells. Urlaubsanspruch is UAnspruch plus VUrlaub (30 + 2.5 = 32.5); Resturlaub subtracts Urlaub
// (32.5 − 10 = 22.5).
TEST(GroupOverviewCells, EveryColumnByItsRule)
{
    const QList<GroupOverviewColumn> columns =
        GroupOverviewColumns(true, true, TypesNamed({{3, "Krank"}, {4, "Kur"}, {5, "Schule"}}));
    // Role 1 prints as GV and phase 2 as Gelb; the name cell joins surname and first name with a
    // comma.
    GroupOverviewEmployee employee{7, "Muster", "Max", 1, "Verkauf", "38.30",
                                   Record("30", "2.5", "10", "12.45", 2)};
    EXPECT_EQ(GroupOverviewCells(columns, employee),
              (QStringList{"7", "Muster, Max", "GV", "Verkauf", "38.30", "12.45", "Gelb", "32.5", "10", "22.5",
                           // 400 is no day count of a year; an empty total is 0.
                           "0", "2.5", "0"}));
}

struct RecordCase {
    const char *name;
    std::optional<YearRecord> record;
    int role;
    QStringList expected; // Rechte, Kontostand, Phase, Urlaubsanspruch, gen. Urlaub, Resturlaub
};

class GroupOverviewRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GroupOverviewRecordTest, BalancePhaseLeaveAndRole)
{
    const QList<GroupOverviewColumn> columns = GroupOverviewColumns(true, true, {});
    // Only the role and the year record vary between cases; the other fields are fixed and their
    // cells are not compared.
    const GroupOverviewEmployee employee{1, "A", "B", GetParam().role, "", "40.00", GetParam().record};
    const QStringList cells = GroupOverviewCells(columns, employee);
    // Picks Rechte, Kontostand, Phase and the three leave columns; with both switches on and no
    // named slots, these sit at indices 2, 5 and 6 to 9.
    EXPECT_EQ((QStringList{cells[2], cells[5], cells[6], cells[7], cells[8], cells[9]}), GetParam().expected);
}

// A missing record and a blank or whitespace balance both print 00.00, Grün and zero leave. Roles
// 0 and 2 print MA and AD, role 5 prints nothing, and phase 3 prints Rot. Leave may go negative:
// 20 + 0 − 25 = −5.
INSTANTIATE_TEST_SUITE_P(
    Records, GroupOverviewRecordTest,
    ::testing::Values(RecordCase{"NoRecordOfTheYear", std::nullopt, 0, {"MA", "00.00", "Grün", "0", "0", "0"}},
                      RecordCase{"BlankBalance", Record("", "", "", " ", 1), 2, {"AD", "00.00", "Grün", "0", "0", "0"}},
                      RecordCase{"RedAndOverdrawnLeave", Record("20", "", "25", "-50.00", 3), 5,
                                 {"", "-50.00", "Rot", "20", "25", "-5"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Leave text that is not a number throws ConversionError, but only when a leave column asks for
// the figure.
TEST(GroupOverviewCells, LeaveThatIsNoNumberIsAConversionError)
{
    const GroupOverviewEmployee employee{1, "A", "B", 0, "", "", Record("dreißig", "", "", "", 1)};
    EXPECT_THROW(GroupOverviewCells(GroupOverviewColumns(false, true, {}), employee), ConversionError);
    // Without the leave columns the figures are not needed.
    EXPECT_NO_THROW(GroupOverviewCells(GroupOverviewColumns(false, false, {}), employee));
}

// ----------------------------------------------------------------- services

// Groups Nord, Süd and West; a manager of Nord and Süd; employees in every
// group, one of them without a year record.
class GroupOverviewServiceTest : public ReportsServiceTest
{
public:
    // The base SetUp may skip the test or fail fatally; returning early then keeps the helpers
    // below from touching a database that is not set up.
    void SetUp() override
    {
        ReportsServiceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        nord = addGroup(QStringLiteral("Nord"));
        sued = addGroup(QStringLiteral("Süd"));
        west = addGroup(QStringLiteral("West"));
        // A group with no members, used to show that an empty group gives an empty list rather
        // than an error.
        leer = addGroup(QStringLiteral("Leer"));
        manager = addEmployee(QStringLiteral("chefin"), QStringLiteral("Zander"), QStringLiteral("Zoe"), 1, nord,
                              {{QStringLiteral("email"), QStringLiteral("zoe@example.org")},
                               {QStringLiteral("Anrede"), QStringLiteral("Frau")}});
        // The manager leads Nord and Süd but not West, which is what every access check below
        // turns on.
        assignGroups(manager, {nord, sued});
        // Only the manager and berg are given mail and salutation fields; the notice test reads
        // them back from AutoMail.
        berg = addEmployee(QStringLiteral("berg"), QStringLiteral("Berg"), QStringLiteral("Bea"), 0, nord,
                           {{QStringLiteral("email"), QStringLiteral("bea@example.org")},
                            {QStringLiteral("Anrede"), QStringLiteral("Frau")}});
        adler = addEmployee(QStringLiteral("adler"), QStringLiteral("Adler"), QStringLiteral("Arne"), 0, sued);
        wolf = addEmployee(QStringLiteral("wolf"), QStringLiteral("Wolf"), QStringLiteral("Willi"), 0, west);
        // berg has records for two years; the later balance check only passes if the loader picks
        // the record of the chosen year.
        addYearRecord(berg, 2026, {{QStringLiteral("Gesamt"), QStringLiteral("05.30")},
                                   {QStringLiteral("Phase"), 2},
                                   {QStringLiteral("UAnspruch"), QStringLiteral("30")},
                                   {QStringLiteral("VUrlaub"), QStringLiteral("2.5")},
                                   {QStringLiteral("Urlaub"), QStringLiteral("10")}});
        addYearRecord(berg, 2025, {{QStringLiteral("Gesamt"), QStringLiteral("99.00")}});
        // wolf's record gives West a negative balance and phase 3, while adler gets no record at
        // all.
        addYearRecord(wolf, 2026, {{QStringLiteral("Gesamt"), QStringLiteral("-01.15")}, {QStringLiteral("Phase"), 3}});
    }

    // Returns surnames in the loader's order, so the tests check the sorting as well as who is in
    // the list.
    QStringList names(const QList<GroupOverviewEmployee> &rows)
    {
        QStringList result;
        for (const GroupOverviewEmployee &row : rows)
            result << row.nachname;
        return result;
    }

    // An empty optional reads as no names, so a refused list and an empty one look alike here; the
    // tests that must tell them apart check has_value first.
    QStringList olderNames(const std::optional<QList<OlderOverviewEmployee>> &rows)
    {
        QStringList result;
        for (const OlderOverviewEmployee &row : rows.value_or(QList<OlderOverviewEmployee>{}))
            result << row.nachname;
        return result;
    }

    // Generated ids filled in by SetUp; they stay zero if SetUp returns early.
    int nord = 0, sued = 0, west = 0, leer = 0;
    int manager = 0, berg = 0, adler = 0, wolf = 0;
};

// Id 1 acts as administrator; with kAllGroupsId every employee is listed, including the
// Administrator account itself, sorted by surname.
TEST_P(GroupOverviewServiceTest, AdministratorSeesEveryoneWithTheYearRecordOfTheChosenYear)
{
    actAs(1);
    const QList<GroupOverviewEmployee> rows = LoadGroupOverview(session, permissions, kAllGroupsId, 2026);
    EXPECT_EQ(names(rows), (QStringList{"Adler", "Administrator", "Berg", "Wolf", "Zander"}));
    // Index 2 is berg because of the surname sort.
    const GroupOverviewEmployee &bea = rows[2];
    EXPECT_EQ(bea.groupName, QStringLiteral("Nord"));
    ASSERT_TRUE(bea.yearRecord.has_value());
    EXPECT_EQ(bea.yearRecord->Gesamt, QStringLiteral("05.30"));
    const QStringList cells = GroupOverviewCells(GroupOverviewColumns(true, true, {}), bea);
    // mid(1) drops the ID cell, whose value depends on the generated key; Gelb comes from berg's
    // phase 2 and 32.5 and 22.5 from his leave figures.
    EXPECT_EQ(cells.mid(1), (QStringList{"Berg, Bea", "MA", "Nord", "40.00", "05.30", "Gelb", "32.5", "10", "22.5"}));
    EXPECT_FALSE(rows[0].yearRecord.has_value()) << "Adler has no record of 2026";
    EXPECT_EQ(rows[3].yearRecord->Phase, 3);
}

// A year stored twice (the year records have no key) must not list the
// employee twice; the record shown is one of his two.
TEST_P(GroupOverviewServiceTest, AYearStoredTwiceListsTheEmployeeOnce)
{
    // A second record for wolf in the same year with a different balance, since nothing keys the
    // year records.
    addYearRecord(wolf, 2026, {{QStringLiteral("Gesamt"), QStringLiteral("07.45")}});
    actAs(1);
    const QList<GroupOverviewEmployee> rows = LoadGroupOverview(session, permissions, kAllGroupsId, 2026);
    EXPECT_EQ(names(rows), (QStringList{"Adler", "Administrator", "Berg", "Wolf", "Zander"}));
    ASSERT_TRUE(rows[3].yearRecord.has_value());
    EXPECT_TRUE((QStringList{"-01.15", "07.45"}).contains(rows[3].yearRecord->Gesamt)) << rows[3].yearRecord->Gesamt.toStdString();
    // Filtering to a single group must not duplicate wolf either.
    EXPECT_EQ(names(LoadGroupOverview(session, permissions, west, 2026)), (QStringList{"Wolf"}));
}

TEST_P(GroupOverviewServiceTest, OneGroupAndAnEmptyGroup)
{
    actAs(1);
    // The manager's home group is Nord, so he is listed there beside berg.
    EXPECT_EQ(names(LoadGroupOverview(session, permissions, nord, 2026)), (QStringList{"Berg", "Zander"}));
    EXPECT_TRUE(LoadGroupOverview(session, permissions, leer, 2026).isEmpty());
}

TEST_P(GroupOverviewServiceTest, GroupManagerSeesHisGroupsOnly)
{
    // For a manager, kAllGroupsId means only the groups assigned to him, so the West employee is
    // missing.
    actAs(manager);
    EXPECT_EQ(names(LoadGroupOverview(session, permissions, kAllGroupsId, 2026)),
              (QStringList{"Adler", "Berg", "Zander"}));
    // Asking for a group outside his assignment throws AccessDenied rather than returning an empty
    // list.
    try {
        LoadGroupOverview(session, permissions, west, 2026);
        FAIL() << "a foreign group was listed";
    } catch (const AppError &error) {
        EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
    }
    // allgroups in Benutzer widens the manager's reach; actAs runs again so the session and
    // permissions pick up the changed row.
    tdm.verwcon().exec(QStringLiteral("Update Benutzer set allgroups=? where id=?"), {true, manager});
    actAs(manager);
    EXPECT_EQ(names(LoadGroupOverview(session, permissions, west, 2026)), (QStringList{"Wolf"}));
}

TEST_P(GroupOverviewServiceTest, AnEmployeeMayNotSeeTheOverview)
{
    // berg has role 0, which may open neither overview page.
    actAs(berg);
    EXPECT_THROW(LoadGroupOverview(session, permissions, nord, 2026), AppError);
    EXPECT_THROW(LoadOlderGroupOverview(session, permissions, nord), AppError);
}

TEST_P(GroupOverviewServiceTest, OlderPageAllGroupsByRole)
{
    // A group assigned after SetUp must also join the manager's groups on the older page.
    const int third = addGroup(QStringLiteral("Ost"));
    addEmployee(QStringLiteral("ost"), QStringLiteral("Ost"), QStringLiteral("Olga"), 0, third);
    assignGroups(manager, {third});
    actAs(manager);
    // The group manager's groups Nord, Süd and Ost.
    EXPECT_EQ(olderNames(LoadOlderGroupOverview(session, permissions, kAllGroupsId)),
              (QStringList{"Adler", "Berg", "Ost", "Zander"}));
    actAs(1);
    EXPECT_EQ(olderNames(LoadOlderGroupOverview(session, permissions, kAllGroupsId)),
              (QStringList{"Adler", "Administrator", "Berg", "Ost", "Wolf", "Zander"}));
    const std::optional<QList<OlderOverviewEmployee>> nordOnly = LoadOlderGroupOverview(session, permissions, nord);
    ASSERT_TRUE(nordOnly.has_value());
    EXPECT_EQ(nordOnly->first().GruppenBezeichnung, QStringLiteral("Nord"));
    EXPECT_EQ(nordOnly->first().KStand, QStringLiteral("00.00"));
    // A rights profile with the employee display gets no list of all groups.
    tdm.verwcon().exec(QStringLiteral("Insert into rights (Title, ma_view, editweeks, editmonths) values (?, ?, ?, ?)"),
                       {QStringLiteral("Einsicht"), true, -1, -1});
    // The new profile is read back as the highest ID in rights, since the insert here returns no
    // key.
    const int profile = count(QStringLiteral("Select max(ID) from rights"));
    const int viewer = addEmployee(QStringLiteral("einsicht"), QStringLiteral("Ernst"), QStringLiteral("Eva"), profile, nord);
    assignGroups(viewer, {nord});
    actAs(viewer);
    // A ma_view profile gets no value at all for kAllGroupsId, not an empty list, while its one
    // assigned group still lists its members.
    EXPECT_FALSE(LoadOlderGroupOverview(session, permissions, kAllGroupsId).has_value());
    EXPECT_EQ(olderNames(LoadOlderGroupOverview(session, permissions, nord)), (QStringList{"Berg", "Ernst", "Zander"}));
}

struct AutoMailRowRead {
    QString TU_ID, TU_Fullname, SU_ID, SU_Anrede, SU_Fullname, SU_EMail;
};

TEST_P(GroupOverviewServiceTest, OpeningAnotherAccountLeavesANoticeAndOnTheOlderPageAnAuditEntry)
{
    // Opening one's own account returns the login name and writes no notice.
    actAs(manager);
    EXPECT_EQ(OpenAccountFromOverview(session, permissions, manager, OverviewPage::Current), QStringLiteral("chefin"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 0) << "one's own account writes no notice";

    EXPECT_EQ(OpenAccountFromOverview(session, permissions, berg, OverviewPage::Current), QStringLiteral("berg"));
    // The notice names the opener in the TU_ columns and the opened account in the SU_ columns,
    // with display names written as first name, then surname.
    QSqlQuery row = tdm.verwcon().exec(
        QStringLiteral("Select TU_ID, TU_Anrede, TU_Fullname, SU_ID, SU_Anrede, SU_Fullname, SU_EMail, ShowDateTime, "
                       "SendDateTime from AutoMail"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("chefin"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("Frau"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("Zoe Zander"));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("berg"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("Frau"));
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("Bea Berg"));
    EXPECT_EQ(row.value(6).toString(), QStringLiteral("bea@example.org"));
    // ShowDateTime is the fixture's fixed kNow; SendDateTime stays null until the notice is sent.
    EXPECT_EQ(row.value(7).toDateTime(), kNow);
    EXPECT_TRUE(row.value(8).isNull());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Log where LogType=0")), 0) << "the overview writes no audit";

    // On the older page the open also goes to Log with LogType 0, naming the viewer, the viewed
    // employee as surname-comma-first-name, and CRLF-terminated change text.
    OpenAccountFromOverview(session, permissions, adler, OverviewPage::Older);
    QSqlQuery log = tdm.verwcon().exec(
        QStringLiteral("Select loguserid, changeduserid, changedusername, logchanges from Log where LogType=0"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), manager);
    EXPECT_EQ(log.value(1).toInt(), adler);
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("Adler, Arne"));
    EXPECT_EQ(log.value(3).toString(),
              QStringLiteral("Einsichtnahme in Fremdes Arbeitszeitkonto\r\nArbeitszeitkonto: Adler, Arne\r\n"));
    // Every foreign open adds a notice on either page, so opening berg and adler makes two.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 2);
}

TEST_P(GroupOverviewServiceTest, AnAdministratorsNoticeCarriesNoAddressAndForeignGroupsAreRefused)
{
    actAs(1);
    // A notice written when the administrator opens an account carries an empty SU_EMail.
    OpenAccountFromOverview(session, permissions, berg, OverviewPage::Current);
    QSqlQuery mail = tdm.verwcon().exec(QStringLiteral("Select SU_EMail from AutoMail"));
    ASSERT_TRUE(mail.next());
    EXPECT_TRUE(mail.value(0).toString().isEmpty());

    actAs(manager);
    // Opening an account in a foreign group is refused before anything is written, so the count
    // stays at the administrator's single notice.
    EXPECT_THROW(OpenAccountFromOverview(session, permissions, wolf, OverviewPage::Current), AppError);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 1);
}

// Each service test runs once per engine returned by AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, GroupOverviewServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
