/*
 * Shared setup for the read-only table grids of the dialogs, and a key test that lets a list treat
 * Enter as its action.
 */
#include "ui/common/list_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

void SetUpListGrid(QTableWidget *grid, const QStringList &headers)
{
    // The column count comes from the header list, so n headers give exactly n columns.
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
}

bool IsEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the event type was checked above; Key_Enter is the keypad key
    // and Key_Return the main one.
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
