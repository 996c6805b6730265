/*
 * Tests the printed reports at three levels. First, report documents are built from sample data,
 * written to PDF with WriteReportPdf and read back through poppler's pdfinfo and pdftotext, so the
 * checks see the laid-out text rather than the document model. Second, the service tests load
 * date-range, settlement-range, period and year data from a database on each engine and feed some
 * of it back into the report builders. Last, the SQL produced by SettlementRangeQuery is pinned
 * for two storage kinds. The PDF checks need both poppler programs on the path.
 */
#include "reports/printed_reports.h"

#include "accounts/year_service.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/reports/report_samples.h"
#include "tests/reports/reports_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// ----------------------------------------------------------- PDF reading

// What poppler's tools read from a PDF file.
struct PdfFacts {
    // Filled by ReadPdf; stays zero when pdfinfo gives no page count.
    int pages = 0;
    bool landscape = false;
    QString text;              // pdftotext -layout, all pages
    QStringList pageTexts;     // the same page by page
};

// A timeout after 30 s or a non-zero exit records a non-fatal failure, and the caller goes on with
// whatever output was read.
QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfFacts ReadPdf(const QString &path)
{
    PdfFacts facts;
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    // If pdfinfo prints no Pages line, toInt on the empty capture gives 0, so the page loop below
    // never runs.
    facts.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    // Width comes first in the Page size line, so for example 800 x 600 pts reads as landscape.
    facts.landscape = size.captured(1).toDouble() > size.captured(2).toDouble();
    // Every report must be A4, which pdfinfo names in parentheses after the size.
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    // -layout keeps table cells on their printed line, which HasLineWith depends on; "-" sends the
    // text to standard output.
    facts.text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Each page is extracted alone with -f and -l, so a footer can be checked against its own page
    // number.
    for (int page = 1; page <= facts.pages; ++page)
        facts.pageTexts << RunTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    return facts;
}

// A line of the text that holds every one of `parts` in this order.
bool HasLineWith(const QString &text, const QStringList &parts)
{
    // Parts must appear in the given order, each search starting after the end of the previous
    // match, so {"Gesamt", "Gesamt"} needs two separate occurrences on the same line.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        qsizetype at = 0;
        bool all = true;
        for (const QString &part : parts) {
            at = line.indexOf(part, at);
            if (at < 0) {
                all = false;
                break;
            }
            at += part.size();
        }
        if (all)
            return true;
    }
    return false;
}


// --------------------------------------------------- reports as documents

struct DocumentCase {
    const char *name;
    std::function<ReportDocument()> build;
    bool landscape;
    int pages; // 0: more than one, checked by the footers
    QString title;
    QList<QStringList> lines; // each a line of the text holding these parts in order
};

class ReportDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ReportDocumentTest, RenderedToPdfItReadsAsTheLayoutSays)
{
    // The directory and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bericht.pdf"));
    // kPrintedAt fixes the date and time that each report header prints, which the first-page
    // checks expect.
    WriteReportPdf(GetParam().build(), path, kPrintedAt);
    const PdfFacts pdf = ReadPdf(path);
    EXPECT_EQ(pdf.landscape, GetParam().landscape);
    if (GetParam().pages > 0)
        EXPECT_EQ(pdf.pages, GetParam().pages);
    else
        EXPECT_GT(pdf.pages, 1);
    // Makes the pageTexts indexing below safe, since a short list would otherwise be read out of
    // range.
    ASSERT_EQ(pdf.pageTexts.size(), pdf.pages);
    EXPECT_TRUE(pdf.pageTexts.first().contains(GetParam().title)) << pdf.text.toStdString();
    EXPECT_TRUE(pdf.pageTexts.first().contains(QStringLiteral("Datum: 20.03.2026")));
    EXPECT_TRUE(pdf.pageTexts.first().contains(QStringLiteral("Uhrzeit: 14.05")));
    // Every page must carry its own footer with the page number and the total page count.
    for (int page = 1; page <= pdf.pages; ++page)
        EXPECT_TRUE(pdf.pageTexts[page - 1].contains(QStringLiteral("Seite: %1 von %2").arg(page).arg(pdf.pages)))
            << "footer of page " << page;
    // On a miss, the whole text is printed so the actual layout can be compared.
    for (const QStringList &line : GetParam().lines)
        EXPECT_TRUE(HasLineWith(pdf.text, line)) << line.join(QStringLiteral(" … ")).toStdString() << "\n"
                                                 << pdf.text.toStdString();
}

// Each case pairs a builder with the expected orientation, page count, title and lines.
// YearOverview passes 0 pages, so it only needs more than one page, with each page checked by its
// footer.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportDocumentTest,
    ::testing::Values(
        DocumentCase{"PeriodOverview",
                     [] { return PeriodOverviewReport(SampleHeader(), SampleShortWeek(), {"37.05", "40.00", "-02.55"}); },
                     false, 1, "Zeitraumübersicht",
                     {{"Allgemeine Daten:"}, {"Name:", "Muster"}, {"Vorname:", "Max"},
                      {"Arbeitszeitraum:", "wöchentlich"}, {"Arbeitszeit:", "40.00"},
                      {"Zeitraum:", "Von: 16.03.2026", "Bis:22.03.2026", "KW: 12"},
                      {"Vormittags", "Nachmittags", "Abends", "Tages-"},
                      {"Datum", "Gesamt", "Gesamt", "Gesamt", "Gesamt"},
                      {"Mo-16.3.2026", "08.00 - 12.00", "04.00", "12.30 - 16.00", "03.30", "07.30"},
                      {"Mi-18.3.2026", "03.15", "07.15"}, {"So-22.3.2026"},
                      {"Gesamt:", "37.05"}, {"./. vereinb. Arbeitszeit:", "40.00"}, {"Abweichung:", "-02.55"}}},
        DocumentCase{"VariablePeriodOverview",
                     [] {
                         // The last argument false selects the plain layout; the Comparison case
                         // below passes true and gets Ist and Soll columns plus a longer title.
                         return VariablePeriodReport(SampleHeader(), QDate(2026, 3, 16), QDate(2026, 3, 22),
                                                     SampleShortWeek(), {"37.05", "40.00", "-02.55"}, false);
                     },
                     false, 1, "Zeitraumübersicht",
                     {{"Name:", "Muster"}, {"Zeitraum:", "Von: 16.03.2026", "Bis:22.03.2026"},
                      {"Di-17.3.2026", "07.30"}, {"Gesamt:", "37.05"}}},
        DocumentCase{"Comparison",
                     [] {
                         return VariablePeriodReport(SampleHeader(), QDate(2026, 3, 16), QDate(2026, 3, 22),
                                                     SampleShortWeek(), {"37.05", "40.00", "-02.55"}, true);
                     },
                     false, 1, "Zeitraumübersicht Soll - Ist Vergleich",
                     {{"Vormittags", "Nachmittags", "Abends", "Ist", "Soll"},
                      {"Mo-16.3.2026", "08.00 - 12.00", "04.00", "12.30 - 16.00", "03.30", "07.30", "08.00"},
                      {"Do-19.3.2026", "07.20", "08.00"}, {"Gesamt:", "37.05", "40.00"},
                      {"Abweichung vom Soll:", "-02.55"}}},
        DocumentCase{"YearOverview",
                     [] {
                         // Each absence entry is a label, a value and a flag; the list ends up on
                         // a page of its own after the settlement table.
                         return YearOverviewReport(SampleHeader(), SampleWeeklyYear(), SettlementKind::Weekly,
                                                   {{"Urlaubsanspruch:", "32.5", false},
                                                    {"gen. Urlaub:", "10", false},
                                                    {"Resturlaub", "22.5", true},
                                                    {"Krank", "3", false}});
                     },
                     true, 0, "Jahresübersicht",
                     {{"Allgemeine Daten:"}, {"Nachname:", "Muster"}, {"Arbeitszeitraum:", "wöchentlich"},
                      {"Woche", "vereinb. Arbeitszeit", "eingetr. Arbeitszeit", "Abweichung", "Kontostand", "Begründung",
                       "Vermerk"},
                      {"0", "03.00", "03.00"}, {"7", "40.00", "41.00", "01.00", "10.00", "Inventur"},
                      {"53"}, {"60", "05.00"}, {"Abwesenheiten"}, {"Bezeichnung", "Tage"},
                      {"Urlaubsanspruch:", "32.5"}, {"Resturlaub", "22.5"}, {"Krank", "3"}}},
        DocumentCase{"VariableYearOverviewMonthly",
                     [] { return VariableYearOverviewReport(SampleHeader(true), SampleMonthlyYear(), SettlementKind::Monthly); },
                     true, 1, "Jahresübersicht",
                     {{"Arbeitszeitraum:", "monatlich"}, {"Monat", "vereinb. Arbeitszeit"}, {"1"}, {"12"}}},
        DocumentCase{"GroupOverview",
                     [] {
                         // The last argument true adds the Phase column seen in the caption line;
                         // roles 0 and 1 show up as MA and GV after the names.
                         return GroupOverviewReport(
                             QStringLiteral("Alle"),
                             {{2, "berg", "Berg", "Bea", 0, "Nord", "40.00", "05.30", 2},
                              {3, "zander", "Zander", "Zoe", 1, "Süd", "38.30", "-01.00", 3}},
                             true);
                     },
                     false, 1, "Gruppenübersicht",
                     {{"Gruppe:", "Alle"}, {"Name", "Gruppe", "Arbeitszeit", "Kontostand", "Phase"},
                      {"Berg, Bea (MA)", "Nord", "40.00", "05.30", "Gelb"},
                      {"Zander, Zoe (GV)", "Süd", "38.30", "-01.00", "Rot"}}},
        // The overview grid as shown (page 4): more than six columns turn the
        // page; each column is as wide as its longest text needs.
        DocumentCase{"GroupOverviewGrid",
                     [] {
                         // Nine columns exceed the six that still fit upright, so this grid is
                         // expected in landscape.
                         return GridReport(
                             QStringLiteral("Gruppenübersicht"),
                             {1,
                              {{"Name", "Rechte", "Gruppe", "Arbeitszeit", "Kontostand", "Phase", "Urlaubsanspruch",
                                "Resturlaub", "Krankheit"},
                               {"Administrator, System", "AD", "Alle Mitarbeiter", "40.00", "00.00", "Grün", "30",
                                "30", "0"},
                               {"Becker, Marie", "MA", "Demo-Gruppe 2", "173.20", "35.40", "Gelb", "32.5", "15",
                                "3"}}});
                     },
                     true, 1, "Gruppenübersicht",
                     {{"Name", "Rechte", "Gruppe", "Arbeitszeit", "Kontostand", "Phase", "Urlaubsanspruch",
                       "Resturlaub", "Krankheit"},
                      {"Administrator, System", "AD", "Alle Mitarbeiter", "40.00", "00.00", "Grün", "30", "30", "0"},
                      {"Becker, Marie", "MA", "Demo-Gruppe 2", "173.20", "35.40", "Gelb", "32.5", "15", "3"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each sum stands in the column it adds up: the day totals.
TEST(PeriodOverviewDocument, TheSumsStandUnderTheDayTotals)
{
    // Only the first section is inspected: its summary lines are compared with its columns.
    const ReportSection section =
        PeriodOverviewReport(SampleHeader(), SampleShortWeek(), {"37.05", "40.00", "-02.55"}).sections.first();
    ASSERT_EQ(section.columns.last().group, QStringLiteral("Tages-"));
    QStringList labels, sums;
    for (const ReportSummaryLine &line : section.summary) {
        ASSERT_EQ(line.cells.size(), section.columns.size()) << line.label.toStdString();
        // Every cell but the last is empty, so each sum lands under the last column, the day
        // total.
        EXPECT_TRUE(std::all_of(line.cells.begin(), line.cells.end() - 1, [](const QString &c) { return c.isEmpty(); }));
        labels << line.label;
        sums << line.cells.last();
    }
    EXPECT_EQ(labels, (QStringList{"Gesamt:", "./. vereinb. Arbeitszeit:", "Abweichung:"}));
    EXPECT_EQ(sums, (QStringList{"37.05", "40.00", "-02.55"}));

    // A line without a value keeps its label.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leer.pdf"));
    // The actual total is passed empty; its line must still print its label.
    WriteReportPdf(PeriodOverviewReport(SampleHeader(), SampleShortWeek(), {"", "40.00", "-40.00"}), path, kPrintedAt);
    const PdfFacts pdf = ReadPdf(path);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Gesamt:"))) << pdf.text.toStdString();
    EXPECT_TRUE(HasLineWith(pdf.text, {"Abweichung:", "-40.00"}));
}

// "Gruppe:" of the printed group overview: "Alle" for the first entry and
// for no choice.
TEST(GroupOverviewDocument, TheGroupFieldNamesTheChoiceOrAlle)
{
    // Index 0 or −1 gives Alle whatever the text is; any other index keeps the chosen name.
    EXPECT_EQ(ReportGroupName(QStringLiteral("Alle Gruppen"), 0), QStringLiteral("Alle"));
    EXPECT_EQ(ReportGroupName(QString(), -1), QStringLiteral("Alle"));
    EXPECT_EQ(ReportGroupName(QStringLiteral("Nord"), 2), QStringLiteral("Nord"));
}

TEST(YearOverviewDocument, WithoutTheAbsenceListTheSecondPageHasNoRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jahr.pdf"));
    // Three monthly rows and no absences; the absence section still starts the second page.
    WriteReportPdf(YearOverviewReport(SampleHeader(), SampleMonthlyYear().mid(0, 3), SettlementKind::Monthly, {}), path,
                   kPrintedAt);
    const PdfFacts pdf = ReadPdf(path);
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.pageTexts[1].contains(QStringLiteral("Abwesenheiten")));
    EXPECT_TRUE(HasLineWith(pdf.pageTexts[1], {"Bezeichnung", "Tage"}));
    const QStringList lines = pdf.pageTexts[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Title band, date, time, captions and the footer; no data row.
    for (const QString &line : lines)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Abwesenheiten|Datum:|Uhrzeit:|Bezeichnung|Seite:|^\\s*$"))
                        .match(line)
                        .hasMatch())
            << "[" << line.toStdString() << "]";
}

TEST(ReportFiles, AnUnwritablePathIsAGermanMessage)
{
    try {
        // The directory does not exist, so writing must throw an AppError with a German message
        // instead of failing silently.
        WriteReportPdf(GroupOverviewReport(QStringLiteral("Alle"), {}, false), QStringLiteral("/nonexistent/x.pdf"),
                       kPrintedAt);
        FAIL() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("konnte nicht geschrieben werden")));
    }
    // A slash in the chosen group name becomes a hyphen in the file name; the document's own group
    // text "A/B" plays no part in the name.
    EXPECT_EQ(ReportPdfName(GroupOverviewReport(QStringLiteral("A/B"), {}, false), QStringLiteral("Nord/Süd")),
              QStringLiteral("Gruppenübersicht Nord-Süd.pdf"));
}

// ------------------------------------------------------------- services

class PrintedReportServiceTest : public ReportsServiceTest
{
public:
    void SetUp() override
    {
        ReportsServiceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        nord = addGroup(QStringLiteral("Nord"));
        worker = addEmployee(QStringLiteral("muster"), QStringLiteral("Muster"), QStringLiteral("Max"), 0, nord);
        other = addEmployee(QStringLiteral("andere"), QStringLiteral("Andere"), QStringLiteral("Anna"), 0, nord);
        // Every test starts as the administrator; tests that need another role call actAs
        // themselves.
        actAs(1);
    }

    AccountEmployee employee(int id) { return ReadAccountEmployee(tdm, id); }

    // Writes `tges` of the day rows of the given dates.
    void book(int uid, const QMap<QDate, QString> &totals)
    {
        // The employee's data are opened first, so that employeeData can build the update for this
        // uid.
        const AccountEmployee e = employee(uid);
        tdm.openEmployeeData(e.userid);
        const EmployeeData data = tdm.employeeData(uid);
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            // Rows are matched on the KJahr, KMonat and KTag columns; a date with no row updates
            // nothing.
            const BoundQuery update = data.update(
                EmployeeTable::DayEntries, QStringLiteral("tges=:tges"),
                QStringLiteral("KJahr=:j and KMonat=:m and KTag=:t"),
                {{QStringLiteral("tges"), it.value()}, {QStringLiteral("j"), it.key().year()},
                 {QStringLiteral("m"), it.key().month()}, {QStringLiteral("t"), it.key().day()}});
            // ConnectionFor picks the connection that holds this employee's day-entries table.
            ConnectionFor(tdm, data, EmployeeTable::DayEntries).exec(update.sql, update.values);
        }
    }

    static QStringList Dates(const QList<ReportDayRow> &rows)
    {
        QStringList dates;
        for (const ReportDayRow &row : rows)
            dates << row.Datum;
        return dates;
    }

    static QStringList Positions(const QList<SettlementRow> &rows)
    {
        QStringList positions;
        for (const SettlementRow &row : rows)
            positions << QStringLiteral("%1/%2/%3").arg(row.Jahr).arg(row.Woche).arg(row.Monat);
        return positions;
    }

    int nord = 0, worker = 0, other = 0;
};

TEST_P(PrintedReportServiceTest, ADateRangeSelectsRowsByDateNotByCreationOrder)
{
    // The year 2027 is created first, so its rows carry the lower numbers.
    for (int year : {2027, 2026})
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee(worker), year)).written);
    // Books one day on each side of the year change, so the range below must join rows of two
    // years.
    book(worker, {{QDate(2026, 12, 30), QStringLiteral("07.05")}, {QDate(2027, 1, 5), QStringLiteral("09.00")}});

    const DateRangeReportData range =
        LoadDateRangeReport(session, permissions, employee(worker), QDate(2026, 12, 30), QDate(2027, 1, 5));
    // The working-time rule of the employee hides the event rows.
    EXPECT_EQ(Dates(range.rows), (QStringList{"Mi-30.12.2026", "Do-31.12.2026", "Fr-1.1.2027", "Sa-2.1.2027",
                                               "So-3.1.2027", "Mo-4.1.2027", "Di-5.1.2027"}));
    // Worked 7 h 5 min and 9 h, and the holiday of 1 January is credited
    // with its 8 h; the targets of Wednesday to Friday, Monday and Tuesday.
    EXPECT_EQ(range.sums, (RangeSums{"24.05", "40.00", "-15.55"}));

    // A first day without any row: the rows from the first day there is.
    const DateRangeReportData early =
        LoadDateRangeReport(session, permissions, employee(worker), QDate(2025, 12, 1), QDate(2025, 12, 31));
    // Checked before first() and last() are used on the rows.
    ASSERT_FALSE(early.rows.isEmpty());
    // Week 1 of 2026 begins on Monday 29 December 2025.
    EXPECT_EQ(early.rows.first().Datum, QStringLiteral("Mo-29.12.2025"));
    EXPECT_EQ(early.rows.last().Datum, QStringLiteral("Mi-31.12.2025"));
}

TEST_P(PrintedReportServiceTest, WeeklyRangeAcrossYearsTakesOnlyTheShownEmployee)
{
    for (int uid : {worker, other}) {
        // Each position is year, week and month. Rows with both week and month at 0 show up in the
        // weekly result at each year change.
        QList<std::array<int, 3>> positions;
        for (int year : {2024, 2025, 2026}) {
            positions.append({year, 0, 0});
            for (int week = 1; week <= 52; ++week)
                positions.append({year, week, 0});
            for (int month = 1; month <= 12; ++month)
                positions.append({year, 0, month});
            // kPaidOutPosition rows are created but must not appear in a weekly range.
            positions.append({year, kPaidOutPosition, kPaidOutPosition});
        }
        // The other employee gets identical rows, so a missing uid condition would show up as
        // duplicate positions.
        addSettlementRows(uid, positions);
    }
    // The range reads first period, first year, last period, last year: weeks 50 to 52, the middle
    // year's rows with month 0, then weeks up to 3. Month rows are left out throughout.
    const QList<SettlementRow> rows =
        LoadSettlementRange(session, permissions, employee(worker), {50, 2024, 3, 2026});
    QStringList expected{"2024/50/0", "2024/51/0", "2024/52/0", "2025/0/0"};
    for (int week = 1; week <= 52; ++week)
        expected << QStringLiteral("2025/%1/0").arg(week);
    expected << "2026/0/0" << "2026/1/0" << "2026/2/0" << "2026/3/0";
    EXPECT_EQ(Positions(rows), expected);
    for (const SettlementRow &row : rows)
        EXPECT_EQ(row.uid, worker);

    // Within one year the range is simply weeks 10 to 12.
    EXPECT_EQ(Positions(LoadSettlementRange(session, permissions, employee(worker), {10, 2025, 12, 2025})),
              (QStringList{"2025/10/0", "2025/11/0", "2025/12/0"}));
}

TEST_P(PrintedReportServiceTest, MonthlyRangeAndTheYearOverviewOfAMonthlyEmployee)
{
    // Abrechnungsart=1 switches worker to monthly settlement, so both the range and the year
    // report read month rows.
    tdm.verwcon().exec(QStringLiteral("Update Benutzer set Abrechnungsart=1 where id=?"), {worker});
    QList<std::array<int, 3>> positions;
    for (int year : {2025, 2026}) {
        positions.append({year, 0, 0});
        for (int month = 1; month <= 12; ++month)
            positions.append({year, 0, month});
        for (int week = 1; week <= 3; ++week)
            positions.append({year, week, 0});
    }
    addSettlementRows(worker, positions);
    // Only month rows appear, plus the 0/0 row of the later year; the week rows added above are
    // skipped.
    EXPECT_EQ(Positions(LoadSettlementRange(session, permissions, employee(worker), {11, 2025, 2, 2026})),
              (QStringList{"2025/0/11", "2025/0/12", "2026/0/0", "2026/0/1", "2026/0/2"}));

    // With showabwesenheiten off, LoadYearReport returns no absences, and the printed document
    // gets an empty absence section.
    session.settings.showabwesenheiten = false;
    const YearReportData year = LoadYearReport(session, permissions, employee(worker), 2026);
    EXPECT_TRUE(year.absences.isEmpty());
    const ReportDocument document =
        YearOverviewReport(ReportHeaderOf(employee(worker), PeriodContaining(kNow.date(), SettlementKind::Monthly)),
                           year.rows, SettlementKind::Monthly, year.absences);
    const ReportSection &settlements = document.sections.first();
    EXPECT_EQ(settlements.columns.first().header, QStringLiteral("Monat"));
    QStringList numbers;
    for (const QStringList &row : settlements.rows)
        numbers << row.first();
    // Rows are numbered by their month, with the 0 row first.
    EXPECT_EQ(numbers, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_TRUE(document.sections[1].rows.isEmpty());
}

TEST_P(PrintedReportServiceTest, ThePeriodReportHasTheSumsOfTheMainWindow)
{
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee(worker), 2026)).written);
    book(worker, {{QDate(2026, 3, 16), QStringLiteral("07.30")}, {QDate(2026, 3, 17), QStringLiteral("07.30")},
                  {QDate(2026, 3, 18), QStringLiteral("07.15")}, {QDate(2026, 3, 19), QStringLiteral("07.20")},
                  {QDate(2026, 3, 20), QStringLiteral("07.30")}});
    // Weekly PeriodContaining gives the week around the chosen day, starting Monday as the first
    // row shows.
    const Period week = PeriodContaining(QDate(2026, 3, 18), SettlementKind::Weekly);
    const PeriodReportData data = LoadPeriodReport(session, permissions, employee(worker), week);
    // Booked 7.30 + 7.30 + 7.15 + 7.20 + 7.30 as hours.minutes: 35 h plus 125 min makes 37.05, and
    // against 40.00 the difference is −02.55.
    EXPECT_EQ(data.sums.actual, QStringLiteral("37.05"));
    EXPECT_EQ(data.sums.target, QStringLiteral("40.00"));
    EXPECT_EQ(data.sums.difference, QStringLiteral("-02.55"));
    EXPECT_EQ(data.rows.first().Datum, QStringLiteral("Mo-16.3.2026"));
    EXPECT_EQ(data.rows.first().Soll, QStringLiteral("08.00"));
}

TEST_P(PrintedReportServiceTest, AnEmployeePrintsOnlyHisOwnAccount)
{
    actAs(worker);
    EXPECT_NO_THROW(LoadSettlementRange(session, permissions, employee(worker), {1, 2026, 2, 2026}));
    try {
        // A role-0 employee asking for another account gets AccessDenied rather than an empty
        // range.
        LoadSettlementRange(session, permissions, employee(other), {1, 2026, 2, 2026});
        FAIL() << "another employee's account was printed";
    } catch (const AppError &error) {
        EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
    }
}

// Each service test runs once per engine returned by AllTestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, PrintedReportServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace

namespace {

// Kind 3 reads the employee's own settlements table and needs no employee
// condition; the other kinds add it around the whole selection.
TEST(SettlementRangeQuery, TablesAndConditionsByKind)
{
    // Per-employee SQL Server storage selects from a table named after the employee id, so no uid
    // is bound.
    const BoundQuery own = SettlementRangeQuery(EmployeeData(DatabaseKind::SqlServerPerEmployee, 7),
                                                SettlementKind::Weekly, {50, 2024, 3, 2026});
    // The weekly query has three parts: the first year from week p1, the year in between in full,
    // and the last year up to p2. It keeps only rows with Monat=0.
    EXPECT_EQ(own.sql, QStringLiteral("Select * from ID7A where ((Jahr=:y1 and Woche>=:p1)\nor (Jahr=:between2025)\n"
                                      "or (Jahr=:y2 and woche<=:p2))\nand (Monat=0) Order by Jahr, Woche"));
    EXPECT_FALSE(own.values.contains(QStringLiteral("uid")));
    // MySql reads the shared Abrechnung table, so the employee id is bound as uid.
    const BoundQuery shared =
        SettlementRangeQuery(EmployeeData(DatabaseKind::MySql, 7), SettlementKind::Monthly, {3, 2026, 5, 2026});
    // Within one year the monthly query is a single Monat range with both bounds.
    EXPECT_EQ(shared.sql, QStringLiteral("Select * from Abrechnung where Jahr=:y1 and Monat>=:p1\nand Monat<=:p2 "
                                         "and uid=:uid Order by Jahr, Monat"));
    EXPECT_EQ(shared.values.value(QStringLiteral("uid")).toInt(), 7);
}

} // namespace
