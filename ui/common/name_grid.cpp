/*
 * Helpers for the one-column name grids and the assignment layout of the list dialogs. NameGrid
 * sets up a read-only QTableView over a QStandardItemModel, FillNames replaces the model's rows,
 * and SelectGridRow makes a row current. The header templates map between grid rows and the
 * dialog's own list, kept in the same order. AssignmentGridsLayout places the caller's captions,
 * grids, arrow buttons and command layouts on a four-column grid layout. ButtonPairs lays buttons
 * out two per row.
 */
#include "ui/common/name_grid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

QLabel *GridCaption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The model is reshaped to one column and headed before the view is attached; any rows it already
// holds stay.
QTableView *NameGrid(QStandardItemModel *model, QWidget *owner, const QString &header)
{
    model->setColumnCount(1);
    model->setHorizontalHeaderLabels({header});
    auto *grid = new QTableView(owner);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // Even with the vertical header hidden, its default section size still sets the height of
    // every row.
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return grid;
}

void FillNames(QStandardItemModel *model, const QStringList &names)
{
    // Clearing first leaves the model holding exactly the names, in list order; an empty list
    // leaves the grid empty.
    model->setRowCount(0);
    for (const QString &name : names)
        model->appendRow(new QStandardItem(name));
}

void SelectGridRow(QTableView *grid, int row)
{
    // A negative row returns at once, which covers the -1 that RowToSelect gives for no rows.
    if (row < 0)
        return;
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

namespace {

// Both arrow buttons get the same fixed size and bold text, and the stretches above and below
// centre them vertically beside the grids.
QLayout *MoveButtons(QPushButton *assign, QPushButton *unassign)
{
    for (QPushButton *arrow : {assign, unassign}) {
        arrow->setFixedSize(40, 32);
        QFont font = arrow->font();
        font.setBold(true);
        arrow->setFont(font);
    }
    auto *column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(assign);
    column->addSpacing(8);
    column->addWidget(unassign);
    column->addStretch();
    return column;
}

} // namespace

QGridLayout *AssignmentGridsLayout(const AssignmentGrids &parts)
{
    // Left to right: lists, assigned items, arrows, all items. The arrow column has no caption and
    // no stretch, so it stays as narrow as its buttons.
    enum Column { ListColumn, AssignedColumn, MoveColumn, ItemColumn };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    // captions[0], [1] and [2] go above the lists, the assigned items and all items; the arrow
    // column gets none.
    grid->addWidget(GridCaption(parts.captions[0]), 0, ListColumn);
    grid->addWidget(GridCaption(parts.captions[1]), 0, AssignedColumn);
    grid->addWidget(GridCaption(parts.captions[2]), 0, ItemColumn);
    grid->addWidget(parts.lists, 1, ListColumn);
    grid->addWidget(parts.assigned, 1, AssignedColumn);
    grid->addLayout(MoveButtons(parts.assign, parts.unassign), 1, MoveColumn);
    grid->addWidget(parts.items, 1, ItemColumn);
    // Only the lists and all-items grids get a command row; the assigned grid has nothing below
    // it.
    grid->addLayout(parts.listCommands, 2, ListColumn);
    grid->addLayout(parts.itemCommands, 2, ItemColumn);
    // Only the grid row stretches, so captions and command rows keep their natural height when the
    // dialog grows.
    grid->setRowStretch(1, 1);
    for (Column stretched : {ListColumn, AssignedColumn, ItemColumn})
        grid->setColumnStretch(stretched, 1);
    return grid;
}

QLayout *ButtonPairs(std::initializer_list<QPushButton *> buttons)
{
    auto *pairs = new QGridLayout;
    pairs->setSpacing(6);
    int position = 0;
    for (QPushButton *button : buttons) {
        // Row is position / 2 and column is position % 2: five buttons go to (0,0), (0,1), (1,0),
        // (1,1), (2,0).
        pairs->addWidget(button, position / 2, position % 2);
        ++position;
    }
    return pairs;
}
