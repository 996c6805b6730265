/*
 * Tests the absence types dialog, a set of numbered slots that each hold a name, a code, a credit
 * flag and a listed flag, on each database engine. SetUp loads the types into the session and
 * builds the dialog on it. run opens the dialog modally with a step that must close it, and
 * returns whether it saved. Tests compare storedRow, which re-reads the database, with the session
 * copy. They check that saving reloads the session, that cancelling changes neither copy, that a
 * duplicate code is refused while the dialog stays open, and that a user without the right never
 * gets the dialog.
 */
#include "ui/staff/absence_types_dialog.h"

#include "staff/absence_type_loader.h"
#include "tests/support/engine_session_test.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class AbsenceTypesDialogTest : public EngineSessionTest
{
protected:
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The types are loaded into the session first, because the dialog is built on that
        // session.
        session.absenceTypes = LoadAbsenceTypes(main());
        dialog = std::make_unique<AbsenceTypesDialog>(session, permissions);
    }

    // A nonzero missed count means the dialog never opened, so none of the step's checks ran.
    void TearDown() override { EXPECT_EQ(driver.missed, 0) << "the dialog did not open"; }

    // Opens the dialog; `step` runs in it and closes it.
    bool run(const std::function<void(AbsenceTypesDialog &)> &step)
    {
        driver.whenShown(*dialog, [this, step] { step(*dialog); });
        return dialog->execChecked();
    }

    // Reads the database again on every call, independent of session.absenceTypes, so it shows
    // what was actually stored.
    AbsenceTypes storedRow() { return LoadAbsenceTypes(main()); }

    RecordingMessages recorded;
    ModalDriver driver;
    std::unique_ptr<AbsenceTypesDialog> dialog;
};

TEST_P(AbsenceTypesDialogTest, OpensWithTheStoredRowAndTheDisplayFlagsHeldInMemory)
{
    // Only the in-memory flag changes; the dialog is expected to show this unchecked value, not
    // the stored one.
    session.absenceTypes.slot(4).listed = false; // differs from the stored 1
    const bool saved = run([](AbsenceTypesDialog &d) {
        EXPECT_EQ(d.nameEdit(3)->text(), QStringLiteral("Krankheit"));
        EXPECT_EQ(d.codeEdit(3)->text(), QStringLiteral("K"));
        EXPECT_TRUE(d.creditBox(3)->isChecked());
        EXPECT_TRUE(d.listBox(3)->isChecked());
        EXPECT_FALSE(d.listBox(4)->isChecked());
        EXPECT_FALSE(d.creditBox(10)->isChecked());
        SaveScreenshot(d, QStringLiteral("absence_types_dialog.png"));
        d.cancelButton()->click();
    });
    EXPECT_FALSE(saved);
}

TEST_P(AbsenceTypesDialogTest, SavingStoresTheSlotsAndReloadsTheTypes)
{
    const AbsenceTypes before = storedRow();
    const bool saved = run([](AbsenceTypesDialog &d) {
        d.nameEdit(9)->setText(QStringLiteral("Kur"));
        d.codeEdit(9)->setText(QStringLiteral("R"));
        d.creditBox(9)->setChecked(true);
        d.listBox(9)->setChecked(true);
        d.nameEdit(5)->clear();
        d.saveButton()->click();
    });
    ASSERT_TRUE(saved);
    const AbsenceTypes after = storedRow();
    // Aggregate order is name, code, credit, listed; all four typed values for slot 9 must be
    // stored.
    EXPECT_EQ(after.slot(9), (AbsenceType{QStringLiteral("Kur"), QStringLiteral("R"), true, true}));
    // A cleared name comes back as a null QString.
    EXPECT_EQ(after.slot(5).name, QString());
    // Untouched slots must come through a save unchanged.
    EXPECT_EQ(after.slot(1), before.slot(1));
    EXPECT_EQ(after.slot(2), before.slot(2));
    // After a save, the session holds exactly what a fresh load returns.
    EXPECT_EQ(session.absenceTypes, after);
    EXPECT_TRUE(recorded.shown.isEmpty());
}

TEST_P(AbsenceTypesDialogTest, CancellingAfterSeveralEditsLeavesTheRowAndTheDisplayFlags)
{
    const AbsenceTypes before = storedRow();
    const bool saved = run([](AbsenceTypesDialog &d) {
        d.nameEdit(3)->setText(QStringLiteral("Krank"));
        d.codeEdit(11)->setText(QStringLiteral("Y"));
        d.listBox(3)->setChecked(false);
        d.listBox(12)->setChecked(true);
        d.cancelButton()->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(storedRow(), before);
    // The listed flags toggled in the dialog must not leak into the session on cancel.
    EXPECT_EQ(session.absenceTypes, before);
}

TEST_P(AbsenceTypesDialogTest, AShortcutThatCannotWorkIsRefusedAndTheDialogStaysWithWhatWasTyped)
{
    const AbsenceTypes before = storedRow();
    const bool saved = run([this](AbsenceTypesDialog &d) {
        d.nameEdit(9)->setText(QStringLiteral("Kur"));
        // A lower-case k is refused as the code already held by slot 3's "K", so the duplicate
        // check the test expects ignores case.
        d.codeEdit(9)->setText(QStringLiteral("k"));
        d.saveButton()->click();
        // A refused save keeps the dialog open with the typed values, so the user can correct
        // them.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.nameEdit(9)->text(), QStringLiteral("Kur"));
        ASSERT_EQ(recorded.shown.size(), 1);
        EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Eingabefehler:"));
        EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Das Kürzel \"k\" von \"Kur\" ist bereits für \"Krankheit\" "
                                                         "vergeben. Jedes Kürzel kann nur für eine Abwesenheit verwendet werden."));
        d.cancelButton()->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(storedRow(), before);
}

TEST_P(AbsenceTypesDialogTest, WithoutTheRightTheDialogStaysClosed)
{
    const Permissions employee = EmployeePermissions();
    // No step is registered with the driver here, because the dialog is expected to refuse before
    // it ever opens.
    AbsenceTypesDialog refused(session, employee);
    EXPECT_FALSE(refused.execChecked());
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Sie haben keine Berechtigung für \"Abwesenheiten\"."));
}

INSTANTIATE_TEST_SUITE_P(Engines, AbsenceTypesDialogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
