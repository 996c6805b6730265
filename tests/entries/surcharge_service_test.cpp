/*
 * Tests the surcharge service against every engine from AllTestEngines(), with each test running
 * once per engine. Helpers seed lists directly, read definitions back and count assignment rows.
 * The tests check that each change reaches the database and its audit entry. They also check that
 * assignments are limited per list and that deletes cascade. The tests call markLog before an
 * action and then onlyNewEntry or newLogRows, so that each audit check sees only the rows written
 * since the last mark.
 */
#include "entries/surcharge_service.h"

#include "calc/time_values.h"
#include "core/app_error.h"
#include "tests/support/engine_session_test.h"

namespace {

class SurchargeServiceTest : public EngineSessionTest
{
protected:
    // Builds a definition flagged only for days[6] with Ganz set. The tests reuse it as both the
    // value to add and the value expected when read back.
    static SurchargeDefinition Sunday()
    {
        SurchargeDefinition sunday;
        sunday.Bezeichnung = QStringLiteral("Sonntag 25 %");
        sunday.days[6] = true;
        sunday.Ganz = true;
        sunday.Aufschlag = QStringLiteral("25");
        return sunday;
    }

    // Writes the list with raw SQL instead of through the service, so no audit entry comes from
    // the setup. Returns the new ID as InsertedId reports it.
    int addList(const QString &name)
    {
        QSqlQuery insert = main().exec(QStringLiteral("Insert into Aufschlagliste (Bezeichnung) values (?)"), {name});
        return InsertedId(insert, main(), QStringLiteral("Select max(ID) from Aufschlagliste"));
    }

    SurchargeDefinition stored(int id)
    {
        // Scans every stored definition for the ID. If none matches, it records a non-fatal
        // failure and returns a default definition, so the caller's EXPECT_EQ fails as well.
        for (const SurchargeDefinition &definition : ReadSurchargeDefinitions(main()))
            if (definition.id == id)
                return definition;
        ADD_FAILURE() << "no surcharge " << id;
        return {};
    }

    int assignments(const QString &condition, const QVariantList &values)
    {
        // The condition is pasted after "where" and the values bind to its placeholders, so
        // callers pass only literal conditions with ? markers.
        return value(QStringLiteral("Select count(*) from Aufschlagzuordnung where ") + condition, values).toInt();
    }
};

TEST_P(SurchargeServiceTest, AddedAndChangedSurchargesAreStoredAsTypedWithTheirAuditEntries)
{
    SurchargeDefinition sunday = Sunday();
    sunday.id = AddSurcharge(session, permissions, sunday);
    ASSERT_GT(sunday.id, 0);
    // The definition read back must equal the one that was passed in, field for field, once the
    // returned ID is set.
    EXPECT_EQ(stored(sunday.id), sunday);
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlag \"Sonntag 25 %\" wurde hinzugefügt.\r\n"));

    markLog();
    SurchargeDefinition changed = sunday;
    changed.Ganz = false;
    changed.Von = QStringLiteral("06.00");
    changed.Bis = QStringLiteral("22.00");
    changed.Feier = true;
    changed.Aufschlag = QStringLiteral("12,5"); // stored, although no computation can use it
    ChangeSurcharge(session, permissions, sunday, changed);
    EXPECT_EQ(stored(sunday.id), changed);
    // The change entry lists every day, even unchanged ones, so Montag appears as False -> False.
    EXPECT_TRUE(onlyNewEntry().startsWith(QStringLiteral("Aufschlag \"Sonntag 25 %\" angepasst.\r\nMontag:     False -> False")));
}

TEST_P(SurchargeServiceTest, TheSameSurchargeAssignedTwiceIsLoadedTwiceAndDeletingItRemovesEveryAssignment)
{
    const int night = addList(QStringLiteral("Nacht"));
    const int other = addList(QStringLiteral("Andere"));
    SurchargeDefinition sunday = Sunday();
    sunday.id = AddSurcharge(session, permissions, sunday);
    const SurchargeList nightList{night, QStringLiteral("Nacht")};
    markLog();

    // A non-empty assignmentId means the row was written.
    ASSERT_TRUE(AssignSurcharge(session, permissions, nightList, sunday).assignmentId);
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlagszuordnung\r\nDer Aufschlag \"Sonntag 25 %\" wurde der "
                                             "Aufschlagsliste \"Nacht\" zugeordnet.\r\n"));
    // Assigning the same surcharge to the same list again is accepted and adds a second row.
    ASSERT_TRUE(AssignSurcharge(session, permissions, nightList, sunday).assignmentId);
    // The assignment to the other list must not show up among night's items, which is why the size
    // below stays 2.
    AssignSurcharge(session, permissions, {other, QStringLiteral("Andere")}, sunday);

    const QList<SurchargeItem> items = LoadSurchargeItems(main(), night);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], SurchargeItemOf(sunday));
    EXPECT_EQ(items[1], SurchargeItemOf(sunday));
    // Two items credit twice: 4 hours of Sunday work earn 2 × 25 %.
    std::array<SurchargeBlock, 3> blocks;
    // Only the first of the three blocks is filled; the other two stay default-constructed.
    blocks[0] = {QStringLiteral("08.00"), QStringLiteral("12.00"), QStringLiteral("04.00"), true, false};
    const SurchargeExtras extras = ComputeSurchargeExtras(items, QStringLiteral("So"), false, blocks, {});
    // 4 hours are 240 minutes, and 25 % of that is 60 minutes per item, so two items give 120.
    EXPECT_EQ(DateTimeToMinutes(extras.morning), 120);

    const QList<SurchargeAssignment> assigned = ReadSurchargeAssignments(main(), night);
    ASSERT_EQ(assigned.size(), 2);
    markLog();
    // Removes only the first of the two duplicate rows, so one assignment is left.
    UnassignSurcharge(session, permissions, nightList, assigned[0]);
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Löschung Aufschlagszuordnung\r\nDer Aufschlag \"Sonntag 25 %\" wurde aus der "
                                             "Aufschlagsliste \"Nacht\" entfernt.\r\n"));
    EXPECT_EQ(ReadSurchargeAssignments(main(), night).size(), 1);

    markLog();
    DeleteSurcharge(session, permissions, sunday);
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlag \"Sonntag 25 %\" wurde gelöscht.\r\n"));
    // The Aufschlag=? count covers every list, so this also proves the row in "Andere" is gone.
    EXPECT_EQ(assignments(QStringLiteral("Aufschlag=?"), {sunday.id}), 0);
    EXPECT_TRUE(ReadSurchargeDefinitions(main()).isEmpty());
}

TEST_P(SurchargeServiceTest, AStandardListCanBeDeletedAndTheEmployeesOfAMissingListGetNoSurcharges)
{
    SurchargeDefinition sunday = Sunday();
    sunday.id = AddSurcharge(session, permissions, sunday);
    // No list was added in this test, so the single list is the one the fixture's database starts
    // with.
    const QList<SurchargeList> lists = ReadSurchargeLists(main());
    ASSERT_EQ(lists.size(), 1);
    ASSERT_TRUE(lists[0].isStandard());
    AssignSurcharge(session, permissions, lists[0], sunday);
    ASSERT_EQ(LoadSurchargeItems(main(), lists[0].id).size(), 1);
    markLog();

    DeleteSurchargeList(session, permissions, lists[0]);

    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlagsliste \"Standard\" wurde gelöscht.\r\n"));
    EXPECT_TRUE(ReadSurchargeLists(main()).isEmpty());
    // Loading items for the deleted list's ID gives an empty list instead of an error.
    EXPECT_TRUE(LoadSurchargeItems(main(), lists[0].id).isEmpty());
}

TEST_P(SurchargeServiceTest, TheHundredthAssignmentIsTheLastAndMoreFromElsewhereAreAllLoaded)
{
    const int listId = addList(QStringLiteral("Voll"));
    SurchargeDefinition sunday = Sunday();
    sunday.id = AddSurcharge(session, permissions, sunday);
    {
        TransactionGuard transaction(main());
        // Inserts one row fewer than the limit inside a single transaction, bypassing the service,
        // so the next AssignSurcharge is the last one allowed.
        for (int i = 0; i < kMaxSurchargeAssignments - 1; ++i)
            main().exec(QStringLiteral("Insert into Aufschlagzuordnung (Aufliste, Aufschlag) values (?, ?)"), {listId, sunday.id});
        transaction.commit();
    }
    const SurchargeList list{listId, QStringLiteral("Voll")};
    EXPECT_TRUE(AssignSurcharge(session, permissions, list, sunday).assignmentId);
    markLog();

    const SurchargeAssignmentResult refused = AssignSurcharge(session, permissions, list, sunday);

    EXPECT_FALSE(refused.assignmentId);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->title, QStringLiteral("Bearbeitungsfehler:"));
    EXPECT_TRUE(newLogRows().isEmpty());
    // The limit minus one raw rows, plus the one accepted assignment, equals the limit. The
    // refused call adds nothing.
    EXPECT_EQ(assignments(QStringLiteral("Aufliste=?"), {listId}), kMaxSurchargeAssignments);

    // Rows beyond the limit that came another way are credited all the same.
    main().exec(QStringLiteral("Insert into Aufschlagzuordnung (Aufliste, Aufschlag) values (?, ?)"), {listId, sunday.id});
    // Loading does not cap the count: one raw row past the limit gives the limit plus one items.
    EXPECT_EQ(LoadSurchargeItems(main(), listId).size(), kMaxSurchargeAssignments + 1);
}

TEST_P(SurchargeServiceTest, WithoutTheRightNothingIsWritten)
{
    const Permissions employee = EmployeePermissions();
    const SurchargeDefinition sunday = Sunday();
    const SurchargeList standard{1, QStringLiteral("Standard")};
    // Each attempt must throw AppError with AccessDenied. An attempt that returns normally is
    // reported as "not refused".
    const std::function<void()> attempts[] = {
        [&] { AddSurcharge(session, employee, sunday); },
        [&] { DeleteSurchargeList(session, employee, standard); },
        [&] { AssignSurcharge(session, employee, standard, sunday); },
    };
    for (const auto &attempt : attempts) {
        try {
            attempt();
            ADD_FAILURE() << "not refused";
        } catch (const AppError &error) {
            EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
        }
    }
    EXPECT_TRUE(newLogRows().isEmpty());
    EXPECT_TRUE(ReadSurchargeDefinitions(main()).isEmpty());
    // Only the list the fixture starts with remains, so DeleteSurchargeList wrote nothing.
    EXPECT_EQ(ReadSurchargeLists(main()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SurchargeServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
