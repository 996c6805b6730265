#include "ui/reports/report_preview.h"

#include "reports/printed_reports.h"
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

const QDateTime kPrintedAt(QDate(2026, 3, 20), QTime(14, 5));

ReportHeader Header()
{
    ReportHeader header;
    header.Nachname = QStringLiteral("Muster");
    header.Vorname = QStringLiteral("Max");
    header.Arbeitszeitraum = QStringLiteral("wöchentlich");
    header.Arbeitszeit = QStringLiteral("40.00");
    header.AnzeigeAbrechnung = QStringLiteral("Woche");
    header.Datumszeitraum = DateRangeText(QDate(2026, 3, 16), QDate(2026, 3, 22));
    header.Zeitraum = QStringLiteral("KW: 12");
    return header;
}

QList<ReportDayRow> Week()
{
    QList<ReportDayRow> rows;
    const QStringList days{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int i = 0; i < 7; ++i) {
        ReportDayRow row;
        row.lfdnr = i + 1;
        row.Datum = days[i] + QStringLiteral("-%1.3.2026").arg(16 + i);
        if (i < 5) {
            row.vvon = QStringLiteral("08.00");
            row.vbis = QStringLiteral("12.00");
            row.vges = QStringLiteral("04.00");
            row.nvon = QStringLiteral("12.30");
            row.nbis = QStringLiteral("16.15");
            row.nges = QStringLiteral("03.45");
            row.tges = QStringLiteral("07.45");
            row.Soll = QStringLiteral("08.00");
        }
        rows.append(row);
    }
    return rows;
}

QList<SettlementRow> Year()
{
    QList<SettlementRow> rows;
    for (int week = 0; week <= 53; ++week) {
        SettlementRow row;
        row.Jahr = 2026;
        row.Woche = week;
        row.Zeit = week <= 11 ? QStringLiteral("01.00") : QString();
        rows.append(row);
    }
    return rows;
}

struct PreviewCase {
    const char *name;
    std::function<ReportDocument()> build;
};

class ReportPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

int PdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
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
    QApplication::processEvents();

    QTemporaryDir dir;
    QString proposed;
    const QString path = dir.filePath(QStringLiteral("bericht"));
    preview.setPdfFileChooser([&](QWidget *, const QString &name) {
        proposed = name;
        return path;
    });
    ASSERT_TRUE(preview.savePdf()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Muster, Max.pdf"))) << proposed.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".pdf")));
    const int pages = PdfPages(path + QStringLiteral(".pdf"));
    EXPECT_GE(pages, 1);
    EXPECT_EQ(preview.previewPageCount(), pages);
    ASSERT_NE(preview.findChild<QToolBar *>(), nullptr);
    EXPECT_TRUE(preview.findChild<QToolBar *>()->actions().contains(preview.savePdfAction()));

    SaveScreenshot(preview, QStringLiteral("preview-%1.png").arg(QString::fromLatin1(GetParam().name)));

    // Cancelling the file choice writes nothing.
    preview.setPdfFileChooser([](QWidget *, const QString &) { return QString(); });
    EXPECT_FALSE(preview.savePdf());
    preview.setPdfFileChooser([](QWidget *, const QString &) { return QStringLiteral("/nonexistent/x.pdf"); });
    EXPECT_FALSE(preview.savePdf());
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown.first().title, QStringLiteral("Fehler:"));
}

INSTANTIATE_TEST_SUITE_P(
    SixReports, ReportPreviewTest,
    ::testing::Values(
        PreviewCase{"Zeitraumuebersicht", [] { return PeriodOverviewReport(Header(), Week(), {"38.45", "40.00", "-01.15"}); }},
        PreviewCase{"varZeitraumuebersicht",
                    [] {
                        return VariablePeriodReport(Header(), QDate(2026, 3, 16), QDate(2026, 3, 22), Week(),
                                                    {"38.45", "40.00", "-01.15"}, false);
                    }},
        PreviewCase{"Vergleich",
                    [] {
                        return VariablePeriodReport(Header(), QDate(2026, 3, 16), QDate(2026, 3, 22), Week(),
                                                    {"38.45", "40.00", "-01.15"}, true);
                    }},
        PreviewCase{"Jahresuebersicht",
                    [] {
                        return YearOverviewReport(Header(), Year(), SettlementKind::Weekly,
                                                  {{"Urlaubsanspruch:", "30", false}, {"gen. Urlaub:", "4", false},
                                                   {"Resturlaub", "26", true}});
                    }},
        PreviewCase{"varJahresuebersicht",
                    [] { return VariableYearOverviewReport(Header(), Year().mid(50), SettlementKind::Weekly); }},
        PreviewCase{"Gruppenuebersicht",
                    [] {
                        return GroupOverviewReport(QStringLiteral("Nord"),
                                                   {{2, "berg", "Berg", "Bea", 0, "Nord", "40.00", "05.30", 2},
                                                    {3, "zander", "Zander", "Zoe", 1, "Nord", "38.30", "-01.00", 3}},
                                                   true);
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
