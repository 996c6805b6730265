#include "ui/accounts/holiday_dialogs.h"

#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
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

#include <algorithm>

namespace {

constexpr int kNameLength = 255; // text 255 in every list and holiday table

void showMessage(const HolidayMessage &message)
{
    messages().error(message.title, message.text);
}

bool confirm(const HolidayMessage &question)
{
    return messages().question(question.title, question.text);
}

QLabel *captionLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QTableView *nameGrid(QStandardItemModel *model, QWidget *owner)
{
    model->setColumnCount(1);
    model->setHorizontalHeaderLabels({QStringLiteral("Bezeichnung")});
    auto *grid = new QTableView(owner);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return grid;
}

void fillNames(QStandardItemModel *model, const QStringList &names)
{
    model->setRowCount(0);
    for (const QString &name : names)
        model->appendRow(new QStandardItem(name));
}

// The row whose id is `selectId`, else `fallbackRow` kept within the rows;
// -1 for no rows.
template <typename Row>
int rowToSelect(const QList<Row> &rows, std::optional<int> selectId, int fallbackRow)
{
    if (selectId) {
        for (qsizetype row = 0; row < rows.size(); ++row)
            if (rows[row].id == *selectId)
                return int(row);
    }
    return rows.isEmpty() ? -1 : std::clamp(fallbackRow, 0, int(rows.size()) - 1);
}

void selectRow(QTableView *grid, int row)
{
    if (row < 0)
        return;
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

template <typename Row>
const Row *rowAt(const QList<Row> &rows, const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= rows.size())
        return nullptr;
    return &rows[current.row()];
}

} // namespace

// ---------------------------------------------------------------------------
// ListNameDialog

ListNameDialog::ListNameDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_nameEdit(new QLineEdit), m_saveButton(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm7"));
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

bool ListNameDialog::run(NamedListKind kind, EntryMode mode, int listId, const QString &currentName)
{
    m_kind = kind;
    m_mode = mode;
    m_listId = listId;
    m_oldName = currentName;
    m_savedId.reset();
    setWindowTitle(ListNameDialogCaption(kind));
    m_nameEdit->setText(currentName);
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void ListNameDialog::saveClicked()
{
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
    return {m_before.id, m_nameEdit->text(), false, m_dayEdit->value(), m_monthEdit->value()};
}

void HolidayDialog::saveClicked()
{
    RunGuarded("006001000", [this] {
        const HolidayRow entered = enteredRow();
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
      m_holidayModel(new QStandardItemModel(this)), m_listGrid(nameGrid(m_listModel, this)),
      m_assignedGrid(nameGrid(m_assignedModel, this)), m_holidayGrid(nameGrid(m_holidayModel, this)),
      m_Label3(new QLabel(this))
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Feiertage"));
    m_Label3->setObjectName(QStringLiteral("Label3"));
    buildCommands();

    // Captions, grids and command rows each share one row of the grid, so
    // the three grids line up top and bottom.
    enum Column { ListColumn, AssignedColumn, MoveColumn, HolidayColumn };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->addWidget(captionLabel(QStringLiteral("Feiertaglisten:")), 0, ListColumn);
    grid->addWidget(captionLabel(QStringLiteral("zugeordnete Feiertage:")), 0, AssignedColumn);
    grid->addWidget(captionLabel(QStringLiteral("Alle Feiertage:")), 0, HolidayColumn);
    grid->addWidget(m_listGrid, 1, ListColumn);
    grid->addWidget(m_assignedGrid, 1, AssignedColumn);
    grid->addLayout(moveButtons(), 1, MoveColumn);
    grid->addWidget(m_holidayGrid, 1, HolidayColumn);
    grid->addLayout(buttonPairs({NewList, EditList, DeleteList, MakeDefault}), 2, ListColumn);
    grid->addLayout(buttonPairs({AddHolidayEntry, EditHolidayEntry, DeleteHolidayEntry}), 2, HolidayColumn);
    grid->addWidget(m_Label3, 3, ListColumn, 1, 2);
    grid->setRowStretch(1, 1);
    for (Column stretched : {ListColumn, AssignedColumn, HolidayColumn})
        grid->setColumnStretch(stretched, 1);

    QHBoxLayout *bottom = ButtonRow({}, {m_buttons[Close]});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    setFixedSize(900, 520);

    m_listGrid->installEventFilter(this);
    connect(m_listGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HolidayListsDialog::currentListChanged);
}

void HolidayListsDialog::buildCommands()
{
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
        QPushButton *button = ::CommandButton(QString::fromUtf8(command.caption), this);
        connect(button, &QPushButton::clicked, this, command.handler);
        m_buttons[command.command] = button;
    }
    for (Command arrow : {Assign, Unassign}) {
        m_buttons[arrow]->setFixedSize(40, 32);
        QFont font = m_buttons[arrow]->font();
        font.setBold(true);
        m_buttons[arrow]->setFont(font);
    }
    m_buttons[Assign]->setToolTip(QStringLiteral("Feiertag der Liste zuordnen"));
    m_buttons[Unassign]->setToolTip(QStringLiteral("Zuordnung entfernen"));
    m_buttons[Close]->setMinimumWidth(110);
}

QLayout *HolidayListsDialog::buttonPairs(std::initializer_list<Command> commands)
{
    auto *pairs = new QGridLayout;
    pairs->setSpacing(6);
    int position = 0;
    for (Command command : commands) {
        pairs->addWidget(m_buttons[command], position / 2, position % 2);
        ++position;
    }
    return pairs;
}

QLayout *HolidayListsDialog::moveButtons()
{
    auto *column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(m_buttons[Assign]);
    column->addSpacing(8);
    column->addWidget(m_buttons[Unassign]);
    column->addStretch();
    return column;
}

void HolidayListsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded("004001000", [this] { FormShow(); });
}

void HolidayListsDialog::FormShow()
{
    loadHolidays(std::nullopt);
    readLists();
    selectRow(m_listGrid, DefaultHolidayListPosition(m_lists, m_session.settings.standardbl));
    loadAssigned(std::nullopt);
    showDefaultListName();
    m_listGrid->setFocus();
}

bool HolidayListsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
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
        if (const std::optional<int> id = m_listNameDialog.addList(NamedListKind::HolidayList))
            loadLists(*id);
    });
}

void HolidayListsDialog::editListClicked()
{
    RunGuarded("004003000", [this] {
        const HolidayListRow *list = currentList();
        if (!list)
            return;
        if (const auto refusal = RefuseHolidayListEdit(*list)) {
            showMessage(*refusal);
            return;
        }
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
        if (!confirm(ConfirmHolidayListDelete(list->bezeichnung)))
            return;
        DeleteHolidayList(m_session, *list);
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
        loadAssigned(std::nullopt);
    });
}

void HolidayListsDialog::makeDefaultClicked()
{
    RunGuarded("004007000", [this] {
        if (const HolidayListRow *list = currentList()) {
            MakeDefaultHolidayList(m_session, *list);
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
    m_lists = ReadHolidayLists(m_session.tdm->verwcon());
    QStringList names;
    for (const HolidayListRow &list : m_lists)
        names << list.bezeichnung;
    fillNames(m_listModel, names);
}

void HolidayListsDialog::loadLists(std::optional<int> selectId)
{
    const int previousRow = m_listGrid->currentIndex().row();
    readLists();
    selectRow(m_listGrid, rowToSelect(m_lists, selectId, previousRow));
    loadAssigned(std::nullopt);
    showDefaultListName();
}

void HolidayListsDialog::loadAssigned(std::optional<int> selectId)
{
    const int previousRow = m_assignedGrid->currentIndex().row();
    const HolidayListRow *list = currentList();
    // The holidays of the list in the order of their dates this year.
    m_assigned = list ? InDateOrder(ReadAssignedHolidays(m_session.tdm->verwcon(), list->id), m_session.today().year())
                      : QList<AssignedHoliday>{};
    QStringList names;
    for (const AssignedHoliday &assignment : m_assigned)
        names << assignment.Feiertagbezeichnung;
    fillNames(m_assignedModel, names);
    selectRow(m_assignedGrid, rowToSelect(m_assigned, selectId, previousRow));
}

void HolidayListsDialog::loadHolidays(std::optional<int> selectId)
{
    const int previousRow = m_holidayGrid->currentIndex().row();
    m_holidays = ReadHolidays(m_session.tdm->verwcon());
    QStringList names;
    for (const HolidayRow &holiday : m_holidays)
        names << holiday.bezeichnung;
    fillNames(m_holidayModel, names);
    selectRow(m_holidayGrid, rowToSelect(m_holidays, selectId, previousRow));
}

void HolidayListsDialog::showDefaultListName()
{
    QString name;
    for (const HolidayListRow &list : m_lists)
        if (list.id == m_session.settings.standardbl)
            name = list.bezeichnung;
    m_Label3->setText(DefaultHolidayListCaption(name));
}

const HolidayListRow *HolidayListsDialog::currentList() const
{
    return rowAt(m_lists, m_listGrid);
}

const AssignedHoliday *HolidayListsDialog::currentAssignment() const
{
    return rowAt(m_assigned, m_assignedGrid);
}

const HolidayRow *HolidayListsDialog::currentHoliday() const
{
    return rowAt(m_holidays, m_holidayGrid);
}
