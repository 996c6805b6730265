/*
 * Two modal dialogs for keeping groups. GroupNameDialog asks for the name of a new group or a new
 * name for an existing one, and stores it through CreateGroup or RenameGroup. GroupListDialog
 * shows groups in one of three modes. It renames through the GroupNameDialog it holds by
 * reference, deletes after a question, or returns the picked row. After a rename or delete it
 * reloads its rows from ListGroups. Each button and action runs inside RunGuarded or
 * RunActionShowingEveryFailure under its own code string.
 */
#include "ui/staff/group_dialogs.h"

#include "core/user_messages.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/tdm.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/list_grid.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// GroupNameDialog

GroupNameDialog::GroupNameDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_name(new QLineEdit),
      m_save(new QPushButton(QStringLiteral("&Speichern"))), m_cancel(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm13"));
    setWindowTitle(QStringLiteral("Gruppe:"));
    setModal(true);
    m_name->setObjectName(QStringLiteral("DBEdit1"));
    m_name->setMaxLength(kGroupNameLength);
    m_name->setMinimumWidth(280);
    // Save is the default button, so Enter in the name field saves; Cancel never becomes default
    // when it has focus.
    m_save->setDefault(true);
    m_cancel->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Bezeichnung:"), m_name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(SaveCancelRow(m_save, m_cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_save, &QPushButton::clicked, this, &GroupNameDialog::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, [this] { RunGuarded("013002000", [this] { reject(); }); });
}

std::optional<int> GroupNameDialog::createGroup()
{
    // Clearing m_existing sends saveClicked down the create branch, so a rename from an earlier
    // run cannot leak into this one.
    m_existing.reset();
    m_savedId.reset();
    m_name->clear();
    m_name->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_savedId;
}

bool GroupNameDialog::renameGroup(const GroupRow &group)
{
    // Setting m_existing makes saveClicked rename instead of create; the old name is preselected
    // so typing replaces it.
    m_existing = group;
    m_savedId.reset();
    m_name->setText(group.Bezeichnung);
    m_name->selectAll();
    m_name->setFocus();
    return exec() == QDialog::Accepted;
}

void GroupNameDialog::saveClicked()
{
    // accept() comes last inside the action, so if storing throws, the dialog stays open with the
    // typed name.
    RunActionShowingEveryFailure("013001000", QStringLiteral("Die Gruppe konnte nicht gespeichert werden:"), [this] {
        if (m_existing) {
            RenameGroup(m_session, m_permissions, *m_existing, m_name->text());
            // A rename keeps the group's id, so m_savedId is the existing ID rather than a
            // returned one.
            m_savedId = m_existing->ID;
        } else {
            m_savedId = CreateGroup(m_session, m_permissions, m_name->text());
        }
        accept();
    });
}

// ---------------------------------------------------------------------------
// GroupListDialog

GroupListDialog::GroupListDialog(Session &session, const Permissions &permissions, GroupNameDialog &nameDialog,
                                 QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_nameDialog(nameDialog),
      m_grid(new QTableWidget(0, 1)), m_action(new QPushButton), m_close(new QPushButton(QStringLiteral("S&chließen")))
{
    setObjectName(QStringLiteral("TForm14"));
    setWindowTitle(QStringLiteral("Gruppe bearbeiten:"));
    setModal(true);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    SetUpListGrid(m_grid, {QStringLiteral("Bezeichnung")});
    m_grid->setFixedSize(320, 260);
    // The dialog filters the grid's events so that Enter in the grid runs the action, see
    // eventFilter.
    m_grid->installEventFilter(this);
    m_action->setDefault(true);
    m_close->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(m_grid);
    layout->addLayout(ButtonRow({}, {m_action, m_close}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_action, &QPushButton::clicked, this, &GroupListDialog::actionClicked);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &GroupListDialog::actionClicked);
    connect(m_close, &QPushButton::clicked, this, [this] { RunGuarded("014002000", [this] { reject(); }); });
}

int GroupListDialog::execRename()
{
    setWindowTitle(QStringLiteral("Gruppen bearbeiten:"));
    return run(Mode::Rename);
}

int GroupListDialog::execDelete()
{
    setWindowTitle(QStringLiteral("Gruppen löschen:"));
    return run(Mode::Delete);
}

std::optional<GroupRow> GroupListDialog::choose()
{
    m_chosen.reset();
    if (run(Mode::Choose) != QDialog::Accepted)
        return std::nullopt;
    return m_chosen;
}

int GroupListDialog::run(Mode mode)
{
    m_mode = mode;
    m_action->setText(mode == Mode::Rename   ? QStringLiteral("Än&dern")
                      : mode == Mode::Delete ? QStringLiteral("&Löschen")
                                             : QStringLiteral("&Hinzufügen"));
    // When loading the rows fails, the dialog is never shown and the caller gets Rejected.
    if (!RunGuarded("014000000", [this] { reload(); }))
        return QDialog::Rejected;
    m_grid->setFocus();
    return exec();
}

void GroupListDialog::reload()
{
    // The current group's id is taken before m_groups is replaced, because the row pointer would
    // point into the old list; 0 stands for no current row.
    const int current = currentGroup() ? currentGroup()->ID : 0;
    // Choose mode lists every group; rename and delete list only the changeable ones.
    m_groups = ListGroups(m_session.tdm->verwcon(), m_mode == Mode::Choose ? GroupScope::All : GroupScope::Changeable);
    m_grid->setRowCount(int(m_groups.size()));
    for (int row = 0; row < m_groups.size(); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(m_groups[row].Bezeichnung));
    // Row 0 is selected first, so if the remembered group is gone (for example just deleted), the
    // first row stays selected.
    if (!m_groups.isEmpty())
        m_grid->selectRow(0);
    selectGroup(current);
}

void GroupListDialog::selectGroup(int id)
{
    for (int row = 0; row < m_groups.size(); ++row)
        if (m_groups[row].ID == id)
            m_grid->selectRow(row);
}

const GroupRow *GroupListDialog::currentGroup() const
{
    const int row = m_grid->currentRow();
    // currentRow() is -1 when no row is current, and the check also guards against a row past the
    // end of m_groups.
    return row >= 0 && row < m_groups.size() ? &m_groups[row] : nullptr;
}

void GroupListDialog::actionClicked()
{
    RunActionShowingEveryFailure("014001000", QStringLiteral("Die Gruppen konnten nicht geändert werden:"), [this] {
        const GroupRow *current = currentGroup();
        if (!current)
            return;
        // The row is copied because reload() below replaces m_groups and would leave `current`
        // dangling.
        const GroupRow group = *current;
        switch (m_mode) {
        case Mode::Rename:
            if (m_nameDialog.renameGroup(group)) {
                reload();
                // Reloading may reorder the list, so the renamed group is found again by its ID.
                selectGroup(group.ID);
            }
            break;
        case Mode::Delete:
            if (!messages().question(kGroupQuestionTitle, DeleteGroupQuestion(group.Bezeichnung)))
                break;
            // A refusal comes back as text rather than an exception; it is shown as an error, and
            // the list reloads whether or not the group was deleted.
            if (const std::optional<QString> refusal = DeleteGroup(m_session, m_permissions, group))
                messages().error(QStringLiteral("Fehler:"), *refusal);
            reload();
            break;
        case Mode::Choose:
            m_chosen = group;
            accept();
            break;
        }
    });
    // Focus returns to the grid after every action, failed ones included, so keyboard use can go
    // on.
    m_grid->setFocus();
}

bool GroupListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid is consumed here, so it does not go on to other handlers after the action
    // has run.
    if (watched == m_grid && IsEnterPress(event)) {
        actionClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
