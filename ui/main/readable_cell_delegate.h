#pragma once

#include <QStyledItemDelegate>

class QStyleOptionViewItem;

// The text colour of a grid cell that stays readable on the cell's
// background, whatever the design: a cell the model colours (BackgroundRole,
// or a background the view set) gets black or white text; a text the model
// marks red (ForegroundRole Qt::red) takes the red readable on the
// background. Selected cells keep the design's highlight colours.
void MakeCellTextReadable(QStyleOptionViewItem &option, const QModelIndex &index);

// The item delegate that does the above for every cell.
class ReadableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
