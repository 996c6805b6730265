#pragma once

#include "session/permissions.h"
#include "shell/program_start.h"
#include "session/session.h"
#include "store/settings_file.h"
#include "store/tdm.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class ApplicationEventFilter;
class IdleLogoff;
class LogonService;
class PeriodView;
class GroupOverviewView;
class ViewOutput;
class MainWindow;
class HolidayListsDialog;
class HolidayDialog;
class ListNameDialog;
class WorkingTimeRuleListDialog;
class WorkingTimeRuleDialog;
class OwnPasswordDialog;
class RightsProfileDialog;
class RightsProfileListDialog;
class StaffDialogs;
class SurchargeDialog;
class SurchargeListsDialog;
class AbsenceTypesDialog;
class SettingsDialog;
class AdminConsolePage;
struct SettingsEffects;

// Drives the main window with the session: the start, the logon and log-off,
// the shown employee and period, the commands and their rights, and the rule
// by which every ribbon command opens its dialog.
class MainController : public QObject
{
    Q_OBJECT

public:
    MainController(MainWindow &window, StartEnvironment environment, SettingsFile &userSettings,
                   QObject *parent = nullptr);
    ~MainController() override;

    // Creation of the window: reads the settings (asking for a missing
    // embedded database), the window layout, the design and the autostart
    // state. Call before the window is shown.
    void prepare();
    // First show: connects and loads the session; closes the window when the
    // program must end.
    void firstShow();

    Session &session() { return m_session; }
    TDM &tdm() { return m_tdm; }
    const Permissions &permissions() const { return m_permissions; }
    PeriodView *periodView() const { return m_periodView.get(); }
    GroupOverviewView *groupOverview() const { return m_groupOverview.get(); }
    ViewOutput *viewOutput() const { return m_viewOutput.get(); }
    // The administration console page, built on first use.
    AdminConsolePage *adminConsole();
    const IdleLogoff &idleLogoff() const { return *m_idle; }
    int design() const { return m_design; }

    // "&Anmelden" with the texts of the logon panel.
    void logOn();
    // "A&bmelden" and the idle timer.
    void logOff();

    // A modal dialog from a ribbon command: the blank page is shown and the
    // idle timer stopped while it is open, then both are restored.
    void runModal(const std::function<void()> &showDialog);

    // Tests shorten the idle time of the automatic log-off; the timer starts
    // again with the next key or mouse-button press.
    void setIdleIntervalForTest(std::chrono::milliseconds interval);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectCommands();
    void connectOutputCommands();
    void connectCommand(Command command, const char *locationCode, std::function<void()> body);
    void applyPermissions();
    void showAbsenceTypes();
    void chooseDesign(int design);
    void toggleAutostart();
    void checkForUpdate();
    bool changeExpiredPassword();
    // The employee, group, carry-over and paid-out commands (app/staff_commands.cpp).
    void connectStaffCommands();
    // The main window after an employee's data or account changed: the shown
    // employee read again and the period shown anew.
    void refreshShownEmployee();
    // The year the main window shows (the current year before any is shown).
    int displayYear() const;
    ListNameDialog &listNameDialog();
    void absenceTypesChanged();
    void settingsChanged(const SettingsEffects &effects);

    MainWindow &m_window;
    StartEnvironment m_environment;
    SettingsFile &m_userSettings;
    ConnectionSettings m_settings;
    TDM m_tdm;
    Session m_session;
    Permissions &m_permissions = m_session.permissions; // what the logged-on user may do
    int m_design = 15;
    QNetworkAccessManager m_network;
    std::unique_ptr<ApplicationEventFilter> m_eventFilter;
    std::unique_ptr<IdleLogoff> m_idle;
    std::unique_ptr<LogonService> m_logon;
    std::unique_ptr<PeriodView> m_periodView;
    std::unique_ptr<GroupOverviewView> m_groupOverview;
    std::unique_ptr<ViewOutput> m_viewOutput;
    // Dialogs, created once and shown as often as needed.
    std::unique_ptr<OwnPasswordDialog> m_ownPassword;
    std::unique_ptr<WorkingTimeRuleDialog> m_timeDefinition;
    std::unique_ptr<WorkingTimeRuleListDialog> m_timeDefinitions;
    std::unique_ptr<HolidayDialog> m_holidayEditor;
    std::unique_ptr<ListNameDialog> m_listName;
    std::unique_ptr<HolidayListsDialog> m_holidays;
    std::unique_ptr<RightsProfileDialog> m_rightsEditor;
    std::unique_ptr<RightsProfileListDialog> m_rightsList;
    std::unique_ptr<StaffDialogs> m_staff;
    std::unique_ptr<SurchargeDialog> m_surchargeEditor;
    std::unique_ptr<SurchargeListsDialog> m_surcharges;
    std::unique_ptr<AbsenceTypesDialog> m_absenceTypes;
    std::unique_ptr<SettingsDialog> m_settingsDialog;
    AdminConsolePage *m_adminConsole = nullptr; // a page of the window, owned by it
};
