/*
 * Two modal dialogs for overtime payouts of one employee. The list dialog loads the entries and
 * the total booked to one year into a grid, keeping m_entries in grid row order. It opens the
 * shared entry dialog to add or change an entry and reloads only when that dialog reports a save.
 * The entry dialog is filled by prepare, which resets it for each use because the same object is
 * reused. On save it builds the entered entry from its fields and passes it, with the optional
 * stored copy, to SavePaidOutEntry. Every handler runs under RunGuarded or
 * RunActionShowingEveryFailure with its own location code, so exceptions end in the central
 * handler and never cross the event loop.
 */
#include "ui/accounts/paid_out_dialogs.h"

#include "calc/time_values.h"
#include "core/user_messages.h"
#include "session/audit_log_text.h"
#include "session/session.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/list_grid.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// PaidOutEntryDialog

PaidOutEntryDialog::PaidOutEntryDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_year(new QLabel), m_date(new QDateEdit),
      m_amount(new QLineEdit), m_remark(new QLineEdit), m_save(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancel(new QPushButton(QStringLiteral("A&bbrechen")))
{
    // The help lookup matches this object name against its form table, so renaming it changes
    // which page F1 opens for this dialog.
    setObjectName(QStringLiteral("TForm22"));
    setWindowTitle(QStringLiteral("Ausbezahlte Überstunden"));
    setModal(true);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setFixedWidth(130);
    m_amount->setObjectName(QStringLiteral("DBEdit1"));
    m_amount->setFixedWidth(80);
    m_amount->setMaxLength(50);
    m_remark->setObjectName(QStringLiteral("DBEdit2"));
    m_remark->setMaxLength(255);
    m_remark->setMinimumWidth(260);
    // Enter in a field triggers Save as the default button; cancel must not become the default
    // when it gets the focus, or Enter would then cancel.
    m_save->setDefault(true);
    m_cancel->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Auszahlungsjahr:"), m_year);
    fields->addRow(QStringLiteral("Datum der Auszahlung:"), m_date);
    fields->addRow(QStringLiteral("Summe"), m_amount);
    fields->addRow(QStringLiteral("Bemerkung:"), m_remark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(fields);
    layout->addLayout(SaveCancelRow(m_save, m_cancel));
    // The dialog takes the size of its layout and cannot be resized by the person.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Leaving the amount field rewrites it in normalized form, so the person sees what will be
    // stored; saveClicked normalizes again itself instead of relying on this signal having fired.
    connect(m_amount, &QLineEdit::editingFinished, this,
            [this] { m_amount->setText(NormalizeTimeInput(m_amount->text(), true)); });
    connect(m_save, &QPushButton::clicked, this, &PaidOutEntryDialog::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// m_stored is the database copy, empty for a new entry. m_entry is the starting point, whose
// fields not shown in the form carry over unchanged into the save. An entry without a date shows
// the session's today.
void PaidOutEntryDialog::prepare(const AccountEmployee &employee, const std::optional<PaidOutEntry> &stored,
                                 const PaidOutEntry &entry)
{
    m_employee = employee;
    m_stored = stored;
    m_entry = entry;
    m_year->setText(QString::number(entry.Jahr));
    m_date->setDate(entry.Datum ? entry.Datum->date() : m_session.today());
    m_amount->setText(entry.Ausbezahlt);
    m_remark->setText(entry.Bemerkung);
    m_amount->setFocus();
}

// The new entry is booked to year, recorded as entered by the session's user and dated at midnight
// of the session's today. Because no stored copy is passed, the save treats it as new. The result
// is true only when saveClicked accepted, which it does only after a successful save.
bool PaidOutEntryDialog::add(const AccountEmployee &employee, int year)
{
    PaidOutEntry entry;
    entry.EingetragenVon = m_session.user.userid;
    entry.Jahr = year;
    entry.uid = employee.id;
    entry.Datum = QDateTime(m_session.today(), QTime(0, 0));
    prepare(employee, std::nullopt, entry);
    return exec() == QDialog::Accepted;
}

bool PaidOutEntryDialog::change(const AccountEmployee &employee, const PaidOutEntry &entry)
{
    // The same entry serves as stored copy and starting point, so saveClicked can compare the
    // edited date with the stored one.
    prepare(employee, entry, entry);
    return exec() == QDialog::Accepted;
}

void PaidOutEntryDialog::saveClicked()
{
    RunActionShowingEveryFailure("022001000", QStringLiteral("Der Eintrag konnte nicht gespeichert werden:"), [this] {
        PaidOutEntry entered = m_entry;
        entered.Ausbezahlt = NormalizeTimeInput(m_amount->text(), true);
        m_amount->setText(entered.Ausbezahlt);
        const QDate date = m_date->date();
        // The date is replaced only for a new entry, a stored entry without a date, or a different
        // day; otherwise the stored time of day stays. Example: stored 05.03.2024 14:30 with the
        // date left alone keeps 14:30, while choosing 06.03.2024 stores 06.03.2024 00:00.
        if (!m_stored || !m_stored->Datum || m_stored->Datum->date() != date)
            entered.Datum = QDateTime(date, QTime(0, 0));
        entered.Bemerkung = m_remark->text();
        // A refusal comes back as text, not as an exception: it is shown, focus returns to the
        // amount, and the dialog stays open. A thrown error also skips accept, so the dialog stays
        // open while RunActionShowingEveryFailure reports it.
        if (const std::optional<QString> refusal =
                SavePaidOutEntry(m_session, m_permissions, m_employee, m_stored, entered)) {
            messages().error(QStringLiteral("Fehler:"), *refusal);
            m_amount->setFocus();
            return;
        }
        accept();
    });
}

// ---------------------------------------------------------------------------
// PaidOutListDialog

PaidOutListDialog::PaidOutListDialog(Session &session, const Permissions &permissions, PaidOutEntryDialog &entryDialog,
                                     QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_entryDialog(entryDialog),
      m_grid(new QTableWidget(0, 3)), m_total(new QLabel), m_year(new QSpinBox),
      m_add(CommandButton(QStringLiteral("Eintrag hinzufügen"))), m_delete(CommandButton(QStringLiteral("Eintrag löschen"))),
      m_edit(CommandButton(QStringLiteral("Eintrag bearbeiten"))), m_close(new QPushButton(QStringLiteral("S&chließen")))
{
    // As with the entry dialog, this object name selects the help page through the form table of
    // the help lookup.
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("Verwaltung Ausbezahlter Überstunden"));
    setModal(true);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    SetUpListGrid(m_grid, {QStringLiteral("Datum"), QStringLiteral("Ausbezahlt"), QStringLiteral("Bemerkung")});
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 90);
    m_grid->setFixedSize(460, 240);
    // Routes Enter on the grid to editClicked, see eventFilter.
    m_grid->installEventFilter(this);
    m_total->setObjectName(QStringLiteral("Label3"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    // QSpinBox clamps any value outside 1990–2100, including a year passed to prepare.
    m_year->setRange(1990, 2100);
    m_year->setFixedWidth(80);
    m_close->setAutoDefault(false);

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Auszahlungsjahr:")));
    head->addWidget(m_year);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("Gesamt:")));
    head->addWidget(m_total);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(head);
    layout->addWidget(m_grid);
    layout->addLayout(ButtonRow({m_add, m_delete, m_edit}, {m_close}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each change of the year reloads the grid under its own location code; prepare mutes this
    // signal while it sets the start year.
    connect(m_year, &QSpinBox::valueChanged, this, [this] { RunGuarded("021005000", [this] { load(); }); });
    connect(m_add, &QPushButton::clicked, this, &PaidOutListDialog::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &PaidOutListDialog::deleteClicked);
    connect(m_edit, &QPushButton::clicked, this, &PaidOutListDialog::editClicked);
    // A double-click on a row edits it, the same as the edit button.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &PaidOutListDialog::editClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void PaidOutListDialog::prepare(const AccountEmployee &employee, int year)
{
    m_employee = employee;
    {
        // Muting valueChanged only inside this block keeps the signal from starting a load of its
        // own, so the explicit load below is the only one.
        const QSignalBlocker quiet(m_year);
        m_year->setValue(year);
    }
    load();
    m_grid->setFocus();
}

int PaidOutListDialog::execFor(const AccountEmployee &employee, int year)
{
    // If prepare throws, the dialog is not shown and Rejected is returned.
    return ExecPrepared("021000000", *this, [&] { prepare(employee, year); });
}

void PaidOutListDialog::load()
{
    // The selected entry's ID is taken before the grid is refilled, so the same entry stays
    // selected after an add, edit or delete reloads the list; 0 when nothing is selected.
    const int current = currentEntry() ? currentEntry()->ID : 0;
    const PaidOutYear year = LoadPaidOutYear(m_session, m_employee.id, m_year->value());
    m_entries = year.entries;
    m_total->setText(year.total);
    m_grid->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const PaidOutEntry &entry = m_entries[row];
        m_grid->setItem(row, 0, new QTableWidgetItem(entry.Datum ? AuditDateText(entry.Datum->date()) : QString()));
        m_grid->setItem(row, 1, new QTableWidgetItem(entry.Ausbezahlt));
        m_grid->setItem(row, 2, new QTableWidgetItem(entry.Bemerkung));
        // A deleted entry matches no row; then row 0 is selected below, but only when the grid has
        // no current row at all.
        if (entry.ID == current)
            m_grid->selectRow(row);
    }
    if (!m_entries.isEmpty() && m_grid->currentRow() < 0)
        m_grid->selectRow(0);
}

const PaidOutEntry *PaidOutListDialog::currentEntry() const
{
    const int row = m_grid->currentRow();
    // Indexes m_entries by grid row, which holds because load fills rows in list order. The
    // pointer points into m_entries and is invalid after the next load.
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

void PaidOutListDialog::addClicked()
{
    RunGuarded("021001000", [this] {
        // New entries go to the year shown in the spin box.
        if (m_entryDialog.add(m_employee, m_year->value()))
            load();
    });
}

void PaidOutListDialog::editClicked()
{
    RunGuarded("021003000", [this] {
        // Does nothing without a current row. The button, a double-click and Enter on the grid all
        // lead here.
        if (const PaidOutEntry *entry = currentEntry(); entry && m_entryDialog.change(m_employee, *entry))
            load();
    });
}

void PaidOutListDialog::deleteClicked()
{
    RunActionShowingEveryFailure("021002000", QStringLiteral("Der Eintrag konnte nicht gelöscht werden:"), [this] {
        const PaidOutEntry *current = currentEntry();
        // Nothing happens without a selection or when the person answers No to the confirmation.
        if (!current || !messages().question(kDeletePaidOutTitle, kDeletePaidOutQuestion))
            return;
        // A refusal or database failure throws here, skipping the reload, and
        // RunActionShowingEveryFailure reports it.
        DeletePaidOutEntry(m_session, m_permissions, m_employee, *current);
        load();
    });
}

bool PaidOutListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid is consumed so it opens the current entry instead of reaching the dialog's
    // default button; every other event goes on to QDialog.
    if (watched == m_grid && IsEnterPress(event)) {
        editClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
