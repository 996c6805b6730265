/*
 * Turns a ReportDocument into painted pages through ReportLayout, which walks the sections from
 * top to bottom, keeping a running vertical position and a page counter in device pixels.
 * RenderReport runs the layout twice on the same device. The first pass has no painter, so every
 * drawing call returns at once while positions and page breaks are still computed, which yields
 * the page count. The second pass paints with that count, so each footer can show "n von m".
 * WriteReportPdf checks the path, renders into a 300 dpi PDF writer and then checks the written
 * file, and ReportPdfName proposes a file name from the same title.
 */
#include "reports/report_document.h"

#include "core/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

// Every length below is given in millimetres and converted to device pixels by mm(); this margin
// applies on all four sides.
constexpr double kMarginMm = 15;
// Height kept free above the bottom margin for the footer, so rows stop 15 + 9 = 24 mm above the
// paper edge.
constexpr double kFooterMm = 9;
constexpr double kTitleBandMm = 15;
// Inset of cell text from the cell edges, also added to each measured row height.
constexpr double kCellPaddingMm = 0.9;
// Before a left-aligned column that follows a right-aligned one, so that
// their texts do not run together.
constexpr double kColumnGapMm = 2.5;
// Width of the label part of a header field; the value starts after it.
constexpr double kValueIndentMm = 38;
constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 14;

const QColor kCaptionBackground(230, 234, 240);
const QColor kRowLine(200, 200, 200);

QFont BodyFont()
{
    // The style hint lets Qt fall back to another sans serif font when this family is not
    // installed.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kBodyPoints);
    return font;
}

QFont BoldFont()
{
    QFont font = BodyFont();
    font.setBold(true);
    return font;
}

QFont TitleFont()
{
    QFont font = BodyFont();
    font.setPointSize(kTitlePoints);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

// When this holds, the caption row gets one extra line above the column captions for the group
// captions.
bool HasGroupCaptions(const QList<ReportColumn> &columns)
{
    return std::any_of(columns.begin(), columns.end(), [](const ReportColumn &c) { return !c.group.isEmpty(); });
}

// Lays a report out page by page. Run once without a painter to count the
// pages, then with one to paint them.
class ReportLayout
{
public:
    // m_unit is pixels per millimetre; at 300 dpi that is 300 / 25.4 ≈ 11.81, so a 15 mm margin is
    // about 177 px. The edges are taken from the device size here, so the page layout must already
    // be set (PrepareReportDevice) before a layout is built.
    ReportLayout(const ReportDocument &document, QPagedPaintDevice &device, const QDateTime &printedAt,
                 QPainter *painter, int pageCount)
        : m_document(document), m_device(device), m_printedAt(printedAt), m_painter(painter), m_pageCount(pageCount),
          m_unit(device.logicalDpiX() / 25.4), m_left(mm(kMarginMm)), m_right(device.width() - mm(kMarginMm)),
          m_bottom(device.height() - mm(kMarginMm) - mm(kFooterMm)), m_body(BodyFont()), m_bold(BoldFont()),
          m_title(TitleFont())
    {
    }

    // Returns the number of pages, 0 when there are no sections. startPage only closes the page
    // before it, so the last page's footer is drawn here after the loop.
    int run()
    {
        for (const ReportSection &section : m_document.sections) {
            startPage();
            titleBand(section.title);
            headerBlock(section);
            dataBand(section);
            summary(section);
        }
        if (m_page > 0)
            footer();
        return m_page;
    }

private:
    double mm(double value) const { return value * m_unit; }
    double width() const { return m_right - m_left; }
    // Measured against the device, so the result is in device pixels; the extra quarter gives
    // space between lines.
    double lineHeight(const QFont &font) const { return QFontMetricsF(font, &m_device).height() * 1.25; }

    // The device already holds its first page, so the first call neither draws a footer nor asks
    // for a new page. In the counting pass newPage is skipped because nothing is painted.
    void startPage()
    {
        if (m_page > 0) {
            footer();
            if (m_painter)
                m_device.newPage();
        }
        ++m_page;
        m_y = mm(kMarginMm);
    }

    // Every text goes through here, which is what keeps the counting pass from drawing.
    void text(const QRectF &rect, int flags, const QString &value, const QFont &font)
    {
        if (!m_painter)
            return;
        m_painter->setFont(font);
        m_painter->setPen(Qt::black);
        m_painter->drawText(rect, flags, value);
    }

    void footer()
    {
        // In the counting pass m_pageCount is 0, but text() draws nothing then, so the value is
        // never seen.
        const QString value = QStringLiteral("Seite: %1 von %2").arg(m_page).arg(m_pageCount);
        text(QRectF(m_left, m_device.height() - mm(kMarginMm) - lineHeight(m_body), width(), lineHeight(m_body)),
             Qt::AlignHCenter | Qt::AlignVCenter, value, m_body);
    }

    void titleBand(const QString &title)
    {
        const QRectF band(m_left, m_y, width(), mm(kTitleBandMm));
        if (m_painter) {
            m_painter->setPen(QPen(Qt::black, mm(0.35)));
            m_painter->setBrush(Qt::NoBrush);
            m_painter->drawRect(band);
        }
        text(band, Qt::AlignCenter, title, m_title);
        const double line = lineHeight(m_body);
        // Two lines centred vertically in the band, in a 52 mm box from m_right − 55 mm to m_right
        // − 3 mm, right-aligned so that they end 3 mm inside the border.
        const QRectF stamp(m_right - mm(55), m_y + (band.height() - 2 * line) / 2, mm(52), line);
        text(stamp, Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Datum: ") + m_printedAt.date().toString(QStringLiteral("dd.MM.yyyy")), m_body);
        text(stamp.translated(0, line), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Uhrzeit: ") + m_printedAt.time().toString(QStringLiteral("hh.mm")), m_body);
        // The next block starts 5 mm below the band.
        m_y += band.height() + mm(5);
    }

    void field(const ReportField &line)
    {
        const double height = lineHeight(m_body);
        text(QRectF(m_left, m_y, mm(kValueIndentMm), height), Qt::AlignLeft | Qt::AlignVCenter, line.label, m_bold);
        text(QRectF(m_left + mm(kValueIndentMm), m_y, width() - mm(kValueIndentMm), height),
             Qt::AlignLeft | Qt::AlignVCenter, line.value, m_body);
        // Drawn over the whole width, right-aligned, so it shares the line with the label and the
        // value.
        if (!line.rightAligned.isEmpty())
            text(QRectF(m_left, m_y, width(), height), Qt::AlignRight | Qt::AlignVCenter, line.rightAligned, m_bold);
        m_y += height;
    }

    void headerBlock(const ReportSection &section)
    {
        // With neither a caption nor fields, the block takes no space at all, not even the 4 mm
        // gap after it.
        if (section.headerCaption.isEmpty() && section.headerFields.isEmpty())
            return;
        if (!section.headerCaption.isEmpty()) {
            text(QRectF(m_left, m_y, width(), lineHeight(m_bold)), Qt::AlignLeft | Qt::AlignVCenter,
                 section.headerCaption, m_bold);
            m_y += lineHeight(m_bold);
        }
        for (const ReportField &line : section.headerFields)
            field(line);
        m_y += mm(4);
    }

    // Relative widths become shares of the printable width: widths 1, 2 and 1 on 180 mm give 45,
    // 90 and 45 mm. When the relative widths add up to 0 or less, every column gets 0.
    QList<double> columnWidths(const QList<ReportColumn> &columns) const
    {
        double total = 0;
        for (const ReportColumn &column : columns)
            total += column.width;
        QList<double> widths;
        for (const ReportColumn &column : columns)
            widths << (total > 0 ? width() * column.width / total : 0);
        return widths;
    }

    // The space a cell's text keeps from the cell's left edge.
    double leftInset(const QList<ReportColumn> &columns, qsizetype i) const
    {
        // For example, a left-aligned column after a right-aligned one gets 2.5 mm before its text
        // instead of 0.9 mm, so the right-aligned numbers do not touch the next text.
        const bool afterRightAligned = i > 0 && (columns[i - 1].alignment & Qt::AlignRight);
        const bool leftAligned = !(columns[i].alignment & (Qt::AlignRight | Qt::AlignHCenter));
        return mm(afterRightAligned && leftAligned ? kColumnGapMm : kCellPaddingMm);
    }

    double textWidth(const QList<ReportColumn> &columns, const QList<double> &widths, qsizetype i) const
    {
        // A 45 mm first column with ordinary padding leaves 45 − 0.9 − 0.9 = 43.2 mm for text.
        return widths[i] - leftInset(columns, i) - mm(kCellPaddingMm);
    }

    // The rectangle of a cell's text in the column starting at x.
    QRectF cellRect(const QList<ReportColumn> &columns, const QList<double> &widths, qsizetype i, double x, double y,
                    double height) const
    {
        return QRectF(x + leftInset(columns, i), y, textWidth(columns, widths, i), height);
    }

    // The height of the column captions: one line, or more where a caption
    // is wider than its column and wraps.
    double captionHeight(const QList<ReportColumn> &columns, const QList<double> &widths) const
    {
        // The 1e9 height means only the width limits the text, so the measured height shows how
        // many lines the caption wraps to.
        const QFontMetricsF metrics(m_bold, &m_device);
        double height = lineHeight(m_bold);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QRectF bounds = metrics.boundingRect(QRectF(0, 0, textWidth(columns, widths, i), 1e9),
                                                       Qt::TextWordWrap, columns[i].header);
            height = std::max(height, bounds.height() + mm(0.5));
        }
        return height;
    }

    void captionRow(const QList<ReportColumn> &columns, const QList<double> &widths)
    {
        const double line = lineHeight(m_bold);
        const bool groups = HasGroupCaptions(columns);
        const double captions = captionHeight(columns, widths);
        // The group captions take one line above the column captions; the background covers both.
        const double height = captions + (groups ? line : 0);
        if (m_painter) {
            m_painter->fillRect(QRectF(m_left, m_y, width(), height), kCaptionBackground);
        }
        double x = m_left;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ReportColumn &column = columns[i];
            // A group caption is drawn once, at the first of its adjacent columns, centred over
            // their summed widths. Columns with the same group that are not adjacent each get
            // their own caption.
            const bool startsGroup = !column.group.isEmpty() && (i == 0 || columns[i - 1].group != column.group);
            if (startsGroup) {
                double span = 0;
                for (qsizetype j = i; j < columns.size() && columns[j].group == column.group; ++j)
                    span += widths[j];
                text(QRectF(x, m_y, span, line), Qt::AlignHCenter | Qt::AlignVCenter, column.group, m_bold);
            }
            // Bottom alignment lines a short caption up with the last line of a wrapped neighbour.
            const QRectF cell = cellRect(columns, widths, i, x, m_y + (groups ? line : 0), captions);
            // Only the horizontal part of the column's alignment is kept; the vertical part is set
            // here.
            text(cell, (column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignBottom | Qt::TextWordWrap,
                 column.header, m_bold);
            x += widths[i];
        }
        m_y += height;
        if (m_painter) {
            m_painter->setPen(QPen(Qt::black, mm(0.25)));
            m_painter->drawLine(QPointF(m_left, m_y), QPointF(m_right, m_y));
        }
    }

    // At least one line, else the tallest wrapped cell plus padding. Cells beyond the columns are
    // not measured.
    double rowHeight(const QStringList &row, const QList<ReportColumn> &columns, const QList<double> &widths) const
    {
        const QFontMetricsF metrics(m_body, &m_device);
        double height = lineHeight(m_body);
        for (qsizetype i = 0; i < widths.size() && i < row.size(); ++i) {
            const QRectF bounds = metrics.boundingRect(QRectF(0, 0, textWidth(columns, widths, i), 1e9),
                                                       Qt::TextWordWrap, row[i]);
            height = std::max(height, bounds.height() + mm(kCellPaddingMm));
        }
        return height;
    }

    void dataRow(const QStringList &row, const QList<ReportColumn> &columns, const QList<double> &widths,
                 double height)
    {
        double x = m_left;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QRectF cell = cellRect(columns, widths, i, x, m_y, height);
            // row.value gives an empty text for a cell the row does not have, so short rows leave
            // their last columns blank.
            text(cell, (columns[i].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextWordWrap,
                 row.value(i), m_body);
            x += widths[i];
        }
        m_y += height;
        if (m_painter) {
            m_painter->setPen(QPen(kRowLine, mm(0.15)));
            m_painter->drawLine(QPointF(m_left, m_y), QPointF(m_right, m_y));
        }
    }

    void dataBand(const ReportSection &section)
    {
        // Without columns, neither captions nor rows are drawn, even when the section has rows.
        if (section.columns.isEmpty())
            return;
        const QList<double> widths = columnWidths(section.columns);
        captionRow(section.columns, widths);
        for (const QStringList &row : section.rows) {
            const double height = rowHeight(row, section.columns, widths);
            // A row that does not fit above the footer band moves to a new page, and the captions
            // are repeated there first.
            if (m_y + height > m_bottom) {
                startPage();
                captionRow(section.columns, widths);
            }
            dataRow(row, section.columns, widths, height);
        }
    }

    // The label ends where the first value starts (before the last column
    // when every value is empty, so that it is still printed).
    void summaryLine(const ReportSummaryLine &line, const QList<ReportColumn> &columns, const QList<double> &widths)
    {
        const double height = lineHeight(m_body);
        // Starts at the last column, so a line with only empty cells still gets its label, ending
        // where the last column begins.
        qsizetype first = columns.size() - 1;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (!line.cells.value(i).isEmpty()) {
                first = i;
                break;
            }
        }
        double x = m_left;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString value = line.cells.value(i);
            if (i == first)
                text(QRectF(m_left, m_y, x - m_left, height), Qt::AlignRight | Qt::AlignVCenter, line.label, m_bold);
            const QRectF cell = cellRect(columns, widths, i, x, m_y, height);
            text(cell, (columns[i].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, value, m_bold);
            x += widths[i];
        }
        m_y += height;
    }

    void summary(const ReportSection &section)
    {
        if (section.summary.isEmpty())
            return;
        // The summary is kept together: 3 mm plus one line per summary line must fit, else it
        // moves whole to a new page, without repeated captions.
        const double needed = mm(3) + section.summary.size() * lineHeight(m_body);
        if (m_y + needed > m_bottom)
            startPage();
        m_y += mm(3);
        // The same widths as the data band, so that each sum stands under its column.
        const QList<double> widths = columnWidths(section.columns);
        for (const ReportSummaryLine &line : section.summary)
            summaryLine(line, section.columns, widths);
    }

    const ReportDocument &m_document;
    QPagedPaintDevice &m_device;
    QDateTime m_printedAt;
    // Null in the counting pass.
    QPainter *m_painter;
    // 0 in the counting pass.
    int m_pageCount;
    double m_unit;
    double m_left;
    double m_right;
    double m_bottom;
    QFont m_body;
    QFont m_bold;
    QFont m_title;
    int m_page = 0;
    // Top of the next thing to lay out, in device pixels from the paper's top edge.
    double m_y = 0;
};

} // namespace

QString WithoutPathSeparators(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return text;
}

void PrepareReportDevice(QPagedPaintDevice &device, const ReportDocument &document)
{
    // With zero device margins the coordinates start at the paper edge, and the layout's own 15 mm
    // margins are measured from there.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), document.orientation, QMarginsF(0, 0, 0, 0)));
}

int RenderReport(const ReportDocument &document, QPagedPaintDevice &device, const QDateTime &printedAt)
{
    // Counting pass: no painter and page count 0, so only the number of pages is computed.
    const int pages = ReportLayout(document, device, printedAt, nullptr, 0).run();
    QPainter painter;
    // A device that cannot be painted on ends the call with an AppError before anything is drawn.
    if (!painter.begin(&device))
        throw AppError(AppError::Kind::General, QStringLiteral("Der Bericht konnte nicht ausgegeben werden."));
    painter.setRenderHint(QPainter::Antialiasing);
    ReportLayout(document, device, printedAt, &painter, pages).run();
    painter.end();
    return pages;
}

void WriteReportPdf(const ReportDocument &document, const QString &path, const QDateTime &printedAt)
{
    {
        // Opening for writing before rendering turns a folder or file that cannot be written into
        // an error with the system's reason. The probe is closed at the end of this block, before
        // the writer opens the path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                               .arg(path, probe.errorString()));
    }
    {
        // The inner block destroys the writer before the file is inspected below, so the check
        // sees the finished file.
        QPdfWriter writer(path);
        writer.setTitle(document.sections.isEmpty() ? document.name : document.sections.first().title);
        writer.setCreator(QStringLiteral("Velkor"));
        // At 300 dpi one millimetre is about 11.81 device pixels in the layout.
        writer.setResolution(300);
        PrepareReportDevice(writer, document);
        RenderReport(document, writer, printedAt);
    }
    const QFileInfo written(path);
    // A missing or empty file after writing counts as a failure.
    if (!written.exists() || written.size() == 0)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(path));
}

QString ReportPdfName(const ReportDocument &document, const QString &subject)
{
    // The same title as the PDF's metadata: the first section's title, or the document's name when
    // it has no sections; with a subject, e.g. "Zeitraumübersicht" + " " + "Muster, Max".
    const QString title = document.sections.isEmpty() ? document.name : document.sections.first().title;
    const QString name = subject.isEmpty() ? title : title + QLatin1Char(' ') + subject;
    return WithoutPathSeparators(name) + QStringLiteral(".pdf");
}
