#pragma once

#include <QStringList>

class QEvent;
class QTableWidget;

// The read-only lists of the dialogs: whole rows selected one at a time,
// alternating colours, headers on the left, the last column stretched.
void SetUpListGrid(QTableWidget *grid, const QStringList &headers);

// True for a press of Enter or Return: lists act on it like their action button.
bool IsEnterPress(const QEvent *event);
