/*
 * Tests the export helpers: extension fixing for the chosen format, proposed file names per page,
 * CSV and HTML bytes, file writing, and FillExportGrid's column selection. kAwkwardGrid is shared
 * by the content tests. It holds commas, quotes, bare and CRLF line breaks, markup, non-ASCII
 * letters and an empty cell, so one grid reaches every quoting and escaping path. The CSV is also
 * read back by an external python3 process to confirm that a standard reader recovers each field.
 */
#include "reports/grid_export.h"

#include "core/app_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ------------------------------------------------------------ file names

struct ExtensionCase {
    // File name as typed by the user, before the extension is fixed.
    const char *typed;
    ExportFormat format;
    // Name expected after WithExportExtension.
    const char *saved;
};

class ExportExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExportExtensionTest, FixedByTheChosenType)
{
    EXPECT_EQ(WithExportExtension(QString::fromUtf8(GetParam().typed), GetParam().format),
              QString::fromUtf8(GetParam().saved));
}

// A missing extension is appended. A matching one is kept in any case, and "Bericht.HTM" is
// expected to gain only a lower-case l. Another format's extension is kept, with the chosen one
// added after it.
INSTANTIATE_TEST_SUITE_P(
    Names, ExportExtensionTest,
    ::testing::Values(ExtensionCase{"Bericht", ExportFormat::Html, "Bericht.html"},
                      ExtensionCase{"Bericht.HTM", ExportFormat::Html, "Bericht.HTMl"},
                      ExtensionCase{"Bericht.html", ExportFormat::Html, "Bericht.html"},
                      ExtensionCase{"Bericht.csv", ExportFormat::Html, "Bericht.csv.html"},
                      ExtensionCase{"Bericht", ExportFormat::Csv, "Bericht.csv"},
                      ExtensionCase{"Bericht.CSV", ExportFormat::Csv, "Bericht.CSV"},
                      ExtensionCase{"Bericht.html", ExportFormat::Csv, "Bericht.html.csv"}));

TEST(ExportNames, ProposedByPage)
{
    // With false the week number is used. With true the month is used and the week argument is
    // ignored, as the 0 shows.
    EXPECT_EQ(PeriodOverviewExportName(false, 12, 3), QStringLiteral("Übersicht Kalenderwoche 12"));
    EXPECT_EQ(PeriodOverviewExportName(true, 0, 3), QStringLiteral("Übersicht Monat 3"));
    EXPECT_EQ(YearOverviewExportName(2025), QStringLiteral("Jahresübersicht 2025"));
    // The date appears as day.month.year with zero-padded day and month.
    EXPECT_EQ(OlderGroupOverviewExportName(QStringLiteral("Nord"), QDate(2026, 3, 18)),
              QStringLiteral("Gruppenübersicht (Nord) zum 18.03.2026"));
    EXPECT_EQ(GroupOverviewExportName(QStringLiteral("Alle Gruppen"), QStringLiteral("2026")),
              QStringLiteral("Gruppenübersicht (Alle Gruppen) für 2026"));
    // A group name never leads the proposal into another folder.
    EXPECT_EQ(GroupOverviewExportName(QStringLiteral("../Lager/Nord"), QStringLiteral("2026")),
              QStringLiteral("Gruppenübersicht (..-Lager-Nord) für 2026"));
}

// ---------------------------------------------------------------- contents

const TextGrid kAwkwardGrid{1,
                            {{"Name", "Gruppe", "Kontostand"},
                             {"Müller, Anna", "Vertrieb \"Süd\"", "-01.30"},
                             {"Öz\nİlker", "<b>Lager</b> & Hof", ""},
                             {"Weiß", "Straße 1, 2. OG\r\nHinterhaus", "12.00"}}};

TEST(CsvExport, Rfc4180WithByteOrderMark)
{
    // Fields with a comma, a quote or a line break are quoted, and inner quotes are doubled.
    // "<b>Lager</b> & Hof" and "-01.30" stay bare, the empty cell leaves nothing after its comma,
    // and every row ends in CRLF.
    const QByteArray bytes = CsvBytes(kAwkwardGrid);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // mid(3) skips the three-byte mark checked above.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("Name,Gruppe,Kontostand\r\n"
                             "\"Müller, Anna\",\"Vertrieb \"\"Süd\"\"\",-01.30\r\n"
                             "\"Öz\nİlker\",<b>Lager</b> & Hof,\r\n"
                             "Weiß,\"Straße 1, 2. OG\r\nHinterhaus\",12.00\r\n"));
}

// The file as a spreadsheet program's reader sees it: Python's csv module
// (with the byte-order mark taken off by utf-8-sig) gives every field back.
TEST(CsvExport, ReadsBackFieldForFieldWithPythonsCsvModule)
{
    QTemporaryDir dir;
    // The umlaut in the name also exercises writing to a non-ASCII path.
    const QString path = dir.filePath(QStringLiteral("Übersicht.csv"));
    WriteExportFile(path, kAwkwardGrid, ExportFormat::Csv);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    // If python3 cannot be started or runs longer than 30 seconds, this assertion fails the test.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The count includes the header row, which comes back as an ordinary first row.
    ASSERT_EQ(rows.size(), kAwkwardGrid.rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList fields;
        for (const QJsonValue &field : rows[r].toArray())
            fields << field.toString();
        EXPECT_EQ(fields, kAwkwardGrid.rows[r]) << "row " << r;
    }
}

TEST(HtmlExport, OneTableWithEveryCellEscaped)
{
    const QString html = QString::fromUtf8(HtmlBytes(kAwkwardGrid, QStringLiteral("A & B")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>A &amp; B</title>")));
    // The header row plus three data rows make four tr tags, and all of them sit in a single
    // table.
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1);
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 4);
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><th>Name</th><th>Gruppe</th><th>Kontostand</th></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;Lager&lt;/b&gt; &amp; Hof</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Vertrieb &quot;Süd&quot;</td>")));
    // A bare line break inside a cell is expected as a br tag.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Öz<br>İlker</td>")));
    // No cell's markup passes through unescaped.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
}

TEST(ExportFile, OverwritesAndTellsWhenItCannotWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.html"));
    WriteExportFile(path, kAwkwardGrid, ExportFormat::Csv);
    // Writing the same path again as HTML replaces the earlier CSV content. The path is used as
    // given even though it already ends in .html.
    WriteExportFile(path, {1, {{"x"}}}, ExportFormat::Html);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<!DOCTYPE html>"));
    try {
        WriteExportFile(dir.filePath(QStringLiteral("fehlt/a.csv")), kAwkwardGrid, ExportFormat::Csv);
        FAIL() << "a file in a missing folder was reported as written";
    } catch (const AppError &error) {
        // A write into a folder that does not exist throws AppError, and its message starts with
        // the quoted file name.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Die Datei \""))) << error.message().toStdString();
    }
}

// ---------------------------------------------------------- FillExportGrid

QList<ColumnChoiceEntry> Choice(const QStringList &names, const QStringList &ticked)
{
    // Keeps the order of names and ticks each name that appears in ticked.
    QList<ColumnChoiceEntry> choice;
    for (const QString &name : names)
        choice.append({name, ticked.contains(name)});
    return choice;
}

TEST(FillExportGrid, OnlyTheTickedColumnsWithTheirHeadersAndAllRows)
{
    const QStringList names{"Name", "Rechte", "Gruppe", "Arbeitszeit", "Kontostand", "Phase"};
    // Each overview row starts with an ID that has no entry in names, so name i maps to row column
    // i + 1.
    const QList<QStringList> overview{{"3", "Adler, Arne", "MA", "Süd", "40.00", "01.00", "Grün"},
                                      {"5", "Berg, Bea", "GV", "Nord", "38.30", "-02.00", "Rot"}};
    // Widths carry the same leading slot as the rows, so Name uses width index 1 (120) and
    // Kontostand uses index 5 (80).
    const QList<int> widths{0, 120, 0, 0, 0, 80, 0}; // only Name and Kontostand shown
    const ExportGrid grid = FillExportGrid(Choice(names, {"Name", "Kontostand"}), overview, widths);
    EXPECT_EQ(grid.headers, (QStringList{"Name", "Kontostand"}));
    EXPECT_EQ(grid.widths, (QList<int>{120, 80}));
    // asTextGrid puts the headers in front as the first row. Kontostand is name 4, so row column 5
    // gives "01.00".
    EXPECT_EQ(grid.asTextGrid().rows,
              (QList<QStringList>{{"Name", "Kontostand"}, {"Adler, Arne", "01.00"}, {"Berg, Bea", "-02.00"}}));
}

TEST(FillExportGrid, MapsAnyNumberOfColumns)
{
    QStringList names;
    QStringList row{"1"};
    QList<int> widths{0};
    for (int i = 1; i <= 40; ++i) {
        names << QStringLiteral("Spalte %1").arg(i);
        row << QString::number(i);
        widths << 50;
    }
    const ExportGrid grid = FillExportGrid(Choice(names, names), {row}, widths);
    ASSERT_EQ(grid.rows.size(), 1);
    // All 40 columns are ticked, so each row is the overview row without its leading ID column.
    EXPECT_EQ(grid.rows.first(), row.mid(1));
    // Nothing ticked: headers and rows stay empty.
    const ExportGrid none = FillExportGrid(Choice(names, {}), {row}, widths);
    EXPECT_TRUE(none.headers.isEmpty());
    // One row per overview row remains even when no column is ticked; it is simply empty.
    EXPECT_TRUE(none.rows.first().isEmpty());
}

} // namespace
