#pragma once

#include "session/audit_log_text.h"
#include "calc/weekly_plans.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct Session;

inline const QString kDeletePlanTitle = QStringLiteral("Bestätigung:");

// The plan editor "Wochenplan:": name, weekly time and, per weekday, the
// working-day flag and the target time of one weekly plan of an employee.
// Form `Tfrm_weekplan`.
class WeeklyPlanDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { New, Edit };

    explicit WeeklyPlanDialog(Session &session, QWidget *parent = nullptr);

    // New mode on a plan not stored yet (see NewPlanFromStandard); the plan
    // as stored, with its new `ID`, when saved.
    std::optional<WeeklyPlan> addPlan(const WeeklyPlan &plan, const AuditPerson &employee);
    // Edit mode on a stored plan; the plan as stored when saved.
    std::optional<WeeklyPlan> editPlan(const WeeklyPlan &stored, const AuditPerson &employee);

    Mode mode() const { return m_mode; }
    QLineEdit *nameEdit() const { return m_nameEdit; }             // "Bezeichnung:"
    QLineEdit *weeklyTimeEdit() const { return m_weeklyTimeEdit; } // "Arbeitszeit:"
    QLineEdit *dayEdit(Qt::DayOfWeek day) const { return m_dayEdits[day - 1]; }
    QCheckBox *workingDayBox(Qt::DayOfWeek day) const { return m_workingDayBoxes[day - 1]; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    QWidget *buildDayGroup();
    std::optional<WeeklyPlan> run(Mode mode, const WeeklyPlan &plan, const AuditPerson &employee);
    void showPlan(const WeeklyPlan &plan);
    void showSchedule(const WeekSchedule &schedule);
    WeeklyPlan enteredPlan() const;
    void distributeWeeklyTime();
    void normaliseDayField(QLineEdit *edit);
    void saveClicked();

    Session &m_session;
    Mode m_mode = Mode::New;
    WeeklyPlan m_before;
    AuditPerson m_employee;
    std::optional<WeeklyPlan> m_saved;
    QLineEdit *m_nameEdit;
    QLineEdit *m_weeklyTimeEdit;
    std::array<QLineEdit *, kDaysPerWeek> m_dayEdits{};
    std::array<QCheckBox *, kDaysPerWeek> m_workingDayBoxes{};
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};

// The plan box of the employee dialog with its commands: "Standard" and the
// employee's plans, "Eintrag hinzufügen" (a new plan from the standard
// values), "Eintrag bearbeiten" and "Eintrag löschen".
class WeeklyPlanBox : public QWidget
{
    Q_OBJECT

public:
    enum Command { AddEntry, EditEntry, DeleteEntry, CommandCount };

    WeeklyPlanBox(Session &session, WeeklyPlanDialog &editor, QWidget *parent = nullptr);

    // The employee's current standard values (weekly time, day targets,
    // working days), copied into a new plan.
    std::function<WeekSchedule()> standardSchedule;
    // Shows and enables (true, "Standard" selected) or hides and disables
    // (false, a plan selected) the employee's own weekly-time, day and
    // working-day fields.
    std::function<void(bool)> showStandardFields;

    // Fills the box with "Standard" and the employee's plans and selects
    // "Standard". An employee not stored yet (id 0) has no plans and gets
    // none added.
    void loadEmployee(const AuditPerson &employee);
    // Monthly settlement: "Standard" selected, the box and "Eintrag
    // hinzufügen" disabled; weekly settlement enables them again.
    void setMonthlySettlement(bool monthly);

    QComboBox *planBox() const { return m_planBox; }
    QPushButton *button(Command command) const { return m_buttons[command]; }
    // The names and ids the box lists, "Standard"/0 first.
    const PlanBox &entries() const { return m_entries; }
    // The plan of the selected entry as read on selecting it; none for "Standard".
    const std::optional<WeeklyPlan> &selectedPlan() const { return m_selectedPlan; }

private:
    void fillBox(int selectIndex);
    void planBoxChanged();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void enableAdding();

    Session &m_session;
    WeeklyPlanDialog &m_editor;
    AuditPerson m_employee;
    PlanBox m_entries;
    std::optional<WeeklyPlan> m_selectedPlan;
    bool m_monthly = false;
    QComboBox *m_planBox;
    QPushButton *m_buttons[CommandCount] = {};
};
