#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Writing an overview page to a file as it is shown: CSV (RFC 4180, UTF-8
// with a byte-order mark, so that spreadsheet programs read the umlauts) or
// one HTML table (UTF-8, every cell text escaped), and the file names the
// export proposes.

// The cells of a grid as shown, row by row, the header rows first.
struct TextGrid {
    int headerRows = 1;
    QList<QStringList> rows;

    friend bool operator==(const TextGrid &, const TextGrid &) = default;
};

enum class ExportFormat { Csv, Html };

// The filter of the save dialog, one entry per format: "CSV-Datei (*.csv)",
// "HTML-Datei (*.html)".
QString ExportFilter(ExportFormat format);
QStringList ExportFilters();
ExportFormat ExportFormatOfFilter(const QString &filter);

// Proposed names. Path separators in a group name become "-", so that the
// proposal names a file in the folder the dialog shows.
QString PeriodOverviewExportName(bool monthly, int week, int month);  // "Übersicht Kalenderwoche 12" / "Übersicht Monat 3"
QString YearOverviewExportName(int year);                             // "Jahresübersicht 2025"
QString OlderGroupOverviewExportName(const QString &group, const QDate &today); // "Gruppenübersicht (A) zum 18.03.2026"
QString GroupOverviewExportName(const QString &group, const QString &yearField); // "Gruppenübersicht (A) für 2026"

// The file name with the extension of the chosen type (compared without
// case): CSV appends ".csv" unless the name ends in it; HTML appends "l" to
// a name ending in ".htm" and ".html" to any other name not ending in it.
QString WithExportExtension(const QString &fileName, ExportFormat format);

// The file contents.
QByteArray CsvBytes(const TextGrid &grid);
QByteArray HtmlBytes(const TextGrid &grid, const QString &title);
QByteArray ExportBytes(const TextGrid &grid, ExportFormat format, const QString &title);

// Writes the file, replacing one that exists. Throws AppError with a German
// message when it cannot be written.
void WriteExportFile(const QString &path, const TextGrid &grid, ExportFormat format);

// ------------------------------------------------------------ FillExportGrid

// An entry of the column choice "zus. Daten:"; entry i describes column
// i + 1 of the overview grid.
struct ColumnChoiceEntry {
    QString name;
    bool checked = false;
};

// The export grid of the group overview: the ticked columns, with their
// names as headers and their widths, and every data row of the overview.
struct ExportGrid {
    QStringList headers;
    QList<int> widths;
    QList<QStringList> rows;

    TextGrid asTextGrid() const;
};

// `overviewRows` are the overview's data rows (without the header row), each
// with all its cells (cell 0 the id); `columnWidths` the overview's column
// widths. A cell is copied when its column is ticked and shown (width above
// 0); any number of columns can be mapped.
ExportGrid FillExportGrid(const QList<ColumnChoiceEntry> &choice, const QList<QStringList> &overviewRows,
                          const QList<int> &columnWidths);
