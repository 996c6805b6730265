/*
 * Tests the weekly plan store against every database engine, and the plan box with its editor on
 * SQLite. The store test inserts, reads, updates and deletes plans. It checks that a read returns
 * only the given employee's plans, in the order they were inserted, and that empty day targets
 * come back empty. Each dialog test loads an employee into the plan box, queues a step with
 * inEditor, and then clicks a box button. The order matters because the click blocks in the
 * editor's modal loop until the step closes it. Afterwards the tests check the stored plans, the
 * box entries and the change lines written to the log.
 */
#include "entries/rule_and_plan_store.h"
#include "session/session.h"
#include "ui/entries/weekly_plan_dialog.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The plans under test belong to this employee id. The store test also writes a plan for the next
// id to prove that reads filter it out.
constexpr int kEmployee = 1;

// 40 hours from Monday to Friday.
WeekSchedule FullTime()
{
    WeekSchedule schedule;
    schedule.weeklyTime = text("40.00");
    for (int day = 0; day < kDaysPerWeek; ++day) {
        const bool working = day < 5;
        // Index 0 is Monday, so days 0 to 4 get 08.00 and the working flag. Days 5 and 6 get an
        // empty target, not a missing one.
        schedule.dayTargets[day] = working ? text("08.00") : QString();
        schedule.workingDays[day] = working;
    }
    return schedule;
}

// Builds a plan without an id; callers take the id from InsertWeeklyPlan's return.
WeeklyPlan Plan(int uid, const char *name, WeekSchedule schedule)
{
    WeeklyPlan plan;
    plan.uid = uid;
    plan.bezeichnung = text(name);
    plan.schedule = std::move(schedule);
    return plan;
}

// --- Store, on every engine ------------------------------------------------------------------------

class WeeklyPlanStoreTest : public ::testing::TestWithParam<TestEngine>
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

TEST_P(WeeklyPlanStoreTest, StoresPlansPerEmployeeAndKeepsMissingValuesMissing)
{
    // Only Monday is set here; the other days keep WeekSchedule's defaults, and these must read
    // back unchanged.
    WeeklyPlan sparse;
    sparse.uid = kEmployee;
    sparse.bezeichnung = text("Übergang");
    sparse.schedule.workingDays[0] = true;
    sparse.schedule.dayTargets[0] = text("04.00");
    sparse.schedule.dayTargets[1] = QString(); // stored, empty
    sparse.id = InsertWeeklyPlan(tdm.verwcon(), sparse);
    WeeklyPlan full = Plan(kEmployee, "Kurzwoche", FullTime());
    full.id = InsertWeeklyPlan(tdm.verwcon(), full);
    // This plan belongs to another employee and must never appear in the read below.
    InsertWeeklyPlan(tdm.verwcon(), Plan(kEmployee + 1, "Fremd", FullTime()));

    EXPECT_EQ(ReadWeeklyPlans(tdm.verwcon(), kEmployee), (QList<WeeklyPlan>{sparse, full}));

    // The update changes both a text column and a flag column: the name, and Friday at index 4.
    full.bezeichnung = text("Kurzwoche neu");
    full.schedule.workingDays[4] = false;
    full.schedule.dayTargets[4] = QString();
    UpdateWeeklyPlan(tdm.verwcon(), full);
    EXPECT_EQ(ReadWeeklyPlan(tdm.verwcon(), full.id), full);

    // After the delete, ReadWeeklyPlan yields no value and the list keeps only the updated plan.
    DeleteWeeklyPlan(tdm.verwcon(), sparse.id);
    EXPECT_FALSE(ReadWeeklyPlan(tdm.verwcon(), sparse.id).has_value());
    EXPECT_EQ(ReadWeeklyPlans(tdm.verwcon(), kEmployee), QList<WeeklyPlan>{full});
}

INSTANTIATE_TEST_SUITE_P(Engines, WeeklyPlanStoreTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// --- Editor and plan box ---------------------------------------------------------------------------------

class WeeklyPlanDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenWithShippedSchema(scratch, tdm);
        LogOnTestSession(session, tdm, 1, text("Berger"), text("Jörg"), QDateTime(QDate(2026, 3, 2), QTime(10, 15)));
        // A new plan starts from this schedule: 40.00 hours, Monday to Friday at 08.00.
        planBox.standardSchedule = [] { return FullTime(); };
        // Records every switch between the standard fields and a plan's fields, so tests can
        // follow what the box showed.
        planBox.showStandardFields = [this](bool show) { standardFieldsShown << show; };
    }

    // Joins the log lines with CRLF and adds one trailing CRLF, the form in which logchanges is
    // stored.
    static QString changes(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

    // Runs `step` inside the editor's modal loop, then closes it if the step left it open.
    void inEditor(std::function<void()> step)
    {
        // A zero-delay timer fires only once an event loop runs, here the editor's modal loop
        // started by the later button click. For that reason inEditor must be called before the
        // click. editorRuns proves the step ran, and the final reject keeps a step that did not
        // save from blocking the test.
        QTimer::singleShot(0, &editor, [this, step] {
            ++editorRuns;
            step();
            if (editor.isVisible())
                editor.reject();
        });
    }

    static void type(QLineEdit *edit, const QString &value)
    {
        // Setting the text alone neither reformats nor distributes anything. The dialog acts on
        // editingFinished, which is emitted here by hand, as leaving the field would.
        edit->setText(value);
        emit edit->editingFinished();
    }

    // The display name passed here comes back as changedusername in the log rows.
    void loadEmployee() { planBox.loadEmployee({kEmployee, text("Admin, Anna")}); }

    QStringList dayTargets() const
    {
        QStringList targets;
        // Qt::Monday to Qt::Sunday are the values 1 to 7, so the list holds the seven day fields
        // in week order.
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            targets << editor.dayEdit(Qt::DayOfWeek(day))->text();
        return targets;
    }

    ScratchDatabase scratch{TestEngine::Sqlite};
    TDM tdm;
    Session session;
    RecordingMessages shown;
    WeeklyPlanDialog editor{session};
    WeeklyPlanBox planBox{session, editor};
    QList<bool> standardFieldsShown;
    int editorRuns = 0;
};

TEST_F(WeeklyPlanDialogTest, ANewPlanStartsFromTheStandardAndDistributesItsWeeklyTime)
{
    loadEmployee();
    // Before any plan is stored, the box lists only Standard, with id 0.
    EXPECT_EQ(planBox.entries(), (PlanBox{{text("Standard")}, {0}}));
    inEditor([this] {
        EXPECT_EQ(editor.windowTitle(), text("Wochenplan:"));
        EXPECT_EQ(editor.nameEdit()->text(), text("[Unbenannt]"));
        EXPECT_EQ(editor.weeklyTimeEdit()->text(), text("40.00"));
        EXPECT_TRUE(editor.workingDayBox(Qt::Friday)->isChecked());
        EXPECT_FALSE(editor.workingDayBox(Qt::Saturday)->isChecked());

        editor.nameEdit()->setText(text("Kurzwoche"));
        editor.workingDayBox(Qt::Friday)->setChecked(false);
        // The digits after the point are minutes, so 30,5 reads as 30 hours 50 minutes and shows
        // as 30.50. Spread over the four days still checked, that is 1850 / 4 = 462.5 minutes
        // each, shown as 07.42. The unchecked Friday and the weekend stay empty.
        type(editor.weeklyTimeEdit(), text("30,5"));
        EXPECT_EQ(editor.weeklyTimeEdit()->text(), text("30.50"));
        EXPECT_EQ(dayTargets(), (QStringList{text("07.42"), text("07.42"), text("07.42"), text("07.42"), text(""),
                                             text(""), text("")}));
        // A target may be typed on a day that is not a working day; it is kept, and logged as
        // 01.50(0).
        type(editor.dayEdit(Qt::Saturday), text("1,5"));
        EXPECT_EQ(editor.dayEdit(Qt::Saturday)->text(), text("01.50"));
        editor.saveButton()->click();
    });
    // Opens the editor for a new plan; the step queued above runs inside it and saves.
    planBox.button(WeeklyPlanBox::AddEntry)->click();
    ASSERT_EQ(editorRuns, 1);

    const QList<WeeklyPlan> plans = ReadWeeklyPlans(tdm.verwcon(), kEmployee);
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].bezeichnung, text("Kurzwoche"));
    EXPECT_EQ(plans[0].schedule.weeklyTime, text("30.50"));
    EXPECT_EQ(plans[0].schedule.dayTarget(Qt::Monday), text("07.42"));
    EXPECT_EQ(plans[0].schedule.dayTarget(Qt::Saturday), text("01.50"));
    EXPECT_EQ(plans[0].schedule.workingDays[4], false);
    // The new plan is listed; the selection stays on "Standard".
    EXPECT_EQ(planBox.entries(), (PlanBox{{text("Standard"), text("Kurzwoche")}, {0, plans[0].id}}));
    EXPECT_EQ(planBox.planBox()->count(), 2);
    EXPECT_EQ(planBox.planBox()->currentIndex(), 0);

    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].LogType, 2);
    EXPECT_EQ(log[0].changeduserid, kEmployee);
    EXPECT_EQ(log[0].changedusername, text("Admin, Anna"));
    // The number in parentheses after each day is its working-day flag, -1 when checked and 0 when
    // not. The weekly time line and every day line are written when a plan is added.
    EXPECT_EQ(log[0].logchanges,
              changes({text("Wochenplan \"Kurzwoche\" hinzugefügt."), text("Arbeitszeit: 30.50"),
                       text("Montag:      07.42(-1)"), text("Dienstag:    07.42(-1)"), text("Mittwoch:    07.42(-1)"),
                       text("Donnerstag:  07.42(-1)"), text("Freitag:     (0)"), text("Samstag:     01.50(0)"),
                       text("Sonntag:     (0)")}));
}

TEST_F(WeeklyPlanDialogTest, DistributingWithoutAWorkingDayLeavesTheTargetsAndSaysWhy)
{
    loadEmployee();
    inEditor([this] {
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            editor.workingDayBox(Qt::DayOfWeek(day))->setChecked(false);
        // With no working day checked, the weekly time cannot be divided. The day targets
        // therefore keep the standard's values, and one error message is shown.
        type(editor.weeklyTimeEdit(), text("20"));
        EXPECT_EQ(dayTargets(), (QStringList{text("08.00"), text("08.00"), text("08.00"), text("08.00"), text("08.00"),
                                             text(""), text("")}));
    });
    planBox.button(WeeklyPlanBox::AddEntry)->click();
    ASSERT_EQ(editorRuns, 1);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, kDistributionErrorTitle);
    EXPECT_EQ(shown.shown[0].text, kNoWorkingDayMessage);
    // The step never saves, so inEditor rejects the editor and nothing is stored.
    EXPECT_TRUE(ReadWeeklyPlans(tdm.verwcon(), kEmployee).isEmpty()); // cancelled
}

TEST_F(WeeklyPlanDialogTest, SelectingAPlanSwapsTheFieldsAndAnUnchangedSaveLogsAllValues)
{
    WeeklyPlan stored = Plan(kEmployee, "Kurzwoche", FullTime());
    stored.id = InsertWeeklyPlan(tdm.verwcon(), stored);
    loadEmployee();
    // With Standard selected, edit and delete have no plan to act on.
    EXPECT_FALSE(planBox.button(WeeklyPlanBox::EditEntry)->isEnabled());
    EXPECT_FALSE(planBox.button(WeeklyPlanBox::DeleteEntry)->isEnabled());

    planBox.planBox()->setCurrentIndex(1);
    EXPECT_EQ(planBox.selectedPlan(), stored);
    EXPECT_TRUE(planBox.button(WeeklyPlanBox::EditEntry)->isEnabled());
    EXPECT_TRUE(planBox.button(WeeklyPlanBox::DeleteEntry)->isEnabled());
    // The recorded values are true from loading on Standard, then false once the stored plan is
    // selected.
    EXPECT_EQ(standardFieldsShown, (QList<bool>{true, false}));

    // Two edit rounds run, each queued before its own click. The first saves without change; the
    // second renames the plan and sets Monday to 7, which is normalised to 07.00.
    inEditor([this] { editor.saveButton()->click(); });
    planBox.button(WeeklyPlanBox::EditEntry)->click();
    inEditor([this] {
        editor.nameEdit()->setText(text("Kurzwoche 2"));
        type(editor.dayEdit(Qt::Monday), text("7"));
        editor.saveButton()->click();
    });
    planBox.button(WeeklyPlanBox::EditEntry)->click();
    ASSERT_EQ(editorRuns, 2);

    // The renamed plan keeps its id and its place in the box, and stays selected.
    EXPECT_EQ(planBox.entries(), (PlanBox{{text("Standard"), text("Kurzwoche 2")}, {0, stored.id}}));
    EXPECT_EQ(planBox.planBox()->currentIndex(), 1);
    EXPECT_EQ(planBox.planBox()->currentText(), text("Kurzwoche 2"));
    EXPECT_EQ(ReadWeeklyPlan(tdm.verwcon(), stored.id)->schedule.dayTarget(Qt::Monday), text("07.00"));

    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 2);
    // Both log entries repeat every day line. Only changed values get an old -> new arrow, and a
    // Bezeichnung line appears only when the name changed. The weekly time line is written in
    // both, even though it is unchanged.
    const QStringList otherDays{text("Dienstag:    08.00(-1)"), text("Mittwoch:    08.00(-1)"),
                                text("Donnerstag:  08.00(-1)"), text("Freitag:     08.00(-1)"),
                                text("Samstag:     (0)"),       text("Sonntag:     (0)")};
    EXPECT_EQ(log[0].LogType, 2);
    EXPECT_EQ(log[0].logchanges, changes(QStringList{text("Wochenplan \"Kurzwoche\" angepasst."), text("Arbeitszeit: 40.00"),
                                                     text("Montag:      08.00(-1)")}
                                         + otherDays));
    EXPECT_EQ(log[1].logchanges,
              changes(QStringList{text("Wochenplan \"Kurzwoche\" angepasst."), text("Bezeichnung: Kurzwoche -> Kurzwoche 2"),
                                  text("Arbeitszeit: 40.00"), text("Montag:      08.00(-1) -> 07.00(-1)")}
                      + otherDays));
}

// name becomes the suffix of the gtest case name; answer is what the queued confirmation returns.
struct DeleteCase {
    const char *name;
    bool answer;
};

class DeletePlanTest : public WeeklyPlanDialogTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeletePlanTest, AsksAndOnYesLogsDeletesAndReturnsToTheStandard)
{
    WeeklyPlan stored = Plan(kEmployee, "Kurzwoche", FullTime());
    stored.id = InsertWeeklyPlan(tdm.verwcon(), stored);
    loadEmployee();
    planBox.planBox()->setCurrentIndex(1);
    // The answer is queued before the click, because the question is asked while the click runs.
    shown.answers.push_back(GetParam().answer);

    planBox.button(WeeklyPlanBox::DeleteEntry)->click();

    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].type, text("question"));
    EXPECT_EQ(shown.shown[0].text, text("Soll der ausgewählte Wochenplan wirklich gelöscht werden?"));
    const QList<LogRow> log = ReadLogRows(tdm);
    // On No, the plan, the selection and the empty log stay as they were.
    if (!GetParam().answer) {
        EXPECT_TRUE(ReadWeeklyPlan(tdm.verwcon(), stored.id).has_value());
        EXPECT_TRUE(log.isEmpty());
        EXPECT_EQ(planBox.planBox()->currentIndex(), 1);
        return;
    }
    // On Yes, the plan is gone, the box falls back to Standard with the standard fields, and one
    // log row repeats all the deleted values.
    EXPECT_FALSE(ReadWeeklyPlan(tdm.verwcon(), stored.id).has_value());
    EXPECT_EQ(planBox.entries(), (PlanBox{{text("Standard")}, {0}}));
    EXPECT_EQ(planBox.planBox()->currentIndex(), 0);
    EXPECT_FALSE(planBox.button(WeeklyPlanBox::DeleteEntry)->isEnabled());
    EXPECT_EQ(standardFieldsShown.last(), true);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].LogType, 2);
    EXPECT_EQ(log[0].changeduserid, kEmployee);
    EXPECT_EQ(log[0].logchanges,
              changes({text("Wochenplan \"Kurzwoche\" wurden gelöscht."), text("Arbeitszeit: 40.00"),
                       text("Montag:      08.00(-1)"), text("Dienstag:    08.00(-1)"), text("Mittwoch:    08.00(-1)"),
                       text("Donnerstag:  08.00(-1)"), text("Freitag:     08.00(-1)"), text("Samstag:     (0)"),
                       text("Sonntag:     (0)")}));
}

INSTANTIATE_TEST_SUITE_P(Answers, DeletePlanTest, ::testing::Values(DeleteCase{"Yes", true}, DeleteCase{"No", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WeeklyPlanDialogTest, MonthlySettlementFixesTheBoxOnTheStandard)
{
    WeeklyPlan stored = Plan(kEmployee, "Kurzwoche", FullTime());
    stored.id = InsertWeeklyPlan(tdm.verwcon(), stored);
    loadEmployee();
    planBox.planBox()->setCurrentIndex(1);

    // Turning settlement on moves the selection back to Standard at index 0 and shows the standard
    // fields again. It also locks the box and its add and edit buttons; turning it off unlocks
    // them.
    planBox.setMonthlySettlement(true);
    EXPECT_EQ(planBox.planBox()->currentIndex(), 0);
    EXPECT_FALSE(planBox.planBox()->isEnabled());
    EXPECT_FALSE(planBox.button(WeeklyPlanBox::AddEntry)->isEnabled());
    EXPECT_FALSE(planBox.button(WeeklyPlanBox::EditEntry)->isEnabled());
    EXPECT_EQ(standardFieldsShown.last(), true);

    planBox.setMonthlySettlement(false);
    EXPECT_TRUE(planBox.planBox()->isEnabled());
    EXPECT_TRUE(planBox.button(WeeklyPlanBox::AddEntry)->isEnabled());
}

TEST_F(WeeklyPlanDialogTest, AnEmployeeNotYetStoredGetsNoPlans)
{
    // A plan stored with uid 0 must not be listed for an employee with id 0, and such an employee
    // cannot add a plan.
    InsertWeeklyPlan(tdm.verwcon(), Plan(0, "Ohne Mitarbeiter", FullTime()));
    planBox.loadEmployee({0, QString()});
    EXPECT_EQ(planBox.entries(), (PlanBox{{text("Standard")}, {0}}));
    EXPECT_FALSE(planBox.button(WeeklyPlanBox::AddEntry)->isEnabled());
}

} // namespace
