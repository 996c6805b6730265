/*
 * Tests the working-time definitions in three parts: the store on every engine, the pure helpers,
 * and the list dialog with its editor on SQLite. The helpers write values as text, list changed
 * columns, apply a form and filter typed times. Threshold columns hold fractions of a day and are
 * written as hh.mm.ss, while time fields read typed text as hours.minutes. Each dialog test
 * selects a definition in the list and queues an editor step with inEditor before clicking the
 * list button that opens the editor. It then checks the stored row, the log lines and the rule
 * values of the employee the session shows.
 */
#include "entries/rule_and_plan_store.h"
#include "session/session.h"
#include "ui/entries/working_time_rule_dialogs.h"
#include "calc/time_values.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

double Minutes(int minutes)
{
    // Converts minutes into the fraction of a day that the threshold columns hold. For example,
    // Minutes(45) = 45 / 1440 = 0.03125, which the change lines write as 00.45.00.
    return minutes / 1440.0;
}

// The seeded standard template as the shipped schema creates it.
TimeDefinition SeededStandard()
{
    TimeDefinition d;
    d.ID = 1;
    d.Bezeichnung = text("Standard");
    d.MinPause = text("00.15");
    d.MaxTagesstunden = text("10.00");
    d.MaxMinSchwanger = text("08.00");
    d.maxBlockeingabe = text("10.00");
    d.BeginnGrenzzeit = text("00.00");
    d.EndeGrenzzeit = text("23.59");
    d.MinPauseabends = text("00.15");
    d.Grenzzeitaction = 1;
    d.MaxAction = 1;
    d.firstminsumme = Minutes(6 * 60);
    d.secminsumme = Minutes(9 * 60);
    d.firstminpause = Minutes(30);
    d.secminpause = Minutes(45);
    d.Veranstaltungszeile = false;
    return d;
}

// The columns as the change lines write them (date-times to the second),
// one "name=value" per column, for readable comparisons.
std::string ColumnsText(const TimeDefinition &definition)
{
    QStringList columns;
    for (const auto &[name, value] : TimeDefinitionColumns(definition))
        columns << name + QLatin1Char('=') + (value.isNull() ? QStringLiteral("<missing>") : TimeDefinitionValueText(value));
    return columns.join(QLatin1Char('|')).toStdString();
}

void ExpectSameDefinition(const TimeDefinition &actual, const TimeDefinition &expected)
{
    // Comparing the whole column list as one text names the differing column in the failure
    // output.
    EXPECT_EQ(ColumnsText(actual), ColumnsText(expected));
}

// --- Store, on every engine ------------------------------------------------------------------

class TimeDefinitionStoreTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
};

TEST_P(TimeDefinitionStoreTest, ReadsTheSeededTemplateAndItsRuleValues)
{
    // The shipped schema seeds exactly one definition: the Standard template, with ID 1.
    const QList<TimeDefinition> definitions = ReadTimeDefinitions(tdm.verwcon());
    ASSERT_EQ(definitions.size(), 1);
    ExpectSameDefinition(definitions.front(), SeededStandard());

    // Both the stored day fractions and the hh.mm texts come back as minutes. For example,
    // firstminsumme = 0.25 of a day gives 360, and MinPauseabends 00.15 gives 15.
    const WorkingTimeRules rules = RulesOfDefinition(definitions.front());
    EXPECT_EQ(rules.Grenzzeitaction, 1);
    EXPECT_EQ(rules.MaxTagesstunden, text("10.00"));
    EXPECT_FALSE(rules.Veranstaltungszeile);
    EXPECT_EQ(DateTimeToMinutes(rules.firstminsumme), 360);
    EXPECT_EQ(DateTimeToMinutes(rules.secminpause), 45);
    EXPECT_EQ(DateTimeToMinutes(rules.MinPauseabends), 15);
}

TEST_P(TimeDefinitionStoreTest, InsertUpdateAndDeleteKeepMissingValuesMissing)
{
    // Only some columns are set. The rest must read back as missing, while EndeGrenzzeit is stored
    // as an empty text.
    TimeDefinition partial;
    partial.Bezeichnung = text("Teilzeit Süd");
    partial.BeginnGrenzzeit = text("06.00");
    partial.EndeGrenzzeit = QString(); // stored, empty
    partial.MaxAction = 3;
    partial.secminpause = Minutes(45);
    partial.Veranstaltungszeile = true;
    partial.ID = InsertTimeDefinition(tdm.verwcon(), partial);
    // The ID must be greater than 1 because ID 1 is the seeded template.
    ASSERT_GT(partial.ID, 1);
    ExpectSameDefinition(ReadTimeDefinition(tdm.verwcon(), partial.ID).value(), partial);

    // Resetting MaxAction must clear the stored 3 on update, not keep it.
    partial.MaxAction.reset();
    partial.firstminsumme = Minutes(8 * 60 + 30);
    partial.Bezeichnung = text("Teilzeit Nord");
    UpdateTimeDefinition(tdm.verwcon(), partial);
    ExpectSameDefinition(ReadTimeDefinition(tdm.verwcon(), partial.ID).value(), partial);

    DeleteTimeDefinition(tdm.verwcon(), partial.ID);
    EXPECT_FALSE(ReadTimeDefinition(tdm.verwcon(), partial.ID).has_value());
    // Only the seeded template remains after the delete.
    EXPECT_EQ(ReadTimeDefinitions(tdm.verwcon()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TimeDefinitionStoreTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// --- Pure parts -------------------------------------------------------------------------------

struct ValueTextCase {
    QVariant value;
    const char *expected;
};

class TimeDefinitionValueTextTest : public ::testing::TestWithParam<ValueTextCase>
{
};

TEST_P(TimeDefinitionValueTextTest, WritesEachKindOfValue)
{
    EXPECT_EQ(TimeDefinitionValueText(GetParam().value), text(GetParam().expected));
}

// Integers are written as digits and booleans as True or False. Texts stay unchanged, a date-time
// is written as its time of day to the second, and a null value becomes a single space.
INSTANTIATE_TEST_SUITE_P(
    Values, TimeDefinitionValueTextTest,
    ::testing::Values(ValueTextCase{QVariant(3), "3"}, ValueTextCase{QVariant(true), "True"},
                      ValueTextCase{QVariant(false), "False"}, ValueTextCase{QVariant(text("07.30")), "07.30"},
                      ValueTextCase{QVariant(text("")), ""},
                      ValueTextCase{QVariant(QDateTime(QDate(1899, 12, 30), QTime(6, 30))), "06.30.00"},
                      ValueTextCase{QVariant(), " "}));

TEST(TimeDefinitionChangedLines, ListsChangedColumnsInTableOrder)
{
    const TimeDefinition before = SeededStandard();
    TimeDefinition after = before;
    after.Veranstaltungszeile = true;
    after.MinPause.reset();
    after.firstminpause = Minutes(35);
    after.MaxTagesstunden = text("09.00");
    // Only changed columns follow the heading, in table column order rather than in the order they
    // were changed. A reset value shows as a single space after the arrow, and thresholds are
    // written to the second. Unchanged input still yields the heading line alone.
    EXPECT_EQ(TimeDefinitionChangedLines(before, after),
              (QStringList{text("Zeitdefinition \"Standard\" wurde geändert."), text("MinPause: 00.15 ->  "),
                           text("MaxTagesstunden: 10.00 -> 09.00"), text("firstminpause: 00.30.00 -> 00.35.00"),
                           text("Veranstaltungszeile: False -> True")}));
    EXPECT_EQ(TimeDefinitionChangedLines(before, before), QStringList{text("Zeitdefinition \"Standard\" wurde geändert.")});
}

TEST(ApplyTimeDefinitionForm, LeavesUncheckedActionsAndEmptyThresholdsAsStored)
{
    const TimeDefinition stored = SeededStandard();
    TimeDefinitionForm form;
    form.name = text("Standard");
    // The times repeat the stored values except the third, MaxTagesstunden, which is empty and is
    // therefore stored as an empty text.
    form.times = {text("00.00"), text("23.59"), text(""), text("08.00"), text("10.00"), text("00.15"), text("00.15")};
    // Of the four thresholds only firstminpause is filled, and empty thresholds keep their stored
    // day fractions. No action box is set in the form, so Grenzzeitaction and MaxAction stay 1.
    form.thresholds = {text(""), text("00.40"), text(""), text("")};
    form.eventRow = true;

    TimeDefinition expected = stored;
    expected.MaxTagesstunden = QString();
    expected.firstminpause = Minutes(40);
    expected.Veranstaltungszeile = true;
    ExpectSameDefinition(ApplyTimeDefinitionForm(stored, form), expected);

    // An empty field leaves a missing value missing.
    TimeDefinition fresh;
    const TimeDefinition saved = ApplyTimeDefinitionForm(fresh, TimeDefinitionForm{});
    EXPECT_FALSE(saved.MaxTagesstunden.has_value());
    EXPECT_FALSE(saved.Grenzzeitaction.has_value());
    EXPECT_FALSE(saved.firstminsumme.has_value());
    EXPECT_EQ(saved.Veranstaltungszeile, false);
    // Applied with the defaults of empty columns: window action 2.
    EXPECT_EQ(RulesOfDefinition(saved).Grenzzeitaction, 2);
}

TEST(MakeTimeField, AdmitsDigitsAndSeparatorsAndTurnsACommaIntoAPoint)
{
    QLineEdit edit;
    MakeTimeField(&edit, 5);
    // The comma arrives as a point and the letter is refused. The 9 finds no room once 12.30 fills
    // the five characters.
    for (const QString &typed : {text("1"), text("2"), text(","), text("x"), text("3"), text("0"), text("9")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(edit.text(), text("12.30"));
}

// --- Dialogs ----------------------------------------------------------------------------------------

class TimeDefinitionDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenWithShippedSchema(scratch, tdm);
        LogOnTestSession(session, tdm, 1, text("Berger"), text("Jörg"), QDateTime(QDate(2026, 3, 2), QTime(10, 15)));
        // The shown employee uses definition 1 through arbeitszeitl, so editing or deleting that
        // definition must refresh session.shown.rules.
        session.shown.id = 1;
        session.shown.arbeitszeitl = 1;
        // The list is shown before any test selects in it.
        list.show();
    }

    static QString changes(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

    // Runs `step` inside the modal loop of the definition dialog, then closes it
    // (a step that saved has closed it already).
    void inEditor(std::function<void()> step)
    {
        // The step runs inside the editor's modal loop, so it must be queued before the click that
        // opens the editor; editorRuns proves that it ran.
        QTimer::singleShot(0, &editor, [this, step] {
            ++editorRuns;
            step();
            if (editor.isVisible())
                editor.reject();
        });
    }

    void type(QLineEdit *edit, const QString &value)
    {
        // The editor normalises or refuses a time only on editingFinished, so the signal is
        // emitted by hand after setting the text.
        edit->setText(value);
        emit edit->editingFinished();
    }

    ScratchDatabase scratch{TestEngine::Sqlite};
    TDM tdm;
    Session session;
    RecordingMessages shown;
    WorkingTimeRuleDialog editor{session};
    WorkingTimeRuleListDialog list{session, editor};
    int editorRuns = 0;
};

TEST_F(TimeDefinitionDialogsTest, TheStandardTemplateCannotBeDeleted)
{
    ASSERT_TRUE(list.selectDefinition(1));
    // Deleting ID 1 is refused with one error, leaving the row and the log untouched.
    list.button(WorkingTimeRuleListDialog::DeleteEntry)->click();

    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].type, text("error"));
    EXPECT_EQ(shown.shown[0].title, text("Allgemeiner Fehler:"));
    EXPECT_EQ(shown.shown[0].text, text("Die Standardvorlage kann nicht gelöscht werden!"));
    EXPECT_EQ(ReadTimeDefinitions(tdm.verwcon()).size(), 1);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

TEST_F(TimeDefinitionDialogsTest, EditingTheTemplateShowsItsValuesAndStoresTheChangesWithTheirLines)
{
    // The rules are cleared first, so the final comparison proves that the save wrote them into
    // the session.
    session.shown.rules = WorkingTimeRules{};
    ASSERT_TRUE(list.selectDefinition(1));
    // The list's value fields show the selected definition's stored texts.
    EXPECT_EQ(list.valueField(WorkingTimeRuleListDialog::MaxTagesstunden)->text(), text("10.00"));
    EXPECT_EQ(list.valueField(WorkingTimeRuleListDialog::MinPause)->text(), text("00.15"));

    inEditor([this] {
        // The template's name cannot be edited.
        EXPECT_FALSE(editor.nameEdit()->isEnabled());
        EXPECT_EQ(editor.nameEdit()->text(), text("Standard"));
        EXPECT_FALSE(editor.eventRowBox()->isChecked());
        EXPECT_TRUE(editor.windowActionBox(1)->isChecked());
        EXPECT_TRUE(editor.maxActionBox(1)->isChecked());
        EXPECT_EQ(editor.thresholdEdit(RuleThreshold::firstminsumme)->text(), text("06.00"));
        EXPECT_EQ(editor.thresholdEdit(RuleThreshold::firstminpause)->text(), text("00.30"));
        EXPECT_EQ(editor.thresholdEdit(RuleThreshold::secminsumme)->text(), text("09.00"));
        EXPECT_EQ(editor.thresholdEdit(RuleThreshold::secminpause)->text(), text("00.45"));

        type(editor.timeEdit(RuleTimeField::MaxTagesstunden), text("9"));
        EXPECT_EQ(editor.timeEdit(RuleTimeField::MaxTagesstunden)->text(), text("09.00"));
        // The window action boxes are exclusive: checking 3 unchecks 1.
        editor.windowActionBox(3)->setChecked(true);
        EXPECT_FALSE(editor.windowActionBox(1)->isChecked());
        // The typed 1 becomes 01.00, which is stored as Minutes(60) and logged as 01.00.00.
        type(editor.thresholdEdit(RuleThreshold::secminpause), text("1"));
        editor.saveButton()->click();
    });
    list.button(WorkingTimeRuleListDialog::EditEntry)->click();
    ASSERT_EQ(editorRuns, 1);

    TimeDefinition expected = SeededStandard();
    expected.MaxTagesstunden = text("09.00");
    expected.Grenzzeitaction = 3;
    expected.secminpause = Minutes(60);
    ExpectSameDefinition(ReadTimeDefinition(tdm.verwcon(), 1).value(), expected);

    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    // Definition changes are logged with LogType 1 and no employee. The entry lists only the three
    // changed columns, in table order.
    EXPECT_EQ(log[0].LogType, 1);
    EXPECT_EQ(log[0].changeduserid, 0);
    EXPECT_EQ(log[0].changedusername, QString());
    EXPECT_EQ(log[0].logchanges, changes({text("Zeitdefinition \"Standard\" wurde geändert."),
                                          text("MaxTagesstunden: 10.00 -> 09.00"), text("Grenzzeitaction: 1 -> 3"),
                                          text("secminpause: 00.45.00 -> 01.00.00")}));

    // The shown employee uses the template: his rule values follow at once.
    EXPECT_EQ(session.shown.rules, RulesOfDefinition(expected));
    EXPECT_EQ(list.valueField(WorkingTimeRuleListDialog::MaxTagesstunden)->text(), text("09.00"));
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(TimeDefinitionDialogsTest, ANewDefinitionTakesOverTheActionsAndThresholdsShownLast)
{
    ASSERT_TRUE(list.selectDefinition(1));
    // The first round opens the template and cancels, which leaves the template's actions and
    // thresholds in the editor.
    inEditor([] {}); // opened on the template and cancelled
    list.button(WorkingTimeRuleListDialog::EditEntry)->click();

    inEditor([this] {
        // For a new definition the name is editable and starts empty, and the event row starts
        // unchecked.
        EXPECT_TRUE(editor.nameEdit()->isEnabled());
        EXPECT_EQ(editor.nameEdit()->text(), QString());
        EXPECT_FALSE(editor.eventRowBox()->isChecked());
        editor.nameEdit()->setText(text("Schicht"));
        // 5,5 becomes 05.50, and 22 and 8 gain their minutes.
        type(editor.timeEdit(RuleTimeField::BeginnGrenzzeit), text("5,5"));
        type(editor.timeEdit(RuleTimeField::EndeGrenzzeit), text("22"));
        type(editor.timeEdit(RuleTimeField::maxBlockeingabe), text("8"));
        editor.saveButton()->click();
    });
    list.button(WorkingTimeRuleListDialog::AddEntry)->click();
    ASSERT_EQ(editorRuns, 2);

    const QList<TimeDefinition> definitions = ReadTimeDefinitions(tdm.verwcon());
    ASSERT_EQ(definitions.size(), 2);
    // Time fields that were not typed stay missing. The actions and thresholds are the ones the
    // template showed last.
    TimeDefinition expected;
    expected.ID = definitions[1].ID;
    expected.Bezeichnung = text("Schicht");
    expected.BeginnGrenzzeit = text("05.50");
    expected.EndeGrenzzeit = text("22.00");
    expected.maxBlockeingabe = text("08.00");
    expected.Grenzzeitaction = 1;
    expected.MaxAction = 1;
    expected.firstminsumme = Minutes(6 * 60);
    expected.firstminpause = Minutes(30);
    expected.secminsumme = Minutes(9 * 60);
    expected.secminpause = Minutes(45);
    expected.Veranstaltungszeile = false;
    ExpectSameDefinition(definitions[1], expected);

    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].LogType, 1);
    // A new definition logs only its heading line.
    EXPECT_EQ(log[0].logchanges, changes({text("Zeitdefinition \"Schicht\" wurde hinzugefügt.")}));
    EXPECT_EQ(list.grid()->currentIndex().row(), 1); // the new definition is selected
}

struct TimeFieldCase {
    // typed is the input, shown is the field text after editingFinished, and refused says whether
    // a Keine Zeit message follows.
    const char *typed;
    const char *shown;
    bool refused;
};

class RuleTimeFieldTest : public TimeDefinitionDialogsTest, public ::testing::WithParamInterface<TimeFieldCase>
{
};

TEST_P(RuleTimeFieldTest, LeavingATimeFieldNormalisesItOrEmptiesIt)
{
    ASSERT_TRUE(list.selectDefinition(1));
    inEditor([this] {
        QLineEdit *edit = editor.timeEdit(RuleTimeField::MinPauseabends);
        type(edit, text(GetParam().typed));
        EXPECT_EQ(edit->text(), text(GetParam().shown));
    });
    list.button(WorkingTimeRuleListDialog::EditEntry)->click();
    ASSERT_EQ(editorRuns, 1);
    if (GetParam().refused)
        EXPECT_EQ(shown.texts(), QStringList{text("Keine Zeit")});
    else
        EXPECT_TRUE(shown.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Typed, RuleTimeFieldTest,
                         ::testing::Values(TimeFieldCase{"8", "08.00", false}, TimeFieldCase{"7.5", "07.50", false},
                                           TimeFieldCase{".3", "00.30", false}, TimeFieldCase{"25", "", true},
                                           TimeFieldCase{"12.60", "", true}));

// name becomes the gtest case suffix; answer is what the queued confirmation returns.
struct DeleteCase {
    const char *name;
    bool answer;
};

class DeleteDefinitionTest : public TimeDefinitionDialogsTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteDefinitionTest, AsksAndOnYesLogsAndDeletes)
{
    TimeDefinition other;
    other.Bezeichnung = text("Nacht");
    other.BeginnGrenzzeit = text("20.00");
    other.ID = InsertTimeDefinition(tdm.verwcon(), other);
    // The shown employee is switched to the new definition, with rules that carry its
    // BeginnGrenzzeit.
    session.shown.arbeitszeitl = other.ID;
    session.shown.rules = RulesOfDefinition(other);
    list.hide();
    // The list is shown again after the insert, so it holds the new row before it is selected.
    list.show();
    ASSERT_TRUE(list.selectDefinition(other.ID));
    // The answer is queued before the click, because the question is asked while the click runs.
    shown.answers.push_back(GetParam().answer);

    list.button(WorkingTimeRuleListDialog::DeleteEntry)->click();

    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].type, text("question"));
    EXPECT_EQ(shown.shown[0].title, text("Bestätigung:"));
    EXPECT_EQ(shown.shown[0].text, text("Soll die Zeitdefinition \"Nacht\" wirklich gelöscht werden?\""));
    // The row exists exactly when the answer was No.
    EXPECT_EQ(ReadTimeDefinition(tdm.verwcon(), other.ID).has_value(), !GetParam().answer);
    const QList<LogRow> log = ReadLogRows(tdm);
    if (!GetParam().answer) {
        EXPECT_TRUE(log.isEmpty());
        // On No, the shown employee keeps the rules of the definition.
        EXPECT_EQ(session.shown.rules.BeginnGrenzzeit, text("20.00"));
        return;
    }
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].LogType, 1);
    EXPECT_EQ(log[0].changeduserid, 0);
    EXPECT_EQ(log[0].logchanges, changes({text("Zeitdefinition \"Nacht\" wurde gelöscht.")}));
    // Only the template remains in the list.
    EXPECT_EQ(list.definitions().size(), 1);
    // The shown employee's definition is gone: the defaults of empty columns apply.
    EXPECT_EQ(session.shown.rules, WorkingTimeRules::fromColumns({}));
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteDefinitionTest,
                         ::testing::Values(DeleteCase{"Yes", true}, DeleteCase{"No", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
