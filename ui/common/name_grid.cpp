#include "ui/common/name_grid.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>

QLabel *GridCaption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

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
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return grid;
}

void FillNames(QStandardItemModel *model, const QStringList &names)
{
    model->setRowCount(0);
    for (const QString &name : names)
        model->appendRow(new QStandardItem(name));
}

void SelectGridRow(QTableView *grid, int row)
{
    if (row < 0)
        return;
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}
