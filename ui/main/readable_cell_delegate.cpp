/*
 * Recolours the text of a grid cell to suit its background: after the base class fills the style
 * option, the palette's Text colour is replaced.
 */
#include "ui/main/readable_cell_delegate.h"

#include "ui/common/readable_colours.h"

#include <QStyleOptionViewItem>

void MakeCellTextReadable(QStyleOptionViewItem &option, const QModelIndex &index)
{
    const bool coloured = option.backgroundBrush.style() != Qt::NoBrush;
    const QColor background = coloured ? option.backgroundBrush.color() : option.palette.color(QPalette::Base);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // Red marking is checked first, so red text on an uncoloured cell is adjusted against the Base
    // colour.
    if (foreground.isValid() && foreground.value<QColor>() == QColor(Qt::red))
        option.palette.setColor(QPalette::Text, NegativeTextOn(background));
    else if (coloured)
        option.palette.setColor(QPalette::Text, ReadableTextOn(background));
}

void ReadableCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    MakeCellTextReadable(*option, index);
}
