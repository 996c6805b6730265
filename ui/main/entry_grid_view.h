#pragma once

#include <QColor>
#include <QHash>
#include <QPair>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QTableView>

// ---------------------------------------------------------------------------
// Column set of the day-entry grid. The data model that is put under the
// grid has exactly these columns in this order; column 0 carries no data,
// the view draws the current-row marker there itself.

struct EntryGridColumn
{
    int column;
    QString field;   // dataset field shown in the column; empty for the row marker
    bool isSum;      // block sums and the day sum: coloured, skipped by Left/Right
    bool isReadOnly; // never edited in place
    int width;       // preferred width in pixels; 0 = share the free width
};

// A caption of the two-row header, given as HTML (row 0 top, row 1 bottom).
struct HeaderCaption
{
    int column;
    int row;
    QString html;
};

// Header cells of one row merged over a run of columns; the caption of the
// merged cell is the caption of its first column.
struct HeaderSpan
{
    int row;
    int firstColumn;
    int lastColumn;
};

const QList<EntryGridColumn> &EntryGridColumns();
const QList<HeaderCaption> &EntryGridCaptions();
const QList<HeaderSpan> &EntryGridSpans();

constexpr int EntryGridMarkerColumn = 0;
constexpr int EntryGridNoteColumn = 2;
constexpr int EntryGridBreaksColumn = 12;

bool IsEntryGridSumColumn(int column);

// The columns that are typed into: the starts and ends of the three blocks.
bool IsEntryGridTimeColumn(int column);

enum class ArrowDirection { Left, Right };

// Left and Right never stop on a sum column: they pass on to the next
// column in the same direction (the day sum on the far right falls back to
// the breaks column).
int ColumnAfterArrow(int column, ArrowDirection direction);

// A click on a sum column lands on the column left of it; any other
// column is returned unchanged.
int ColumnForClick(int column);

struct EntryGridCell {
    int row;
    int column;

    bool operator==(const EntryGridCell &) const = default;
};

enum class TabDirection { Forward, Backward };

// Tab and Shift+Tab move only between the time columns: on to the next one
// in the row, then to the first (last) time column of the next (previous)
// row. Beyond the first or last row the cell stays where it is.
EntryGridCell CellAfterTab(EntryGridCell cell, TabDirection direction, int rowCount);

// ---------------------------------------------------------------------------
// Horizontal header with two caption rows. Cells of the top row can be
// merged over several columns; a column without a merged top cell is drawn
// as one tall cell that carries both its captions.

class TwoRowHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit TwoRowHeaderView(QWidget *parent = nullptr);

    void setCaption(int column, int row, const QString &html);
    QString caption(int column, int row) const;
    void setCaptions(const QList<HeaderCaption> &captions);

    void setSpans(const QList<HeaderSpan> &spans);
    // The merged range that covers (column, row), or the column alone.
    HeaderSpan spanAt(int column, int row) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int rowHeight() const;
    QRect spanRect(const HeaderSpan &span, int top, int height) const;
    void paintCell(QPainter *painter, const QRect &cell, const QList<QString> &htmlLines) const;
    void paintHtml(QPainter *painter, const QRect &area, const QString &html) const;

    QHash<QPair<int, int>, QString> m_captions; // (column, row) -> html
    QList<HeaderSpan> m_spans;
};

// ---------------------------------------------------------------------------
// The day-entry grid of the period page. It knows the column set and the
// cursor rules; the rows come from the model the data layer provides.

class EntryGridView : public QTableView
{
    Q_OBJECT

public:
    explicit EntryGridView(QWidget *parent = nullptr);

    TwoRowHeaderView *twoRowHeader() const;

    void setModel(QAbstractItemModel *model) override;

    // Puts the text of an open cell editor into the model and closes the
    // editor, so that the row can be saved before the grid is left.
    void commitOpenEditor();

    // Background of the sum columns (the `colorsum` setting).
    void setSumColumnColour(const QColor &colour);
    QColor sumColumnColour() const;

signals:
    void noteRequested(int row);   // double click on the note column
    void breaksRequested(int row); // double click on the breaks column

protected:
    // Ctrl+Left/Right/End/Home belong to the main window (periods and pages).
    bool event(QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyColumnLayout();

    TwoRowHeaderView *m_header;
    QColor m_sumColour;
};
