/*
 * Defines the fixed column table of the entry grid, its header captions and merged header runs,
 * and the cursor rules for arrows, clicks and Tab, which skip the sum columns and move between the
 * time columns. TwoRowHeaderView stores HTML captions keyed by (column, row) together with a list
 * of merged runs. It paints each section either as one tall cell or as a merged top cell over its
 * own bottom cell, and renders the captions through QTextDocument. EntryGridView installs that
 * header and applies the column widths once a model is set. It draws the row marker and the sum
 * colour through a private delegate, sends arrow, Tab and click moves through the cursor rules,
 * and turns double clicks on the note and breaks columns into signals.
 */
#include "ui/main/entry_grid_view.h"

#include "ui/main/readable_cell_delegate.h"

#include <QKeyEvent>

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <algorithm>

namespace {

// Every caption in EntryGridCaptions goes through this wrapper, so all header text is centred and
// bold.
QString CentredBold(const QString &text)
{
    return QStringLiteral("<p align=\"center\"> <b>%1</b></p>").arg(text);
}

// The index of the last entry in EntryGridColumns; the arrow and Tab rules clamp to it, so it has
// to change along with the table.
constexpr int LastEntryGridColumn = 13;
constexpr int FirstCursorColumn = 1; // the row marker never takes the cursor

} // namespace

const QList<EntryGridColumn> &EntryGridColumns()
{
    // Each entry is {column, field, isSum, isReadOnly, width}. The position in the list must equal
    // `column`, because IsEntryGridSumColumn indexes the list by column number. The marker, date
    // and note columns have fixed widths (12, 108 and 22 px); every column with width 0 stretches.
    static const QList<EntryGridColumn> columns = {
        {0, QString(), false, true, 12},
        {1, QStringLiteral("Datum"), false, false, 108},
        {2, QStringLiteral("PicNotiz"), false, true, 22},
        {3, QStringLiteral("vvon"), false, false, 0},
        {4, QStringLiteral("vbis"), false, false, 0},
        {5, QStringLiteral("vges"), true, false, 0},
        {6, QStringLiteral("nvon"), false, false, 0},
        {7, QStringLiteral("nbis"), false, false, 0},
        {8, QStringLiteral("nges"), true, false, 0},
        {9, QStringLiteral("avon"), false, false, 0},
        {10, QStringLiteral("abis"), false, false, 0},
        {11, QStringLiteral("ages"), true, false, 0},
        {12, QStringLiteral("PDauer"), false, false, 0},
        {13, QStringLiteral("tges"), true, false, 0},
    };
    return columns;
}

const QList<HeaderCaption> &EntryGridCaptions()
{
    // Row 0 has captions only at columns 3, 6, 9 and 13. Columns 3, 6 and 9 start the merged runs,
    // so they title the whole block. Column 13 has no run, so "Tages-" and "summe" are stacked in
    // one tall cell. Column 0 has no caption and draws empty.
    static const QList<HeaderCaption> captions = {
        {1, 1, CentredBold(QStringLiteral("Datum"))},
        {2, 1, CentredBold(QStringLiteral("N"))},
        {3, 0, CentredBold(QStringLiteral("Vormittags"))},
        {3, 1, CentredBold(QStringLiteral("Von"))},
        {4, 1, CentredBold(QStringLiteral("Bis"))},
        {5, 1, CentredBold(QStringLiteral("Summe"))},
        {6, 0, CentredBold(QStringLiteral("Nachmittags"))},
        {6, 1, CentredBold(QStringLiteral("Von"))},
        {7, 1, CentredBold(QStringLiteral("Bis"))},
        {8, 1, CentredBold(QStringLiteral("Summe"))},
        {9, 0, CentredBold(QStringLiteral("Abends"))},
        {9, 1, CentredBold(QStringLiteral("Von"))},
        {10, 1, CentredBold(QStringLiteral("Bis"))},
        {11, 1, CentredBold(QStringLiteral("Summe"))},
        {12, 1, CentredBold(QStringLiteral("Pausen"))},
        {13, 0, CentredBold(QStringLiteral("Tages-"))},
        {13, 1, CentredBold(QStringLiteral("summe"))},
    };
    return captions;
}

const QList<HeaderSpan> &EntryGridSpans()
{
    // Each entry is {row, firstColumn, lastColumn}: the top row is merged over the three blocks
    // 3–5, 6–8 and 9–11. The bottom row has no runs, so every bottom cell covers its own column.
    static const QList<HeaderSpan> spans = {{0, 3, 5}, {0, 6, 8}, {0, 9, 11}};
    return spans;
}

bool IsEntryGridSumColumn(int column)
{
    const auto &columns = EntryGridColumns();
    // A negative column, or one past the table, counts as no sum column instead of indexing out of
    // range.
    return column >= 0 && column < columns.size() && columns[column].isSum;
}

bool IsEntryGridTimeColumn(int column)
{
    static const QStringList timeFields = {QStringLiteral("vvon"), QStringLiteral("vbis"), QStringLiteral("nvon"),
                                           QStringLiteral("nbis"), QStringLiteral("avon"), QStringLiteral("abis")};
    const auto &columns = EntryGridColumns();
    // The time columns are found by field name, so they follow the table if columns are moved.
    return column >= 0 && column < columns.size() && timeFields.contains(columns[column].field);
}

int ColumnAfterArrow(int column, ArrowDirection direction)
{
    const int step = direction == ArrowDirection::Right ? 1 : -1;
    // The clamp keeps the result between 1 and 13; at an edge `landed` equals `column` and the
    // cursor stays put. Examples: Right from 4 lands on sum 5 and returns 6; Left from 6 lands on
    // 5 and returns 4; Left from 3 lands on 2, which is not a sum, and returns 2.
    const int landed = std::clamp(column + step, FirstCursorColumn, LastEntryGridColumn);
    if (landed == column || !IsEntryGridSumColumn(landed))
        return landed;
    if (landed == LastEntryGridColumn) // nothing lies right of the day sum
        return landed - 1;
    // No two sum columns are neighbours (5, 8, 11 and 13), so one extra step never ends on a sum
    // column.
    return landed + step;
}

int ColumnForClick(int column)
{
    if (column < FirstCursorColumn)
        return FirstCursorColumn;
    // Examples: a click on 8 gives 7, a click on 13 gives 12 and a click on column 0 gives 1.
    return IsEntryGridSumColumn(column) ? column - 1 : column;
}

EntryGridCell CellAfterTab(EntryGridCell cell, TabDirection direction, int rowCount)
{
    const int step = direction == TabDirection::Forward ? 1 : -1;
    // First searches the rest of the same row. Example: Forward from 4 skips sum 5 and returns
    // column 6. Forward from 10 finds no time column in 11–13 and moves on to the next row.
    for (int column = cell.column + step; column >= 0 && column <= LastEntryGridColumn; column += step) {
        if (IsEntryGridTimeColumn(column))
            return {cell.row, column};
    }
    const int row = cell.row + step;
    // On the first or last row the cell comes back unchanged, even when it is not a time column.
    if (row < 0 || row >= rowCount)
        return cell;
    // Forward walks up from 0 to 3 (vvon); Backward walks down from 13 to 10 (abis). The loop ends
    // because the table holds time columns.
    int column = direction == TabDirection::Forward ? 0 : LastEntryGridColumn;
    while (!IsEntryGridTimeColumn(column))
        column += step;
    return {row, column};
}

// ---------------------------------------------------------------------------

TwoRowHeaderView::TwoRowHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    // A point smaller than the cells so that "Summe" fits a time column.
    QFont captionFont = font();
    // pointSizeF is not positive when the font size is given in pixels; such a font keeps its
    // size.
    if (captionFont.pointSizeF() > 0)
        captionFont.setPointSizeF(captionFont.pointSizeF() - 1);
    setFont(captionFont);
    // A resize moves merged cells that lie left of the changed section too.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

void TwoRowHeaderView::setCaption(int column, int row, const QString &html)
{
    // An existing caption for the same (column, row) is replaced.
    m_captions.insert({column, row}, html);
    viewport()->update();
}

QString TwoRowHeaderView::caption(int column, int row) const
{
    // A missing caption comes back as an empty string, which paintCell leaves out.
    return m_captions.value({column, row});
}

void TwoRowHeaderView::setCaptions(const QList<HeaderCaption> &captions)
{
    // Captions that are not in the new list are removed.
    m_captions.clear();
    for (const HeaderCaption &caption : captions)
        m_captions.insert({caption.column, caption.row}, caption.html);
    viewport()->update();
}

void TwoRowHeaderView::setSpans(const QList<HeaderSpan> &spans)
{
    m_spans = spans;
    viewport()->update();
}

HeaderSpan TwoRowHeaderView::spanAt(int column, int row) const
{
    for (const HeaderSpan &span : m_spans) {
        // The first run that matches wins, so of two overlapping runs in one row the earlier one
        // is used.
        if (span.row == row && column >= span.firstColumn && column <= span.lastColumn)
            return span;
    }
    // The one-column fallback has firstColumn == lastColumn, which paintSection reads as "not
    // merged".
    return {row, column, column};
}

QSize TwoRowHeaderView::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    // The height is always two caption rows, whatever height the base hint gives.
    hint.setHeight(2 * rowHeight());
    return hint;
}

int TwoRowHeaderView::rowHeight() const
{
    QFont bold = font();
    bold.setBold(true);
    // Measured with a bold font because every caption is bold, plus 8 px of padding.
    return QFontMetrics(bold).height() + 8;
}

QRect TwoRowHeaderView::spanRect(const HeaderSpan &span, int top, int height) const
{
    const int left = sectionViewportPosition(span.firstColumn);
    const int right = sectionViewportPosition(span.lastColumn) + sectionSize(span.lastColumn);
    return QRect(left, top, right - left, height);
}

void TwoRowHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The top row takes at most half the section height, so the bottom row always keeps at least
    // half.
    const int topHeight = std::min(rowHeight(), rect.height() / 2);
    const HeaderSpan top = spanAt(logicalIndex, 0);
    const bool topIsMerged = top.firstColumn != top.lastColumn;

    if (!topIsMerged) {
        // One tall cell carrying both captions.
        paintCell(painter, rect, {caption(logicalIndex, 0), caption(logicalIndex, 1)});
        return;
    }
    // Every column of a merged run draws the whole merged cell, so the cell
    // is complete whichever part of the header is repainted.
    paintCell(painter, spanRect(top, rect.top(), topHeight), {caption(top.firstColumn, 0)});
    // EntryGridSpans merges nothing in row 1, so this normally gives the column alone.
    const HeaderSpan bottom = spanAt(logicalIndex, 1);
    paintCell(painter, spanRect(bottom, rect.top() + topHeight, rect.height() - topHeight),
              {caption(bottom.firstColumn, 1)});
}

void TwoRowHeaderView::paintCell(QPainter *painter, const QRect &cell, const QList<QString> &htmlLines) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = cell;
    // Middle for every cell, so no cell gets first- or last-section edges even when a merged cell
    // spans several sections.
    option.position = QStyleOptionHeader::Middle;
    // The style draws only the frame and background; the captions are painted afterwards as HTML.
    option.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    QList<QString> shown;
    for (const QString &html : htmlLines) {
        if (!html.isEmpty())
            shown.append(html);
    }
    if (shown.isEmpty())
        return;
    const int lineHeight = rowHeight();
    // Centres the block of lines. Example: a cell 60 high with a line height of 30 and one line
    // starts at top + 15; with two lines it starts at top.
    int y = cell.top() + (cell.height() - lineHeight * int(shown.size())) / 2;
    for (const QString &html : shown) {
        paintHtml(painter, QRect(cell.left(), y, cell.width(), lineHeight), html);
        y += lineHeight;
    }
}

void TwoRowHeaderView::paintHtml(QPainter *painter, const QRect &area, const QString &html) const
{
    // Uses the header's font, one point smaller. With no margin, the document height is only the
    // laid-out text.
    QTextDocument document;
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    QTextOption noWrap = document.defaultTextOption();
    // No wrapping, so a wide caption stays on one line and is cut by the clip below instead of
    // growing.
    noWrap.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(noWrap);
    document.setHtml(html);
    // The text width equals the area width, so the caption's align="center" centres it within the
    // area.
    document.setTextWidth(area.width());

    const qreal textHeight = document.size().height();
    painter->save();
    // Inset by 1 px left and right so the text does not paint over section borders; IntersectClip
    // keeps any clip that is already set.
    painter->setClipRect(area.adjusted(1, 0, -1, 0), Qt::IntersectClip);
    painter->translate(area.left(), area.top() + (area.height() - textHeight) / 2.0);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Captions take the header's button text colour instead of the view's ordinary text colour.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::ButtonText));
    context.clip = QRectF(0, 0, area.width(), textHeight);
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

// ---------------------------------------------------------------------------

namespace {

// Draws the current-row marker in column 0 and the sum colour behind the
// sum columns; everything else is the ordinary item look.
class EntryCellDelegate final : public QStyledItemDelegate
{
public:
    explicit EntryCellDelegate(EntryGridView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every column except the marker is drawn normally, with the alignment and colour set in
        // initStyleOption.
        if (index.column() != EntryGridMarkerColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The marker column is always filled with the button colour; only the current row also
        // gets the triangle.
        painter->fillRect(option.rect, option.palette.button());
        // setModel repaints the viewport on each currentRowChanged, so the marker moves along with
        // the cursor.
        if (index.row() == m_view->currentIndex().row())
            paintMarker(painter, option.rect, option.palette.color(QPalette::ButtonText));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the date column is left-aligned; all the others are centred.
        option->displayAlignment = index.column() == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        // An invalid sum colour leaves whatever background the model gives.
        if (IsEntryGridSumColumn(index.column()) && m_view->sumColumnColour().isValid())
            option->backgroundBrush = m_view->sumColumnColour();
        MakeCellTextReadable(*option, index);
    }

private:
    static void paintMarker(QPainter *painter, const QRect &rect, const QColor &colour)
    {
        const QPointF centre = QRectF(rect).center();
        // Example: a 12×26 cell gives half = 3, a right-pointing triangle from centre.x − 2 to
        // centre.x + 3 and 6 px high.
        const qreal half = std::min(rect.width(), rect.height()) / 4.0;
        QPainterPath triangle;
        triangle.moveTo(centre.x() - half / 1.5, centre.y() - half);
        triangle.lineTo(centre.x() + half, centre.y());
        triangle.lineTo(centre.x() - half / 1.5, centre.y() + half);
        triangle.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, colour);
        painter->restore();
    }

    EntryGridView *m_view;
};

} // namespace

EntryGridView::EntryGridView(QWidget *parent)
    : QTableView(parent), m_header(new TwoRowHeaderView(this))
{
    setObjectName(QStringLiteral("EntryGrid"));
    setHorizontalHeader(m_header);
    m_header->setCaptions(EntryGridCaptions());
    m_header->setSpans(EntryGridSpans());
    verticalHeader()->hide();
    // Rows are the font height plus 10 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Single cells are selected, not rows; the marker column shows the current row.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setItemDelegate(new EntryCellDelegate(this));
}

TwoRowHeaderView *EntryGridView::twoRowHeader() const
{
    return m_header;
}

void EntryGridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // The section count depends on the model, so the widths can only be applied after it is set.
    applyColumnLayout();
    // setModel makes a new selection model each time, so the marker connection is made again for
    // each one.
    if (selectionModel()) {
        // The row marker follows the cursor.
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, viewport(),
                qOverload<>(&QWidget::update));
    }
}

void EntryGridView::setSumColumnColour(const QColor &colour)
{
    m_sumColour = colour;
    viewport()->update();
}

void EntryGridView::commitOpenEditor()
{
    // Does nothing unless an editor is open.
    if (state() != EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // The delegate writes the editor text into the model. NoHint closes the editor without moving
    // to another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QColor EntryGridView::sumColumnColour() const
{
    return m_sumColour;
}

void EntryGridView::applyColumnLayout()
{
    m_header->setMinimumSectionSize(18);
    const int sections = m_header->count();
    for (const EntryGridColumn &column : EntryGridColumns()) {
        // Stops at the model's column count, so a model with fewer columns never touches sections
        // it does not have.
        if (column.column >= sections)
            break;
        // Width > 0 fixes the section; width 0 makes it stretch and share the free width.
        if (column.width > 0) {
            m_header->setSectionResizeMode(column.column, QHeaderView::Fixed);
            m_header->resizeSection(column.column, column.width);
        } else {
            m_header->setSectionResizeMode(column.column, QHeaderView::Stretch);
        }
    }
}

bool EntryGridView::event(QEvent *event)
{
    // Only Ctrl with no other modifier. Ignoring the override and returning false stops the table
    // from taking these keys, so they reach the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool windowKey = key->modifiers() == Qt::ControlModifier &&
                               (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                                key->key() == Qt::Key_End || key->key() == Qt::Key_Home);
        if (windowKey) {
            event->ignore();
            return false;
        }
    }
    return QTableView::event(event);
}

QModelIndex EntryGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        const auto direction = cursorAction == MoveRight ? ArrowDirection::Right : ArrowDirection::Left;
        return current.siblingAtColumn(ColumnAfterArrow(current.column(), direction));
    }
    if (current.isValid() && (cursorAction == MoveNext || cursorAction == MovePrevious)) {
        const auto direction = cursorAction == MoveNext ? TabDirection::Forward : TabDirection::Backward;
        // Tab and Shift+Tab reach moveCursor as MoveNext and MovePrevious; the model's row count
        // bounds the move to another row.
        const EntryGridCell next = CellAfterTab({current.row(), current.column()}, direction, model()->rowCount());
        return model()->index(next.row, next.column);
    }
    // Other moves (Up, Down, Home, End, paging) use Qt's rules and are then pushed off the marker
    // column.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (next.isValid() && next.column() < FirstCursorColumn)
        return next.siblingAtColumn(FirstCursorColumn);
    return next;
}

void EntryGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Acts only when ColumnForClick changes the column (marker or sum columns). The event is
    // accepted here, so the base class neither selects nor starts an edit on the clicked cell.
    if (hit.isValid() && event->button() == Qt::LeftButton && ColumnForClick(hit.column()) != hit.column()) {
        setCurrentIndex(hit.siblingAtColumn(ColumnForClick(hit.column())));
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void EntryGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // The base class is not called for the note and breaks columns, so no editor opens there.
    if (hit.isValid() && hit.column() == EntryGridNoteColumn) {
        emit noteRequested(hit.row());
        return;
    }
    if (hit.isValid() && hit.column() == EntryGridBreaksColumn) {
        emit breaksRequested(hit.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
