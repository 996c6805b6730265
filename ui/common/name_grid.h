#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <algorithm>
#include <optional>

class QLabel;
class QStandardItemModel;

// The one-column name grids of the list dialogs (holiday lists, surcharge
// lists): a read-only table of names with one selected row, and the rows
// behind it kept by the dialog in grid order.

// A bold caption above a grid.
QLabel *GridCaption(const QString &text);

// A grid over `model`, which gets one column headed `header`.
QTableView *NameGrid(QStandardItemModel *model, QWidget *owner, const QString &header = QStringLiteral("Bezeichnung"));

// Replaces the grid's rows by the names.
void FillNames(QStandardItemModel *model, const QStringList &names);

// Makes `row` current and scrolls to it; nothing for -1.
void SelectGridRow(QTableView *grid, int row);

// The row whose id is `selectId`, else `fallbackRow` kept within the rows;
// -1 for no rows.
template <typename Row>
int RowToSelect(const QList<Row> &rows, std::optional<int> selectId, int fallbackRow)
{
    if (selectId) {
        for (qsizetype row = 0; row < rows.size(); ++row)
            if (rows[row].id == *selectId)
                return int(row);
    }
    return rows.isEmpty() ? -1 : std::clamp(fallbackRow, 0, int(rows.size()) - 1);
}

// The row behind the grid's current row; null when none is current.
template <typename Row>
const Row *CurrentGridRow(const QList<Row> &rows, const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= rows.size())
        return nullptr;
    return &rows[current.row()];
}
