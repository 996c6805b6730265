#pragma once

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// A printed report as plain values, and how it is put on paper: every
// section starts on a new page with a title band (the bordered, bold,
// underlined, centred title with "Datum:" and "Uhrzeit:" of the print), an
// optional header block, the data band with its column captions repeated on
// every page, and the summary lines; every page ends with the footer
// "Seite: n von m".

// A line of the header block: a label with its value, and optionally a text
// at the right edge of the same line.
struct ReportField {
    QString label;
    QString value;
    QString rightAligned;

    friend bool operator==(const ReportField &, const ReportField &) = default;
};

// A column of the data band. Columns next to each other with the same group
// caption share it above their own captions (e.g. "Vormittags" over the
// times and "Gesamt").
struct ReportColumn {
    QString group;
    QString header;
    double width = 1; // relative to the other columns
    Qt::Alignment alignment = Qt::AlignLeft;

    friend bool operator==(const ReportColumn &, const ReportColumn &) = default;
};

// A line of the summary: its values in the columns of the data band, so that
// a sum stands under the column it adds up, and its label right-aligned
// before the first value.
struct ReportSummaryLine {
    QString label;
    QStringList cells; // one per column of the data band; empty ones stay blank

    friend bool operator==(const ReportSummaryLine &, const ReportSummaryLine &) = default;
};

struct ReportSection {
    QString title;
    QString headerCaption; // e.g. "Allgemeine Daten:"; empty: no header block
    QList<ReportField> headerFields;
    QList<ReportColumn> columns;
    QList<QStringList> rows;
    QList<ReportSummaryLine> summary;
};

struct ReportDocument {
    QString name; // the layout's name, e.g. "rpt_Zeitraumuebersicht"
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<ReportSection> sections;
};

// A4 in the report's orientation, without extra margins (the layout keeps
// its own). Call before painting starts.
void PrepareReportDevice(QPagedPaintDevice &device, const ReportDocument &document);

// Paints the report on a prepared device (a PDF writer or a printer) and
// returns the number of pages. `printedAt` fills "Datum:" and "Uhrzeit:".
int RenderReport(const ReportDocument &document, QPagedPaintDevice &device, const QDateTime &printedAt);

// Writes the report as a PDF file. Throws AppError with a German message
// when the file cannot be written.
void WriteReportPdf(const ReportDocument &document, const QString &path, const QDateTime &printedAt);

// A text for a proposed file name: path separators become "-", so that the
// name stays in the folder the save dialog shows.
QString WithoutPathSeparators(QString text);

// The file name a report proposes when saved as PDF, e.g.
// "Zeitraumübersicht Muster, Max.pdf" (path separators become "-").
QString ReportPdfName(const ReportDocument &document, const QString &subject);
