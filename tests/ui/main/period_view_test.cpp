/*
 * Drives the real main window through PeriodView over a scratch database that has the shipped
 * schema, and checks what a user would see. The fixture must be used in a fixed order: `open`
 * loads the database, then `logOn` sets the settlement kind, loads the session, builds the
 * PeriodView over the window, session and permissions, and shows the administrator's period. After
 * that, tests send key events into the entry grid or click period-bar and year-page buttons. They
 * then read cells, totals, panels, audit rows and the messages collected in `recorded`. "Today"
 * comes from the member `now` through a clock lambda. Parameterised suites cover navigation cases,
 * the account-access rule and every test engine.
 */
#include "ui/main/period_view.h"

#include "staff/absence_type_loader.h"
#include "ui/main/entry_grid_delegate.h"
#include "ui/main/entry_grid_model.h"
#include "ui/main/entry_grid_view.h"
#include "ui/main/designs.h"
#include "ui/main/error_panel.h"
#include "ui/common/readable_colours.h"
#include "ui/main/info_panels.h"
#include "shell/logon_service.h"
#include "ui/main/main_window.h"
#include "ui/main/period_bar.h"
#include "session/permissions.h"
#include "session/session.h"
#include "ui/main/year_grid_model.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/screenshots.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Columns of the entry grid.
constexpr int kVvon = 3, kVbis = 4, kVges = 5, kNvon = 6, kNbis = 7, kTges = 13;

// Wednesday of ISO week 12 of 2026 (16 to 22 March).
const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

// The real main window over a database with the shipped schema; the
// administrator (id 1) is logged on and shown. The year 2026 does not
// exist yet, so the first show creates it.
class PeriodViewFixture
{
protected:
    // Creates the scratch database for the engine and loads the shipped schema into `tdm`; every
    // SetUp below follows this with VELKOR_REQUIRE_ENGINE on the same database.
    void open(TestEngine engine)
    {
        scratch = std::make_unique<ScratchDatabase>(engine);
        // An engine that reports a reason it cannot be used leaves `tdm` without a schema; the
        // return skips the schema load.
        if (!scratch->unavailableReason().isEmpty())
            return;
        OpenWithShippedSchema(*scratch, tdm);
    }

    // Logs the administrator on, settled weekly (0) or monthly (1).
    void logOn(int settlementKind = 0)
    {
        // The settlement kind is written to user 1 before any of the loading below, so everything
        // read after it sees weekly (0) or monthly (1).
        tdm.verwcon().exec(QStringLiteral("UPDATE Benutzer SET Abrechnungsart = ? WHERE id = ?"),
                           QVariantList{settlementKind, 1});
        session.settings = LoadSessionSettings(tdm.verwcon());
        session.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
        // The clock lambda reads the member `now` each time it is called. A test that assigns
        // `now` before logOn therefore moves "today"; the navigation cases do this.
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QString(), [this] { return now; });
        session.user.userid = QStringLiteral("admin");
        session.user.Rechte = 2;
        // Rights 2 here match `session.user.Rechte` set on the line above, so the session and the
        // permission object agree.
        permissions = Permissions::ForSession({2, false}, std::nullopt, EditLimits{});
        LoadEmployeeView(session, QStringLiteral("admin"));

        // The end-to-end test relies on this size when it checks that the year grid needs no
        // horizontal scrolling.
        window.resize(1280, 800);
        window.showWorkArea();
        window.show();
        // The view keeps references to `window`, `session` and `permissions`, so those members
        // must outlive it (see the member order below).
        view = std::make_unique<PeriodView>(window, session, permissions);
        // Connected before showEmployee so that the progress reported while the missing year is
        // created is observed. The flag is OR-ed, so once it is set on the blank page it stays
        // true.
        QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [this](int) {
            progressSeenOnBlankPage = progressSeenOnBlankPage ||
                                      (window.progressPanel()->isVisible() &&
                                       window.currentGridPage() == MainWindow::BlankPage);
        });
        view->showEmployee();
        // Lets queued events from showing the employee run before the test reads widgets.
        QApplication::processEvents();
    }

    EntryGridModel &model() { return *view->entryModel(); }
    EntryGridView &grid() { return *window.entryGrid(); }
    PeriodBar &bar() { return *window.periodBar(); }

    // Display text of one model cell, such as "08.00" or "U½"; an empty string for an empty cell.
    QString cell(int row, int column) { return model().data(model().index(row, column)).toString(); }

    // Null while no cell editor is open in the grid's viewport.
    QLineEdit *editor() { return grid().viewport()->findChild<QLineEdit *>(); }

    // Types into a cell as the keyboard would (the first key opens the
    // editor) and presses Enter, which saves the changed row.
    void typeAndEnter(int row, int column, const QString &text)
    {
        grid().setCurrentIndex(model().index(row, column));
        for (const QChar c : text) {
            // Letters are sent with the upper-case code, because Qt key codes for letters equal
            // upper-case ASCII, while the event text keeps the typed character. Digits and ','
            // have key codes equal to their characters.
            const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            // The target is chosen again for each key. The first key goes to the grid, which opens
            // the editor; later keys go to the visible editor.
            QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &grid();
            QApplication::sendEvent(target, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter goes to the open editor, which commits the text. processEvents then lets the save
        // and the recalculation run before the caller reads cells.
        QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &grid();
        QApplication::sendEvent(target, &enter);
        QApplication::processEvents();
    }

    // Morning 08.00-12.00 and afternoon 12.30-16.30 (or only the morning).
    void typeDay(int row, bool fullDay)
    {
        // "8" and "12" give the morning 08.00–12.00 (04.00). "12,3" and "16,3" give the afternoon
        // 12.30–16.30 (04.00), so a full day totals 08.00, as the end-to-end test expects.
        typeAndEnter(row, kVvon, QStringLiteral("8"));
        typeAndEnter(row, kVbis, QStringLiteral("12"));
        if (!fullDay)
            return;
        typeAndEnter(row, kNvon, QStringLiteral("12,3"));
        typeAndEnter(row, kNbis, QStringLiteral("16,3"));
    }

    // Texts of every audit row of one type. The tests use 0 for year creation, 2 for weekly-plan
    // changes and 3 for time entries and closing.
    QStringList logChanges(int logType)
    {
        QStringList changes;
        for (const LogRow &row : ReadLogRows(tdm))
            if (row.LogType == logType)
                changes << row.logchanges;
        return changes;
    }

    // Linear scan of the year list by the week text. It returns -1 when no row has that number; a
    // carry-over row such as "Übertrag" never matches.
    int yearGridRowOfWeek(int week)
    {
        for (int row = 0; row < view->yearModel()->rowCount(); ++row)
            if (view->yearModel()->cellText(row, YearWeekColumn) == QString::number(week))
                return row;
        return -1;
    }

    // Collects the messages the code under test shows; tests read `recorded.shown` for their type,
    // title and text.
    RecordingMessages recorded;
    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    // Defaults to Wednesday of week 12. A test may change it before logOn to move "today".
    QDateTime now = kNow;
    Permissions permissions;
    MainWindow window;
    // Declared last, so it is destroyed first, before the window, permissions and session it
    // refers to.
    std::unique_ptr<PeriodView> view;
    // Set by the progress-bar connection in logOn; the first-show test reads it.
    bool progressSeenOnBlankPage = false;
};

// Runs the fixture on SQLite only.
class PeriodViewTest : public PeriodViewFixture, public ::testing::Test
{
protected:
    void SetUp() override
    {
        open(TestEngine::Sqlite);
        VELKOR_REQUIRE_ENGINE(*scratch);
    }
};

// ------------------------------------------------------------------ showing

TEST_F(PeriodViewTest, FirstShowCreatesTheMissingYearOnTheBlankPageAndShowsTodaysWeek)
{
    logOn();

    // The year 2026 was created while the blank page showed the progress panel, and the panel is
    // hidden once the period page is shown.
    EXPECT_TRUE(progressSeenOnBlankPage);
    EXPECT_FALSE(window.progressPanel()->isVisible());
    EXPECT_EQ(window.currentGridPage(), MainWindow::PeriodPage);
    // Exactly one audit row of type 0 is expected: the creation of the missing year.
    const QStringList creations = logChanges(0);
    ASSERT_EQ(creations.size(), 1);
    EXPECT_TRUE(creations.first().startsWith(QStringLiteral("Erstelle Jahresübersicht"))) << creations.first().toStdString();

    EXPECT_EQ(window.generalPanel()->lastName(), QStringLiteral("Administrator"));
    EXPECT_EQ(window.generalPanel()->workingTime(), QStringLiteral("40.00"));
    EXPECT_EQ(window.generalPanel()->settlementKind(), QStringLiteral("wöchentlich"));
    // Nothing closed yet: the account stands at zero.
    EXPECT_EQ(window.generalPanel()->balance(), QStringLiteral("00.00"));
    // kNow (18 March 2026) lies in ISO week 12, so the shown period is Monday 16 March to Sunday
    // 22 March, and the picker holds the Monday.
    EXPECT_EQ(bar().periodName(), QStringLiteral("KW: 12"));
    EXPECT_EQ(bar().firstDay(), QStringLiteral("16.03.2026"));
    EXPECT_EQ(bar().lastDay(), QStringLiteral("22.03.2026"));
    EXPECT_EQ(bar().pickerDate(), QDate(2026, 3, 16));
    EXPECT_FALSE(bar().reopenPeriodButton()->isVisible());

    // The standard rule hides the event row: seven days, today selected.
    ASSERT_EQ(model().rowCount(), 7);
    EXPECT_TRUE(model().isEditable());
    // Rows start on Monday 16 March, so Wednesday 18 March is row 2.
    EXPECT_EQ(grid().currentIndex().row(), 2);
    EXPECT_EQ(model().calculatedColumns(2).realdate, QDate(2026, 3, 18));

    EXPECT_EQ(window.periodTotals()->actualTime(), QStringLiteral("00.00"));
    EXPECT_EQ(window.periodTotals()->targetTime(), QStringLiteral("40.00"));
    // Difference = actual − target: 00.00 − 40.00 = −40.00.
    EXPECT_EQ(window.periodTotals()->difference(), QStringLiteral("-40.00"));
}

TEST_F(PeriodViewTest, ClearEmptiesTheViewForLogOff)
{
    logOn();
    // clear empties both models, the period bar, the general panel and the totals.
    view->clear();

    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(view->yearModel()->rowCount(), 0);
    EXPECT_TRUE(bar().periodName().isEmpty());
    EXPECT_TRUE(window.generalPanel()->lastName().isEmpty());
    EXPECT_TRUE(window.periodTotals()->actualTime().isEmpty());
}

// --------------------------------------------------------------- navigation

struct NavigationCase {
    // Used as the gtest name of the case through the name generator below.
    const char *name;
    int settlementKind;
    QDate today;
    // When present, the picker is moved to this date before navigating, and navigation starts from
    // it.
    std::optional<QDate> pickerDate; // set before navigating
    // True triggers the window actions behind Ctrl+Right and Ctrl+Left; false clicks the period
    // bar's buttons.
    bool byKey;                      // Ctrl+Right / Ctrl+Left instead of the buttons
    // Only the sign matters: positive means next, negative means previous.
    int step;
    QString periodName;
    QString firstDay;
    QString lastDay;
};

class PeriodNavigationTest : public PeriodViewFixture, public ::testing::TestWithParam<NavigationCase>
{
protected:
    void SetUp() override
    {
        open(TestEngine::Sqlite);
        VELKOR_REQUIRE_ENGINE(*scratch);
    }
};

TEST_P(PeriodNavigationTest, PreviousAndNextPeriodStartFromThePickerDate)
{
    const NavigationCase &c = GetParam();
    // Must be set before logOn, because logOn reads this member through the clock lambda.
    now = QDateTime(c.today, QTime(10, 0));
    logOn(c.settlementKind);
    if (c.pickerDate)
        bar().setPickerDate(*c.pickerDate);

    // Both routes are exercised, so the keyboard actions and the buttons must lead to the same
    // period.
    if (c.byKey)
        window.actionByName(c.step > 0 ? QStringLiteral("actionNextPeriod") : QStringLiteral("actionPreviousPeriod"))
            ->trigger();
    else
        (c.step > 0 ? bar().nextButton() : bar().previousButton())->click();

    EXPECT_EQ(bar().periodName(), c.periodName);
    EXPECT_EQ(bar().firstDay(), c.firstDay);
    EXPECT_EQ(bar().lastDay(), c.lastDay);
    ASSERT_GT(model().rowCount(), 0);
    // The first grid row is the period's first day, compared in the same dd.MM.yyyy form as the
    // bar.
    EXPECT_EQ(model().calculatedColumns(0).realdate.toString(QStringLiteral("dd.MM.yyyy")), c.firstDay);
    // The new period does not contain today, so the selection falls back to the first row.
    EXPECT_EQ(grid().currentIndex().row(), 0) << "today lies in another period";
}

// Each case is worked out from its date. Weekly next from 18 March gives week 13 (23–29 March),
// and previous gives week 11 (9–15 March). Monthly next from a picker on 31 March gives 1–30
// April, with no day overflow into May. Monthly previous gives 1–28 February, because 2026 is not
// a leap year.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodNavigationTest,
    ::testing::Values(
        NavigationCase{"WeeklyNext", 0, QDate(2026, 3, 18), std::nullopt, false, +1, "KW: 13", "23.03.2026",
                       "29.03.2026"},
        NavigationCase{"WeeklyPrevious", 0, QDate(2026, 3, 18), std::nullopt, false, -1, "KW: 11", "09.03.2026",
                       "15.03.2026"},
        NavigationCase{"WeeklyNextByCtrlRight", 0, QDate(2026, 3, 18), std::nullopt, true, +1, "KW: 13",
                       "23.03.2026", "29.03.2026"},
        NavigationCase{"MonthlyFrom31MarchToApril", 1, QDate(2026, 3, 18), QDate(2026, 3, 31), false, +1,
                       "Monat: 4", "01.04.2026", "30.04.2026"},
        NavigationCase{"MonthlyPreviousByCtrlLeft", 1, QDate(2026, 3, 18), std::nullopt, true, -1, "Monat: 2",
                       "01.02.2026", "28.02.2026"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PeriodViewTest, ChoosingADayOfTheShownPeriodChangesNothingAnotherDayMovesThere)
{
    logOn();
    // Row 4 is Friday 20 March.
    grid().setCurrentIndex(model().index(4, kVvon));
    const DayRow friday = model().row(4);

    // 21 March lies inside the shown week 12, so neither the selection nor the row data changes.
    emit bar().dayChosen(QDate(2026, 3, 21));
    EXPECT_EQ(bar().periodName(), QStringLiteral("KW: 12"));
    EXPECT_EQ(grid().currentIndex().row(), 4);
    EXPECT_EQ(model().row(4), friday);

    // 2 April 2026 is a Thursday in week 14 (30 March–5 April), so the view moves there and
    // selects row 3.
    emit bar().dayChosen(QDate(2026, 4, 2));
    EXPECT_EQ(bar().periodName(), QStringLiteral("KW: 14"));
    EXPECT_EQ(bar().firstDay(), QStringLiteral("30.03.2026"));
    EXPECT_EQ(grid().currentIndex().row(), 3) << "the chosen Thursday";
}

// ------------------------------------------------------------------- saving

TEST_F(PeriodViewTest, CommaAndPlusWhileTypingAreSavedWithTheirSums)
{
    logOn();

    typeAndEnter(0, kVvon, QStringLiteral("8"));
    // The comma is taken as the separator and the value is padded to two places: "12,5" shows as
    // 12.50, and the morning sum is 12.50 − 08.00 = 04.50.
    typeAndEnter(0, kVbis, QStringLiteral("12,5"));
    // Enter saved the row, so no edit is left pending.
    EXPECT_FALSE(model().hasPendingEdit());
    EXPECT_EQ(cell(0, kVvon), QStringLiteral("08.00"));
    EXPECT_EQ(cell(0, kVbis), QStringLiteral("12.50"));
    EXPECT_EQ(cell(0, kVges), QStringLiteral("04.50"));
    EXPECT_EQ(cell(0, kTges), QStringLiteral("04.50"));

    // "u+" is a half day of vacation, credited with half the day's target.
    typeAndEnter(1, kVvon, QStringLiteral("u+"));
    EXPECT_EQ(cell(1, kVvon), QStringLiteral("U½"));
    EXPECT_EQ(cell(1, kTges), QStringLiteral("04.00"));

    // Times add as hours and minutes. The actual time is 04.50 + 04.00 = 08.50, and the difference
    // is 40:00 − 8:50 = 31 h 10 min, shown as −31.10.
    EXPECT_EQ(window.periodTotals()->actualTime(), QStringLiteral("08.50"));
    EXPECT_EQ(window.periodTotals()->difference(), QStringLiteral("-31.10"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << recorded.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PeriodViewTest, RuleViolationShowsTheErrorPanelAndDisablesTheGridUntilOk)
{
    logOn();

    // A morning from 16.00 to 08.00 ends before it starts.
    typeAndEnter(2, kVvon, QStringLiteral("16"));
    typeAndEnter(2, kVbis, QStringLiteral("8"));

    EXPECT_TRUE(window.errorPanel()->isVisible());
    EXPECT_EQ(window.errorPanel()->message(),
              QStringLiteral("Das Ende der Vormittagszeit kann nicht früher als der Begin der Vormittagszeit sein!"));
    // The grid stays disabled while the error panel is shown, and the OK button below enables it
    // again.
    EXPECT_FALSE(grid().isEnabled());
    // The save went on with the sums emptied.
    EXPECT_FALSE(model().hasPendingEdit());
    // The typed end time is stored even though the rule failed; only the morning sum and the day
    // sum are left empty.
    EXPECT_EQ(cell(2, kVbis), QStringLiteral("08.00"));
    EXPECT_TRUE(cell(2, kVges).isEmpty());
    EXPECT_TRUE(cell(2, kTges).isEmpty());
    SaveScreenshot(window, QStringLiteral("period_error_panel.png"));

    window.errorPanel()->okButton()->click();
    EXPECT_FALSE(window.errorPanel()->isVisible());
    EXPECT_TRUE(grid().isEnabled());
}

TEST_F(PeriodViewTest, AnUnparsableTimeIsReportedAndTheRowStaysInEditing)
{
    logOn();

    // "25.99" cannot be read as a time. A single error message is shown, and row 3 is left pending
    // instead of being saved.
    typeAndEnter(3, kVvon, QStringLiteral("25.99"));

    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown.first().type, QStringLiteral("error"));
    EXPECT_TRUE(recorded.shown.first().text.contains(QStringLiteral("ist keine gültige Zeitangabe")))
        << recorded.shown.first().text.toStdString();
    EXPECT_EQ(model().pendingRowIndex(), 3);
}

// A rule message shown before a conversion error aborts the save stays
// shown: the window message in the panel, then the conversion error.
TEST_F(PeriodViewTest, RuleMessagesBeforeAConversionErrorAreShownFirst)
{
    logOn();
    // An earliest time of 07.00 is set on the shown rules. Grenzzeitaction 1 is the setting this
    // test runs with.
    session.shown.rules.BeginnGrenzzeit = QStringLiteral("07.00");
    session.shown.rules.Grenzzeitaction = 1;
    SurchargeItem everyDay;
    // Every day of the week is marked for the surcharge item. Its percentage "12,5" contains a
    // comma, and that is the value whose integer conversion fails below.
    everyDay.days = SurchargeItem::DaysText({true, true, true, true, true, true, true}, true);
    everyDay.wholeDay = true;
    everyDay.percentage = QStringLiteral("12,5");
    session.shown.surcharges = {everyDay};

    // Typing 6 lies before 07.00. The rule message goes to the error panel first, and then the
    // conversion of "12,5" aborts the save with one recorded error, leaving row 3 pending.
    typeAndEnter(3, kVvon, QStringLiteral("6"));

    EXPECT_TRUE(window.errorPanel()->isVisible());
    EXPECT_EQ(window.errorPanel()->message(),
              QStringLiteral("Die eingegbene Zeit liegt ausserhalb des freigeschalteten Zeitraums."));
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown.first().text, QStringLiteral("''12,5'' ist kein gültiger Integerwert"));
    EXPECT_EQ(model().pendingRowIndex(), 3);
}

// ------------------------------------------------------------- weekly plan

// Switching the shown week to a short-week plan: its target becomes the
// plan's weekly time, the audit entry names the change, and a vacation day
// is credited again with the plan's day target. Choosing it again does nothing.
TEST_F(PeriodViewTest, SwitchingThePlanOfTheWeekRecreditsAbsencesWithTheNewTarget)
{
    // Plan UID 1, "Kurzwoche", has a weekly time of 36.00, 08.00 from Monday to Thursday and 04.00
    // on Friday, with all five flags set.
    tdm.verwcon().exec(QStringLiteral("INSERT INTO Wochenplaene (UID, Bezeichnung, AZ, MO, DI, MI, DO, FR, cMO, cDI, "
                                      "cMI, cDO, cFR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       QVariantList{1, QStringLiteral("Kurzwoche"), QStringLiteral("36.00"), QStringLiteral("08.00"),
                                    QStringLiteral("08.00"), QStringLiteral("08.00"), QStringLiteral("08.00"),
                                    QStringLiteral("04.00"), true, true, true, true, true});
    logOn();
    ASSERT_TRUE(bar().isWeeklyPlanChoiceVisible());
    // The box lists the standard plan and the inserted plan: two entries.
    ASSERT_EQ(bar().weeklyPlanBox()->count(), 2);
    EXPECT_EQ(bar().weeklyPlanBox()->currentText(), QStringLiteral("Standard"));

    // A plain "u" on Friday (row 4) is a full vacation day, credited with the standard day target
    // of 08.00.
    typeAndEnter(4, kVvon, QStringLiteral("u"));
    EXPECT_EQ(cell(4, kVvon), QStringLiteral("U"));
    EXPECT_EQ(cell(4, kTges), QStringLiteral("08.00"));

    // The box is set as a user would set it, and the switch is then called with the same index.
    bar().weeklyPlanBox()->setCurrentIndex(1);
    view->switchWeeklyPlan(1);

    EXPECT_EQ(window.periodTotals()->targetTime(), QStringLiteral("36.00"));
    EXPECT_EQ(bar().weeklyPlanBox()->currentText(), QStringLiteral("Kurzwoche"));
    const QStringList planEntries = logChanges(2);
    ASSERT_EQ(planEntries.size(), 1);
    EXPECT_TRUE(planEntries.first().startsWith(QStringLiteral("Wochenplan im Zeitraum \"KW: 12\" wurde geändert.")))
        << planEntries.first().toStdString();
    // The vacation is credited again with the new plan's Friday target of 04.00, and the actual
    // time follows it.
    EXPECT_EQ(cell(4, kTges), QStringLiteral("04.00")) << "Friday's vacation with the plan's target";
    EXPECT_EQ(window.periodTotals()->actualTime(), QStringLiteral("04.00"));
    EXPECT_EQ(view->planSelection(), 1);

    // The plan already in use is chosen again, so no second audit row is written.
    view->switchWeeklyPlan(1);
    EXPECT_EQ(logChanges(2).size(), 1) << "the plan in use is chosen again";
}

// Another program saves the row while the person types in it: the save is
// refused with a message that repeats what was typed, the grid shows the
// row as stored, and nothing stored is overwritten.
TEST_F(PeriodViewTest, ASaveThatAnotherProgramOvertookIsRefusedAndTheRowShownAsStored)
{
    logOn();
    typeAndEnter(1, kVvon, QStringLiteral("8"));
    // The row's key as stored by the first save; it is used to change the row behind the view's
    // back.
    const int lfdnr = model().row(1).lfdnr;
    // This update goes straight to the data connection and stands in for another program writing
    // 11.00–03.00 into the same row.
    tdm.DataCon().exec(QStringLiteral("Update Eingabedaten set vbis=?, vges=? where lfdnr=?"),
                       {QStringLiteral("11.00"), QStringLiteral("03.00"), lfdnr});
    // The number of type-3 audit rows is counted so the test can show that the refused save adds
    // none.
    const int entriesBefore = int(logChanges(3).size());

    typeAndEnter(1, kVbis, QStringLiteral("12"));

    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_TRUE(recorded.shown.first().text.contains(QStringLiteral("inzwischen von einem anderen Benutzer geändert")))
        << recorded.shown.first().text.toStdString();
    // The message repeats the typed morning as "Vormittag 08.00 - 12", with the end time still
    // raw, so the user can enter it again.
    EXPECT_TRUE(recorded.shown.first().text.contains(QStringLiteral("Vormittag 08.00 - 12")))
        << recorded.shown.first().text.toStdString();
    // After the refusal the row shows what is stored (11.00), and the pending edit is dropped.
    EXPECT_EQ(cell(1, kVbis), QStringLiteral("11.00"));
    EXPECT_FALSE(model().hasPendingEdit());
    QSqlQuery stored = tdm.DataCon().exec(QStringLiteral("Select vbis from Eingabedaten where lfdnr=?"), {lfdnr});
    EXPECT_EQ(FirstValue(stored).toString(), QStringLiteral("11.00"));
    EXPECT_EQ(logChanges(3).size(), entriesBefore) << "no entry for a change that was not made";

    // Typed again over the row as stored, the save goes through.
    typeAndEnter(1, kVbis, QStringLiteral("12"));
    EXPECT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(cell(1, kVbis), QStringLiteral("12.00"));
}

// ------------------------------------------------------------------ closing

TEST_F(PeriodViewTest, AnEmployeeMayNotCloseAnotherEmployeesPeriod)
{
    logOn();
    // The logged-on user becomes id 7 without rights, while the shown account is still the
    // administrator's (id 1). That matches the refused case {5, 0, 6} below.
    session.user.id = 7;
    session.user.Rechte = 0;

    bar().closePeriodButton()->click();

    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown.first().title, QStringLiteral("Fehler:"));
    // The refusal writes no audit row and does not mark the week closed.
    EXPECT_TRUE(logChanges(3).isEmpty());
    EXPECT_FALSE(bar().reopenPeriodButton()->isVisible());
}

struct AccountAccessCase {
    int userId;
    int rights;
    int shownId;
    bool allowed;
};

class AccountAccessTest : public ::testing::TestWithParam<AccountAccessCase>
{
};

TEST_P(AccountAccessTest, EmployeesActOnlyOnTheirOwnAccount)
{
    const AccountAccessCase &c = GetParam();
    EXPECT_EQ(MayActOnShownAccount(c.userId, c.rights, c.shownId), c.allowed);
}

// A user without rights may act only on their own account. Rights 1, 2 or 7 allow acting on
// another account. A user id of 0 or a shown id of 0 is refused even with rights 2.
INSTANTIATE_TEST_SUITE_P(Cases, AccountAccessTest,
                         ::testing::Values(AccountAccessCase{5, 0, 5, true}, AccountAccessCase{5, 0, 6, false},
                                           AccountAccessCase{5, 1, 6, true}, AccountAccessCase{5, 2, 6, true},
                                           AccountAccessCase{5, 7, 6, true}, AccountAccessCase{0, 2, 6, false},
                                           AccountAccessCase{5, 2, 0, false}));

TEST(AbsenceListLines, VacationFiguresFirstThenListedTypesWithTheirCounts)
{
    AbsenceTypes types;
    // Slots 2 and 3 differ only in the fourth field, and only slot 2 is expected in the list. Slot
    // 13 has false in the third field and is still listed.
    types.bySlot[2] = {QStringLiteral("Krankheit"), QStringLiteral("K"), true, true};
    types.bySlot[3] = {QStringLiteral("Kind krank"), QStringLiteral("B"), true, false};
    types.bySlot[13] = {QStringLiteral("Sonstiges"), QStringLiteral("X"), false, true};
    AbsenceCountResult counted;
    counted.counts[1] = 10.5;
    counted.counts[2] = 3;
    counted.counts[3] = 4;
    // Slot 1 has a count but no type entry, and no line for it is expected; the vacation figures
    // come from `counted.vacation` instead.
    counted.vacation = {QStringLiteral("32.5"), QStringLiteral("10.5"), QStringLiteral("22")};

    // The three vacation lines come first, and only the remaining-vacation line has the flag set.
    // Slot 13 has no count and shows "0".
    const QList<AbsenceListLine> expected{
        {QStringLiteral("Urlaubsanspruch:"), QStringLiteral("32.5"), false},
        {QStringLiteral("gen. Urlaub:"), QStringLiteral("10.5"), false},
        {QStringLiteral("Resturlaub"), QStringLiteral("22"), true},
        {QStringLiteral("Krankheit"), QStringLiteral("3"), false},
        {QStringLiteral("Sonstiges"), QStringLiteral("0"), false},
    };
    EXPECT_EQ(AbsenceListLines(counted, types), expected);
}

// Tab and Shift+Tab out of a cell being typed move between the time
// columns only; what was typed is kept in every cell passed.
TEST_F(PeriodViewTest, TabTypesTheDayAcrossTheTimeColumnsAndNeverIntoASum)
{
    logOn();
    // Each key goes to the open editor when one is visible, otherwise to the grid. processEvents
    // lets each key's effect settle before the next one.
    auto press = [this](int key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {}) {
        QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &grid();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    };
    auto type = [&](const QString &text) {
        for (const QChar c : text)
            press(c.unicode(), QString(c));
    };
    grid().setFocus();
    grid().setCurrentIndex(model().index(0, kVvon));

    const struct {
        const char *typed;
        int column;
    } steps[] = {{"8", kVvon}, {"12", kVbis}, {"12,3", kNvon}, {"16,3", kNbis}, {"", 9}, {"", 10}};
    for (const auto &step : steps) {
        EXPECT_EQ(grid().currentIndex(), model().index(0, step.column)) << step.typed;
        type(QString::fromLatin1(step.typed));
        press(Qt::Key_Tab);
    }
    // From the last time column Tab goes on to the next day, which saves Monday.
    EXPECT_EQ(grid().currentIndex(), model().index(1, kVvon));
    EXPECT_EQ(cell(0, kVges), QStringLiteral("04.00"));
    EXPECT_EQ(cell(0, kTges), QStringLiteral("08.00"));

    const int backwards[] = {10, 9, 7, 6, 4, 3};
    grid().setCurrentIndex(model().index(1, kVvon));
    // The first Shift+Tab from Tuesday's first time column goes back to Monday's column 10. Each
    // later one must land on the next column in the list, and the last press from column 3 is not
    // checked.
    press(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    for (const int column : backwards) {
        EXPECT_EQ(grid().currentIndex(), model().index(0, column));
        press(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    }
    // Moving through the cells backwards kept the values typed earlier.
    EXPECT_EQ(cell(0, kVvon), QStringLiteral("08.00"));
    EXPECT_EQ(cell(0, kNbis), QStringLiteral("16.30"));
}

// ------------------------------------------------------------- designs

// The contrast a widget's text shows when rendered in the window: the most
// frequent colour of the area is its background, the text is the colour
// that stands out most from it among those covering a few pixels.
double RenderedContrast(MainWindow &window, const QRect &area)
{
    // The area is grabbed as the window renders it, and the pixels of each colour are counted.
    const QImage image = window.grab(area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The colour with the highest pixel count is taken as the background.
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(background, most) = std::pair(it.key(), it.value());
    // Starting at 1.0, the contrast of two equal colours, means an area with no other colour
    // reports 1.0. Colours covering fewer than three pixels are not considered.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= 3)
            best = std::max(best, ContrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

QRect AreaInWindow(MainWindow &window, const QWidget &widget)
{
    // The widget's own rectangle, moved into window coordinates so it can be passed to the
    // window's grab.
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

class DesignReadabilityTest : public PeriodViewTest
{
protected:
    // setMyStyle changes the application-wide style sheet and palette, so both are reset here;
    // otherwise the last design would carry into later tests.
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
    }
};

// Every design keeps the key texts of a filled week readable (WCAG contrast
// of at least 4.5 as rendered): names, legend, totals with a negative
// difference, period name and dates, panel captions, the cells of the grid
// and the status bar. Switching back keeps the red of the difference.
TEST_F(DesignReadabilityTest, EveryDesignKeepsTheKeyTextsOfAFilledWeekReadable)
{
    logOn();
    // The legend is filled for every slot from 1 to kSlotCount, so that the legend texts measured
    // below are present.
    for (int slot = 1; slot <= AbsenceTypes::kSlotCount; ++slot)
        window.absenceLegend()->setAbsenceType(slot, session.absenceTypes.slot(slot).name,
                                               session.absenceTypes.slot(slot).code);
    window.setStatusUser(QStringLiteral("   Angemeldeter Benutzer: Administrator (admin)"));
    // Four full days (08.00 each) plus a 04.00 Friday give 36.00 against 40.00, so the difference
    // is the negative −04.00 whose colour is measured.
    for (int row = 0; row < 4; ++row)
        typeDay(row, true);
    typeDay(4, false);
    // The current cell is moved to row 6, away from the row-0 cells measured below.
    grid().setCurrentIndex(model().index(6, kVvon));
    ASSERT_EQ(window.periodTotals()->difference(), QStringLiteral("-04.00"));

    auto widget = [this](const char *name) {
        QWidget *found = window.findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    auto cellArea = [this](int row, int column) {
        const QRect cell = grid().visualRect(model().index(row, column));
        return QRect(grid().viewport()->mapTo(&window, cell.topLeft()), cell.size());
    };
    for (const Design &design : DesignsInMenuOrder()) {
        setMyStyle(*qApp, design.number);
        window.applyDesignColours();
        // Lets the new colours repaint before the areas are grabbed.
        QApplication::processEvents();
        const QList<QPair<const char *, QRect>> areas = {
            {"last name", AreaInWindow(window, *widget("LBLNachname"))},
            {"legend name", AreaInWindow(window, *widget("LegendName1"))},
            {"legend code", AreaInWindow(window, *widget("LegendCode1"))},
            {"panel caption", AreaInWindow(window, *window.generalPanel()->findChild<QLabel *>("PanelCaption"))},
            {"actual time", AreaInWindow(window, *widget("LBLIstZeit"))},
            {"negative difference", AreaInWindow(window, *widget("LBLDifferenz"))},
            {"period name", AreaInWindow(window, *widget("GB_Zeitraum"))},
            {"first day", AreaInWindow(window, *widget("GB_DatumVon"))},
            {"typed time", cellArea(0, kVvon)},
            {"day sum", cellArea(0, kTges)},
            {"status bar", AreaInWindow(window, *window.statusField(0))},
        };
        for (const auto &[what, area] : areas)
            EXPECT_GE(RenderedContrast(window, area), kReadableContrast) << what << " in " << design.caption;
        // The design number is padded to two digits, so design 3 is saved as design_03.png.
        SaveScreenshot(window, QStringLiteral("design_%1.png").arg(design.number, 2, 10, QLatin1Char('0')));
    }

    // Back to the default after a dark design: the difference is red again.
    setMyStyle(*qApp, 16);
    // applyDesignColours is called after each setMyStyle, so the window's own colours follow each
    // design in turn.
    window.applyDesignColours();
    setMyStyle(*qApp, kDefaultDesign);
    window.applyDesignColours();
    const QColor difference = window.periodTotals()->differenceLabel()->palette().color(QPalette::WindowText);
    // The expected red is worked out from the base colour of the palette now in use.
    EXPECT_EQ(difference, NegativeTextOn(QApplication::palette().color(QPalette::Base))) << difference.name().toStdString();
}

// ----------------------------------------------------------- end to end

class PeriodViewEndToEndTest : public PeriodViewFixture, public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // Runs once for each engine, which is given as the test parameter.
        open(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
    }
};

// A week typed into the grid: four full days and a short Friday, its sums
// and totals, the closing with its audit entry and notice, and the balance
// on the year page; a double click there brings the week back.
TEST_P(PeriodViewEndToEndTest, TypeAWeekCloseItAndFindTheBalanceOnTheYearPage)
{
    logOn();
    for (int row = 0; row < 4; ++row)
        typeDay(row, true);
    typeDay(4, false);

    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(row, kVges), QStringLiteral("04.00")) << row;
        // Column 8 is the afternoon sum: 12.30 to 16.30 gives 04.00.
        EXPECT_EQ(cell(row, 8), QStringLiteral("04.00")) << row;
        EXPECT_EQ(cell(row, kTges), QStringLiteral("08.00")) << row;
    }
    EXPECT_EQ(cell(4, kTges), QStringLiteral("04.00"));
    // The actual time is 4 × 08.00 + 04.00 = 36.00, and the difference is 36.00 − 40.00 = −04.00.
    EXPECT_EQ(window.periodTotals()->actualTime(), QStringLiteral("36.00"));
    EXPECT_EQ(window.periodTotals()->targetTime(), QStringLiteral("40.00"));
    EXPECT_EQ(window.periodTotals()->difference(), QStringLiteral("-04.00"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    SaveScreenshot(window, QStringLiteral("period_filled_week_") + QString::fromStdString(TestEngineName(GetParam())) +
                               QStringLiteral(".png"));

    bar().closePeriodButton()->click();

    // The success notice is the last recorded message, and the closing writes a type-3 audit row
    // that names the period.
    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown.last().title, QStringLiteral("Zeitraum Abschluss!"));
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Die Daten wurden erfolgreich übertragen."));
    const QStringList timeEntries = logChanges(3);
    ASSERT_FALSE(timeEntries.isEmpty());
    EXPECT_TRUE(timeEntries.last().startsWith(QStringLiteral("Zeitraum \"KW: 12\" wurde abgeschlossen.")))
        << timeEntries.last().toStdString();
    EXPECT_TRUE(bar().reopenPeriodButton()->isVisible());
    EXPECT_TRUE(bar().closedMarker()->isVisible());
    EXPECT_FALSE(bar().closePeriodButton()->isEnabled()) << "a closed week is not closed twice";
    // The week's difference is carried into the account, so the transferred time and the balance
    // both become −04.00.
    EXPECT_EQ(window.periodTotals()->transferredTime(), QStringLiteral("-04.00"));
    EXPECT_EQ(window.generalPanel()->balance(), QStringLiteral("-04.00"));

    window.showGridPage(MainWindow::YearPage);
    QApplication::processEvents();
    EXPECT_EQ(window.yearField()->text(), QStringLiteral("2026"));
    const int week12 = yearGridRowOfWeek(12);
    ASSERT_GE(week12, 0);
    EXPECT_EQ(view->yearModel()->cellText(week12, YearEnteredTimeColumn), QStringLiteral("36.00"));
    EXPECT_EQ(view->yearModel()->cellText(week12, YearDeviationColumn), QStringLiteral("-04.00"));
    EXPECT_EQ(view->yearModel()->cellText(week12, YearBalanceColumn), QStringLiteral("-04.00"));
    // At 1280 x 800 every column is readable without scrolling sideways.
    QTableView *yearGrid = window.yearGrid();
    // A maximum of 0 means no horizontal scrolling is possible. Each column must also fit the text
    // "-888.88".
    EXPECT_EQ(yearGrid->horizontalScrollBar()->maximum(), 0);
    for (int column = 0; column < YearGridColumnCount; ++column)
        EXPECT_GE(yearGrid->columnWidth(column), yearGrid->fontMetrics().horizontalAdvance(QStringLiteral("-888.88")))
            << YearGridCaption(column).toStdString();
    SaveScreenshot(window, QStringLiteral("year_page_") + QString::fromStdString(TestEngineName(GetParam())) +
                               QStringLiteral(".png"));

    // From another week, a double click on week 12 of the list shows it again.
    bar().setPickerDate(QDate(2026, 3, 16));
    view->showNeighbourPeriod(+1);
    view->openYearRow(week12);
    EXPECT_EQ(window.currentGridPage(), MainWindow::PeriodPage);
    EXPECT_EQ(bar().periodName(), QStringLiteral("KW: 12"));
    // Week 12 is shown again with the Friday saved earlier.
    EXPECT_EQ(cell(4, kTges), QStringLiteral("04.00"));
}

// One instance per engine from AllTestEngines, named through TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, PeriodViewEndToEndTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// The year field: the buttons change only the field, "Aktualisieren" lists
// the year in it.
TEST_F(PeriodViewTest, YearButtonsChangeTheFieldAndRefreshListsThatYear)
{
    logOn();
    window.showGridPage(MainWindow::YearPage);
    ASSERT_GT(view->yearModel()->rowCount(), 0);

    // The year buttons change only the field; the list keeps 2026's rows until it is refreshed.
    window.nextYearButton()->click();
    EXPECT_EQ(window.yearField()->text(), QStringLiteral("2027"));
    EXPECT_GT(view->yearModel()->rowCount(), 0) << "the list stays until refreshed";

    window.refreshYearButton()->click();
    // Nothing was closed in this test, so 2027 has no rows at all.
    EXPECT_EQ(view->yearModel()->rowCount(), 0) << "2027 has no settlement rows";

    window.previousYearButton()->click();
    window.refreshYearButton()->click();
    EXPECT_EQ(window.yearField()->text(), QStringLiteral("2026"));
    EXPECT_GT(view->yearModel()->rowCount(), 0);
}

// The figure of one line of the "Abwesenheiten" list; empty when no line has the caption.
QString AbsenceFigure(const MainWindow &window, const QString &caption)
{
    // Rows without an item in column 0 are skipped. The figure is read from column 1 of the first
    // row whose caption matches.
    const QTableWidget *list = window.absenceList();
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0) && list->item(row, 0)->text() == caption)
            return list->item(row, 1)->text();
    return {};
}

// The year page shows the chosen year: its rows, its absence figures and its
// account summary; a year without data says so.
TEST_F(PeriodViewTest, AnotherYearShowsItsOwnRowsAbsencesAndSummaryOrSaysItHasNoData)
{
    logOn();
    // Four full days give 32.00 against 40.00, so closing the week leaves −08.00 on the account.
    for (int row = 0; row < 4; ++row)
        typeDay(row, true);
    bar().closePeriodButton()->click();
    ASSERT_EQ(window.generalPanel()->balance(), QStringLiteral("-08.00"));
    // A day of vacation in June 2025 (the year is created on the way).
    view->chooseDay(QDate(2025, 6, 2));
    ASSERT_EQ(bar().periodName(), QStringLiteral("KW: 23"));
    typeAndEnter(0, kVvon, QStringLiteral("u"));
    ASSERT_EQ(cell(0, kTges), QStringLiteral("08.00"));
    view->chooseDay(QDate(2026, 3, 18));

    window.showGridPage(MainWindow::YearPage);
    AccountSummaryPanel &summary = *window.accountSummary();
    EXPECT_EQ(window.yearField()->text(), QStringLiteral("2026"));
    EXPECT_TRUE(window.yearNotice().isEmpty());
    EXPECT_TRUE(summary.isVisible());
    EXPECT_EQ(summary.carryOverCaption()->text(), QStringLiteral("Übertrag:"));
    // 2025 was never closed, so nothing is carried into 2026 and the carry-over stays empty.
    EXPECT_EQ(summary.carryOver()->text(), QString()) << "2025 was never closed: its carry-over row is empty";
    EXPECT_EQ(summary.yearResult()->text(), QStringLiteral("-08.00"));
    EXPECT_TRUE(IsShownNegative(summary.yearResult()));
    EXPECT_EQ(summary.paidOut()->text(), QStringLiteral("00.00"));
    EXPECT_EQ(summary.balance()->text(), QStringLiteral("-08.00"));
    EXPECT_TRUE(IsShownNegative(summary.balance()));
    EXPECT_TRUE(window.isAbsenceListVisible());
    EXPECT_EQ(AbsenceFigure(window, QStringLiteral("gen. Urlaub:")), QStringLiteral("0"));
    EXPECT_EQ(view->yearModel()->cellText(yearGridRowOfWeek(12), YearBalanceColumn), QStringLiteral("-08.00"));

    window.previousYearButton()->click();
    // After refreshing to 2025, the list shows 2025's rows. Its week 12 is open, so it has no
    // balance, and the one vacation day is counted.
    window.refreshYearButton()->click();
    EXPECT_TRUE(window.yearNotice().isEmpty());
    EXPECT_GE(yearGridRowOfWeek(23), 0);
    EXPECT_EQ(view->yearModel()->cellText(yearGridRowOfWeek(12), YearBalanceColumn), QString()) << "2025 is open";
    EXPECT_EQ(AbsenceFigure(window, QStringLiteral("gen. Urlaub:")), QStringLiteral("1"));
    EXPECT_EQ(summary.balance()->text(), QStringLiteral("00.00")) << "2025's own balance, not 2026's";
    EXPECT_FALSE(IsShownNegative(summary.balance()));

    window.nextYearButton()->click();
    window.nextYearButton()->click();
    // 2027 has no settlement rows, so the notice is shown and the absence list is hidden. Its
    // carry-over still holds the −08.00 closed in 2026.
    window.refreshYearButton()->click();
    EXPECT_EQ(window.yearField()->text(), QStringLiteral("2027"));
    EXPECT_EQ(window.yearNotice(), QStringLiteral("Für das Jahr 2027 liegen noch keine Daten vor."));
    EXPECT_FALSE(window.isAbsenceListVisible());
    // Closing in 2026 carried the balance into 2027's carry-over row, the only row there.
    ASSERT_EQ(view->yearModel()->rowCount(), 1);
    EXPECT_EQ(view->yearModel()->cellText(0, YearWeekColumn), QStringLiteral("Übertrag"));
    EXPECT_EQ(summary.carryOver()->text(), QStringLiteral("-08.00"));

    window.nextYearButton()->click();
    // 2028 has no rows at all, not even a carry-over, so the summary's balance is empty.
    window.refreshYearButton()->click();
    EXPECT_EQ(view->yearModel()->rowCount(), 0);
    EXPECT_EQ(window.yearNotice(), QStringLiteral("Für das Jahr 2028 liegen noch keine Daten vor."));
    EXPECT_TRUE(summary.balance()->text().isEmpty());
    SaveScreenshot(window, QStringLiteral("year_without_data.png"));
}

} // namespace
