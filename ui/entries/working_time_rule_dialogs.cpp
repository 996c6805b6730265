/*
 * Implements the "Zeitdefinition" editor for one time definition and the "Zeitdefinitionen" list
 * that drives it, plus free functions that turn the editor's fields into a stored row, build
 * audit-log lines and refresh the shown employee's rules. The list reloads all definitions each
 * time it is shown and shows six values of the selected row; add and edit call the editor's
 * addDefinition or editDefinition, which block in exec() and report whether the user saved. On
 * save the editor normalises its time fields, merges them onto the row it was opened with
 * (m_before) through ApplyTimeDefinitionForm, writes the log entry, then inserts or updates the
 * row. Deleting asks for confirmation, logs, deletes and reloads; both deleting and editing
 * refresh session.shown.rules when the changed definition is the one in use. Each slot runs its
 * work inside RunGuarded.
 */
#include "ui/entries/working_time_rule_dialogs.h"

#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "session/audit_log.h"
#include "session/session.h"
#include "calc/time_values.h"
#include "core/user_messages.h"
#include "store/tdm.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Longest name the editor's name field accepts.
constexpr int kNameLength = 255;

// Captions of the editor's time fields, in the index order that timeColumn maps onto RuleTimeField
// values.
const std::array<const char *, kRuleTimeFieldCount> kTimeFieldLabels = {
    "Beginn Grenzzeit:", "Ende Grenzzeit:", "Max. Tagesstunden:", "Max. Tagesstunden Minderjährig/Schwanger:",
    "Max. Blockeingabe:", "Mindestlänge Pause Mittags:", "Mindestlänge Pause Abends:"};

// Captions of the list's read-only value fields, in the order showSelectedValues fills them; it
// has no entry for the evening pause.
const std::array<const char *, WorkingTimeRuleListDialog::ValueCount> kListValueLabels = {
    "Beginn Grenzzeit:", "Ende Grenzzeit:", "Max. Tagesstunden:", "Max. Tagesstunden Minderjährig/Schwanger:",
    "Max. Blockeingabe:", "Mindestlänge Pause:"};

// Captions of the window-limit action boxes; the box at index i stands for action number i + 1
// (see checkedAction).
const QStringList kWindowActionTexts = {QStringLiteral("Nur mitteilen, dass Grenzzeit überschritten wurde!"),
                                        QStringLiteral("Tageszeiten werden nicht berechnet!"),
                                        QStringLiteral("die Zeiten werden nur innerhalb der Grenzzeiten berechnet!")};
// Captions of the daily-maximum action boxes, numbered 1…3 in the same way.
const QStringList kMaxActionTexts = {
    QStringLiteral("Nur mitteilen, dass die maximalen Tagesstunden überschritten wurden!"),
    QStringLiteral("Tageszeiten werden nicht berechnet!"),
    QStringLiteral("Es werden nur die maximalen Tagesstunden berechnet.")};

// A missing name shows as an empty string in the list, the log lines and the name field.
QString nameOf(const TimeDefinition &definition)
{
    return definition.Bezeichnung.value_or(QString());
}

// The stored text of a column: the typed text, except that an empty field
// leaves a missing value missing.
std::optional<QString> takeText(const std::optional<QString> &stored, const QString &typed)
{
    // Example: stored missing and typed "" gives missing; stored "08:00" and typed "" gives an
    // empty string; typed "7:30" always gives "7:30".
    if (typed.isEmpty() && !stored)
        return std::nullopt;
    return typed;
}

// Maps a field index to its column by reference, so a caller can both read and assign through it.
std::optional<QString> &timeColumn(TimeDefinition &d, RuleTimeField field)
{
    switch (field) {
    case RuleTimeField::BeginnGrenzzeit: return d.BeginnGrenzzeit;
    case RuleTimeField::EndeGrenzzeit: return d.EndeGrenzzeit;
    case RuleTimeField::MaxTagesstunden: return d.MaxTagesstunden;
    case RuleTimeField::MaxMinSchwanger: return d.MaxMinSchwanger;
    case RuleTimeField::maxBlockeingabe: return d.maxBlockeingabe;
    case RuleTimeField::MinPause: return d.MinPause;
    case RuleTimeField::MinPauseabends: return d.MinPauseabends;
    }
    // Reached only for a value outside the listed enumerators; it falls back to the evening-pause
    // column.
    return d.MinPauseabends;
}

// Maps a threshold index to its column by reference, as timeColumn does for the time fields.
std::optional<double> &thresholdColumn(TimeDefinition &d, RuleThreshold threshold)
{
    switch (threshold) {
    case RuleThreshold::firstminsumme: return d.firstminsumme;
    case RuleThreshold::firstminpause: return d.firstminpause;
    case RuleThreshold::secminsumme: return d.secminsumme;
    case RuleThreshold::secminpause: return d.secminpause;
    }
    // Fallback for a value outside the listed enumerators.
    return d.secminpause;
}

// An unset threshold shows as an empty field; a set one is converted by DateTimeToTimeText.
QString thresholdText(const std::optional<double> &value)
{
    return value ? DateTimeToTimeText(*value) : QString();
}

// The number 1…3 of the checked box of an action group; 0 when none is checked.
int checkedAction(const std::array<QCheckBox *, 3> &boxes)
{
    // The first checked box wins; the toggled handlers of buildActionGroup keep at most one box
    // checked anyway.
    for (int index = 0; index < 3; ++index)
        if (boxes[index]->isChecked())
            return index + 1;
    return 0;
}

// Example: action 2 checks only the middle box; nullopt or 0 clears all three.
void checkOnly(const std::array<QCheckBox *, 3> &boxes, std::optional<int> action)
{
    for (int index = 0; index < 3; ++index)
        boxes[index]->setChecked(action == index + 1);
}

// Not auto-default, so Return in the list does not press one of these buttons.
QPushButton *commandButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setMinimumHeight(28);
    return button;
}

} // namespace

// --- Time fields ----------------------------------------------------------------------------------

// --- Texts and rules ----------------------------------------------------------------------------------

QString TimeDefinitionDeleteQuestion(const QString &name)
{
    // Confirmation text of deleteClicked, built around the definition's name.
    return QStringLiteral("Soll die Zeitdefinition \"") + name + QStringLiteral("\" wirklich gelöscht werden?\"");
}

// Turns a column value into the text compared and written by TimeDefinitionChangedLines: null or
// invalid gives a single space, a date-time gives "hh.mm.ss", a bool gives "True" or "False",
// anything else uses QVariant's own text.
QString TimeDefinitionValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral(" ");
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("hh.mm.ss"));
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

// The first line names the definition by its new name; each further line covers one column whose
// text changed, as "column: old -> new".
QStringList TimeDefinitionChangedLines(const TimeDefinition &before, const TimeDefinition &after)
{
    QStringList lines{QStringLiteral("Zeitdefinition \"") + nameOf(after) + QStringLiteral("\" wurde geändert.")};
    const auto oldColumns = TimeDefinitionColumns(before);
    const auto newColumns = TimeDefinitionColumns(after);
    // Pairs columns by position, so TimeDefinitionColumns must list the same columns in the same
    // order for both rows.
    for (qsizetype index = 0; index < newColumns.size(); ++index) {
        const QString oldText = TimeDefinitionValueText(oldColumns[index].second);
        const QString newText = TimeDefinitionValueText(newColumns[index].second);
        if (oldText != newText)
            lines << newColumns[index].first + QStringLiteral(": ") + oldText + QStringLiteral(" -> ") + newText;
    }
    return lines;
}

QStringList TimeDefinitionAddedLines(const TimeDefinition &added)
{
    return {QStringLiteral("Zeitdefinition \"") + nameOf(added) + QStringLiteral("\" wurde hinzugefügt.")};
}

QStringList TimeDefinitionDeletedLines(const TimeDefinition &deleted)
{
    return {QStringLiteral("Zeitdefinition \"") + nameOf(deleted) + QStringLiteral("\" wurde gelöscht.")};
}

// Starts from the stored row so columns the form does not show, such as ID, pass through
// unchanged.
TimeDefinition ApplyTimeDefinitionForm(const TimeDefinition &row, const TimeDefinitionForm &form)
{
    TimeDefinition saved = row;
    saved.Bezeichnung = takeText(row.Bezeichnung, form.name);
    for (int index = 0; index < kRuleTimeFieldCount; ++index) {
        const auto field = static_cast<RuleTimeField>(index);
        timeColumn(saved, field) = takeText(timeColumn(saved, field), form.times[index]);
    }
    // Action 0 means no box is checked, which keeps the stored action instead of clearing it.
    if (form.windowAction != 0)
        saved.Grenzzeitaction = form.windowAction;
    if (form.maxAction != 0)
        saved.MaxAction = form.maxAction;
    // An empty threshold field keeps the stored value; only a filled one is converted by
    // TimeTextToDateTime and stored.
    for (int index = 0; index < kRuleThresholdCount; ++index)
        if (!form.thresholds[index].isEmpty())
            thresholdColumn(saved, static_cast<RuleThreshold>(index)) = TimeTextToDateTime(form.thresholds[index]);
    // The event-row flag is always taken from the form, even if it was unset before.
    saved.Veranstaltungszeile = form.eventRow;
    return saved;
}

void RefreshShownEmployeeRules(Session &session, int changedDefinitionId)
{
    if (!session.shown.isShown() || session.shown.arbeitszeitl != changedDefinitionId)
        return;
    // Rereads the row so the rules match what was just written; after a delete the read finds
    // nothing.
    const std::optional<TimeDefinition> definition = ReadTimeDefinition(session.tdm->verwcon(), changedDefinitionId);
    // A deleted definition leaves the shown employee with rules built from no columns.
    session.shown.rules = definition ? RulesOfDefinition(*definition) : WorkingTimeRules::fromColumns({});
}

// --- WorkingTimeRuleDialog "Zeitdefinition" ------------------------------------------------------------------------

WorkingTimeRuleDialog::WorkingTimeRuleDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_nameEdit(new QLineEdit(this)),
      m_eventRowBox(new QCheckBox(QStringLiteral("Zeige zusätzliche Veranstaltungszeile"), this)),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen"), this))
{
    // The object name lets code and styles find the dialog by name.
    setObjectName(QStringLiteral("TForm12"));
    setWindowTitle(QStringLiteral("Zeitdefinition"));
    m_nameEdit->setMaxLength(kNameLength);
    // Return in any field saves, because the save button is the dialog's default.
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Bezeichnung:"), m_nameEdit);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(buildActionGroup(QStringLiteral("Bei über- bzw. unterschreiten der Grenzzeiten:"), m_windowActions,
                                        kWindowActionTexts));
    actions->addWidget(buildActionGroup(QStringLiteral("Bei überschreiten der maximalen Tagesstunden:"), m_maxActions,
                                        kMaxActionTexts));

    // The event-row box sits on the left of the button row, save and cancel on the right.
    QHBoxLayout *buttons = ButtonRow({m_eventRowBox}, {m_saveButton, m_cancelButton});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(nameRow);
    layout->addWidget(buildTimeGroup());
    layout->addLayout(actions);
    layout->addWidget(buildThresholdGroup());
    layout->addLayout(buttons);
    // The dialog takes exactly the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_saveButton, &QPushButton::clicked, this, &WorkingTimeRuleDialog::saveClicked);
    // Cancel rejects, so run() returns false and nothing is written.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { RunGuarded("012002000", [this] { reject(); }); });
}

QWidget *WorkingTimeRuleDialog::buildTimeGroup()
{
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    for (int index = 0; index < kRuleTimeFieldCount; ++index) {
        auto *edit = new QLineEdit(group);
        // MakeTimeField sets up the edit as a time entry; the dialog then fixes its width and
        // normalises the text when editing ends.
        MakeTimeField(edit);
        edit->setFixedWidth(70);
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { RunGuarded("012003000", [this, edit] { normaliseTimeField(edit); }); });
        m_timeEdits[index] = edit;
        // Two columns: window limits and day maxima left, block maximum and minimum gaps right.
        const int row = index < 4 ? index : index - 4;
        const int column = index < 4 ? 0 : 3;
        grid->addWidget(new QLabel(QString::fromUtf8(kTimeFieldLabels[index]), group), row, column);
        grid->addWidget(edit, row, column + 1);
    }
    // Column 2 is an empty gap between the two field columns that takes up any spare width.
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(2, 1);
    return group;
}

// Fills the caller's three-box array in place; the toggled handlers capture that array by
// reference, so it has to be a member that lives as long as the dialog.
QWidget *WorkingTimeRuleDialog::buildActionGroup(const QString &caption, std::array<QCheckBox *, 3> &boxes, const QStringList &texts)
{
    auto *group = new QGroupBox(caption, this);
    auto *column = new QVBoxLayout(group);
    column->setSpacing(6);
    for (int index = 0; index < 3; ++index) {
        boxes[index] = new QCheckBox(texts[index], group);
        column->addWidget(boxes[index]);
    }
    // The three boxes act as one choice: checking one clears the other two.
    for (int index = 0; index < 3; ++index) {
        // Unchecking a box clears nothing, so the user can end with no box checked, which
        // enteredForm reports as action 0.
        connect(boxes[index], &QCheckBox::toggled, this, [&boxes, index](bool checked) {
            if (!checked)
                return;
            for (int other = 0; other < 3; ++other)
                if (other != index)
                    boxes[other]->setChecked(false);
        });
    }
    return group;
}

QWidget *WorkingTimeRuleDialog::buildThresholdGroup()
{
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    const QStringList captions = {
        QStringLiteral("1. Mindestlänge der Summe aller eingetragen Pausen eines Tages ab"),
        QStringLiteral("2. Mindestlänge der Summe aller eingetragen Pausen eines Tages ab")};
    // Threshold edits get no MakeTimeField setup but are normalised the same way as the time
    // fields.
    for (int index = 0; index < kRuleThresholdCount; ++index) {
        auto *edit = new QLineEdit(group);
        edit->setFixedWidth(70);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { RunGuarded("012004000", [this, edit] { normaliseTimeField(edit); }); });
        m_thresholdEdits[index] = edit;
    }
    // Row 0 holds edits 0 and 1, row 1 holds edits 2 and 3, each row after its caption.
    for (int rule = 0; rule < 2; ++rule) {
        grid->addWidget(new QLabel(captions[rule], group), rule, 0);
        grid->addWidget(m_thresholdEdits[rule * 2], rule, 1);
        grid->addWidget(m_thresholdEdits[rule * 2 + 1], rule, 2);
    }
    grid->setColumnStretch(3, 1);
    return group;
}

std::optional<int> WorkingTimeRuleDialog::addDefinition()
{
    // Clears the id from an earlier call so a cancelled run cannot report an old id.
    m_savedId.reset();
    // A new definition takes over the action choices and thresholds the
    // dialog showed last.
    if (!run(Mode::New, TimeDefinition{}))
        return std::nullopt;
    // Set by saveClicked from InsertTimeDefinition before accept().
    return m_savedId;
}

bool WorkingTimeRuleDialog::editDefinition(const TimeDefinition &stored)
{
    // True only when the user saved; the list then reloads.
    return run(Mode::Edit, stored);
}

bool WorkingTimeRuleDialog::run(Mode mode, const TimeDefinition &row)
{
    m_mode = mode;
    // Kept for the merge and the change log in saveClicked.
    m_before = row;
    showRow(row);
    if (mode == Mode::New) {
        // In New mode only the event-row box is cleared; the action boxes and thresholds keep what
        // the dialog showed last.
        m_eventRowBox->setChecked(false);
    } else {
        // A row with no event-row value opens with the box checked.
        m_eventRowBox->setChecked(row.Veranstaltungszeile.value_or(true));
        showActions(row);
        showThresholds(row);
    }
    // The standard definition keeps its name; in New mode the name is always editable.
    m_nameEdit->setEnabled(mode == Mode::New || row.ID != kStandardTimeDefinitionId);
    m_nameEdit->setFocus();
    // Blocks until save (accept) or cancel (reject).
    return exec() == QDialog::Accepted;
}

void WorkingTimeRuleDialog::showRow(const TimeDefinition &row)
{
    m_nameEdit->setText(nameOf(row));
    // A copy, because timeColumn needs a non-const row.
    TimeDefinition shown = row;
    for (int index = 0; index < kRuleTimeFieldCount; ++index)
        m_timeEdits[index]->setText(timeColumn(shown, static_cast<RuleTimeField>(index)).value_or(QString()));
}

void WorkingTimeRuleDialog::showActions(const TimeDefinition &row)
{
    checkOnly(m_windowActions, row.Grenzzeitaction);
    checkOnly(m_maxActions, row.MaxAction);
}

void WorkingTimeRuleDialog::showThresholds(const TimeDefinition &row)
{
    // A copy, because thresholdColumn needs a non-const row.
    TimeDefinition shown = row;
    for (int index = 0; index < kRuleThresholdCount; ++index)
        m_thresholdEdits[index]->setText(thresholdText(thresholdColumn(shown, static_cast<RuleThreshold>(index))));
}

// Reads every widget into a plain form; it holds raw text and action numbers, and
// ApplyTimeDefinitionForm decides what to store.
TimeDefinitionForm WorkingTimeRuleDialog::enteredForm() const
{
    TimeDefinitionForm form;
    form.name = m_nameEdit->text();
    for (int index = 0; index < kRuleTimeFieldCount; ++index)
        form.times[index] = m_timeEdits[index]->text();
    form.windowAction = checkedAction(m_windowActions);
    form.maxAction = checkedAction(m_maxActions);
    for (int index = 0; index < kRuleThresholdCount; ++index)
        form.thresholds[index] = m_thresholdEdits[index]->text();
    form.eventRow = m_eventRowBox->isChecked();
    return form;
}

// NormalizeTimeInput is called with false for every field here; the text is replaced only when it
// differs, so a field already in form is left untouched.
void WorkingTimeRuleDialog::normaliseTimeField(QLineEdit *edit)
{
    const QString normalised = NormalizeTimeInput(edit->text(), false);
    if (normalised != edit->text())
        edit->setText(normalised);
}

void WorkingTimeRuleDialog::saveClicked()
{
    // If a step throws, accept() is not reached and the dialog stays open.
    RunGuarded("012001000", [this] {
        // A field still holding the focus has not been left yet.
        for (QLineEdit *edit : m_timeEdits)
            normaliseTimeField(edit);
        for (QLineEdit *edit : m_thresholdEdits)
            normaliseTimeField(edit);
        // Merges onto m_before, so columns the form does not show keep their stored values.
        const TimeDefinition saved = ApplyTimeDefinitionForm(m_before, enteredForm());
        if (m_mode == Mode::New) {
            // In New mode the log line is written before the insert; the id is known only once the
            // insert returns.
            WriteLogEntry(m_session, AuditLogType::Settings, TimeDefinitionAddedLines(saved));
            m_savedId = InsertTimeDefinition(m_session.tdm->verwcon(), saved);
        } else {
            WriteLogEntry(m_session, AuditLogType::Settings, TimeDefinitionChangedLines(m_before, saved));
            UpdateTimeDefinition(m_session.tdm->verwcon(), saved);
            // Comes after the update so the reread sees the new values.
            RefreshShownEmployeeRules(m_session, saved.ID);
        }
        accept();
    });
}

// --- WorkingTimeRuleListDialog "Zeitdefinitionen" ------------------------------------------------------------------------

WorkingTimeRuleListDialog::WorkingTimeRuleListDialog(Session &session, WorkingTimeRuleDialog &editor, QWidget *parent)
    : QDialog(parent), m_session(session), m_editor(editor), m_model(new QStandardItemModel(this)),
      m_grid(new QTableView(this))
{
    // The object name lets code and styles find the dialog by name.
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(QStringLiteral("Zeitdefinitionen"));

    m_model->setColumnCount(1);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Bezeichnung")});
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setFixedSize(260, 300);
    // The filter sends Return and Enter on the grid to editing (see eventFilter).
    m_grid->installEventFilter(this);

    // Captions are indexed by Command value, so their order must follow the enum's.
    const std::array<const char *, CommandCount> captions = {"Eintrag hinzufügen", "Eintrag löschen",
                                                             "Eintrag bearbeiten", "S&chließen"};
    for (int command = 0; command < CommandCount; ++command)
        m_buttons[command] = commandButton(QString::fromUtf8(captions[command]), this);
    m_buttons[Close]->setMinimumWidth(110);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(m_grid);
    columns->addWidget(buildValueColumn());

    QHBoxLayout *buttons =
        ButtonRow({m_buttons[AddEntry], m_buttons[EditEntry], m_buttons[DeleteEntry]}, {m_buttons[Close]});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_buttons[AddEntry], &QPushButton::clicked, this, &WorkingTimeRuleListDialog::addClicked);
    connect(m_buttons[DeleteEntry], &QPushButton::clicked, this, &WorkingTimeRuleListDialog::deleteClicked);
    connect(m_buttons[EditEntry], &QPushButton::clicked, this, &WorkingTimeRuleListDialog::editClicked);
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
    // A double click edits the row under the cursor, just like the button.
    connect(m_grid, &QTableView::doubleClicked, this, &WorkingTimeRuleListDialog::editClicked);
    // Keeps the value column in step with the current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RunGuarded("011005000", [this] { showSelectedValues(); }); });
}

QWidget *WorkingTimeRuleListDialog::buildValueColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    form->setLabelAlignment(Qt::AlignLeft);
    for (int value = 0; value < ValueCount; ++value) {
        auto *field = new QLineEdit(column);
        field->setReadOnly(true);
        // Display only: the values cannot be edited and the fields take no focus.
        field->setFocusPolicy(Qt::NoFocus);
        field->setFixedWidth(70);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[value] = field;
        form->addRow(QString::fromUtf8(kListValueLabels[value]), field);
    }
    layout->addLayout(form);
    layout->addStretch();
    return column;
}

void WorkingTimeRuleListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloads every time the dialog is shown, so changes made elsewhere appear.
    RunGuarded("011001000", [this] { load(std::nullopt); });
}

bool WorkingTimeRuleListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed and never reaches the dialog's own key handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Makes the row with that id current; false when the loaded list has no such id.
bool WorkingTimeRuleListDialog::selectDefinition(int id)
{
    for (qsizetype row = 0; row < m_definitions.size(); ++row) {
        if (m_definitions[row].ID == id) {
            m_grid->setCurrentIndex(m_model->index(int(row), 0));
            return true;
        }
    }
    return false;
}

void WorkingTimeRuleListDialog::load(std::optional<int> selectId)
{
    // Row -1 when nothing is current.
    const int previousRow = m_grid->currentIndex().row();
    // Replaces the list, which makes any pointer from selected() invalid.
    m_definitions = ReadTimeDefinitions(m_session.tdm->verwcon());
    m_model->setRowCount(0);
    for (const TimeDefinition &definition : m_definitions)
        m_model->appendRow(new QStandardItem(nameOf(definition)));
    // Prefers the requested id; otherwise keeps the old row position, clamped to the new list.
    // Example: row 5 current, a delete leaves 5 rows, row 4 is selected; with no previous row, row
    // 0 is selected.
    if (!(selectId && selectDefinition(*selectId)) && !m_definitions.isEmpty())
        m_grid->setCurrentIndex(m_model->index(std::clamp(previousRow, 0, int(m_definitions.size()) - 1), 0));
    // Called directly because setting the same row again emits no currentRowChanged.
    showSelectedValues();
}

void WorkingTimeRuleListDialog::showSelectedValues()
{
    const TimeDefinition *definition = selected();
    const TimeDefinition empty;
    // With no selection a default row is shown, so all fields come out blank.
    const TimeDefinition &shown = definition ? *definition : empty;
    // Six values, ending with the midday pause; the evening pause is not shown here.
    const std::array<std::optional<QString>, ValueCount> texts = {shown.BeginnGrenzzeit, shown.EndeGrenzzeit,
                                                                  shown.MaxTagesstunden, shown.MaxMinSchwanger,
                                                                  shown.maxBlockeingabe, shown.MinPause};
    for (int value = 0; value < ValueCount; ++value)
        m_values[value]->setText(texts[value].value_or(QString()));
}

const TimeDefinition *WorkingTimeRuleListDialog::selected() const
{
    const int row = m_grid->currentIndex().row();
    // Returns a pointer into m_definitions, valid only until the next load.
    if (row < 0 || row >= m_definitions.size())
        return nullptr;
    return &m_definitions[row];
}

void WorkingTimeRuleListDialog::addClicked()
{
    RunGuarded("011002000", [this] {
        // Reloads and selects the new row only when the editor saved and returned an id.
        if (const std::optional<int> id = m_editor.addDefinition())
            load(*id);
    });
}

void WorkingTimeRuleListDialog::editClicked()
{
    RunGuarded("011004000", [this] {
        const TimeDefinition *definition = selected();
        if (!definition)
            return;
        // The id is kept apart from the pointer so the reload can select the row again.
        const int id = definition->ID;
        if (m_editor.editDefinition(*definition))
            load(id);
    });
}

void WorkingTimeRuleListDialog::deleteClicked()
{
    RunGuarded("011003000", [this] {
        const TimeDefinition *definition = selected();
        if (!definition)
            return;
        // The standard definition can never be deleted; an error is shown instead of the question.
        if (definition->ID == kStandardTimeDefinitionId) {
            messages().error(kStandardTemplateErrorTitle, kStandardTemplateDeleteMessage);
            return;
        }
        // A copy, because load() replaces the list the pointer refers to.
        const TimeDefinition doomed = *definition;
        if (!messages().question(kConfirmationTitle, TimeDefinitionDeleteQuestion(nameOf(doomed))))
            return;
        // Logging comes before the delete, as saving does in the editor.
        WriteLogEntry(m_session, AuditLogType::Settings, TimeDefinitionDeletedLines(doomed));
        DeleteTimeDefinition(m_session.tdm->verwcon(), doomed.ID);
        // After the delete the reread in RefreshShownEmployeeRules finds nothing, so an employee
        // who used this definition is left with rules built from no columns.
        RefreshShownEmployeeRules(m_session, doomed.ID);
        // Without an id to select, load keeps the row position clamped to the shorter list.
        load(std::nullopt);
    });
}
