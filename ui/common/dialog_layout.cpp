/*
 * Builders for the dialogs' button rows and list command buttons. The rows are returned without a
 * parent, for the caller to add to its own layout; command buttons never become the default button
 * when focused.
 */
#include "ui/common/dialog_layout.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> leading, std::initializer_list<QWidget *> trailing)
{
    auto *row = new QHBoxLayout;
    for (QWidget *button : leading)
        row->addWidget(button);
    row->addStretch();
    for (QWidget *button : trailing)
        row->addWidget(button);
    return row;
}

QHBoxLayout *SaveCancelRow(QWidget *save, QWidget *cancel)
{
    return ButtonRow({}, {save, cancel});
}

QPushButton *CommandButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setMinimumHeight(28);
    return button;
}
