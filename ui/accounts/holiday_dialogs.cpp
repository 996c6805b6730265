/*
 * Provides three modal dialogs for holiday maintenance. ListNameDialog and HolidayDialog are
 * reusable editors: each run call resets their state from its arguments and calls exec. Their save
 * either adds an entry and remembers its id, or stores a change against the old values.
 * HolidayListsDialog shows three grids backed by m_lists, m_assigned and m_holidays, whose order
 * matches the grid models, and the current* helpers map each grid's current row back into those
 * lists. After every command the affected lists are reread from the store and a row is reselected
 * by id or by previous position. The assigned grid follows the current list, so reloading lists
 * also reloads assignments.
 */
#include "ui/accounts/holiday_dialogs.h"

#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/name_grid.h"
#include "session/session.h"
#include "core/user_messages.h"
#include "store/tdm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 255; // text 255 in every list and holiday table

void showMessage(const HolidayMessage &message)
{
    messages().error(message.title, message.text);
}

// Returns the user's answer; the delete commands stop on false before touching the store.
bool confirm(const HolidayMessage &question)
{
    return messages().question(question.title, question.text);
}

} // namespace

// ---------------------------------------------------------------------------
// ListNameDialog

ListNameDialog::ListNameDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_nameEdit(new QLineEdit), m_saveButton(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm7"));
    // m_kind still holds its default here; run sets the real caption for each call.
    setWindowTitle(ListNameDialogCaption(m_kind));
    m_nameEdit->setMaxLength(kNameLength);
    m_nameEdit->setMinimumWidth(280);
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Bezeichnung:"), m_nameEdit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(SaveCancelRow(m_saveButton, m_cancelButton));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_saveButton, &QPushButton::clicked, this, &ListNameDialog::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ListNameDialog::cancelClicked);
}

// New lists start with id 0 and an empty name. m_savedId is filled only by saveClicked, so it is
// returned only when the dialog was accepted.
std::optional<int> ListNameDialog::addList(NamedListKind kind)
{
    if (!run(kind, EntryMode::NewEntry, 0, QString()))
        return std::nullopt;
    return m_savedId;
}

bool ListNameDialog::changeList(NamedListKind kind, int listId, const QString &currentName)
{
    return run(kind, EntryMode::Change, listId, currentName);
}

// The same instance serves both adding and changing, so every field is reset per call. Resetting
// m_savedId keeps an earlier add's id from leaking into this call's result.
bool ListNameDialog::run(NamedListKind kind, EntryMode mode, int listId, const QString &currentName)
{
    m_kind = kind;
    m_mode = mode;
    m_listId = listId;
    m_oldName = currentName;
    m_savedId.reset();
    setWindowTitle(ListNameDialogCaption(kind));
    m_nameEdit->setText(currentName);
    // Selecting all the text lets typing replace the current name outright.
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void ListNameDialog::saveClicked()
{
    // If the store call throws, accept is not reached and the dialog is not closed by this click.
    RunGuarded("007001000", [this] {
        const QString name = m_nameEdit->text();
        if (m_mode == EntryMode::NewEntry)
            m_savedId = AddNamedList(m_session, m_kind, name);
        else
            RenameNamedList(m_session, m_kind, m_listId, m_oldName, name);
        accept();
    });
}

void ListNameDialog::cancelClicked()
{
    RunGuarded("007002000", [this] { reject(); });
}

// ---------------------------------------------------------------------------
// HolidayDialog

HolidayDialog::HolidayDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_nameEdit(new QLineEdit), m_dayEdit(new QSpinBox), m_monthEdit(new QSpinBox),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"))), m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Feiertag:"));
    m_nameEdit->setMaxLength(kNameLength);
    m_nameEdit->setMinimumWidth(280);
    // Day and month are each limited on their own. A combination such as 31 with month 4 passes
    // these ranges and is left to RefuseImpossibleHolidayDate at save.
    m_dayEdit->setRange(1, 31);
    m_monthEdit->setRange(1, 12);
    for (QSpinBox *spin : {m_dayEdit, m_monthEdit}) {
        spin->setFixedWidth(72);
        spin->setAlignment(Qt::AlignRight);
    }
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Bezeichnung:"), m_nameEdit);
    fields->addRow(QStringLiteral("Tag:"), m_dayEdit);
    fields->addRow(QStringLiteral("Monat:"), m_monthEdit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(SaveCancelRow(m_saveButton, m_cancelButton));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_saveButton, &QPushButton::clicked, this, &HolidayDialog::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &HolidayDialog::cancelClicked);
}

std::optional<int> HolidayDialog::addHoliday()
{
    // A new holiday starts on 1 January, the first date the fields offer.
    if (!run(EntryMode::NewEntry, HolidayRow{0, QString(), false, 1, 1}))
        return std::nullopt;
    return m_savedId;
}

bool HolidayDialog::changeHoliday(const HolidayRow &holiday)
{
    return run(EntryMode::Change, holiday);
}

// m_before keeps the row as passed in. Its id goes into enteredRow, and the whole row goes to
// ChangeHoliday as the old state.
bool HolidayDialog::run(EntryMode mode, const HolidayRow &holiday)
{
    m_mode = mode;
    m_before = holiday;
    m_savedId.reset();
    m_nameEdit->setText(holiday.bezeichnung);
    m_dayEdit->setValue(holiday.tag);
    m_monthEdit->setValue(holiday.monat);
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
    return exec() == QDialog::Accepted;
}

HolidayRow HolidayDialog::enteredRow() const
{
    // The id comes from m_before, so a change targets the edited row; a new entry carries the 0
    // given by addHoliday.
    return {m_before.id, m_nameEdit->text(), false, m_dayEdit->value(), m_monthEdit->value()};
}

void HolidayDialog::saveClicked()
{
    RunGuarded("006001000", [this] {
        const HolidayRow entered = enteredRow();
        // The date is checked before any store call. A refusal shows its message, puts focus on
        // the day field and leaves the dialog open.
        if (const auto refusal = RefuseImpossibleHolidayDate(entered.tag, entered.monat)) {
            showMessage(*refusal);
            m_dayEdit->setFocus();
            return;
        }
        if (m_mode == EntryMode::NewEntry)
            m_savedId = AddHoliday(m_session, entered);
        else
            ChangeHoliday(m_session, m_before, entered);
        accept();
    });
}

void HolidayDialog::cancelClicked()
{
    RunGuarded("006002000", [this] { reject(); });
}

// ---------------------------------------------------------------------------
// HolidayListsDialog

HolidayListsDialog::HolidayListsDialog(Session &session, HolidayDialog &holidayEditor, ListNameDialog &listNameDialog, QWidget *parent)
    : QDialog(parent), m_session(session), m_holidayEditor(holidayEditor), m_listNameDialog(listNameDialog),
      m_listModel(new QStandardItemModel(this)), m_assignedModel(new QStandardItemModel(this)),
      m_holidayModel(new QStandardItemModel(this)), m_listGrid(NameGrid(m_listModel, this)),
      m_assignedGrid(NameGrid(m_assignedModel, this)), m_holidayGrid(NameGrid(m_holidayModel, this)),
      m_Label3(new QLabel(this))
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Feiertage"));
    m_Label3->setObjectName(QStringLiteral("Label3"));
    // This must run before the layout is built, because the layout reads m_buttons entries, which
    // are null until buildCommands fills them.
    buildCommands();

    QGridLayout *grid = AssignmentGridsLayout(
        {{QStringLiteral("Feiertaglisten:"), QStringLiteral("zugeordnete Feiertage:"), QStringLiteral("Alle Feiertage:")},
         m_listGrid,
         m_assignedGrid,
         m_holidayGrid,
         m_buttons[Assign],
         m_buttons[Unassign],
         ButtonPairs({m_buttons[NewList], m_buttons[EditList], m_buttons[DeleteList], m_buttons[MakeDefault]}),
         ButtonPairs({m_buttons[AddHolidayEntry], m_buttons[EditHolidayEntry], m_buttons[DeleteHolidayEntry]})});
    // Label3 holds the default-list caption, placed under the grids and spanning two columns.
    grid->addWidget(m_Label3, kAssignmentNoteRow, 0, 1, 2);

    QHBoxLayout *bottom = ButtonRow({}, {m_buttons[Close]});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    setFixedSize(900, 520);

    // The filter consumes Return and Enter on the list grid and opens the rename of the current
    // list instead.
    m_listGrid->installEventFilter(this);
    // Every change of the current list row reloads the assigned holidays, with no id to select.
    connect(m_listGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HolidayListsDialog::currentListChanged);
}

void HolidayListsDialog::buildCommands()
{
    // Each entry ties an enum slot to its caption and handler. Close uses QDialog::accept, which
    // converts to a HolidayListsDialog member-function pointer.
    struct CommandSpec {
        Command command;
        const char *caption;
        void (HolidayListsDialog::*handler)();
    };
    static const CommandSpec commands[] = {
        {NewList, "&Neue Liste", &HolidayListsDialog::newListClicked},
        {EditList, "Liste &bearbeiten", &HolidayListsDialog::editListClicked},
        {DeleteList, "&Liste löschen", &HolidayListsDialog::deleteListClicked},
        {Assign, "<", &HolidayListsDialog::assignClicked},
        {Unassign, ">", &HolidayListsDialog::unassignClicked},
        {MakeDefault, "Als Stan&dard def.", &HolidayListsDialog::makeDefaultClicked},
        {AddHolidayEntry, "Eintrag hinzufügen", &HolidayListsDialog::addHolidayClicked},
        {EditHolidayEntry, "Eintrag bearbeiten", &HolidayListsDialog::editHolidayClicked},
        {DeleteHolidayEntry, "Eintrag löschen", &HolidayListsDialog::deleteHolidayClicked},
        {Close, "S&chließen", &QDialog::accept},
    };
    for (const CommandSpec &command : commands) {
        // Captions are UTF-8 char literals containing umlauts, so they are converted with fromUtf8
        // rather than as Latin-1.
        QPushButton *button = ::CommandButton(QString::fromUtf8(command.caption), this);
        connect(button, &QPushButton::clicked, this, command.handler);
        m_buttons[command.command] = button;
    }
    m_buttons[Assign]->setToolTip(QStringLiteral("Feiertag der Liste zuordnen"));
    m_buttons[Unassign]->setToolTip(QStringLiteral("Zuordnung entfernen"));
    m_buttons[Close]->setMinimumWidth(110);
}

void HolidayListsDialog::showEvent(QShowEvent *event)
{
    // The base handler runs first. Loading happens on every show, so reopening the dialog rereads
    // the store.
    QDialog::showEvent(event);
    RunGuarded("004001000", [this] { FormShow(); });
}

void HolidayListsDialog::FormShow()
{
    // The order matters: loadAssigned reads the current list, so the default list's row must be
    // selected first. The label needs m_lists already filled.
    loadHolidays(std::nullopt);
    readLists();
    SelectGridRow(m_listGrid, DefaultHolidayListPosition(m_lists, m_session.settings.standardbl));
    loadAssigned(std::nullopt);
    showDefaultListName();
    m_listGrid->setFocus();
}

bool HolidayListsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true stops the key from reaching the grid or triggering the dialog's default
        // handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editListClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HolidayListsDialog::newListClicked()
{
    RunGuarded("004002000", [this] {
        // Only a stored new list triggers a reload, and that list is selected by its returned id.
        if (const std::optional<int> id = m_listNameDialog.addList(NamedListKind::HolidayList))
            loadLists(*id);
    });
}

void HolidayListsDialog::editListClicked()
{
    RunGuarded("004003000", [this] {
        // With no current list, the command does nothing.
        const HolidayListRow *list = currentList();
        if (!list)
            return;
        if (const auto refusal = RefuseHolidayListEdit(*list)) {
            showMessage(*refusal);
            return;
        }
        // The id is kept as a value because list points into m_lists, which loadLists replaces.
        const int id = list->id;
        if (m_listNameDialog.changeList(NamedListKind::HolidayList, id, list->bezeichnung))
            loadLists(id);
    });
}

void HolidayListsDialog::deleteListClicked()
{
    RunGuarded("004004000", [this] {
        const HolidayListRow *list = currentList();
        if (!list)
            return;
        if (const auto refusal = RefuseHolidayListDelete(*list)) {
            showMessage(*refusal);
            return;
        }
        // Confirmation is asked only after the refusal check has passed.
        if (!confirm(ConfirmHolidayListDelete(list->bezeichnung)))
            return;
        DeleteHolidayList(m_session, *list);
        // With no id to select, RowToSelect gets only the previous row position to go on.
        loadLists(std::nullopt);
    });
}

void HolidayListsDialog::assignClicked()
{
    RunGuarded("004005000", [this] {
        const HolidayListRow *list = currentList();
        const HolidayRow *holiday = currentHoliday();
        if (!list || !holiday)
            return;
        // Whatever id AssignHoliday returns is passed as the assignment row to select after
        // rereading.
        loadAssigned(AssignHoliday(m_session, *list, *holiday));
    });
}

void HolidayListsDialog::unassignClicked()
{
    RunGuarded("004006000", [this] {
        const HolidayListRow *list = currentList();
        const AssignedHoliday *assignment = currentAssignment();
        if (!list || !assignment)
            return;
        UnassignHoliday(m_session, *list, *assignment);
        // After removal, the selection falls back to the previous row position.
        loadAssigned(std::nullopt);
    });
}

void HolidayListsDialog::makeDefaultClicked()
{
    RunGuarded("004007000", [this] {
        if (const HolidayListRow *list = currentList()) {
            MakeDefaultHolidayList(m_session, *list);
            // The label is rebuilt from m_session.settings.standardbl against the current m_lists.
            showDefaultListName();
        }
    });
}

void HolidayListsDialog::addHolidayClicked()
{
    RunGuarded("004008000", [this] {
        if (const std::optional<int> id = m_holidayEditor.addHoliday())
            loadHolidays(*id);
    });
}

void HolidayListsDialog::editHolidayClicked()
{
    RunGuarded("004009000", [this] {
        const HolidayRow *holiday = currentHoliday();
        if (!holiday)
            return;
        if (const auto refusal = RefuseHolidayEdit(*holiday)) {
            showMessage(*refusal);
            return;
        }
        const int id = holiday->id;
        // The assigned grid is reread too, since it shows holiday names in date order and both can
        // change with an edit. The current assignment's id is read before loadAssigned replaces
        // m_assigned.
        if (m_holidayEditor.changeHoliday(*holiday)) {
            loadHolidays(id);
            loadAssigned(currentAssignment() ? std::optional<int>(currentAssignment()->id) : std::nullopt);
        }
    });
}

void HolidayListsDialog::deleteHolidayClicked()
{
    RunGuarded("004010000", [this] {
        const HolidayRow *holiday = currentHoliday();
        if (!holiday)
            return;
        if (const auto refusal = RefuseHolidayDelete(*holiday)) {
            showMessage(*refusal);
            return;
        }
        if (!confirm(ConfirmHolidayDelete(holiday->bezeichnung)))
            return;
        // After the delete, both the holiday grid and the assigned grid are reread, the latter
        // because it lists holidays by name.
        DeleteHoliday(m_session, *holiday);
        loadHolidays(std::nullopt);
        loadAssigned(std::nullopt);
    });
}

void HolidayListsDialog::currentListChanged()
{
    RunGuarded("004011000", [this] { loadAssigned(std::nullopt); });
}

void HolidayListsDialog::readLists()
{
    // Only the rows and grid names are refreshed here; callers handle selection and the dependent
    // grids.
    m_lists = ReadHolidayLists(m_session.tdm->verwcon());
    QStringList names;
    for (const HolidayListRow &list : m_lists)
        names << list.bezeichnung;
    FillNames(m_listModel, names);
}

void HolidayListsDialog::loadLists(std::optional<int> selectId)
{
    // The row is read before readLists refills the model, which may reset the current index.
    const int previousRow = m_listGrid->currentIndex().row();
    readLists();
    SelectGridRow(m_listGrid, RowToSelect(m_lists, selectId, previousRow));
    loadAssigned(std::nullopt);
    showDefaultListName();
}

void HolidayListsDialog::loadAssigned(std::optional<int> selectId)
{
    const int previousRow = m_assignedGrid->currentIndex().row();
    // With no current list, the assigned grid is emptied.
    const HolidayListRow *list = currentList();
    // The holidays of the list in the order of their dates this year.
    m_assigned = list ? InDateOrder(ReadAssignedHolidays(m_session.tdm->verwcon(), list->id), m_session.today().year())
                      : QList<AssignedHoliday>{};
    QStringList names;
    for (const AssignedHoliday &assignment : m_assigned)
        names << assignment.Feiertagbezeichnung;
    FillNames(m_assignedModel, names);
    SelectGridRow(m_assignedGrid, RowToSelect(m_assigned, selectId, previousRow));
}

void HolidayListsDialog::loadHolidays(std::optional<int> selectId)
{
    const int previousRow = m_holidayGrid->currentIndex().row();
    m_holidays = ReadHolidays(m_session.tdm->verwcon());
    QStringList names;
    for (const HolidayRow &holiday : m_holidays)
        names << holiday.bezeichnung;
    FillNames(m_holidayModel, names);
    SelectGridRow(m_holidayGrid, RowToSelect(m_holidays, selectId, previousRow));
}

void HolidayListsDialog::showDefaultListName()
{
    QString name;
    // If no list matches the default id, the name stays empty; with duplicate ids, the last match
    // wins.
    for (const HolidayListRow &list : m_lists)
        if (list.id == m_session.settings.standardbl)
            name = list.bezeichnung;
    m_Label3->setText(DefaultHolidayListCaption(name));
}

const HolidayListRow *HolidayListsDialog::currentList() const
{
    // The current* helpers return pointers into the backing QLists, valid only until that list is
    // next reloaded. Callers treat null as no selection.
    return CurrentGridRow(m_lists, m_listGrid);
}

const AssignedHoliday *HolidayListsDialog::currentAssignment() const
{
    return CurrentGridRow(m_assigned, m_assignedGrid);
}

const HolidayRow *HolidayListsDialog::currentHoliday() const
{
    return CurrentGridRow(m_holidays, m_holidayGrid);
}
