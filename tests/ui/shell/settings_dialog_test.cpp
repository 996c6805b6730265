/*
 * Drives the settings dialog on each test database engine and checks what saving or cancelling
 * leaves in the stored settings row, in the session and in the log. SetUp loads the session
 * settings from the main connection and builds the dialog on that session. Each test hands run a
 * step that acts inside the shown dialog and closes it with save or cancel. run yields effects
 * only for a save, so an empty optional means the dialog was cancelled. TearDown fails any test
 * whose dialog never opened, so a step cannot pass by simply not running.
 */
#include "ui/shell/settings_dialog.h"

#include "session/session_settings.h"
#include "tests/support/engine_session_test.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

class SettingsDialogTest : public EngineSessionTest
{
protected:
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        // A skipped engine or a fatal failure in the base set-up leaves no usable database, so
        // loading settings and building the dialog are left out.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings go into the session before the dialog is built, so the dialog receives a
        // session that already holds them.
        session.settings = LoadSessionSettings(main());
        dialog = std::make_unique<SettingsDialog>(session, permissions);
    }

    // A nonzero missed count is reported as a dialog that never opened, which also catches a step
    // that never ran and so asserted nothing.
    void TearDown() override { EXPECT_EQ(driver.missed, 0) << "the dialog did not open"; }

    std::optional<SettingsEffects> run(const std::function<void(SettingsDialog &)> &step)
    {
        // The step is registered before execChecked because it can only act once the modal dialog
        // is on screen.
        driver.whenShown(*dialog, [this, step] { step(*dialog); });
        return dialog->execChecked();
    }

    // Reads the column freshly from the main connection rather than from session.settings, so
    // assertions see what was written; for example, after choosing the directory,
    // stored("authentication") is 1.
    QVariant stored(const char *column)
    {
        return ReadSettingsRow(main()).value(QString::fromLatin1(column));
    }

    // Collects the message boxes the dialog raises; tests check that shown is empty after a clean
    // save.
    RecordingMessages recorded;
    ModalDriver driver;
    std::unique_ptr<SettingsDialog> dialog;
};

TEST_P(SettingsDialogTest, OpensOnTheFirstPageAndSavingWithoutAChangeWritesTheSingleLine)
{
    // Snapshot of the row, to prove that a save with no edits writes back the same values.
    const ConfigValues before = ReadSettingsRow(main());
    const auto effects = run([](SettingsDialog &d) {
        EXPECT_EQ(d.pages()->currentIndex(), SettingsDialog::EntryPeriodPage);
        EXPECT_TRUE(d.tree()->topLevelItem(0)->isExpanded());
        EXPECT_FALSE(d.tree()->topLevelItem(1)->isExpanded());
        EXPECT_EQ(d.edit(QStringLiteral("rot"))->text(), QStringLiteral("40.00"));
        EXPECT_EQ(d.edit(QStringLiteral("maxpasswordlength"))->text(), QStringLiteral("8"));
        EXPECT_EQ(d.colour(QStringLiteral("colorsum"))->colourText(), QStringLiteral("#FFF2CC"));
        EXPECT_TRUE(d.ownPasswordsButton()->isChecked());
        EXPECT_FALSE(d.edit(QStringLiteral("authdomain"))->isEnabled());
        EXPECT_TRUE(d.edit(QStringLiteral("maxpasswordage"))->isEnabled());
        // Every page, as a person walks through the tree.
        const char *const shots[] = {"eingabezeitraum", "phasen", "zeiteingaben", "sonstiges", "anzeige", "sicherheit"};
        // Each page index takes its file name from shots by position, so shots needs one name per
        // page, in tree order.
        for (int page = 0; page < SettingsDialog::PageCount; ++page) {
            d.pages()->setCurrentIndex(page);
            SaveScreenshot(d, QStringLiteral("settings_") + QLatin1String(shots[page]) + QStringLiteral(".png"));
        }
        d.saveButton()->click();
    });
    ASSERT_TRUE(effects.has_value());
    EXPECT_FALSE(effects->autologoffChanged);
    EXPECT_FALSE(effects->coloursChanged);
    // With nothing changed, the only new log entry is the header line, without any "config..."
    // change lines.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Einstellungen wurden geändert.\r\n"));
    // Comparing whole rows also catches a column that a save rewrites with a different format.
    EXPECT_EQ(ReadSettingsRow(main()), before);
    EXPECT_TRUE(recorded.shown.isEmpty());
}

TEST_P(SettingsDialogTest, AnOlderRowWithoutAuthenticationOpensWithOwnPasswordsAndIsStoredAsTwo)
{
    // Authentication 0 is how an older row looks; style 7 checks that the style choice is shown
    // and stored back unchanged.
    main().exec(QStringLiteral("Update config set authentication=?, stdstyle=?"), {0, 7});
    const auto effects = run([](SettingsDialog &d) {
        EXPECT_TRUE(d.ownPasswordsButton()->isChecked());
        EXPECT_FALSE(d.directoryButton()->isChecked());
        EXPECT_EQ(d.styleChoice()->currentText(), QStringLiteral("Office 2010 Schwarz"));
        d.saveButton()->click();
    });
    ASSERT_TRUE(effects.has_value());
    EXPECT_EQ(stored("authentication"), QVariant(2));
    EXPECT_EQ(stored("stdstyle"), QVariant(7));
    // The log records 0 -> 2 although the user touched nothing, because 0 opens as own passwords
    // and is saved as 2.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Einstellungen wurden geändert.\r\nconfigauthentication: 0 -> 2\r\n"));
}

TEST_P(SettingsDialogTest, SwitchingToTheDirectoryStoresOneAndLocksThePasswordRules)
{
    const auto effects = run([](SettingsDialog &d) {
        d.directoryButton()->click();
        EXPECT_TRUE(d.edit(QStringLiteral("authdomain"))->isEnabled());
        for (const char *column : {"maxpasswordlength", "maxpasswordage", "maxlogon"})
            EXPECT_FALSE(d.edit(QString::fromLatin1(column))->isEnabled()) << column;
        d.edit(QStringLiteral("authdomain"))->setText(QStringLiteral("FIRMA"));
        d.saveButton()->click();
    });
    ASSERT_TRUE(effects.has_value());
    EXPECT_EQ(stored("authentication"), QVariant(1));
    EXPECT_EQ(stored("authdomain"), QVariant(QStringLiteral("FIRMA")));
    // The session copy must follow the stored value, not just the database.
    EXPECT_EQ(session.settings.authentication, 1);
}

TEST_P(SettingsDialogTest, ChangedValuesAreStoredAndTakeEffectInTheSession)
{
    const auto effects = run([](SettingsDialog &d) {
        d.spin(QStringLiteral("grrueckw"))->setValue(6);
        d.spin(QStringLiteral("autologoff"))->setValue(5);
        d.edit(QStringLiteral("gelb"))->setText(QStringLiteral("8"));
        d.edit(QStringLiteral("umaxueber"))->setText(QStringLiteral("5"));
        d.edit(QStringLiteral("maxpasswordage"))->clear();
        d.check(QStringLiteral("rundungen"))->setChecked(true);
        d.check(QStringLiteral("complexpassword"))->setChecked(false);
        d.colour(QStringLiteral("colorsum"))->chooseColour(Qt::red);
        d.saveButton()->click();
    });
    ASSERT_TRUE(effects.has_value());
    EXPECT_TRUE(effects->autologoffChanged);
    EXPECT_TRUE(effects->coloursChanged);
    // Only the second field of the limits takes the new grrueckw value of 6; the other fields keep
    // what was passed in.
    EXPECT_EQ(effects->applyTo({1, 1, 1, 1}), (EditLimits{1, 6, 1, 1}));
    // The typed 8 is stored in hour format as "08.00", and the session holds it in minutes: 8 * 60
    // = 480.
    EXPECT_EQ(stored("gelb"), QVariant(QStringLiteral("08.00")));
    // A cleared field is stored as NULL, read back as an invalid QVariant, and logged as "90 ->  "
    // with a blank new value.
    EXPECT_FALSE(stored("maxpasswordage").isValid());
    EXPECT_EQ(stored("colorsum"), QVariant(QStringLiteral("#FF0000")));
    EXPECT_EQ(session.settings.yellowFromMinutes, 8 * 60);
    EXPECT_EQ(session.settings.umaxueber, QStringLiteral("5"));
    EXPECT_EQ(session.settings.colorsum, QStringLiteral("#FF0000"));
    EXPECT_TRUE(session.settings.rundungen);
    EXPECT_FALSE(session.settings.complexpassword);
    // The whole entry is compared as one string, so both the order of the change lines and the
    // CRLF endings must match exactly.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Einstellungen wurden geändert.\r\nconfiggelb: 20.00 -> 08.00\r\n"
                                             "configumaxueber: -1 -> 5\r\nconfigcolorsum: #FFF2CC -> #FF0000\r\n"
                                             "configgrrueckw: 0 -> 6\r\nconfigautologoff: 0 -> 5\r\n"
                                             "configmaxpasswordage: 90 ->  \r\nconfigrundungen: False -> True\r\n"
                                             "configcomplexpassword: True -> False\r\n"));
}

TEST_P(SettingsDialogTest, CancellingStoresNothing)
{
    const ConfigValues before = ReadSettingsRow(main());
    const auto effects = run([](SettingsDialog &d) {
        d.spin(QStringLiteral("autologoff"))->setValue(5);
        d.directoryButton()->click();
        d.cancelButton()->click();
    });
    EXPECT_FALSE(effects.has_value());
    EXPECT_EQ(ReadSettingsRow(main()), before);
    EXPECT_TRUE(newLogRows().isEmpty());
    // The spin box was set to 5, but the session still holds 0, so edits reach the session only
    // through a save.
    EXPECT_EQ(session.settings.autologoff, 0);
}

// Runs every test once per engine from AllTestEngines, with test names made by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, SettingsDialogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
