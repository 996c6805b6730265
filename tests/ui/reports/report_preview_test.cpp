/*
 * Opens ReportPreviewDialog on each of six sample reports, saves the report through savePdf with a
 * stubbed file chooser, and checks the written file. The page count of the PDF is read with the
 * external pdfinfo tool and must equal the preview's page count. After the first save the same
 * dialog is reused to check that a cancelled choice and an unwritable path both return false.
 * RecordingMessages captures every message box, which lets the test require exactly one error
 * message across both failures.
 */
#include "ui/reports/report_preview.h"

#include "reports/printed_reports.h"
#include "tests/reports/report_samples.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Actual, target and deviation of the short sample week: 37.05 minus 40.00 gives -02.55 in hours
// and minutes.
const PeriodSums kShortWeekSums{"37.05", "40.00", "-02.55"};

// One report to preview: the name becomes the test suffix and the screenshot file name, and build
// creates the document when the test runs.
struct PreviewCase {
    const char *name;
    std::function<ReportDocument()> build;
};

class ReportPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

// If pdfinfo is missing, times out or prints no "Pages:" line, the capture is empty and toInt
// gives 0, which makes the EXPECT_GE below fail.
int PdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // Waits up to 30 seconds; the output is read even when the wait ran out.
    info.waitForFinished(30000);
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
        .match(QString::fromUtf8(info.readAllStandardOutput()))
        .captured(1)
        .toInt();
}

// The preview shows the report's pages, and "Als PDF speichern…" writes the
// same pages to the file chosen. A screenshot of each preview is kept when
// VELKOR_SCREENSHOT_DIR names a folder.
TEST_P(ReportPreviewTest, ShowsThePagesAndSavesThemAsPdf)
{
    RecordingMessages recorded;
    const ReportDocument document = GetParam().build();
    ReportPreviewDialog preview(document, kPrintedAt, QStringLiteral("Muster, Max"));
    preview.resize(1000, 820);
    preview.show();
    // Lets the shown dialog lay out and render its pages before the save and the screenshot.
    QApplication::processEvents();

    QTemporaryDir dir;
    QString proposed;
    const QString path = dir.filePath(QStringLiteral("bericht"));
    // The chooser records the name the dialog proposes and answers with a path without extension.
    // The dialog must append ".pdf" itself, as the exists check below shows.
    preview.setPdfFileChooser([&](QWidget *, const QString &name) {
        proposed = name;
        return path;
    });
    ASSERT_TRUE(preview.savePdf()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    // The proposed file name ends with the name passed to the dialog's constructor plus ".pdf".
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Muster, Max.pdf"))) << proposed.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".pdf")));
    const int pages = PdfPages(path + QStringLiteral(".pdf"));
    EXPECT_GE(pages, 1);
    // The preview and the written file must agree page for page.
    EXPECT_EQ(preview.previewPageCount(), pages);
    ASSERT_NE(preview.findChild<QToolBar *>(), nullptr);
    EXPECT_TRUE(preview.findChild<QToolBar *>()->actions().contains(preview.savePdfAction()));

    SaveScreenshot(preview, QStringLiteral("preview-%1.png").arg(QString::fromLatin1(GetParam().name)));

    // Cancelling the file choice writes nothing.
    preview.setPdfFileChooser([](QWidget *, const QString &) { return QString(); });
    // An empty answer stands for a cancelled choice: nothing is written and no message is shown.
    EXPECT_FALSE(preview.savePdf());
    // A path in a folder that does not exist cannot be written, so savePdf fails.
    preview.setPdfFileChooser([](QWidget *, const QString &) { return QStringLiteral("/nonexistent/x.pdf"); });
    EXPECT_FALSE(preview.savePdf());
    // One message in total means the cancel above showed none and only the failed write reported
    // "Fehler:".
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown.first().title, QStringLiteral("Fehler:"));
}

INSTANTIATE_TEST_SUITE_P(
    SixReports, ReportPreviewTest,
    ::testing::Values(
        PreviewCase{"Zeitraumuebersicht",
                    [] { return PeriodOverviewReport(SampleHeader(), SampleShortWeek(), kShortWeekSums); }},
        PreviewCase{"varZeitraumuebersicht",
                    [] {
                        // Same week and sums as the overview. The last argument false gives the
                        // plain variable period report, and the Vergleich case below passes true.
                        return VariablePeriodReport(SampleHeader(), QDate(2026, 3, 16), QDate(2026, 3, 22),
                                                    SampleShortWeek(), {"37.05", "40.00", "-02.55"}, false);
                    }},
        PreviewCase{"Vergleich",
                    [] {
                        return VariablePeriodReport(SampleHeader(), QDate(2026, 3, 16), QDate(2026, 3, 22),
                                                    SampleShortWeek(), {"37.05", "40.00", "-02.55"}, true);
                    }},
        PreviewCase{"Jahresuebersicht",
                    [] {
                        // Vacation lines shown under the year overview: 30 days of entitlement
                        // minus 4 days taken leaves 26.
                        return YearOverviewReport(SampleHeader(), SampleWeeklyYear(), SettlementKind::Weekly,
                                                  {{"Urlaubsanspruch:", "30", false}, {"gen. Urlaub:", "4", false},
                                                   {"Resturlaub", "26", true}});
                    }},
        PreviewCase{"varJahresuebersicht",
                    [] {
                        // mid(50) passes only the rows from index 50 on, so the variable year
                        // report starts partway through the sample year.
                        return VariableYearOverviewReport(SampleHeader(), SampleWeeklyYear().mid(50),
                                                          SettlementKind::Weekly);
                    }},
        PreviewCase{"Gruppenuebersicht",
                    [] {
                        // A group report for "Nord" with two employee records.
                        return GroupOverviewReport(QStringLiteral("Nord"),
                                                   {{2, "berg", "Berg", "Bea", 0, "Nord", "40.00", "05.30", 2},
                                                    {3, "zander", "Zander", "Zoe", 1, "Nord", "38.30", "-01.00", 3}},
                                                   true);
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
