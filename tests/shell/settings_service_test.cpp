/*
 * Tests the settings service in three layers: pure functions that merge, log and apply edited
 * config columns, a phase-threshold normalizer, and then SaveSettings run against every test
 * database engine. Shipped and With build the ConfigValues maps that stand for the stored row, the
 * values the controls first showed, and the values they hold now. The pure tests pass these maps
 * straight in. The engine tests read the real row with ReadSettingsRow, save through SaveSettings,
 * and check the row, the new log entry and the in-memory SessionSettings.
 */
#include "shell/settings_service.h"

#include "core/app_error.h"
#include "session/session_settings.h"
#include "tests/support/engine_session_test.h"
#include "tests/support/recording_messages.h"

namespace {

// The edited columns of a fresh installation's row.
ConfigValues Shipped()
{
    // SavingWithoutAChange compares this map with ReadSettingsRow on a new database, so each entry
    // must match the type and value stored there; a null QString stands for an empty authdomain.
    return {
        {QStringLiteral("gelb"), QStringLiteral("20.00")},   {QStringLiteral("rot"), QStringLiteral("40.00")},
        {QStringLiteral("umaxueber"), QStringLiteral("-1")}, {QStringLiteral("colorsum"), QStringLiteral("#FFF2CC")},
        {QStringLiteral("colorsat"), QStringLiteral("#E8F0FE")}, {QStringLiteral("colorsun"), QStringLiteral("#D6E4FC")},
        {QStringLiteral("colorfeier"), QStringLiteral("#FCE4E4")}, {QStringLiteral("colorworkday"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("colorveranst"), QStringLiteral("#E6F4EA")}, {QStringLiteral("authdomain"), QString()},
        {QStringLiteral("rueckw"), 0},        {QStringLiteral("grrueckw"), 0},
        {QStringLiteral("rueckm"), 0},        {QStringLiteral("frrueckm"), 0},
        {QStringLiteral("autologoff"), 0},    {QStringLiteral("stdstyle"), 0},
        {QStringLiteral("maxpasswordlength"), 8}, {QStringLiteral("maxpasswordage"), 90},
        {QStringLiteral("authentication"), 2}, {QStringLiteral("maxlogon"), 5},
        {QStringLiteral("rundungen"), false}, {QStringLiteral("showphasen"), true},
        {QStringLiteral("blockueber"), false}, {QStringLiteral("autopause"), false},
        {QStringLiteral("showabwesenheiten"), true}, {QStringLiteral("complexpassword"), true},
        {QStringLiteral("zusDaten"), false},
    };
}

// The map is taken by value and each pair overwrites or adds its column; a QVariant() pair sets a
// null value instead of removing the key.
ConfigValues With(ConfigValues values, std::initializer_list<std::pair<const char *, QVariant>> changes)
{
    for (const auto &[column, value] : changes)
        values.insert(QString::fromLatin1(column), value);
    return values;
}

// --- What is stored --------------------------------------------------------------

TEST(EditedSettingsTest, AColumnKeepsItsStoredValueUnlessItsControlWasChanged)
{
    // Simulates an older row: a null password expiry and an authentication of 0.
    const ConfigValues stored = With(Shipped(), {{"maxpasswordage", QVariant()}, {"authentication", 0}, {"rueckw", 3}});
    // The controls show an empty expiry as 0 and the week limit as 3.
    const ConfigValues shown = With(Shipped(), {{"maxpasswordage", 0}, {"rueckw", 3}});
    // Only rueckw (3 to 4) and complexpassword differ from what the controls showed; expiry and
    // authentication were left alone.
    const ConfigValues current = With(shown, {{"rueckw", 4}, {"complexpassword", false}});

    // A column is taken from current only where it differs from shown, otherwise from stored, with
    // authentication as the exception checked below.
    const ConfigValues edited = EditedSettings(stored, shown, current);

    // The control's 0 equals what it showed, so the stored null survives instead of becoming 0.
    EXPECT_FALSE(edited.value(QStringLiteral("maxpasswordage")).isValid()); // untouched: still empty
    EXPECT_EQ(edited.value(QStringLiteral("rueckw")), QVariant(4));
    EXPECT_EQ(edited.value(QStringLiteral("authentication")), QVariant(2)); // an older 0 is stored as 2
    EXPECT_EQ(edited.value(QStringLiteral("complexpassword")), QVariant(false));
    EXPECT_EQ(edited.value(QStringLiteral("gelb")), QVariant(QStringLiteral("20.00")));
}

// name labels the case in test output through PrintTo, after is compared against Shipped, and
// expected is the full list including the heading.
struct LinesCase {
    const char *name;
    ConfigValues after;
    QStringList expected;
};

void PrintTo(const LinesCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsChangedLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SettingsChangedLinesTest, OneLinePerChangedColumnInRowOrder)
{
    // Lines follow the row's column order, not the order of the With pairs: the second case gives
    // showphasen first but expects gelb, autologoff, showphasen.
    EXPECT_EQ(SettingsChangedLines(Shipped(), GetParam().after), GetParam().expected);
}

// Every result starts with this heading, even when no column changed.
const QString kHead = QStringLiteral("Einstellungen wurden geändert.");

// Cases are named by index because their names contain spaces, which gtest test names may not
// hold; flags print as True/False and a null prints as one blank, so "5 ->  " ends in two spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsChangedLinesTest,
    ::testing::Values(
        LinesCase{"nothing changed", Shipped(), {kHead}},
        LinesCase{"number, flag and text in row order",
                  With(Shipped(), {{"showphasen", false}, {"autologoff", 5}, {"gelb", QStringLiteral("10.00")}}),
                  {kHead, QStringLiteral("configgelb: 20.00 -> 10.00"), QStringLiteral("configautologoff: 0 -> 5"),
                   QStringLiteral("configshowphasen: True -> False")}},
        LinesCase{"an empty value is one blank",
                  With(Shipped(), {{"authdomain", QStringLiteral("FIRMA")}, {"maxlogon", QVariant()}}),
                  {kHead, QStringLiteral("configauthdomain:   -> FIRMA"), QStringLiteral("configmaxlogon: 5 ->  ")}}),
    [](const auto &info) { return std::to_string(info.index); });

// --- What takes effect at once -------------------------------------------------------

TEST(ApplySavedSettingsTest, ChangedValuesTakeEffectUnchangedOnesKeepTheSessionsValues)
{
    SessionSettings memory;
    // The session starts with limits of 3 while Shipped holds 0, so the test can tell a kept
    // session value from one reloaded from the row.
    memory.rueckw = 3; // a rights profile's limit for this session
    memory.grrueckw = 3;
    memory.autologoff = 0;
    memory.colorsum = QStringLiteral("#FFF2CC");
    // rueckw is left equal to Shipped, while grrueckw and six other columns change.
    const ConfigValues saved = With(Shipped(), {{"grrueckw", 6}, {"rot", QStringLiteral("30.00")}, {"autologoff", 5},
                                                {"colorsum", QStringLiteral("#FF0000")}, {"rundungen", true},
                                                {"authentication", 1}, {"maxpasswordlength", 12}});

    const SettingsEffects effects = ApplySavedSettings(memory, Shipped(), saved);

    // rueckw did not change between the two rows, so the session's 3 stays instead of becoming the
    // row's 0.
    EXPECT_EQ(memory.rueckw, 3);
    EXPECT_EQ(memory.grrueckw, 6);
    // applyTo replaces only the limit whose column changed: the second of four goes from 3 to 6.
    EXPECT_EQ(effects.applyTo({3, 3, 2, 2}), (EditLimits{3, 6, 2, 2}));
    EXPECT_EQ(memory.rot, QStringLiteral("30.00"));
    // rot "30.00" is read as hours: 30 * 60 = 1800 minutes.
    EXPECT_EQ(memory.redFromMinutes, 30 * 60);
    EXPECT_TRUE(effects.autologoffChanged);
    EXPECT_EQ(memory.autologoff, 5);
    EXPECT_TRUE(effects.coloursChanged);
    EXPECT_EQ(memory.colorsum, QStringLiteral("#FF0000"));
    EXPECT_TRUE(memory.rundungen);
    EXPECT_TRUE(memory.showphasen);
    EXPECT_EQ(memory.authentication, 1);
    EXPECT_EQ(memory.maxpasswordlength, 12);
    EXPECT_TRUE(memory.complexpassword);

    // Two equal rows report no effects and pass the limits through unchanged.
    const SettingsEffects none = ApplySavedSettings(memory, Shipped(), Shipped());
    EXPECT_FALSE(none.autologoffChanged);
    EXPECT_FALSE(none.coloursChanged);
    EXPECT_EQ(none.applyTo({3, 6, 2, 2}), (EditLimits{3, 6, 2, 2}));
}

struct ThresholdCase {
    const char *typed;
    const char *expected;
    // Whether the "Keine Zeit" message must be the only one shown.
    bool keineZeit;
};

class PhaseThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(PhaseThresholdTest, CompletedAsADurationOrRefused)
{
    RecordingMessages recorded;
    // recorded collects the message texts shown during the call, so a refusal is seen as a message
    // and not only as an empty result.
    EXPECT_EQ(NormalizePhaseThreshold(QString::fromLatin1(GetParam().typed)), QString::fromLatin1(GetParam().expected));
    EXPECT_EQ(recorded.texts(), GetParam().keineZeit ? QStringList{QStringLiteral("Keine Zeit")} : QStringList{});
}

// Whole hours are padded to "08.00", a comma reads as the decimal point, empty stays empty without
// a message, and "12.75" and "1.2.3" yield empty with the message.
INSTANTIATE_TEST_SUITE_P(Cases, PhaseThresholdTest,
                         ::testing::Values(ThresholdCase{"8", "08.00", false}, ThresholdCase{"12,5", "12.50", false},
                                           ThresholdCase{"40", "40.00", false}, ThresholdCase{"", "", false},
                                           ThresholdCase{"12.75", "", true}, ThresholdCase{"1.2.3", "", true}));

// --- Saving on the engines ------------------------------------------------------------

class SettingsServiceTest : public EngineSessionTest
{
protected:
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        // Stops when the engine is not available or the base setup failed, so no settings load
        // from a missing database.
        if (IsSkipped() || HasFatalFailure())
            return;
        session.settings = LoadSessionSettings(main());
    }
};

TEST_P(SettingsServiceTest, SavingWithoutAChangeWritesTheSingleLineAndNoColumn)
{
    const ConfigValues stored = ReadSettingsRow(main());
    EXPECT_EQ(stored, Shipped());

    // All three maps are equal, so no column counts as edited.
    SaveSettings(session, permissions, stored, stored, stored);

    // Even then one log entry is written, holding only the heading with its CRLF.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Einstellungen wurden geändert.\r\n"));
    EXPECT_EQ(ReadSettingsRow(main()), stored);
}

TEST_P(SettingsServiceTest, ChangedColumnsAreStoredLoggedAndHeldInMemory)
{
    // Writes the older values straight into the row, so the save sees them as stored.
    main().exec(QStringLiteral("Update config set authentication=?, maxpasswordage=?"), {0, QVariant()});
    const ConfigValues stored = ReadSettingsRow(main());
    // The controls show the older values as 0 and 2, as a freshly opened dialog would.
    const ConfigValues shown = With(stored, {{"maxpasswordage", 0}, {"authentication", 2}});
    const ConfigValues current = With(shown, {{"autologoff", 5}, {"rundungen", true}, {"colorsum", QStringLiteral("#FF0000")}});

    const SettingsEffects effects = SaveSettings(session, permissions, stored, shown, current);

    // authentication is written as 2 although its control was not touched; maxpasswordage stays
    // null.
    EXPECT_EQ(ReadSettingsRow(main()),
              With(stored, {{"authentication", 2}, {"autologoff", 5}, {"rundungen", true}, {"colorsum", QStringLiteral("#FF0000")}}));
    // The log lists changed columns in row order, including the 0 -> 2 correction no user made.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Einstellungen wurden geändert.\r\nconfigcolorsum: #FFF2CC -> #FF0000\r\n"
                                             "configautologoff: 0 -> 5\r\nconfigauthentication: 0 -> 2\r\n"
                                             "configrundungen: False -> True\r\n"));
    EXPECT_TRUE(effects.autologoffChanged);
    EXPECT_EQ(session.settings.autologoff, 5);
    EXPECT_EQ(session.settings.colorsum, QStringLiteral("#FF0000"));
    EXPECT_TRUE(session.settings.rundungen);
    // Reloading from the database shows the value was written and not only held in memory.
    EXPECT_EQ(LoadSessionSettings(main()).authentication, 2);
}

TEST_P(SettingsServiceTest, WithoutTheRightNothingIsWritten)
{
    const ConfigValues stored = ReadSettingsRow(main());
    try {
        // EmployeePermissions lacks the right to save; ADD_FAILURE catches a call that returns
        // instead of throwing.
        SaveSettings(session, EmployeePermissions(), stored, stored, With(stored, {{"autologoff", 5}}));
        ADD_FAILURE() << "not refused";
    } catch (const AppError &error) {
        EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
    }
    // Neither the row nor the log may change when the save is refused.
    EXPECT_EQ(ReadSettingsRow(main()), stored);
    EXPECT_TRUE(newLogRows().isEmpty());
}

// Each test runs once per engine from AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, SettingsServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
