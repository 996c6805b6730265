/*
 * Asks for one date in a small modal dialog with a date picker and OK and Cancel buttons. ask
 * presets the picker, runs the dialog and returns the date only when OK accepted it.
 */
#include "ui/staff/change_date_dialog.h"

#include "staff/employee_record.h"
#include "ui/common/dialog_layout.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChangeDateDialog::ChangeDateDialog(QWidget *parent)
    : QDialog(parent), m_date(new QDateEdit), m_ok(new QPushButton(QStringLiteral("OK"))),
      m_cancel(new QPushButton(QStringLiteral("Abbrechen")))
{
    setObjectName(QStringLiteral("TForm19"));
    setWindowTitle(kChangeDateTitle);
    setModal(true);
    auto *text = new QLabel(kChangeDateText);
    text->setWordWrap(true);
    text->setFixedWidth(380);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setFixedWidth(130);
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(text);
    layout->addWidget(m_date);
    layout->addLayout(ButtonRow({}, {m_ok, m_cancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QDate> ChangeDateDialog::ask(const QDate &today)
{
    // The preset is applied again on each call, so a date picked in an earlier run does not carry
    // over. Cancel, closing the window or Escape all reject and give nullopt.
    m_date->setDate(today);
    m_date->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_date->date();
}
