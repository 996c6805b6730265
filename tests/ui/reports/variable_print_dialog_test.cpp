/*
 * Drives VariablePrintDialog in its two modes against a real store for every test engine. In date
 * mode the dialog prints a period report with or without comparison, and in period mode it prints
 * a year overview for a span of weeks or months. SetUp creates one weekly employee with a year and
 * five booked days. prepare must be called before each showing: it presets or keeps the fields
 * from the employee and the shown period. The print button then hands a ReportDocument to the
 * callback, which the fixture collects in presented instead of showing it, so the tests can read
 * rows and sums directly.
 */
#include "ui/reports/variable_print_dialog.h"

#include "accounts/year_service.h"
#include "store/sql_connection.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/recording_messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The dialog for employee "muster" (weekly, 40.00) with the year 2026 and a
// booked week 12: 37 h 5 min against 40 h.
class VariablePrintDialogTest : public ReportsServiceTest
{
public:
    // Creates the employee, acts as that employee, creates the year, then writes the daily totals
    // straight into the day entries.
    void SetUp() override
    {
        ReportsServiceTest::SetUp();
        // The base SetUp skips the test when the engine is unavailable; the employee must not be
        // created on a store that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        worker = addEmployee(QStringLiteral("muster"), QStringLiteral("Muster"), QStringLiteral("Max"), 0, 1);
        actAs(worker);
        employee = ReadAccountEmployee(tdm, worker);
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee, 2026)).written);
        const EmployeeData data = tdm.employeeData(worker);
        // Five daily totals in hours and minutes: 07.30 + 07.30 + 07.15 + 07.20 + 07.30 = 37.05,
        // against a target of 40.00. That gives the deviation -02.55 checked in the comparison
        // report.
        const QStringList totals{"07.30", "07.30", "07.15", "07.20", "07.30"};
        // Day t runs from 16 to 20 of month 3, the first five days of the shown week, so the two
        // remaining days of that week have no total.
        for (int day = 0; day < totals.size(); ++day) {
            const BoundQuery update =
                data.update(EmployeeTable::DayEntries, QStringLiteral("tges=:tges"),
                            QStringLiteral("KJahr=2026 and KMonat=3 and KTag=:t"),
                            {{QStringLiteral("tges"), totals[day]}, {QStringLiteral("t"), 16 + day}});
            ConnectionFor(tdm, data, EmployeeTable::DayEntries).exec(update.sql, update.values);
        }
        // shown is the weekly period containing the booked days; the tests pass it to prepare as
        // the period on screen.
        shown = PeriodContaining(QDate(2026, 3, 18), SettlementKind::Weekly);
    }

    // Builds a dialog whose print callback appends the document to presented; the second argument
    // of the callback is ignored.
    std::unique_ptr<VariablePrintDialog> dialog(VariablePrintDialog::Mode mode)
    {
        return std::make_unique<VariablePrintDialog>(
            mode, session, permissions,
            [this](const ReportDocument &document, const QString &) { presented << document; });
    }

    int worker = 0;
    AccountEmployee employee;
    Period shown;
    QList<ReportDocument> presented;
    RecordingMessages recorded;
};

TEST_P(VariablePrintDialogTest, DateModePresetsTheShownPeriodAndCancelBringsBackTheDatesShown)
{
    auto print = dialog(VariablePrintDialog::Mode::Dates);
    EXPECT_EQ(print->objectName(), QStringLiteral("TForm23"));
    EXPECT_EQ(print->windowTitle(), QStringLiteral("variabler Druck:"));
    // prepare presets the from and to dates with the first and last day of the shown week, and
    // shows the comparison box in date mode.
    print->prepare(employee, shown);
    EXPECT_EQ(print->fromDate()->date(), QDate(2026, 3, 16));
    EXPECT_EQ(print->toDate()->date(), QDate(2026, 3, 22));
    EXPECT_TRUE(print->comparisonBox()->isVisibleTo(print.get()));

    // Changing the date and cancelling must undo the change: the dates go back to their values
    // from before prepare, which are equal here, and nothing is printed.
    print->fromDate()->setDate(QDate(2026, 3, 1));
    print->cancelButton()->click();
    EXPECT_EQ(print->result(), QDialog::Rejected);
    EXPECT_EQ(print->fromDate()->date(), print->toDate()->date()) << "the dates as they were before showing";
    EXPECT_TRUE(presented.isEmpty());

    // Shown again for another week: preset again.
    print->prepare(employee, PeriodContaining(QDate(2026, 3, 25), SettlementKind::Weekly));
    // A later prepare with another week presets again, here with the first day of that next week.
    EXPECT_EQ(print->fromDate()->date(), QDate(2026, 3, 23));
}

TEST_P(VariablePrintDialogTest, DateModePrintsTheComparisonWithItsSums)
{
    auto print = dialog(VariablePrintDialog::Mode::Dates);
    print->prepare(employee, shown);
    // With the comparison checked the document is rpt_Vergeich, with one row per day of the week,
    // 7 in all.
    print->comparisonBox()->setChecked(true);
    print->printButton()->click();
    ASSERT_EQ(presented.size(), 1) << recorded.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(print->result(), QDialog::Accepted);
    const ReportDocument &document = presented.first();
    EXPECT_EQ(document.name, QStringLiteral("rpt_Vergeich"));
    const ReportSection &section = document.sections.first();
    EXPECT_EQ(section.rows.size(), 7);
    // The sums stand under "Ist" and "Soll", the deviation under "Soll".
    const qsizetype actual = section.columns.size() - 2;
    EXPECT_EQ(section.columns[actual].group, QStringLiteral("Ist"));
    EXPECT_EQ(section.summary.first().label, QStringLiteral("Gesamt:"));
    // Gesamt shows the actual 37.05 and the target 40.00; the deviation line leaves Ist empty and
    // puts -02.55 under Soll.
    EXPECT_EQ(section.summary.first().cells.mid(actual), (QStringList{"37.05", "40.00"}));
    EXPECT_EQ(section.summary.last().label, QStringLiteral("Abweichung vom Soll:"));
    EXPECT_EQ(section.summary.last().cells.mid(actual), (QStringList{"", "-02.55"}));

    // Without the comparison; the dates chosen stay for the next time.
    print->prepare(employee, shown);
    // Moving the start two days into the week leaves 5 days. Their totals 07.15 + 07.20 + 07.30
    // give the 22.05 checked in the last summary cell.
    print->fromDate()->setDate(QDate(2026, 3, 18));
    print->comparisonBox()->setChecked(false);
    print->printButton()->click();
    ASSERT_EQ(presented.size(), 2);
    EXPECT_EQ(presented[1].name, QStringLiteral("rpt_varZeitraumuebersicht"));
    EXPECT_EQ(presented[1].sections.first().rows.size(), 5);
    EXPECT_EQ(presented[1].sections.first().columns.last().group, QStringLiteral("Tages-"));
    EXPECT_EQ(presented[1].sections.first().summary.first().cells.last(), QStringLiteral("22.05"));
    print->prepare(employee, shown);
    // After printing, prepare keeps the date the user chose instead of presetting the shown week
    // again.
    EXPECT_EQ(print->fromDate()->date(), QDate(2026, 3, 18));
}

TEST_P(VariablePrintDialogTest, RangeModePresetsOnceAndFollowsTheSettlementKind)
{
    auto print = dialog(VariablePrintDialog::Mode::Periods);
    EXPECT_EQ(print->objectName(), QStringLiteral("TForm24"));
    print->prepare(employee, shown);
    EXPECT_EQ(print->fromPeriodLabel()->text(), QStringLiteral("Woche:"));
    EXPECT_EQ(print->fromPeriod()->maximum(), 53);
    // The weekly preset takes the number and year of the shown week: week 12, with both period
    // fields at 12.
    EXPECT_EQ(print->fromPeriod()->value(), 12);
    EXPECT_EQ(print->toPeriod()->value(), 12);
    EXPECT_EQ(print->fromYear()->value(), 2026);
    EXPECT_EQ(print->fromYear()->minimum(), 2002);
    EXPECT_EQ(print->toYear()->maximum(), 2199);

    // Printing weeks 10 to 12 gives one report row per week, with the week number in the first
    // cell.
    print->fromPeriod()->setValue(10);
    print->printButton()->click();
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented.first().name, QStringLiteral("rpt_varJahresuebersicht"));
    QStringList weeks;
    for (const QStringList &row : presented.first().sections.first().rows)
        weeks << row.first();
    EXPECT_EQ(weeks, (QStringList{"10", "11", "12"}));

    // The chosen values stay; a monthly employee gets months.
    employee.settlementKind = SettlementKind::Monthly;
    // A second prepare for a monthly employee changes the label and the range to months but keeps
    // the chosen value 10, which still lies within 1 to 12.
    print->prepare(employee, PeriodContaining(QDate(2026, 5, 5), SettlementKind::Monthly));
    EXPECT_EQ(print->fromPeriodLabel()->text(), QStringLiteral("Monat:"));
    EXPECT_EQ(print->fromPeriod()->maximum(), 12);
    EXPECT_EQ(print->fromPeriod()->value(), 10);
}

// A fresh dialog has nothing chosen yet, so a monthly employee gets the month of the shown period.
TEST_P(VariablePrintDialogTest, AMonthlyEmployeeIsPresetWithTheShownMonth)
{
    employee.settlementKind = SettlementKind::Monthly;
    auto print = dialog(VariablePrintDialog::Mode::Periods);
    print->prepare(employee, PeriodContaining(QDate(2026, 5, 5), SettlementKind::Monthly));
    EXPECT_EQ(print->fromPeriod()->value(), 5);
    EXPECT_EQ(print->toYear()->value(), 2026);
}

// Runs every test once for each engine that AllTestEngines returns.
INSTANTIATE_TEST_SUITE_P(Engines, VariablePrintDialogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
