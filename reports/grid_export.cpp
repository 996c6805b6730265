/*
 * Turns a grid of cell texts into CSV or HTML bytes, writes them to a file, and builds the file
 * names and save-dialog filters the export offers. CsvBytes quotes only fields that contain a
 * comma, quote or line break, ends every row with CRLF and puts a UTF-8 byte-order mark in front.
 * HtmlBytes emits a single table whose first headerRows rows use th cells. WriteExportFile goes
 * through QSaveFile, so an existing file is only replaced once the whole content is written.
 * FillExportGrid maps the ticked overview columns to export columns before it copies the rows.
 */
#include "reports/grid_export.h"

#include "core/app_error.h"
#include "reports/report_document.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace {

// These texts are also what ExportFormatOfFilter compares against, so the dialog must hand back
// exactly these strings.
const QString kCsvFilter = QStringLiteral("CSV-Datei (*.csv)");
const QString kHtmlFilter = QStringLiteral("HTML-Datei (*.html)");

bool NeedsQuotes(const QString &field)
{
    return field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
           field.contains(QLatin1Char('\r'));
}

QString CsvField(const QString &field)
{
    if (!NeedsQuotes(field))
        return field;
    // Inner quotes are doubled: a"b becomes "a""b".
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString HtmlCell(const QString &text, bool header)
{
    QString escaped = text.toHtmlEscaped();
    // CRLF is replaced first so it becomes a single <br>. Replacing LF first would leave a stray
    // CR in front of the <br>.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
    return QLatin1Char('<') + tag + QLatin1Char('>') + escaped + QStringLiteral("</") + tag + QLatin1Char('>');
}

} // namespace

QString ExportFilter(ExportFormat format)
{
    return format == ExportFormat::Csv ? kCsvFilter : kHtmlFilter;
}

QStringList ExportFilters()
{
    return {kCsvFilter, kHtmlFilter};
}

ExportFormat ExportFormatOfFilter(const QString &filter)
{
    // Any filter text other than the HTML one, including an empty one, gives CSV.
    return filter == kHtmlFilter ? ExportFormat::Html : ExportFormat::Csv;
}

QString PeriodOverviewExportName(bool monthly, int week, int month)
{
    return monthly ? QStringLiteral("Übersicht Monat ") + QString::number(month)
                   : QStringLiteral("Übersicht Kalenderwoche ") + QString::number(week);
}

QString YearOverviewExportName(int year)
{
    return QStringLiteral("Jahresübersicht ") + QString::number(year);
}

QString OlderGroupOverviewExportName(const QString &group, const QDate &today)
{
    return QStringLiteral("Gruppenübersicht (") + WithoutPathSeparators(group) + QStringLiteral(") zum ") +
           today.toString(QStringLiteral("dd.MM.yyyy"));
}

QString GroupOverviewExportName(const QString &group, const QString &yearField)
{
    return QStringLiteral("Gruppenübersicht (") + WithoutPathSeparators(group) + QStringLiteral(") für ") +
           WithoutPathSeparators(yearField);
}

QString WithExportExtension(const QString &fileName, ExportFormat format)
{
    if (format == ExportFormat::Csv)
        return fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? fileName
                                                                               : fileName + QStringLiteral(".csv");
    // "report.htm" becomes "report.html" by appending "l". Because the comparison ignores case,
    // "report.HTM" becomes "report.HTMl".
    if (fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return fileName + QLatin1Char('l');
    // "report.HTML" stays as it is, while "report.txt" becomes "report.txt.html".
    return fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ? fileName
                                                                          : fileName + QStringLiteral(".html");
}

QByteArray CsvBytes(const TextGrid &grid)
{
    QString text;
    for (const QStringList &row : grid.rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << CsvField(cell);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The three byte-order-mark bytes come before the UTF-8 text, so an empty grid still yields
    // those three bytes.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray HtmlBytes(const TextGrid &grid, const QString &title)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   title.toHtmlEscaped() +
                   QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    // Rows with an index below headerRows get th cells. A headerRows of 0 gives only td cells, and
    // a value above the row count makes every row a header.
    for (qsizetype r = 0; r < grid.rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : grid.rows[r])
            html += HtmlCell(cell, r < grid.headerRows);
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray ExportBytes(const TextGrid &grid, ExportFormat format, const QString &title)
{
    return format == ExportFormat::Csv ? CsvBytes(grid) : HtmlBytes(grid, title);
}

void WriteExportFile(const QString &path, const TextGrid &grid, ExportFormat format)
{
    QSaveFile file(path);
    // The HTML title is the file name without its directory and last extension: "Monat.3.html"
    // gives "Monat.3".
    const QByteArray bytes = ExportBytes(grid, format, QFileInfo(path).completeBaseName());
    // Short-circuiting means commit runs only after a successful open and a complete write.
    // errorString supplies the reason shown in the message.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                           .arg(path, file.errorString()));
}

TextGrid ExportGrid::asTextGrid() const
{
    TextGrid grid;
    // One header row, holding the headers, followed by the data rows.
    grid.headerRows = 1;
    grid.rows.append(headers);
    grid.rows.append(rows);
    return grid;
}

ExportGrid FillExportGrid(const QList<ColumnChoiceEntry> &choice, const QList<QStringList> &overviewRows,
                          const QList<int> &columnWidths)
{
    ExportGrid grid;
    QHash<int, int> exportColumnOf; // overview column -> export column
    for (qsizetype i = 0; i < choice.size(); ++i) {
        if (!choice[i].checked)
            continue;
        // Choice entry i describes overview column i + 1, because overview column 0 is the id.
        // Entries 0 and 2 ticked give overview columns 1 and 3, which map to export columns 0 and
        // 1.
        const int overviewColumn = int(i) + 1;
        exportColumnOf.insert(overviewColumn, int(grid.headers.size()));
        grid.headers << choice[i].name;
        // QList::value reads a missing width as 0.
        grid.widths << columnWidths.value(overviewColumn);
    }
    for (const QStringList &overviewRow : overviewRows) {
        // Every row starts with one empty string per header, so skipped cells stay empty instead
        // of shifting the columns.
        QStringList row(grid.headers.size());
        for (qsizetype c = 0; c < overviewRow.size(); ++c) {
            const auto target = exportColumnOf.constFind(int(c));
            // A ticked column of width 0 keeps its header but its cells stay empty. Cell 0 never
            // maps, since no choice entry describes it.
            if (target != exportColumnOf.constEnd() && columnWidths.value(c) > 0)
                row[*target] = overviewRow[c];
        }
        grid.rows.append(row);
    }
    return grid;
}
