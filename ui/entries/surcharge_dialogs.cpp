/*
 * Provides two dialogs for surcharges. SurchargeDialog edits one definition: addSurcharge and
 * changeSurcharge both call run, which records the mode and the definition before editing and
 * fills the widgets. okClicked builds a definition from the widgets through entered and stores it
 * with AddSurcharge or ChangeSurcharge. SurchargeListsDialog shows three grids: the lists, the
 * surcharges assigned to the current list, and all surcharges. Each grid is backed by a QList kept
 * in grid order, and each load function rereads its list from the store connection, refills the
 * names and reselects a row. It borrows a SurchargeDialog and a ListNameDialog by reference to
 * edit single records.
 */
#include "ui/entries/surcharge_dialogs.h"

#include "entries/surcharge_service.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/tdm.h"
#include "ui/accounts/holiday_dialogs.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/name_grid.h"
#include "core/user_messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Upper bound of characters accepted in the name field.
constexpr int kNameLength = 255;
// Upper bound of characters accepted in the percentage field.
constexpr int kValueLength = 50;

// Lead text given to RunAction by each handler that writes to the store.
const QString kNotStored = QStringLiteral("Die Änderung konnte nicht gespeichert werden:");

// Indexed Monday first, the same 0 to 6 index used by m_dayBoxes and SurchargeDefinition::days.
const char *const kDayCaptions[7] = {"Montag:", "Dienstag:", "Mittwoch:", "Donnerstag:", "Freitag:", "Samstag:", "Sonntag:"};

void Show(const SurchargeMessage &message)
{
    messages().error(message.title, message.text);
}

// A time of day through the mask of two digits, a point and two digits.
// Only the point of the mask, nothing typed, is no value.
QLineEdit *TimeOfDayEdit()
{
    auto *edit = new QLineEdit;
    // Two digits, a point and two digits, with an underscore as the blank shown for untyped
    // places.
    edit->setInputMask(QStringLiteral("99.99;_"));
    edit->setFixedWidth(64);
    return edit;
}

QString typedTimeOfDay(const QLineEdit *edit)
{
    const QString text = edit->text();
    // An untouched masked field reads back as just the point, which has no digit and becomes an
    // empty string. A partly typed time such as "1." contains a digit and is passed on unchanged.
    return text.contains(QRegularExpression(QStringLiteral("[0-9]"))) ? text : QString();
}

bool IsEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the type was checked to be KeyPress above.
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Both the main Return key and the keypad Enter key count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------------------
// SurchargeDialog

SurchargeDialog::SurchargeDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_nameEdit(new QLineEdit),
      m_holidayBox(new QCheckBox), m_wholeDayBox(new QCheckBox(QStringLiteral("Den ganzen Tag"))),
      m_fromEdit(TimeOfDayEdit()), m_tillEdit(TimeOfDayEdit()), m_percentageEdit(new QLineEdit),
      m_okButton(new QPushButton(QStringLiteral("&OK"))), m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Aufschlag"));
    m_nameEdit->setMaxLength(kNameLength);
    m_nameEdit->setMinimumWidth(260);
    m_percentageEdit->setMaxLength(kValueLength);
    m_percentageEdit->setFixedWidth(64);
    // Only restricts the characters to digits, comma and point, so either decimal separator can be
    // typed. It does not check the number format.
    m_percentageEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), m_percentageEdit));
    // OK is the default button, so Enter in a field triggers okClicked. Cancel is not
    // auto-default, so having focus does not make it take Enter.
    m_okButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *days = new QGridLayout;
    days->setHorizontalSpacing(18);
    // Monday to Thursday fill rows 0 to 3 in columns 0 and 1, and Friday to Sunday fill rows 0 to
    // 2 in columns 2 and 3. For example, day 5 gives row 5 % 4 = 1 and columns (5 / 4) * 2 = 2 and
    // 3.
    for (int day = 0; day < 7; ++day) {
        m_dayBoxes[std::size_t(day)] = new QCheckBox;
        days->addWidget(new QLabel(QString::fromUtf8(kDayCaptions[day])), day % 4, (day / 4) * 2);
        days->addWidget(m_dayBoxes[std::size_t(day)], day % 4, (day / 4) * 2 + 1);
    }
    // Uses the free cell left in row 3 of the second column pair.
    days->addWidget(new QLabel(QStringLiteral("Feiertag:")), 3, 2);
    days->addWidget(m_holidayBox, 3, 3);
    // The stretch in the empty column keeps the day grid packed to the left.
    days->setColumnStretch(4, 1);

    auto *window = new QHBoxLayout;
    window->addWidget(new QLabel(QStringLiteral("Von:")));
    window->addWidget(m_fromEdit);
    window->addSpacing(12);
    window->addWidget(new QLabel(QStringLiteral("Bis:")));
    window->addWidget(m_tillEdit);
    window->addStretch();

    auto *percentage = new QHBoxLayout;
    percentage->addWidget(m_percentageEdit);
    percentage->addWidget(new QLabel(QStringLiteral("%")));
    percentage->addStretch();

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Bezeichnung:"), m_nameEdit);
    fields->addRow(days);
    fields->addRow(m_wholeDayBox);
    fields->addRow(window);
    fields->addRow(QStringLiteral("Aufschlag:"), percentage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(SaveCancelRow(m_okButton, m_cancelButton));
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_okButton, &QPushButton::clicked, this, &SurchargeDialog::okClicked);
    // Cancel closes directly without going through RunAction, since it stores nothing.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<int> SurchargeDialog::addSurcharge()
{
    // A default-constructed definition fills the form for a new entry.
    if (!run(true, SurchargeDefinition{}))
        return std::nullopt;
    // Set by okClicked in adding mode before accept, so an accepted add returns the new ID.
    return m_savedId;
}

bool SurchargeDialog::changeSurcharge(const SurchargeDefinition &surcharge)
{
    return run(false, surcharge);
}

bool SurchargeDialog::run(bool adding, const SurchargeDefinition &surcharge)
{
    m_adding = adding;
    m_before = surcharge;
    // Cleared so that an ID from an earlier add is never returned.
    m_savedId.reset();
    m_nameEdit->setText(surcharge.Bezeichnung);
    for (std::size_t day = 0; day < 7; ++day)
        m_dayBoxes[day]->setChecked(surcharge.days[day]);
    m_holidayBox->setChecked(surcharge.Feier);
    m_wholeDayBox->setChecked(surcharge.Ganz);
    m_fromEdit->setText(surcharge.Von);
    m_tillEdit->setText(surcharge.Bis);
    m_percentageEdit->setText(surcharge.Aufschlag);
    // Selecting the whole name lets typing replace it at once.
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
    // Accepted only when okClicked reached accept after storing.
    return exec() == QDialog::Accepted;
}

SurchargeDefinition SurchargeDialog::entered() const
{
    SurchargeDefinition definition;
    // The ID comes from the definition given to run, so a change addresses the edited record. For
    // a new entry it is the default value.
    definition.id = m_before.id;
    definition.Bezeichnung = m_nameEdit->text();
    for (std::size_t day = 0; day < 7; ++day)
        definition.days[day] = m_dayBoxes[day]->isChecked();
    definition.Feier = m_holidayBox->isChecked();
    definition.Ganz = m_wholeDayBox->isChecked();
    // Read through typedTimeOfDay so that an untouched mask gives an empty string rather than a
    // lone point.
    definition.Von = typedTimeOfDay(m_fromEdit);
    definition.Bis = typedTimeOfDay(m_tillEdit);
    definition.Aufschlag = m_percentageEdit->text();
    return definition;
}

void SurchargeDialog::okClicked()
{
    // accept is reached only when AddSurcharge or ChangeSurcharge returns normally. An exception
    // leaves the lambda first, so the dialog is not accepted.
    RunAction("009001000", kNotStored, [this] {
        const SurchargeDefinition definition = entered();
        if (m_adding)
            m_savedId = AddSurcharge(m_session, m_permissions, definition);
        else
            ChangeSurcharge(m_session, m_permissions, m_before, definition);
        accept();
    });
}

// ---------------------------------------------------------------------------
// SurchargeListsDialog

SurchargeListsDialog::SurchargeListsDialog(Session &session, const Permissions &permissions,
                                           SurchargeDialog &surchargeEditor, ListNameDialog &listNameDialog,
                                           QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_surchargeEditor(surchargeEditor),
      m_listNameDialog(listNameDialog), m_listModel(new QStandardItemModel(this)),
      m_assignedModel(new QStandardItemModel(this)), m_surchargeModel(new QStandardItemModel(this)),
      m_listGrid(NameGrid(m_listModel, this)), m_assignedGrid(NameGrid(m_assignedModel, this)),
      m_surchargeGrid(NameGrid(m_surchargeModel, this))
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Aufschläge:"));
    // Must run before the layout below, which reads m_buttons. Those entries stay null until this
    // call fills them.
    buildCommands();

    // Places the three captioned grids, the assign and unassign buttons, and the two groups of
    // edit commands.
    QGridLayout *grid = AssignmentGridsLayout(
        {{QStringLiteral("Aufschlagslisten:"), QStringLiteral("zugeordnete Aufschläge: "),
          QStringLiteral("zur Verfügung stehende Aufschläge: ")},
         m_listGrid,
         m_assignedGrid,
         m_surchargeGrid,
         m_buttons[Assign],
         m_buttons[Unassign],
         ButtonPairs({m_buttons[AddList], m_buttons[EditList], m_buttons[DeleteList]}),
         ButtonPairs({m_buttons[AddSurchargeEntry], m_buttons[EditSurchargeEntry], m_buttons[DeleteSurchargeEntry]})});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({}, {m_buttons[Close]}));
    setFixedSize(900, 500);

    // Only the list grid and the surcharge grid are watched. Enter on them opens the matching
    // editor through eventFilter.
    m_listGrid->installEventFilter(this);
    m_surchargeGrid->installEventFilter(this);
    // A new current list row reloads the assignments of that list, with no ID to select.
    connect(m_listGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RunGuarded("008012000", [this] { loadAssigned(std::nullopt); }); });
}

void SurchargeListsDialog::buildCommands()
{
    struct CommandSpec {
        Command command;
        const char *caption;
        void (SurchargeListsDialog::*handler)();
    };
    // Each entry pairs an enum index with its caption and handler. Close uses QDialog::accept
    // through the implicit conversion of a base member pointer.
    static const CommandSpec commands[] = {
        {AddList, "&Hinzufügen", &SurchargeListsDialog::addListClicked},
        {EditList, "&Bearbeiten", &SurchargeListsDialog::editListClicked},
        {DeleteList, "Lös&chen", &SurchargeListsDialog::deleteListClicked},
        {Assign, "<", &SurchargeListsDialog::assignClicked},
        {Unassign, ">", &SurchargeListsDialog::unassignClicked},
        {AddSurchargeEntry, "Eintrag hinzufügen", &SurchargeListsDialog::addSurchargeClicked},
        {EditSurchargeEntry, "Eintrag bearbeiten", &SurchargeListsDialog::editSurchargeClicked},
        {DeleteSurchargeEntry, "Eintrag löschen", &SurchargeListsDialog::deleteSurchargeClicked},
        {Close, "S&chließen", &QDialog::accept},
    };
    for (const CommandSpec &command : commands) {
        QPushButton *button = CommandButton(QString::fromUtf8(command.caption), this);
        connect(button, &QPushButton::clicked, this, command.handler);
        // Stored by enum value, so button(command) and the layout find each button by its Command.
        m_buttons[command.command] = button;
    }
    m_buttons[Assign]->setToolTip(QStringLiteral("Aufschlag der Liste zuordnen"));
    m_buttons[Unassign]->setToolTip(QStringLiteral("Zuordnung entfernen"));
    m_buttons[Close]->setMinimumWidth(110);
}

void SurchargeListsDialog::execChecked()
{
    // Uses the global ::Command, not the class's own Command enum. exec runs only when
    // RunUnlessRefused reports that the permission check passed.
    if (RunUnlessRefused([this] { RequirePermission(m_permissions, ::Command::Surcharges); }))
        exec();
}

void SurchargeListsDialog::showEvent(QShowEvent *event)
{
    // The base handler runs first. FormShow then reloads from the store on every showing, so each
    // exec starts from current data.
    QDialog::showEvent(event);
    RunGuarded("008001000", [this] { FormShow(); });
}

void SurchargeListsDialog::FormShow()
{
    // loadLists ends by reloading the assignments of the selected list, so all three grids are
    // filled.
    loadSurcharges(std::nullopt);
    loadLists(std::nullopt);
    m_listGrid->setFocus();
}

bool SurchargeListsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes Enter so it goes no further. The handlers guard themselves, so they
    // are called directly.
    if (IsEnter(event) && (watched == m_listGrid || watched == m_surchargeGrid)) {
        if (watched == m_listGrid)
            editListClicked();
        else
            editSurchargeClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SurchargeListsDialog::addListClicked()
{
    RunGuarded("008002000", [this] {
        // addList yields an ID only when a list was stored. The reload then selects that list.
        if (const std::optional<int> id = m_listNameDialog.addList(NamedListKind::SurchargeList))
            loadLists(*id);
    });
}

void SurchargeListsDialog::editListClicked()
{
    RunGuarded("008003000", [this] {
        const SurchargeList *list = currentList();
        if (!list)
            return;
        // A refusal message stops the edit before the name dialog opens.
        if (const auto refusal = RefuseSurchargeListEdit(*list)) {
            Show(*refusal);
            return;
        }
        // The ID is kept as a value so that the reload after the editor can select the edited
        // list.
        const int id = list->id;
        if (m_listNameDialog.changeList(NamedListKind::SurchargeList, id, list->bezeichnung))
            loadLists(id);
    });
}

void SurchargeListsDialog::deleteListClicked()
{
    RunAction("008004000", kNotStored, [this] {
        const SurchargeList *current = currentList();
        if (!current)
            return;
        // A copy is taken so the question and the delete use one fixed record, independent of
        // later changes to m_lists.
        const SurchargeList list = *current;
        const SurchargeMessage question = ConfirmSurchargeListDelete(list.bezeichnung);
        if (!messages().question(question.title, question.text))
            return;
        DeleteSurchargeList(m_session, m_permissions, list);
        loadLists(std::nullopt);
    });
}

void SurchargeListsDialog::assignClicked()
{
    RunAction("008005000", kNotStored, [this] {
        const SurchargeList *list = currentList();
        const SurchargeDefinition *surcharge = currentSurcharge();
        if (!list || !surcharge)
            return;
        // The result holds either a refusal to show or the new assignment's ID, which the reload
        // selects.
        const SurchargeAssignmentResult result = AssignSurcharge(m_session, m_permissions, *list, *surcharge);
        if (result.refusal)
            Show(*result.refusal);
        else
            loadAssigned(result.assignmentId);
    });
}

void SurchargeListsDialog::unassignClicked()
{
    RunAction("008006000", kNotStored, [this] {
        const SurchargeList *list = currentList();
        const SurchargeAssignment *assignment = currentAssignment();
        if (!list || !assignment)
            return;
        UnassignSurcharge(m_session, m_permissions, *list, *assignment);
        // The removed assignment cannot be selected again, so the reload picks a row by position
        // only.
        loadAssigned(std::nullopt);
    });
}

void SurchargeListsDialog::addSurchargeClicked()
{
    RunGuarded("008007000", [this] {
        if (const std::optional<int> id = m_surchargeEditor.addSurcharge())
            loadSurcharges(*id);
    });
}

void SurchargeListsDialog::editSurchargeClicked()
{
    RunGuarded("008008000", [this] {
        const SurchargeDefinition *surcharge = currentSurcharge();
        if (!surcharge)
            return;
        const int id = surcharge->id;
        if (m_surchargeEditor.changeSurcharge(*surcharge)) {
            loadSurcharges(id);
            // currentAssignment is read before loadAssigned replaces m_assigned, so the same
            // assignment stays selected after the reload. The reload also refreshes the surcharge
            // name that this grid shows.
            loadAssigned(currentAssignment() ? std::optional<int>(currentAssignment()->id) : std::nullopt);
        }
    });
}

void SurchargeListsDialog::deleteSurchargeClicked()
{
    RunAction("008009000", kNotStored, [this] {
        const SurchargeDefinition *current = currentSurcharge();
        if (!current)
            return;
        const SurchargeDefinition surcharge = *current;
        const SurchargeMessage question = ConfirmSurchargeDelete(surcharge.Bezeichnung);
        if (!messages().question(question.title, question.text))
            return;
        DeleteSurcharge(m_session, m_permissions, surcharge);
        loadSurcharges(std::nullopt);
        // The assigned grid is also reread so it reflects the store after the delete.
        loadAssigned(std::nullopt);
    });
}

void SurchargeListsDialog::loadLists(std::optional<int> selectId)
{
    // Remembered before the reload so that RowToSelect can fall back to the old position when no
    // ID is given.
    const int previousRow = m_listGrid->currentIndex().row();
    m_lists = ReadSurchargeLists(m_session.tdm->verwcon());
    QStringList names;
    for (const SurchargeList &list : m_lists)
        names << list.bezeichnung;
    FillNames(m_listModel, names);
    SelectGridRow(m_listGrid, RowToSelect(m_lists, selectId, previousRow));
    // The current list may now be a different one, so its assignments are reread.
    loadAssigned(std::nullopt);
}

void SurchargeListsDialog::loadAssigned(std::optional<int> selectId)
{
    const int previousRow = m_assignedGrid->currentIndex().row();
    const SurchargeList *list = currentList();
    // With no current list, the assigned grid is emptied.
    m_assigned = list ? ReadSurchargeAssignments(m_session.tdm->verwcon(), list->id) : QList<SurchargeAssignment>{};
    QStringList names;
    for (const SurchargeAssignment &assignment : m_assigned)
        names << assignment.Bezeichnung;
    FillNames(m_assignedModel, names);
    SelectGridRow(m_assignedGrid, RowToSelect(m_assigned, selectId, previousRow));
}

void SurchargeListsDialog::loadSurcharges(std::optional<int> selectId)
{
    const int previousRow = m_surchargeGrid->currentIndex().row();
    m_surcharges = ReadSurchargeDefinitions(m_session.tdm->verwcon());
    QStringList names;
    for (const SurchargeDefinition &surcharge : m_surcharges)
        names << surcharge.Bezeichnung;
    FillNames(m_surchargeModel, names);
    SelectGridRow(m_surchargeGrid, RowToSelect(m_surcharges, selectId, previousRow));
}

const SurchargeList *SurchargeListsDialog::currentList() const
{
    // Null when no row is current, which every handler checks before use.
    return CurrentGridRow(m_lists, m_listGrid);
}

const SurchargeAssignment *SurchargeListsDialog::currentAssignment() const
{
    return CurrentGridRow(m_assigned, m_assignedGrid);
}

const SurchargeDefinition *SurchargeListsDialog::currentSurcharge() const
{
    return CurrentGridRow(m_surcharges, m_surchargeGrid);
}
