/*
 * Tests, once for each engine that AllTestEngines returns, how SaveAbsenceTypes stores edited
 * absence slots. The fixture copies the stored absence types into the session before each test, so
 * every save starts from what is in the database. Tests then compare the reloaded row and the
 * session copy with the edit. An accepted edit must show up in both at once, and the year counts
 * in employee year data must not change. A refused shortcut or a missing right must leave both
 * untouched.
 */
#include "staff/absence_type_service.h"

#include "core/app_error.h"
#include "staff/absence_type_loader.h"
#include "tests/support/engine_session_test.h"

namespace {

class AbsenceTypeServiceTest : public EngineSessionTest
{
protected:
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        // A skipped or fatally failed base setup leaves no connection to load from, so loading
        // stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        session.absenceTypes = LoadAbsenceTypes(main());
    }

    // Reloads from the main connection on every call, so it shows what was really written rather
    // than the session copy.
    AbsenceTypes storedRow() { return LoadAbsenceTypes(main()); }
};

TEST_P(AbsenceTypeServiceTest, ANewTypeAndAClearedNameAreStoredAndFollowedAtOnceWhileTheYearCountsStay)
{
    tdm.openEmployeeData(QStringLiteral("admin"));
    const EmployeeData admin = tdm.employeeData(1);
    SqlConnection &yearData = tdm.connectionFor(admin.connection(EmployeeTable::YearData));
    // A 2026 year row with Abw5 set to "3" is written first, so the last check can show that
    // clearing slot 5's name leaves its count column alone.
    const BoundQuery year = admin.insert(EmployeeTable::YearData, {{QStringLiteral("Jahr"), 2026}, {QStringLiteral("Abw5"), QStringLiteral("3")}});
    yearData.exec(year.sql, year.values);

    const AbsenceTypes stored = storedRow();
    ASSERT_EQ(stored.slot(5).name, QStringLiteral("Schule/Fortbildung"));
    AbsenceTypes edited = stored;
    edited.slot(9) = {QStringLiteral("Kur"), QStringLiteral("R"), true, true};
    edited.slot(5).name.clear();
    edited.slot(4).listed = false;

    // A return of std::nullopt means the edit was accepted.
    EXPECT_EQ(SaveAbsenceTypes(session, permissions, stored, edited), std::nullopt);

    EXPECT_EQ(storedRow(), edited);
    EXPECT_EQ(session.absenceTypes, edited);
    EXPECT_EQ(storedRow().slot(1), stored.slot(1));
    EXPECT_EQ(storedRow().slot(2), stored.slot(2));
    // Slot 5 has lost its name and slot 9 has gained one, so the overview columns must drop 5 and
    // include 9.
    const QList<int> columns = GroupOverviewAbsenceSlots(session.absenceTypes);
    EXPECT_FALSE(columns.contains(5));
    EXPECT_TRUE(columns.contains(9));
    // The shortcut was stored as "R", yet both cases must be accepted as entry characters.
    EXPECT_TRUE(AllowedEntryCharacters(session.absenceTypes).contains(QStringLiteral("r")));
    EXPECT_TRUE(AllowedEntryCharacters(session.absenceTypes).contains(QStringLiteral("R")));
    const BoundQuery count = admin.selectColumns(EmployeeTable::YearData, QStringLiteral("Abw5"), QStringLiteral("Jahr=:Jahr"),
                                                 {{QStringLiteral("Jahr"), 2026}});
    QSqlQuery counted = yearData.exec(count.sql, count.values);
    EXPECT_EQ(FirstValue(counted).toString(), QStringLiteral("3"));
}

TEST_P(AbsenceTypeServiceTest, AShortcutThatCannotWorkIsRefusedAndNothingIsWritten)
{
    const AbsenceTypes stored = storedRow();
    AbsenceTypes edited = stored;
    // Shortcut "1" on slot 9 must be refused. The refusal names slot 9, and slot 10's edit is not
    // written either.
    edited.slot(9) = {QStringLiteral("Kur"), QStringLiteral("1"), true, true};
    edited.slot(10) = {QStringLiteral("Reha"), QStringLiteral("X"), true, true};

    const std::optional<AbsenceCodeRefusal> refusal = SaveAbsenceTypes(session, permissions, stored, edited);

    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->slot, 9);
    EXPECT_EQ(storedRow(), stored);
    EXPECT_EQ(session.absenceTypes, stored);
}

TEST_P(AbsenceTypeServiceTest, WithoutTheRightNothingIsWritten)
{
    const AbsenceTypes stored = storedRow();
    AbsenceTypes edited = stored;
    edited.slot(9).name = QStringLiteral("Kur");
    try {
        // A default EmployeePermissions must make the save throw AccessDenied, and the stored row
        // must stay as it was.
        SaveAbsenceTypes(session, EmployeePermissions(), stored, edited);
        ADD_FAILURE() << "not refused";
    } catch (const AppError &error) {
        EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
    }
    EXPECT_EQ(storedRow(), stored);
}

INSTANTIATE_TEST_SUITE_P(Engines, AbsenceTypeServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
