#pragma once

#include "entries/day_entry_service.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QIcon>
#include <QList>
#include <QString>

struct SessionSettings;

// A colour text of the settings (a colour name or "#RRGGBB"); an invalid
// colour for an empty text or one that names no colour.
QColor ColourFromSettingText(const QString &text);

// Backgrounds of the entry grid, taken from the session settings. An
// invalid colour leaves the grid's own background.
struct EntryGridColours {
    QColor sum;     // `colorsum`: the block sums and the day sum
    QColor event;   // `colorveranst`: the week's event row
    QColor holiday; // `colorfeier`; invalid when holidays get no colour of their own
    QColor saturday; // `colorsat`
    QColor sunday;   // `colorsun`
    QColor workday;  // `colorworkday`
};

// `colorfeier` "0", empty, unreadable or black means no holiday colour
// (black is the colour value 0).
EntryGridColours EntryGridColoursFrom(const SessionSettings &settings);

// Background of one cell of a data row: the row marker and the date column
// keep the grid's colours, the sum columns take the sum colour; every other
// column is coloured by the row: event row, holiday ("F" in the morning
// start), Saturday, Sunday, working day, in this order.
QColor EntryCellBackground(int column, const QString &Datum, const QString &vvon, const EntryGridColours &colours);

// The day rows of the shown period as the entry grid shows and edits them
// (the columns of EntryGridColumns()). Edits are collected for one row at a
// time, the row in editing; the owner saves it (SaveDayRow) and hands the
// written row back with commitRow(), or drops the edits with revertRow().
class EntryGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // 1 when the row has a day note (`PicNotiz`), in the note column.
    static constexpr int NoteMarkerRole = Qt::UserRole + 1;

    explicit EntryGridModel(QObject *parent = nullptr);

    // A new period: the rows in `lfdnr` order; pending edits are dropped.
    void setRows(const QList<DayRow> &rows);
    // The stored row (without pending edits).
    const DayRow &row(int index) const;
    // The calculated columns of a row (`Datum`, `realdate`, `PicNotiz`).
    DayRowCalculatedColumns calculatedColumns(int index) const;
    // First row whose calendar date is `day`; -1 when none is.
    int rowOfDate(const QDate &day) const;

    // Whether the period may be edited (`PeriodIsEditable`).
    void setEditable(bool editable);
    bool isEditable() const;

    void setColours(const EntryGridColours &colours);
    const EntryGridColours &colours() const;

    // The row in editing: changed cells that are not saved yet.
    bool hasPendingEdit() const;
    int pendingRowIndex() const; // -1 when no row is in editing
    // The edited row as it is to be saved; the empty row when none is in editing.
    DayRow pendingRow() const;
    // The row in editing was written as `written` (the same `lfdnr`): it
    // replaces the stored row and the edits are done. False when no row is
    // in editing or `written` is another row.
    bool commitRow(const DayRow &written);
    // Drops the edits of the row in editing.
    void revertRow();
    // A row saved by other means (breaks, day note) is shown as written.
    // Pending edits of that row are dropped.
    void replaceRow(int index, const DayRow &written);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Typing into a time column puts that row into editing. While another
    // row is in editing, edits are refused until it is saved or reverted.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    const DayRow &shownRow(int index) const;
    QString cellText(const DayRow &row, int column) const;
    void rowChanged(int index);
    const QIcon &noteIcon() const;

    QList<DayRow> m_rows;
    int m_pendingIndex = -1;
    DayRow m_pending;
    bool m_editable = false;
    EntryGridColours m_colours;
    mutable QIcon m_noteIcon;
};
