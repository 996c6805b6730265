/*
 * Edits weekly working plans for one employee. WeeklyPlanDialog shows one plan: its name, weekly
 * time, and a target and a working-day flag for each day. addPlan and editPlan go through run,
 * which keeps the plan as m_before. enteredPlan lays the widget values over a copy of m_before,
 * and saveClicked writes an audit entry and then inserts or updates the plan. WeeklyPlanBox is a
 * combo box of an employee's plans with add, edit and delete buttons. It keeps m_entries with
 * names and IDs at matching indexes, where index 0 is never a plan, and rereads the selected plan
 * on each selection. It calls the standardSchedule and showStandardFields callbacks only when they
 * are set.
 */
#include "ui/entries/weekly_plan_dialog.h"

#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "session/audit_log.h"
#include "entries/rule_and_plan_store.h"
#include "session/session.h"
#include "ui/entries/working_time_rule_dialogs.h"
#include "calc/time_values.h"
#include "core/location_code.h"
#include "core/user_messages.h"
#include "store/tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 255;
constexpr int kTimeFieldLength = 5;

// Handlers of the employee dialog (window 18) without a number of their own.
constexpr const char *kEmployeeDialogHandlerCode = "018000000";

// Monday first, matching the index of dayTargets and workingDays.
const std::array<const char *, kDaysPerWeek> kDayNames = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                                          "Freitag", "Samstag", "Sonntag"};

// The plan editor is a window without a number: its handlers keep the
// location code of the handler that opened it.
void runInOpenersCode(const std::function<void()> &body)
{
    // The bytes are kept in a local so that constData stays valid for the whole RunGuarded call.
    const QByteArray code = CurrentLocationCode().toLatin1();
    RunGuarded(code.constData(), body);
}

// The stored text of a column: the typed text, except that an empty field
// leaves a missing value missing.
std::optional<QString> takeText(const std::optional<QString> &stored, const QString &typed)
{
    // A missing value with an empty field stays missing. A stored value, even an empty string,
    // with an empty field becomes an empty string. Any typed text replaces the stored value.
    if (typed.isEmpty() && !stored)
        return std::nullopt;
    return typed;
}

} // namespace

// --- WeeklyPlanDialog "Wochenplan:" --------------------------------------------------------------------

WeeklyPlanDialog::WeeklyPlanDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_nameEdit(new QLineEdit(this)), m_weeklyTimeEdit(new QLineEdit(this)),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen"), this))
{
    setObjectName(QStringLiteral("Tfrm_weekplan"));
    setWindowTitle(kPlanEditorCaption);
    m_nameEdit->setMaxLength(kNameLength);
    m_nameEdit->setMinimumWidth(240);
    MakeTimeField(m_weeklyTimeEdit, kTimeFieldLength);
    m_weeklyTimeEdit->setFixedWidth(70);
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *head = new QFormLayout;
    head->setHorizontalSpacing(12);
    head->addRow(QStringLiteral("Bezeichnung:"), m_nameEdit);
    head->addRow(QStringLiteral("Arbeitszeit:"), m_weeklyTimeEdit);

    QHBoxLayout *buttons = SaveCancelRow(m_saveButton, m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(head);
    layout->addWidget(buildDayGroup());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Leaving the weekly time field spreads that time over the days.
    connect(m_weeklyTimeEdit, &QLineEdit::editingFinished, this,
            [this] { runInOpenersCode([this] { distributeWeeklyTime(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, &WeeklyPlanDialog::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { runInOpenersCode([this] { reject(); }); });
}

QWidget *WeeklyPlanDialog::buildDayGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Arbeitstage:"), this);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    for (int day = 0; day < kDaysPerWeek; ++day) {
        auto *box = new QCheckBox(QString::fromUtf8(kDayNames[day]), group);
        auto *edit = new QLineEdit(group);
        MakeTimeField(edit, kTimeFieldLength);
        edit->setFixedWidth(70);
        // Each day field is normalised when it is left. The edit pointer is captured by value for
        // its own field.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { runInOpenersCode([this, edit] { normaliseDayField(edit); }); });
        m_workingDayBoxes[day] = box;
        m_dayEdits[day] = edit;
        grid->addWidget(box, day, 0);
        grid->addWidget(edit, day, 1);
    }
    grid->setColumnStretch(2, 1);
    return group;
}

std::optional<WeeklyPlan> WeeklyPlanDialog::addPlan(const WeeklyPlan &plan, const AuditPerson &employee)
{
    return run(Mode::New, plan, employee);
}

std::optional<WeeklyPlan> WeeklyPlanDialog::editPlan(const WeeklyPlan &stored, const AuditPerson &employee)
{
    return run(Mode::Edit, stored, employee);
}

std::optional<WeeklyPlan> WeeklyPlanDialog::run(Mode mode, const WeeklyPlan &plan, const AuditPerson &employee)
{
    m_mode = mode;
    m_before = plan;
    m_employee = employee;
    m_saved.reset();
    showPlan(plan);
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
    // m_saved is set only by saveClicked right before accept, so a cancel gives nothing.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_saved;
}

void WeeklyPlanDialog::showPlan(const WeeklyPlan &plan)
{
    // A missing name is shown as an empty field, and takeText keeps it missing if it is left
    // empty.
    m_nameEdit->setText(plan.bezeichnung.value_or(QString()));
    showSchedule(plan.schedule);
}

void WeeklyPlanDialog::showSchedule(const WeekSchedule &schedule)
{
    m_weeklyTimeEdit->setText(schedule.weeklyTime.value_or(QString()));
    for (int day = 0; day < kDaysPerWeek; ++day) {
        m_dayEdits[day]->setText(schedule.dayTargets[day].value_or(QString()));
        // A missing working-day flag is shown unchecked.
        m_workingDayBoxes[day]->setChecked(schedule.workingDays[day].value_or(false));
    }
}

WeeklyPlan WeeklyPlanDialog::enteredPlan() const
{
    // Starting from m_before carries over every field the dialog does not show, such as the plan
    // ID.
    WeeklyPlan plan = m_before;
    plan.bezeichnung = takeText(m_before.bezeichnung, m_nameEdit->text());
    WeekSchedule &schedule = plan.schedule;
    schedule.weeklyTime = takeText(m_before.schedule.weeklyTime, m_weeklyTimeEdit->text());
    for (int day = 0; day < kDaysPerWeek; ++day) {
        schedule.dayTargets[day] = takeText(m_before.schedule.dayTargets[day], m_dayEdits[day]->text());
        // The check state is always stored, so a missing flag becomes an explicit true or false.
        schedule.workingDays[day] = m_workingDayBoxes[day]->isChecked();
    }
    return plan;
}

void WeeklyPlanDialog::distributeWeeklyTime()
{
    // The distribution uses the schedule as typed, including unsaved edits.
    const DistributionResult result = DistributeWeeklyHours(enteredPlan().schedule);
    // The returned schedule is shown even when a refusal follows.
    showSchedule(result.record);
    if (!result.refusal.isEmpty())
        messages().error(kDistributionErrorTitle, result.refusal);
}

void WeeklyPlanDialog::normaliseDayField(QLineEdit *edit)
{
    const QString normalised = NormalizeTimeInput(edit->text(), true);
    // The text is written back only when normalising changed it.
    if (normalised != edit->text())
        edit->setText(normalised);
}

void WeeklyPlanDialog::saveClicked()
{
    runInOpenersCode([this] {
        // A day field still holding the focus has not been left yet.
        for (QLineEdit *edit : m_dayEdits)
            normaliseDayField(edit);
        WeeklyPlan plan = enteredPlan();
        // A new plan is logged from its own values, and an edited plan from the comparison of
        // m_before with the entered plan.
        const QStringList lines = m_mode == Mode::New ? PlanAddedLines(plan) : PlanEditedLines(m_before, plan);
        // The audit entry is written before the plan itself is stored.
        WriteLogEntry(m_session, AuditLogType::Employee, lines, m_employee);
        SqlConnection &main = m_session.tdm->verwcon();
        if (m_mode == Mode::New)
            plan.id = InsertWeeklyPlan(main, plan);
        else
            UpdateWeeklyPlan(main, plan);
        m_saved = plan;
        accept();
    });
}

// --- WeeklyPlanBox: the plan handlers of the employee dialog --------------------------------------------

WeeklyPlanBox::WeeklyPlanBox(Session &session, WeeklyPlanDialog &editor, QWidget *parent)
    : QWidget(parent), m_session(session), m_editor(editor), m_planBox(new QComboBox(this))
{
    m_planBox->setMinimumWidth(200);
    // captions[i] labels m_buttons[i].
    const std::array<const char *, CommandCount> captions = {"Eintrag hinzufügen", "Eintrag bearbeiten",
                                                             "Eintrag löschen"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_planBox, 1);
    for (int command = 0; command < CommandCount; ++command) {
        m_buttons[command] = new QPushButton(QString::fromUtf8(captions[command]), this);
        // Not auto-default, so Enter pressed elsewhere in the surrounding dialog does not trigger
        // these buttons.
        m_buttons[command]->setAutoDefault(false);
        layout->addWidget(m_buttons[command]);
    }
    // Entries built from no plans, so the box starts without any plan.
    m_entries = PlanBoxFor({});
    fillBox(0);

    // fillBox blocks this signal, so code that refills the box calls planBoxChanged itself where
    // needed.
    connect(m_planBox, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded(kEmployeeDialogHandlerCode, [this] { planBoxChanged(); }); });
    connect(m_buttons[AddEntry], &QPushButton::clicked, this, &WeeklyPlanBox::addClicked);
    connect(m_buttons[EditEntry], &QPushButton::clicked, this, &WeeklyPlanBox::editClicked);
    connect(m_buttons[DeleteEntry], &QPushButton::clicked, this, &WeeklyPlanBox::deleteClicked);
}

void WeeklyPlanBox::loadEmployee(const AuditPerson &employee)
{
    m_employee = employee;
    // An employee without a positive ID has no stored plans, so none are read.
    const QList<WeeklyPlan> plans =
        employee.id > 0 ? ReadWeeklyPlans(m_session.tdm->verwcon(), employee.id) : QList<WeeklyPlan>();
    m_entries = PlanBoxFor(plans);
    fillBox(0);
    planBoxChanged();
}

void WeeklyPlanBox::setMonthlySettlement(bool monthly)
{
    m_monthly = monthly;
    // Monthly settlement forces entry 0 and disables the box, so no plan can stay selected.
    if (monthly && m_planBox->currentIndex() != 0) {
        fillBox(0);
        planBoxChanged();
    }
    m_planBox->setEnabled(!monthly);
    enableAdding();
}

void WeeklyPlanBox::enableAdding()
{
    // Adding needs a stored employee and no monthly settlement.
    m_buttons[AddEntry]->setEnabled(!m_monthly && m_employee.id > 0);
}

void WeeklyPlanBox::fillBox(int selectIndex)
{
    // Blocks currentIndexChanged for this scope, so clearing and refilling the box do not run
    // planBoxChanged.
    const QSignalBlocker quiet(m_planBox);
    m_planBox->clear();
    m_planBox->addItems(m_entries.names);
    m_planBox->setCurrentIndex(selectIndex);
}

void WeeklyPlanBox::planBoxChanged()
{
    const int index = m_planBox->currentIndex();
    // Index 0, -1 for an empty box, or an index beyond the IDs means no plan is selected.
    const bool planSelected = index > 0 && index < m_entries.ids.size();
    // The plan is read from the store on each selection, not taken from m_entries.
    m_selectedPlan = planSelected ? ReadWeeklyPlan(m_session.tdm->verwcon(), m_entries.ids[index]) : std::nullopt;
    m_buttons[EditEntry]->setEnabled(m_selectedPlan.has_value());
    m_buttons[DeleteEntry]->setEnabled(m_selectedPlan.has_value());
    enableAdding();
    // Called with true when no plan is selected, and only if the callback is set.
    if (showStandardFields)
        showStandardFields(!planSelected);
}

void WeeklyPlanBox::addClicked()
{
    RunGuarded(kEmployeeDialogHandlerCode, [this] {
        if (m_employee.id <= 0)
            return;
        // Without a standardSchedule callback, the new plan starts from an empty schedule.
        const WeekSchedule standard = standardSchedule ? standardSchedule() : WeekSchedule{};
        const std::optional<WeeklyPlan> saved = m_editor.addPlan(NewPlanFromStandard(m_employee.id, standard), m_employee);
        if (!saved)
            return;
        const int selected = m_planBox->currentIndex();
        UpdatePlanBoxAfterSave(m_entries, selected, *saved);
        // The box is refilled from the updated entries, and the previous index stays selected.
        fillBox(selected);
    });
}

void WeeklyPlanBox::editClicked()
{
    RunGuarded(kEmployeeDialogHandlerCode, [this] {
        if (!m_selectedPlan)
            return;
        const std::optional<WeeklyPlan> saved = m_editor.editPlan(*m_selectedPlan, m_employee);
        if (!saved)
            return;
        const int selected = m_planBox->currentIndex();
        UpdatePlanBoxAfterSave(m_entries, selected, *saved);
        // Replaced by the saved version, so the next edit starts from what was just stored.
        m_selectedPlan = saved;
        fillBox(selected);
    });
}

void WeeklyPlanBox::deleteClicked()
{
    RunGuarded(kEmployeeDialogHandlerCode, [this] {
        if (!m_selectedPlan)
            return;
        if (!messages().question(kDeletePlanTitle, kDeletePlanQuestion))
            return;
        // Copied before the delete so that the log and the delete use the same record.
        const WeeklyPlan doomed = *m_selectedPlan;
        // The audit entry is written before the row is deleted.
        WriteLogEntry(m_session, AuditLogType::Employee, PlanDeletedLines(doomed), m_employee);
        DeleteWeeklyPlan(m_session.tdm->verwcon(), doomed.id);
        const int index = m_planBox->currentIndex();
        // Names and IDs are removed at the same index so the two lists stay aligned.
        m_entries.names.removeAt(index);
        m_entries.ids.removeAt(index);
        // fillBox blocks the change signal, so planBoxChanged is run explicitly to clear the
        // selection and the buttons.
        fillBox(0);
        planBoxChanged();
    });
}
