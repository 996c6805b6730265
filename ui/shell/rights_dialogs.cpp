/*
 * Implements the rights profile editor and the list dialog that drives it. The list holds a
 * reference to one editor, opens it with execToAdd or execToEdit, and after an accepted editor
 * reloads the profiles and selects the saved ID. The editor keeps a copy of the loaded profile and
 * a mode. editedProfile starts from that copy and lays the title, the limits and the tree's check
 * marks over it, and save dispatches to AddRightsProfile or ChangeRightsProfile by mode. Each tree
 * entry stores its Permission in a custom data role, which entryOf searches, while reading marks
 * back maps the entry text through PermissionWithTreeEntry.
 */
#include "ui/shell/rights_dialogs.h"

#include "shell/rights_store.h"
#include "ui/common/dialog_layout.h"
#include "session/session.h"
#include "core/user_messages.h"
#include "store/tdm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Entry items store their permission as an int under this role; group items do not carry it.
constexpr int kPermissionRole = Qt::UserRole + 1;

// The range starts at -1 so the "-1 Standard" choice can be picked; the suffix follows a space,
// giving for example "3 Wochen".
QSpinBox *LimitSpin(int maximum, const QString &unit, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(-1, maximum);
    spin->setSuffix(QLatin1Char(' ') + unit);
    spin->setMinimumWidth(110);
    return spin;
}

// The icon comes from the parent's style, so parent must not be null.
QToolButton *PictureButton(QStyle::StandardPixmap picture, const QString &hint, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Every permission whose tree entry carries a check mark.
void ReadCheckedPermissions(const QTreeWidget &tree, RightsProfile &profile)
{
    // Everything is cleared first, so a permission that is unchecked now is not granted even if
    // the loaded profile granted it.
    profile.granted.fill(false);
    for (int group = 0; group < tree.topLevelItemCount(); ++group) {
        const QTreeWidgetItem *groupItem = tree.topLevelItem(group);
        for (int entry = 0; entry < groupItem->childCount(); ++entry) {
            const QTreeWidgetItem *item = groupItem->child(entry);
            // Entries are not tristate, so only a full check mark counts.
            if (item->checkState(0) != Qt::Checked)
                continue;
            // Text that maps to no permission is skipped, so such an entry grants nothing.
            if (const auto permission = PermissionWithTreeEntry(item->text(0)))
                profile.setGranted(*permission, true);
        }
    }
}

} // namespace

QString RightsDeleteQuestion(const QString &title)
{
    return QStringLiteral("Soll das Recht \"") + title + QStringLiteral("\" wirklich gelöscht werden?\"");
}

// ---- RightsProfileDialog -------------------------------------------------------------

RightsProfileDialog::RightsProfileDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions)
{
    setObjectName(QStringLiteral("Tfrm_Rights"));
    setObjectName(QStringLiteral("frm_Rights"));
    setWindowTitle(QStringLiteral("Benutzerrechte"));
    setModal(true);

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("DBEdit1"));
    // The title is limited to 255 characters at input.
    m_title->setMaxLength(255);
    auto *titleRow = new QFormLayout;
    titleRow->addRow(QStringLiteral("Bezeichnung:"), m_title);

    // The tree is built before the layout below so it can be placed between the title and the
    // limits.
    m_tree = createTree();

    // Weeks go from -1 to 52 and months from -1 to 12, by LimitSpin's range.
    m_weeks = LimitSpin(52, QStringLiteral("Wochen"), this);
    m_weeks->setObjectName(QStringLiteral("se_editweeks"));
    m_months = LimitSpin(12, QStringLiteral("Monate"), this);
    m_months->setObjectName(QStringLiteral("se_editmonths"));
    auto *limits = new QGroupBox(QStringLiteral("Eingabezeitraum:"), this);
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(m_weeks);
    limitRow->addWidget(m_months);
    limitRow->addStretch();
    auto *limitLayout = new QVBoxLayout(limits);
    limitLayout->addLayout(limitRow);
    auto *hint = new QLabel(QStringLiteral("(-1 Standard, 0 keine Beschränkungen)"), limits);
    // Disabling the label only greys its text, marking it as a hint.
    hint->setEnabled(false);
    limitLayout->addWidget(hint);

    m_save = new QPushButton(QStringLiteral("&Speichern"), this);
    m_save->setObjectName(QStringLiteral("btn_Speichern"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btn_Abbrechen"));
    QHBoxLayout *buttons = SaveCancelRow(m_save, m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addLayout(titleRow);
    layout->addWidget(m_tree);
    layout->addWidget(limits);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_save, &QPushButton::clicked, this, &RightsProfileDialog::btn_SpeichernClick);
    connect(m_cancel, &QPushButton::clicked, this, &RightsProfileDialog::btn_AbbrechenClick);
}

QTreeWidget *RightsProfileDialog::createTree()
{
    auto *tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("tv_Rights"));
    tree->setHeaderHidden(true);
    tree->setFixedSize(360, 352);
    // Groups appear in PermissionTreeGroups order. Each description goes under the group whose
    // name matches by qstrcmp, in PermissionDescriptions order. A description naming no listed
    // group gets no entry.
    for (const char *group : PermissionTreeGroups()) {
        auto *groupItem = new QTreeWidgetItem(tree, {QString::fromUtf8(group)});
        // A group's check mark checks all its entries and shows their state.
        groupItem->setFlags(groupItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        // Groups start unchecked; through the auto-tristate flag their state then follows their
        // entries.
        groupItem->setCheckState(0, Qt::Unchecked);
        for (const PermissionDescription &description : PermissionDescriptions()) {
            if (qstrcmp(description.treeGroup, group) != 0)
                continue;
            auto *entry = new QTreeWidgetItem(groupItem, {QString::fromUtf8(description.treeEntry)});
            // Entries are checkable but not tristate, so each is either checked or unchecked.
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(0, Qt::Unchecked);
            // The permission is stored as an int, so entryOf compares ints.
            entry->setData(0, kPermissionRole, static_cast<int>(description.permission));
        }
    }
    return tree;
}

// Scans groups and entries in tree order and returns the first entry whose stored permission
// matches, or nullptr if none has it.
QTreeWidgetItem *RightsProfileDialog::entryOf(Permission permission) const
{
    for (int group = 0; group < m_tree->topLevelItemCount(); ++group) {
        QTreeWidgetItem *groupItem = m_tree->topLevelItem(group);
        for (int entry = 0; entry < groupItem->childCount(); ++entry)
            if (groupItem->child(entry)->data(0, kPermissionRole).toInt() == static_cast<int>(permission))
                return groupItem->child(entry);
    }
    return nullptr;
}

void RightsProfileDialog::clearCheckMarks()
{
    // Unchecking a group also unchecks its entries through the auto-tristate flag, so entries need
    // no loop of their own.
    for (int group = 0; group < m_tree->topLevelItemCount(); ++group)
        m_tree->topLevelItem(group)->setCheckState(0, Qt::Unchecked);
}

void RightsProfileDialog::showTreeFromTop()
{
    // Every group is opened and the view starts at the first group with nothing selected.
    m_tree->expandAll();
    m_tree->clearSelection();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->scrollToTop();
}

void RightsProfileDialog::prepareToAdd()
{
    // m_loaded is reset, so editedProfile builds on an empty profile and save takes the add path.
    m_mode = Mode::Adding;
    m_loaded = RightsProfile{};
    m_title->clear();
    m_weeks->setValue(-1);
    m_months->setValue(-1);
    // Unlike prepareToEdit, the check marks are not cleared here.
    showTreeFromTop();
    m_title->setFocus();
}

void RightsProfileDialog::prepareToEdit(const RightsProfile &profile)
{
    m_mode = Mode::Editing;
    // The copy is kept so save can give ChangeRightsProfile both the old and the edited profile.
    m_loaded = profile;
    m_title->setText(profile.Title);
    // An empty limit is shown as 0, the value it counts as.
    m_weeks->setValue(profile.editweeks.value_or(0));
    m_months->setValue(profile.editmonths.value_or(0));
    // Marks are cleared before any are set, so marks left by an earlier use do not add to this
    // profile's rights.
    clearCheckMarks();
    showTreeFromTop();
    // Only granted permissions are checked; their groups show full or partial marks through the
    // auto-tristate flag.
    for (const PermissionDescription &description : PermissionDescriptions())
        if (profile.grants(description.permission))
            entryOf(description.permission)->setCheckState(0, Qt::Checked);
    m_title->setFocus();
}

int RightsProfileDialog::execToAdd()
{
    // prepareToAdd must run before exec, which blocks until the dialog closes.
    prepareToAdd();
    return exec();
}

int RightsProfileDialog::execToEdit(const RightsProfile &profile)
{
    prepareToEdit(profile);
    return exec();
}

RightsProfile RightsProfileDialog::editedProfile() const
{
    // Starting from m_loaded carries over members not shown in the dialog, such as the ID.
    RightsProfile profile = m_loaded;
    profile.Title = m_title->text();
    // The spin value is always stored, so a limit loaded as empty and shown as 0 comes back as 0,
    // not empty.
    profile.editweeks = m_weeks->value();
    profile.editmonths = m_months->value();
    ReadCheckedPermissions(*m_tree, profile);
    return profile;
}

void RightsProfileDialog::save()
{
    const RightsProfile edited = editedProfile();
    // When adding, the store returns the new row's ID, which the list uses to select it.
    if (m_mode == Mode::Adding)
        m_savedId = AddRightsProfile(m_session, m_permissions, edited);
    else {
        ChangeRightsProfile(m_session, m_permissions, m_loaded, edited);
        // The ID comes from m_loaded through editedProfile, so editing keeps the row's own ID.
        m_savedId = edited.ID;
    }
    // If a store call throws, accept is skipped and the dialog stays open.
    accept();
}

void RightsProfileDialog::btn_SpeichernClick()
{
    // save runs inside RunUnlessRefused, so a refused store does not reach accept.
    RunUnlessRefused([this] { save(); });
}

void RightsProfileDialog::btn_AbbrechenClick()
{
    reject();
}

// ---- RightsProfileListDialog -----------------------------------------------------------

RightsProfileListDialog::RightsProfileListDialog(Session &session, const Permissions &permissions, RightsProfileDialog &editor,
                                 QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_editor(editor)
{
    setObjectName(QStringLiteral("Tfrm_Rightslist"));
    setObjectName(QStringLiteral("frm_Rightslist"));
    setWindowTitle(QStringLiteral("Rechteliste"));
    setModal(true);

    // One column and no rows; reload sets the row count.
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grd_Rights"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Rechtebezeichnung")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; changes go through the editor dialog.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setFixedSize(340, 280);

    m_add = PictureButton(QStyle::SP_FileDialogNewFolder, QStringLiteral("Eintrag hinzufügen"), "btn_Add", this);
    m_delete = PictureButton(QStyle::SP_TrashIcon, QStringLiteral("Eintrag löschen"), "btn_Delete", this);
    m_edit = PictureButton(QStyle::SP_FileDialogContentsView, QStringLiteral("Eintrag bearbeiten"), "btn_Edit", this);
    m_close = new QPushButton(QStringLiteral("S&chließen"), this);
    m_close->setObjectName(QStringLiteral("btn_Schliessen"));

    QHBoxLayout *tools = ButtonRow({m_add, m_delete, m_edit}, {m_close});
    tools->setSpacing(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addWidget(m_grid);
    layout->addLayout(tools);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_add, &QToolButton::clicked, this, &RightsProfileListDialog::btn_AddClick);
    connect(m_delete, &QToolButton::clicked, this, &RightsProfileListDialog::btn_DeleteClick);
    connect(m_edit, &QToolButton::clicked, this, &RightsProfileListDialog::btn_EditClick);
    // Closing counts as Accepted; execList does not read the result.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The signal's row and column are dropped; btn_EditClick works on the current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &RightsProfileListDialog::btn_EditClick);
}

void RightsProfileListDialog::execList()
{
    // The permission check and the reading run together, so a refusal in either leaves allowed
    // false and the list is not shown.
    const bool allowed = RunUnlessRefused([this] {
        RequirePermission(m_permissions, Command::Rights);
        reload();
    });
    if (allowed)
        exec();
}

void RightsProfileListDialog::reload()
{
    // Profiles are read through the session's verwcon connection and replace the whole list.
    m_profiles = ListRightsProfiles(m_session.tdm->verwcon());
    // Setting the row count drops rows beyond the new size and makes room for the new ones.
    m_grid->setRowCount(int(m_profiles.size()));
    for (int row = 0; row < m_profiles.size(); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(m_profiles[row].Title));
    // Selecting row 0 also makes it current, so Edit and Delete act on it at once.
    if (!m_profiles.isEmpty())
        m_grid->selectRow(0);
}

const RightsProfile *RightsProfileListDialog::currentProfile() const
{
    // currentRow is -1 when there is no current row, which gives nullptr.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_profiles.size())
        return nullptr;
    // The pointer points into m_profiles, so it becomes invalid at the next reload.
    return &m_profiles[row];
}

void RightsProfileListDialog::selectProfile(int id)
{
    // Each matching row is selected in turn; with single selection the last match wins. With no
    // match, the selection from reload stays on row 0.
    for (int row = 0; row < m_profiles.size(); ++row)
        if (m_profiles[row].ID == id)
            m_grid->selectRow(row);
}

void RightsProfileListDialog::btn_AddClick()
{
    if (m_editor.execToAdd() != QDialog::Accepted)
        return;
    // The list is read again first, so a newly added row exists when it is selected.
    reload();
    selectProfile(m_editor.savedId());
}

void RightsProfileListDialog::btn_EditClick()
{
    const RightsProfile *profile = currentProfile();
    if (!profile)
        return;
    if (m_editor.execToEdit(*profile) != QDialog::Accepted)
        return;
    reload();
    selectProfile(m_editor.savedId());
}

void RightsProfileListDialog::btn_DeleteClick()
{
    const RightsProfile *current = currentProfile();
    if (current) {
        // A copy is taken because reload below replaces m_profiles, which current points into.
        const RightsProfile profile = *current;
        if (messages().question(QStringLiteral("Bestätigung:"), RightsDeleteQuestion(profile.Title))) {
            // The list is read again even after a refused deletion, so it shows what the database
            // holds.
            RunUnlessRefused([&] { RemoveRightsProfile(m_session, m_permissions, profile); });
            reload();
        }
    }
    // Focus returns to the grid whether or not anything was deleted.
    m_grid->setFocus();
}
