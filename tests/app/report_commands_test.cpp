/*
 * Checks that the print menu, the export and the group overview of the running program reach the
 * reports for the logged-on user, on every engine. A presenter callback collects each report
 * document instead of opening a preview. An export chooser returns a fixed HTML target in a
 * temporary folder, so the test can inspect report names, header fields and the exported file.
 * After logging on as an employee, it checks that the overview tab is hidden and that the period
 * print is about that employee.
 */
#include "tests/app/main_controller_fixture.h"

#include "reports/printed_reports.h"
#include "ui/main/group_overview_pages.h"
#include "ui/main/group_overview_view.h"
#include "ui/main/view_output.h"

#include <QComboBox>

namespace {

// The print menu, "P" and "E" of the running program, with the reports
// caught before their preview opens.
class ReportCommandsTest : public MainControllerTest
{
};

TEST_P(ReportCommandsTest, PrintMenuExportAndOverviewAreWiredForTheLoggedOnUser)
{
    const int employee = addUser(QStringLiteral("mmueller"), 0);
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    QList<ReportDocument> presented;
    // Documents are collected in the order the actions produced them, which the index checks below
    // rely on.
    controller->viewOutput()->setReportPresenter(
        [&](const ReportDocument &document, const QString &) { presented << document; });

    action("actionPrintCurrentPeriodOverview").trigger();
    action("actionPrintCurrentYearOverview").trigger();
    window->showGridPage(MainWindow::YearPage);
    // Printing the view prints the page on display, here the year page, so it yields the same
    // report as the year print.
    action("actionPrintView").trigger();
    ASSERT_EQ(presented.size(), 3) << messagesSeen().toStdString();
    EXPECT_EQ(presented[0].name, QStringLiteral("rpt_Zeitraumuebersicht"));
    EXPECT_EQ(presented[1].name, QStringLiteral("RPT_Jahresuebersicht"));
    EXPECT_EQ(presented[2].name, QStringLiteral("RPT_Jahresuebersicht"));
    EXPECT_EQ(window->currentGridPage(), MainWindow::YearPage) << "the page shown before the print comes back";

    // The overview's choice was filled at logon; "E" exports its page.
    window->showGridPage(MainWindow::GroupOverviewPage);
    QComboBox *group = window->groupOverviewPage()->groupBox();
    EXPECT_EQ(group->itemText(0), QStringLiteral("Alle Gruppen"));
    window->groupOverviewPage()->refreshButton()->click();
    EXPECT_EQ(controller->groupOverview()->model()->rowCount(), 2);
    QTemporaryDir exportDir;
    // The chooser returns the path without an extension; the exported file is then expected at
    // "gruppe.html".
    controller->viewOutput()->setExportFileChooser([&](QWidget *, const QString &) {
        return std::optional<ViewOutput::ExportTarget>({exportDir.filePath(QStringLiteral("gruppe")), ExportFormat::Html});
    });
    action("actionExport").trigger();
    QFile exported(exportDir.filePath(QStringLiteral("gruppe.html")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains(QStringLiteral("<td>Müller, Maria</td>")));

    // An employee has no print of the group overview and no overview page.
    action("actionLogoff").trigger();
    logOnAs(QStringLiteral("mmueller"), kPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    EXPECT_FALSE(window->gridPages()->isTabVisible(MainWindow::GroupOverviewPage));
    action("actionPrintCurrentPeriodOverview").trigger();
    ASSERT_EQ(presented.size(), 4);
    EXPECT_EQ(presented[3].sections.first().headerFields.first().value, QStringLiteral("Müller"));
    // After the employee's logon, the shown account is the employee's own.
    EXPECT_EQ(controller->session().shown.id, employee);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportCommandsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
