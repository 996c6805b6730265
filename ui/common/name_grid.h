#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <algorithm>
#include <initializer_list>
#include <optional>

class QGridLayout;
class QLabel;
class QLayout;
class QPushButton;
class QStandardItemModel;

// The one-column name grids of the list dialogs (holiday lists, surcharge
// lists): a read-only table of names with one selected row, and the rows
// behind it kept by the dialog in grid order.

// A bold caption above a grid.
QLabel *GridCaption(const QString &text);

// A grid over `model`, which gets one column headed `header`.
QTableView *NameGrid(QStandardItemModel *model, QWidget *owner, const QString &header = QStringLiteral("Bezeichnung"));

// The arrangement of the assignment dialogs (holiday lists, surcharge lists):
// the lists, the items assigned to the current list, the buttons "<" and ">",
// and all items, each grid with its caption above and its commands below.
// Captions, grids and command rows each share one row, so the three grids
// line up top and bottom. Row 3 is left for a note under the lists.
struct AssignmentGrids {
    QString captions[3]; // lists, assigned items, all items
    QTableView *lists = nullptr;
    QTableView *assigned = nullptr;
    QTableView *items = nullptr;
    QPushButton *assign = nullptr;   // "<"
    QPushButton *unassign = nullptr; // ">"
    QLayout *listCommands = nullptr;
    QLayout *itemCommands = nullptr;
};
inline constexpr int kAssignmentNoteRow = 3;
QGridLayout *AssignmentGridsLayout(const AssignmentGrids &parts);

// Command buttons two to a row.
QLayout *ButtonPairs(std::initializer_list<QPushButton *> buttons);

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
