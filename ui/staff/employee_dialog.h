#pragma once

#include "staff/employee_service.h"

#include <QDialog>
#include <array>
#include <optional>

class ChangeDateDialog;
class GroupListDialog;
class Permissions;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class WeeklyPlanBox;
class WeeklyPlanDialog;
struct Session;

// The employee record "Mitarbeiter": a new employee ("Neuer Mitarbeiter") or
// a change of an existing one ("Mitarbeiter ändern") with the panels of
// personal data, settlement data, rights, vacation and, for a new employee,
// the password. The rules of the role list and the group buttons, the split
// of the weekly time and the checks of "&Speichern" are those of the staff
// services; a change of the weekly time, a day target or the holiday list
// asks for the date from which it takes effect.
// Form `TForm18`.
class EmployeeDialog : public QDialog
{
    Q_OBJECT

public:
    EmployeeDialog(Session &session, const Permissions &permissions, GroupListDialog &groupList,
                   WeeklyPlanDialog &planEditor, QWidget *parent = nullptr);
    ~EmployeeDialog() override;

    // "&Neuer MA": prepares a new employee and shows the dialog modally.
    int execNew(int displayYear);
    // "&MA ändern": the stored employee; Rejected without showing when the
    // employee does not exist.
    int execChange(const QString &userid, int displayYear);
    // The same without showing (tests show the dialog themselves).
    void prepareNew(int displayYear);
    bool prepareChange(const QString &userid, int displayYear);

    // The id of the employee the last save stored.
    int savedEmployeeId() const { return m_savedId; }
    bool isNewEmployee() const { return !m_before.has_value(); }

    // "&Speichern" and "A&bbrechen".
    void saveClicked();
    void cancelClicked();

    // The record and form as the fields hold them now.
    EmployeeForm enteredForm() const;

    QLineEdit *field(EmployeeField field) const;
    QLineEdit *userIdEdit() const { return m_userid; }
    QLineEdit *surnameEdit() const { return m_nachname; }
    QLineEdit *firstNameEdit() const { return m_vorname; }
    QLineEdit *weeklyTimeEdit() const { return m_weeklyTime; }
    QLineEdit *dayEdit(Qt::DayOfWeek day) const { return m_dayEdits[std::size_t(day - 1)]; }
    QCheckBox *workingDayBox(Qt::DayOfWeek day) const { return m_dayBoxes[std::size_t(day - 1)]; }
    QLineEdit *carryOverEdit() const { return m_carryOver; }
    QLineEdit *maximumCarryOverEdit() const { return m_maxueber; }
    QLineEdit *automaticCarryOverEdit() const { return m_autoueber; }
    QLineEdit *vacationEdit() const { return m_urlaubstage; }
    QLineEdit *vacationThisYearEdit() const { return m_vacationThisYear; }
    QLineEdit *vacationPreviousYearEdit() const { return m_vacationPreviousYear; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *confirmationEdit() const { return m_confirmation; }
    QComboBox *salutationBox() const { return m_anrede; }
    QComboBox *federalStateBox() const { return m_bundesland; }
    QComboBox *groupBox() const { return m_gruppe; }
    QComboBox *timeDefinitionBox() const { return m_arbeitszeitl; }
    QComboBox *surchargeListBox() const { return m_aufschlagl; }
    QComboBox *holidayListBox() const { return m_feiertagl; }
    QComboBox *settlementBox() const { return m_abrechnungsart; }
    QComboBox *roleBox() const { return m_rechte; }
    QCheckBox *allGroupsBox() const { return m_allgroups; }
    QListWidget *managedGroupList() const { return m_managedGroups; }
    QPushButton *addGroupButton() const { return m_addGroup; }
    QPushButton *removeGroupButton() const { return m_removeGroup; }
    QDateEdit *entryDateEdit() const { return m_eintritt; }
    QGroupBox *vacationPanel() const { return m_vacationPanel; }
    QGroupBox *securityPanel() const { return m_securityPanel; }
    WeeklyPlanBox *planBox() const { return m_planBox; }
    ChangeDateDialog *changeDateDialog() const { return m_changeDate.get(); }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QGroupBox *buildGeneralPanel();
    QGroupBox *buildSettlementPanel(WeeklyPlanDialog &planEditor);
    QGroupBox *buildRightsPanel();
    QGroupBox *buildVacationPanel();
    QGroupBox *buildSecurityPanel();
    void loadLookups();
    void showRecord(const EmployeeRecord &record);
    void selectRole(int rechte);
    void applyRoleRule();
    void applySettlementRule();
    void showStandardFields(bool shown);
    void distributeWeeklyTime();
    void copyVacation();
    void addManagedGroup();
    void removeManagedGroup();
    void save();
    WeekSchedule enteredSchedule() const;
    bool mayGrantRoles() const;
    void focusField(EmployeeField field);

    Session &m_session;
    const Permissions &m_permissions;
    GroupListDialog &m_groupList;
    std::unique_ptr<ChangeDateDialog> m_changeDate;
    int m_displayYear = 0;
    EmployeeRecord m_base;                 // the record the fields start from
    std::optional<EmployeeRecord> m_before; // as read, for a change
    EmployeeLookups m_lookups;
    int m_savedId = 0;

    QLineEdit *m_userid, *m_nachname, *m_vorname, *m_telefon, *m_abteilung, *m_zweigstelle, *m_strasse, *m_plz,
        *m_ort, *m_email;
    QComboBox *m_anrede, *m_bundesland, *m_gruppe;
    QDateEdit *m_eintritt;
    QComboBox *m_arbeitszeitl, *m_aufschlagl, *m_feiertagl, *m_abrechnungsart;
    QCheckBox *m_minSchw;
    QLineEdit *m_carryOver, *m_maxueber, *m_autoueber, *m_weeklyTime;
    WeeklyPlanBox *m_planBox = nullptr;
    std::array<QLineEdit *, 7> m_dayEdits{};
    std::array<QCheckBox *, 7> m_dayBoxes{};
    QComboBox *m_rechte;
    QCheckBox *m_allgroups;
    QListWidget *m_managedGroups;
    QPushButton *m_addGroup, *m_removeGroup;
    QGroupBox *m_vacationPanel = nullptr;
    QLineEdit *m_urlaubstage, *m_vacationThisYear, *m_vacationPreviousYear;
    QGroupBox *m_securityPanel = nullptr;
    QLineEdit *m_password, *m_confirmation;
    QProgressBar *m_progress;
    QPushButton *m_save, *m_cancel;
};
