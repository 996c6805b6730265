/*
 * Two dialogs for the breaks of the session's shown employee on one day. BreakListDialog lists the
 * day's breaks and opens the shared BreakDialog modally to add or edit one. After every add, edit
 * or delete it reads the breaks again, sums them into the total label and the day's PDauer, and
 * calls resaveDayRow when that is set. BreakDialog edits one break record. Leaving a time field
 * runs CheckBreakFields, which rewrites both time fields and the length. Saving repeats that
 * check, then checks placement against the block limits taken from the day row, and stores through
 * AddBreak or ChangeBreak. Each user action runs inside RunGuarded with its own code string.
 */
#include "ui/entries/break_dialogs.h"

#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "entries/break_service.h"
#include "session/session.h"
#include "ui/entries/working_time_rule_dialogs.h"
#include "calc/time_values.h"
#include "core/user_messages.h"
#include "store/tdm.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Five characters hold an HH.MM text such as "12.30".
constexpr int kTimeFieldLength = 5;
constexpr int kNoteLength = 255;

// A break time as the fields and the grid show it: HH.MM, empty when unset.
QString timeText(const std::optional<double> &value)
{
    return value ? DateTimeToTimeText(*value) : QString();
}

void showRefusal(const QString &text)
{
    messages().error(kBreakErrorTitle, text);
}

// Right alignment is the default for the time columns; the note column passes left alignment.
QStandardItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

// --- BreakDialog "Pause:" --------------------------------------------------------------------------------

BreakDialog::BreakDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_startEdit(new QLineEdit(this)), m_endEdit(new QLineEdit(this)),
      m_lengthEdit(new QLineEdit(this)), m_noteEdit(new QLineEdit(this)),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen"), this))
{
    setObjectName(QStringLiteral("TForm29"));
    setWindowTitle(QStringLiteral("Pause:"));
    // Both time fields get this dialog as their event filter, so entering either one can prefill
    // it in eventFilter.
    for (QLineEdit *edit : {m_startEdit, m_endEdit}) {
        MakeTimeField(edit, kTimeFieldLength);
        edit->setFixedWidth(70);
        edit->installEventFilter(this);
    }
    // The length is only ever derived by the field check, so it is read-only and skipped by focus
    // moves.
    m_lengthEdit->setReadOnly(true);
    m_lengthEdit->setFocusPolicy(Qt::NoFocus);
    m_lengthEdit->setFixedWidth(70);
    m_lengthEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_noteEdit->setMaxLength(kNoteLength);
    m_noteEdit->setMinimumWidth(260);
    // Save is the default button for Enter; Cancel is not auto-default, so focusing it never makes
    // it the Enter target.
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *times = new QHBoxLayout;
    times->setSpacing(8);
    times->addWidget(new QLabel(QStringLiteral("Von:"), this));
    times->addWidget(m_startEdit);
    times->addSpacing(12);
    times->addWidget(new QLabel(QStringLiteral("Bis:"), this));
    times->addWidget(m_endEdit);
    times->addSpacing(12);
    times->addWidget(new QLabel(QStringLiteral("Dauer:"), this));
    times->addWidget(m_lengthEdit);
    times->addStretch();

    auto *note = new QFormLayout;
    note->addRow(QStringLiteral("Vermerk:"), m_noteEdit);

    QHBoxLayout *buttons = SaveCancelRow(m_saveButton, m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(times);
    layout->addLayout(note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit *edit : {m_startEdit, m_endEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] { RunGuarded("029002000", [this] { checkFields(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, &BreakDialog::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { RunGuarded("029003000", [this] { reject(); }); });
}

// Only the day is set on the fresh break; the record fields come from StoredBreak's defaults.
bool BreakDialog::addBreak(const QDate &day, const BlockLimits &limits)
{
    StoredBreak fresh;
    fresh.day = day;
    return run(Mode::New, fresh, limits);
}

bool BreakDialog::editBreak(const StoredBreak &stored, const BlockLimits &limits)
{
    return run(Mode::Edit, stored, limits);
}

bool BreakDialog::run(Mode mode, const StoredBreak &stored, const BlockLimits &limits)
{
    // m_before keeps the break as it was opened. Edit mode passes it to ChangeBreak together with
    // the new record, and saving compares its note with the new one.
    m_mode = mode;
    m_before = stored;
    m_record = stored.record;
    m_limits = limits;
    showRecord();
    // The current time is written after showRecord, so for a new break it replaces whatever start
    // showRecord put in the field.
    if (mode == Mode::New)
        m_startEdit->setText(m_session.now().time().toString(QStringLiteral("hh.mm")));
    m_startEdit->setFocus();
    // Only saveClicked calls accept, and only after storing, so true means the break was stored;
    // cancel and closing give false.
    return exec() == QDialog::Accepted;
}

void BreakDialog::showRecord()
{
    m_startEdit->setText(timeText(m_record.pVon));
    m_endEdit->setText(timeText(m_record.pBis));
    m_lengthEdit->setText(timeText(m_record.pGesamt));
    m_noteEdit->setText(m_record.bemerkung.value_or(QString()));
}

bool BreakDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus entering one of the two time fields is acted on; every event is still passed on
    // to QDialog, so the focus change itself goes ahead.
    if (event->type() == QEvent::FocusIn && (watched == m_startEdit || watched == m_endEdit)) {
        const BreakField field = watched == m_startEdit ? BreakField::Start : BreakField::End;
        RunGuarded("029001000", [this, field] { fillOnEnter(field); });
    }
    return QDialog::eventFilter(watched, event);
}

void BreakDialog::fillOnEnter(BreakField field)
{
    QLineEdit *edit = field == BreakField::Start ? m_startEdit : m_endEdit;
    // BreakFieldTextOnEnter decides the entered field's text from both fields and the current
    // time. The text is set only when it differs, since setText would otherwise reset the field's
    // undo history and cursor for nothing.
    const QString text =
        BreakFieldTextOnEnter(field, m_startEdit->text(), m_endEdit->text(), m_session.now().time());
    if (text != edit->text())
        edit->setText(text);
}

bool BreakDialog::checkFields()
{
    // The check returns an updated record and normalised texts for both fields. These are written
    // back even on a refusal, so the fields and the length always show what m_record now holds.
    const BreakFieldCheck check = CheckBreakFields(m_startEdit->text(), m_endEdit->text(), m_record);
    m_record = check.record;
    m_startEdit->setText(check.startText);
    m_endEdit->setText(check.endText);
    m_lengthEdit->setText(timeText(m_record.pGesamt));
    if (check.refusal) {
        showRefusal(check.refusal->text);
        return false;
    }
    return true;
}

void BreakDialog::focusField(BreakField field)
{
    if (field == BreakField::Start)
        m_startEdit->setFocus();
    else if (field == BreakField::End)
        m_endEdit->setFocus();
}

void BreakDialog::saveClicked()
{
    RunGuarded("029004000", [this] {
        // A break that ends before it starts has no length and is not stored.
        if (!checkFields())
            return;
        // The placement check runs against the limits given when the dialog was opened, and names
        // the field to put the focus on.
        if (const std::optional<BreakRefusal> refusal = CheckBreakPlacement(m_record, m_limits)) {
            showRefusal(refusal->text);
            focusField(refusal->focus);
            return;
        }
        const QString note = m_noteEdit->text();
        // An empty note becomes no note only when the break had none before. Clearing an existing
        // note stores an empty string instead.
        m_record.bemerkung = note.isEmpty() && !m_before.record.bemerkung ? std::nullopt : std::optional<QString>(note);

        // A new break is stored under the day given to addBreak; an edit hands over both the old
        // and the new state.
        if (m_mode == Mode::New)
            AddBreak(m_session, m_before.day, m_record);
        else
            ChangeBreak(m_session, m_before, m_record);
        // accept is reached only after the store call returns, so the dialog stays open when
        // storing throws.
        accept();
    });
}

// --- BreakListDialog "Pausen vom …:" ------------------------------------------------------------------------------

BreakListDialog::BreakListDialog(Session &session, BreakDialog &editor, QWidget *parent)
    : QDialog(parent), m_session(session), m_editor(editor), m_model(new QStandardItemModel(0, ColumnCount, this)),
      m_grid(new QTableView(this)), m_totalLabel(new QLabel(QStringLiteral("00.00"), this))
{
    setObjectName(QStringLiteral("TForm28"));
    // A null date is used until openForDay sets the real day and caption.
    setWindowTitle(BreakListCaption(QDate()));
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Von:"), QStringLiteral("Bis:"), QStringLiteral("Vermerk"), QStringLiteral("Dauer:")});
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The three time columns are fixed at 70 px, and the note column stretches over the rest.
    m_grid->setColumnWidth(VonColumn, 70);
    m_grid->setColumnWidth(BisColumn, 70);
    m_grid->setColumnWidth(DauerColumn, 70);
    m_grid->horizontalHeader()->setSectionResizeMode(VermerkColumn, QHeaderView::Stretch);
    m_grid->setMinimumWidth(480);
    m_grid->setFixedHeight(220);

    QFont totalFont = m_totalLabel->font();
    totalFont.setBold(true);
    m_totalLabel->setFont(totalFont);
    m_totalLabel->setMinimumWidth(50);
    m_totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The captions are indexed by Command, so their order must match the enum (add, delete, edit,
    // close), even though the buttons are laid out as add, edit, delete.
    const std::array<const char *, CommandCount> captions = {"Eintrag hinzufügen", "Eintrag löschen",
                                                             "Eintrag bearbeiten", "S&chließen"};
    for (int command = 0; command < CommandCount; ++command) {
        m_buttons[command] = CommandButton(QString::fromUtf8(captions[command]), this);
    }
    m_buttons[Close]->setMinimumWidth(110);

    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Gesamt:"), this));
    total->addWidget(m_totalLabel);

    QHBoxLayout *buttons =
        ButtonRow({m_buttons[AddEntry], m_buttons[EditEntry], m_buttons[DeleteEntry]}, {m_buttons[Close]});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(m_grid);
    layout->addLayout(total);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_buttons[AddEntry], &QPushButton::clicked, this, &BreakListDialog::addClicked);
    connect(m_buttons[DeleteEntry], &QPushButton::clicked, this, &BreakListDialog::deleteClicked);
    connect(m_buttons[EditEntry], &QPushButton::clicked, this, &BreakListDialog::editClicked);
    // Close accepts the dialog, but openForDay ignores the exec result either way.
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
    // A double-click acts like the edit button on the current row.
    connect(m_grid, &QTableView::doubleClicked, this, &BreakListDialog::editClicked);
}

bool BreakListDialog::openForDay(const QDate &day, const DayRow &row, const std::optional<double> &pDauer)
{
    bool opened = false;
    RunGuarded("028000000", [&] {
        const BreakListOpening opening = OpenBreakList(row);
        // A non-empty refusal means the row admits no breaks: the message is shown and the day,
        // limits and grid keep their previous contents.
        if (!opening.refusal.isEmpty()) {
            showRefusal(opening.refusal);
            return;
        }
        m_day = day;
        m_limits = opening.limits;
        // No id is passed here, so the previous current row is kept, clamped to the new list. On
        // the first open that row is -1, which clamps to 0, the first break.
        reload(std::nullopt);
        setWindowTitle(BreakListCaption(day));
        // The label starts from the day's stored PDauer; it is recomputed from the breaks only
        // after an add, edit or delete.
        m_totalLabel->setText(BreakTotalLabel(pDauer));
        opened = true;
    });
    // exec runs outside the guarded block; the result is true whenever the list was shown, however
    // it was closed.
    if (opened)
        exec();
    return opened;
}

bool BreakListDialog::selectBreak(int id)
{
    // Linear search by id in grid order; when the id is not found, the current row is left as it
    // was.
    for (qsizetype row = 0; row < m_breaks.size(); ++row) {
        if (m_breaks[row].id == id) {
            m_grid->setCurrentIndex(m_model->index(int(row), 0));
            return true;
        }
    }
    return false;
}

void BreakListDialog::reload(std::optional<int> selectId)
{
    // The row is read before the model is cleared, because clearing invalidates the current index.
    const int previousRow = m_grid->currentIndex().row();
    m_breaks = ReadBreaksOfDay(*m_session.tdm, m_session.shown.id, m_day);
    m_model->setRowCount(0);
    for (const StoredBreak &stored : m_breaks) {
        m_model->appendRow({cell(timeText(stored.record.pVon)), cell(timeText(stored.record.pBis)),
                            cell(stored.record.bemerkung.value_or(QString()), Qt::AlignLeft | Qt::AlignVCenter),
                            cell(timeText(stored.record.pGesamt))});
    }
    // The break with selectId wins. Otherwise the previous row is clamped: row 4 with three breaks
    // left becomes row 2. With no breaks, nothing is made current.
    if (!(selectId && selectBreak(*selectId)) && !m_breaks.isEmpty())
        m_grid->setCurrentIndex(m_model->index(std::clamp(previousRow, 0, int(m_breaks.size()) - 1), 0));
}

const StoredBreak *BreakListDialog::selected() const
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_breaks.size())
        return nullptr;
    return &m_breaks[row];
}

void BreakListDialog::runBreakTotal()
{
    // The sum uses the list just reloaded from the store, so it includes the change that was just
    // made.
    QList<BreakRecord> records;
    for (const StoredBreak &stored : m_breaks)
        records << stored.record;
    const BreakTotal total = BreakTotalOfDay(records);
    m_totalLabel->setText(total.label);
    // PDauer is written for the day first, then the owner is asked to save the day row again;
    // without resaveDayRow only PDauer is written.
    StoreDayBreakTotal(m_session, m_day, total.pDauer);
    if (resaveDayRow)
        resaveDayRow(m_day);
}

void BreakListDialog::addClicked()
{
    RunGuarded("028001000", [this] {
        // The list is reloaded and the total recomputed even when the editor was cancelled; the
        // result only decides whether the last row gets selected.
        const bool added = m_editor.addBreak(m_day, m_limits);
        reload(std::nullopt);
        // Breaks are listed in ID order: the new one is the last.
        if (added && !m_breaks.isEmpty())
            m_grid->setCurrentIndex(m_model->index(int(m_breaks.size()) - 1, 0));
        runBreakTotal();
    });
}

void BreakListDialog::editClicked()
{
    RunGuarded("028003000", [this] {
        const StoredBreak *stored = selected();
        if (!stored)
            return;
        // The id is copied first because reload replaces m_breaks and leaves `stored` dangling;
        // the id then reselects the edited break.
        const int id = stored->id;
        // The editor's result is ignored; reload and total run whether or not anything was stored.
        m_editor.editBreak(*stored, m_limits);
        reload(id);
        runBreakTotal();
    });
}

void BreakListDialog::deleteClicked()
{
    RunGuarded("028002000", [this] {
        const StoredBreak *stored = selected();
        if (!stored)
            return;
        // Declining the question leaves the list, the total and the day row untouched.
        if (!messages().question(kDeleteBreakTitle, kDeleteBreakQuestion))
            return;
        RemoveBreak(m_session, *stored);
        // Without an id, the current row number is kept, clamped, so the break after the deleted
        // one, or the new last one, becomes current.
        reload(std::nullopt);
        runBreakTotal();
    });
}
