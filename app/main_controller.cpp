/*
 * Connects the main window to the session. The constructor builds the idle logoff timer, an
 * application-wide activity filter, the exception handler hooks and the period, group overview and
 * output views, then connects the ribbon actions. main calls prepare before showing the window and
 * queues firstShow after it; firstShow creates the logon service and queues checkForUpdate. logOn
 * loads the user's permissions and applies them to actions, ribbon pages and tabs, and logOff
 * resets them. Dialogs are created on first use and kept for later calls.
 */
#include "app/main_controller.h"
#include "app/staff_dialogs.h"

#include "ui/common/app_exception.h"
#include "shell/autostart.h"
#include "ui/main/designs.h"
#include "ui/main/entry_grid_view.h"
#include "shell/directory_logon.h"
#include "ui/main/event_filter.h"
#include "ui/main/group_overview_view.h"
#include "ui/main/view_output.h"
#include "ui/common/help.h"
#include "ui/accounts/holiday_dialogs.h"
#include "ui/main/idle_logoff.h"
#include "ui/main/info_panels.h"
#include "ui/main/logon_panel.h"
#include "shell/logon_service.h"
#include "ui/main/main_window.h"
#include "ui/shell/password_dialogs.h"
#include "ui/main/period_view.h"
#include "ui/main/ribbon.h"
#include "ui/shell/rights_dialogs.h"
#include "shell/rights_store.h"
#include "shell/update_check.h"
#include "ui/main/window_layout.h"
#include "ui/entries/working_time_rule_dialogs.h"
#include "ui/entries/surcharge_dialogs.h"
#include "ui/shell/admin_console_page.h"
#include "ui/shell/settings_dialog.h"
#include "ui/staff/absence_types_dialog.h"
#include "entries/surcharge_service.h"
#include "core/location_code.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLayout>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVersionNumber>

namespace {

// The window's action of each command whose availability depends on the user.
QString ActionNameOf(Command command)
{
    // Every command maps to the object name of its window action; a value outside the switch
    // yields an empty name, and callers check the looked-up action for null.
    switch (command) {
    case Command::Print: return QStringLiteral("actionPrint");
    case Command::PrintView: return QStringLiteral("actionPrintView");
    case Command::Export: return QStringLiteral("actionExport");
    case Command::DesignMenu: return QStringLiteral("actionDesignMenu");
    case Command::OwnPassword: return QStringLiteral("actionOwnPassword");
    case Command::Logoff: return QStringLiteral("actionLogoff");
    case Command::ShowEmployee: return QStringLiteral("actionShowEmployee");
    case Command::EmployeePassword: return QStringLiteral("actionEmployeePassword");
    case Command::NewEmployee: return QStringLiteral("actionNewEmployee");
    case Command::EditEmployee: return QStringLiteral("actionEditEmployee");
    case Command::ChangeEmployeeData: return QStringLiteral("actionChangeEmployeeData");
    case Command::RecordCarryOver: return QStringLiteral("actionRecordCarryOver");
    case Command::ManagePaidOvertime: return QStringLiteral("actionManagePaidOvertime");
    case Command::RepairYearData: return QStringLiteral("actionRepairYearData");
    case Command::DeleteEmployee: return QStringLiteral("actionDeleteEmployee");
    case Command::LockEmployee: return QStringLiteral("actionLockEmployee");
    case Command::UnlockEmployee: return QStringLiteral("actionUnlockEmployee");
    case Command::CreateGroup: return QStringLiteral("actionCreateGroup");
    case Command::EditGroups: return QStringLiteral("actionEditGroups");
    case Command::DeleteGroups: return QStringLiteral("actionDeleteGroups");
    case Command::OtherSettings: return QStringLiteral("actionOtherSettings");
    case Command::TimeDefinitions: return QStringLiteral("actionTimeDefinitions");
    case Command::Surcharges: return QStringLiteral("actionSurcharges");
    case Command::Holidays: return QStringLiteral("actionHolidays");
    case Command::AbsenceTypes: return QStringLiteral("actionAbsenceTypes");
    case Command::Rights: return QStringLiteral("actionRights");
    }
    return {};
}

int RibbonPageOf(PermissionPage page)
{
    // Any page without a ribbon page gives -1; applyPermissions passes only the three ribbon pages
    // here.
    switch (page) {
    case PermissionPage::EmployeeRibbon: return MainWindow::EmployeeRibbonPage;
    case PermissionPage::GroupRibbon: return MainWindow::GroupRibbonPage;
    case PermissionPage::OptionsRibbon: return MainWindow::OptionsRibbonPage;
    default: return -1;
    }
}


} // namespace

MainController::MainController(MainWindow &window, StartEnvironment environment, SettingsFile &userSettings,
                               QObject *parent)
    : QObject(parent), m_window(window), m_environment(std::move(environment)), m_userSettings(userSettings)
{
    // The idle timer logs off through logOff, so an unsaved row that refuses to save also keeps
    // the session open.
    m_idle = std::make_unique<IdleLogoff>(&m_window, [this] { logOff(); });
    m_eventFilter = std::make_unique<ApplicationEventFilter>();
    // Any activity the application filter reports restarts the idle countdown.
    m_eventFilter->setActivityHandler([this] { m_idle->restart(); });
    qApp->installEventFilter(m_eventFilter.get());
    m_window.installEventFilter(this);
    // The handler gets four hooks: the database connection only while it is open (otherwise null),
    // closing the main window, the session's time, and the host name cut to 15 characters.
    InstallAppExceptionHandler({[this]() -> SqlConnection * { return m_tdm.verwcon().isOpen() ? &m_tdm.verwcon() : nullptr; },
                                [this] { m_window.close(); },
                                [this] { return m_session.now(); },
                                [] { return QSysInfo::machineHostName().left(15); }});
    // Order matters: the group overview takes the period view by reference, and the output takes
    // both, so each is built after what it refers to.
    m_periodView = std::make_unique<PeriodView>(m_window, m_session, m_permissions);
    m_groupOverview = std::make_unique<GroupOverviewView>(m_window, m_session, m_permissions, *m_periodView);
    m_viewOutput =
        std::make_unique<ViewOutput>(m_window, m_session, m_permissions, *m_periodView, *m_groupOverview);
    // The console is built when its page is first shown, not at every start.
    connect(m_window.gridPages(), &QTabWidget::currentChanged, this, [this](int page) {
        if (page == MainWindow::AdministrationPage)
            adminConsole();
    });
    connectCommands();
}

AdminConsolePage *MainController::adminConsole()
{
    // Built once on first demand; the administration page becomes its Qt parent and deletes it, so
    // the controller holds only a plain pointer.
    if (!m_adminConsole) {
        QWidget *administration = m_window.gridPage(MainWindow::AdministrationPage);
        m_adminConsole = new AdminConsolePage(m_session, m_permissions,
                                              ReadConsoleTruthColumns(m_environment.confFolder), administration);
        administration->layout()->addWidget(m_adminConsole);
    }
    return m_adminConsole;
}

MainController::~MainController()
{
    // The handler must not reach into a controller that is gone.
    InstallAppExceptionHandler({});
    // Removed in the body, before the unique_ptr member destroys the filter, so the application is
    // not left holding a deleted filter.
    qApp->removeEventFilter(m_eventFilter.get());
}

void MainController::prepare()
{
    // The start settings are read and the restored design is passed through EffectiveDesign before
    // its menu entry is checked.
    m_settings = ReadStartSettings(m_environment);
    m_design = EffectiveDesign(RestoreWindowLayout(m_window, m_userSettings).design);
    m_window.checkDesign(m_design);
    // The check mark reflects IsAutostartEnabled at start, not a value stored in the settings.
    m_window.actionByName(QStringLiteral("actionAutostart"))->setChecked(IsAutostartEnabled());
}

void MainController::firstShow()
{
    RunGuarded("001065000", [this] {
        // When the start steps ask to close, the window closes and nothing below runs, so m_logon
        // stays null.
        if (FirstShow(m_session, m_tdm, m_settings, m_environment.confFolder) == StartResult::Close) {
            m_window.close();
            return;
        }
        SetLocationCode(QStringLiteral("001065003"));
        m_logon = std::make_unique<LogonService>(
            m_session, ReadDirectorySettings(*m_environment.machine, m_session.settings.authdomain));
        SetLocationCode(QStringLiteral("001065004"));
        // The idle timer and the activity filter both take the auto-logoff minutes from the
        // settings that FirstShow has just loaded.
        m_idle->setMinutes(m_session.settings.autologoff);
        m_eventFilter->setAutoLogoffMinutes(m_session.settings.autologoff);
        showAbsenceTypes();
        m_groupOverview->rebuildColumns();
        m_window.showLogonPanel();
        m_window.raise();
        m_window.activateWindow();
        // Queued so that the logon panel is shown first; main's --quit-when-shown step is queued
        // behind this call.
        QMetaObject::invokeMethod(this, &MainController::checkForUpdate, Qt::QueuedConnection);
    });
}

void MainController::checkForUpdate()
{
    // Applying the design again changes nothing visible when it matches the one main set before
    // the window was built.
    setMyStyle(*qApp, m_design);
    m_window.applyDesignColours();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Velkor");
    auto *check = new UpdateCheck(m_network, QVersionNumber(6, 0, 0), downloads, this);
    // A started check deletes itself on finished; one that start refuses is released in the next
    // line.
    connect(check, &UpdateCheck::finished, check, &QObject::deleteLater);
    if (!check->start(*m_environment.machine, false))
        check->deleteLater();
}

void MainController::showAbsenceTypes()
{
    // Slots are numbered from 1 to kSlotCount inclusive, not from zero.
    for (int slot = 1; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const AbsenceType &type = m_session.absenceTypes.slot(slot);
        m_window.absenceLegend()->setAbsenceType(slot, type.name, type.code);
    }
}

void MainController::logOn()
{
    RunGuarded("001045000", [this] {
        // A logon request that arrives before firstShow has created the logon service does
        // nothing.
        if (!m_logon)
            return;
        LogonPanel *panel = m_window.logonPanel();
        const LogonOutcome outcome = m_logon->logOn(panel->userId(), panel->password());
        // Only LoggedOn falls through; every other outcome returns after closing the window or
        // moving the focus.
        switch (outcome.next) {
        case LogonOutcome::Next::EndProgram:
            m_window.close();
            return;
        case LogonOutcome::Next::FocusUserId:
            panel->focusUserId();
            return;
        case LogonOutcome::Next::FocusPassword:
            panel->focusPassword();
            return;
        case LogonOutcome::Next::LoggedOn:
            break;
        }
        // Permissions are loaded before the work area appears and applied right after it, so each
        // user sees only the actions allowed to them.
        m_permissions = LoadPermissions(m_tdm.verwcon(), m_session.user, m_session.settings);
        m_window.showWorkArea();
        applyPermissions();
        m_window.setStatusUser(
            LoggedOnUserStatusText(m_session.user.nachname, m_session.user.vorname, m_session.user.userid));
        m_groupOverview->rebuildColumns();
        m_groupOverview->setGroupChoices(outcome.groupChoices);
        m_periodView->showEmployee();
        // An expired password has to be changed at once; if the change is not accepted, the
        // program ends instead of keeping the session.
        if (outcome.passwordExpired && !changeExpiredPassword()) {
            m_window.close();
            return;
        }
        // The fields are cleared only after a completed logon, so a refused one keeps what was
        // typed.
        panel->clearFields();
        m_window.entryGrid()->setFocus();
    });
}

bool MainController::changeExpiredPassword()
{
    // Shares one lazily created dialog with the OwnPassword command.
    if (!m_ownPassword)
        m_ownPassword = std::make_unique<OwnPasswordDialog>(m_session, m_permissions, &m_window);
    // The idle timer is stopped so it cannot log off while the modal dialog waits.
    m_idle->stop();
    const bool changed = m_ownPassword->execFor(OwnPasswordOccasion::ExpiredAtLogon) == QDialog::Accepted;
    m_idle->restart();
    m_window.showGridPage(MainWindow::PeriodPage);
    return changed;
}

void MainController::logOff()
{
    RunGuarded("001000000", [this] {
        // A typed row is saved first; a refused save keeps the session.
        if (!m_periodView->finishEntry())
            return;
        // m_logon is null when firstShow ended before creating it.
        if (m_logon)
            m_logon->logOff();
        // A default Permissions replaces the user's; the next logOn loads fresh ones.
        m_permissions = Permissions();
        m_periodView->clear();
        m_groupOverview->clear();
        m_window.showLogonPanel();
    });
}

void MainController::applyPermissions()
{
    ForEachCommandState(m_permissions, [this](Command command, const CommandState &state) {
        // Commands whose action is not found are skipped.
        if (QAction *action = m_window.actionByName(ActionNameOf(command))) {
            action->setVisible(state.visible);
            action->setEnabled(state.enabled);
        }
    });
    for (const PermissionPage page : {PermissionPage::EmployeeRibbon, PermissionPage::GroupRibbon,
                                      PermissionPage::OptionsRibbon}) {
        m_window.ribbon()->setPageVisible(RibbonPageOf(page), m_permissions.isPageVisible(page));
    }
    // The grid page tabs follow the same page permissions as the ribbon pages.
    m_window.gridPages()->setTabVisible(MainWindow::GroupOverviewPage,
                                        m_permissions.isPageVisible(PermissionPage::GroupOverview));
    m_window.gridPages()->setTabVisible(MainWindow::AdministrationPage,
                                        m_permissions.isPageVisible(PermissionPage::DatabaseAdministration));
}

void MainController::runModal(const std::function<void()> &showDialog)
{
    BlankPageScope blank(m_window);
    // The blank page scope lasts until the dialog returns, and the idle timer is paused for that
    // time.
    m_idle->stop();
    showDialog();
    m_idle->restart();
}

void MainController::setIdleIntervalForTest(std::chrono::milliseconds interval)
{
    m_idle->setInterval(interval);
}

void MainController::connectCommand(Command command, const char *locationCode, std::function<void()> body)
{
    QAction *action = m_window.actionByName(ActionNameOf(command));
    // A command without a window action is left unconnected.
    if (!action)
        return;
    // The body is copied into the slot. Each trigger checks the permission again with
    // RequirePermission before the body runs, inside RunUnlessRefused and RunGuarded with the
    // command's location code.
    connect(action, &QAction::triggered, this, [this, command, locationCode, body = std::move(body)] {
        RunGuarded(locationCode, [&] {
            RunUnlessRefused([&] {
                RequirePermission(m_permissions, command);
                body();
            });
        });
    });
}

void MainController::connectCommands()
{
    connect(m_window.logonPanel(), &LogonPanel::logonRequested, this, &MainController::logOn);
    // Cancelling on the logon panel closes the window, and that close passes through eventFilter
    // like any other.
    connect(m_window.logonPanel(), &LogonPanel::cancelRequested, &m_window, &QWidget::close);
    connectCommand(Command::Logoff, "001000000", [this] { logOff(); });
    connectCommand(Command::OwnPassword, "001000000", [this] {
        runModal([this] {
            if (!m_ownPassword)
                m_ownPassword = std::make_unique<OwnPasswordDialog>(m_session, m_permissions, &m_window);
            m_ownPassword->execFor(OwnPasswordOccasion::Command);
        });
    });
    connectCommand(Command::TimeDefinitions, "001000000", [this] {
        runModal([this] {
            if (!m_timeDefinitions) {
                // The rule editor is built first because the list dialog keeps a reference to it;
                // both live as long as the controller.
                m_timeDefinition = std::make_unique<WorkingTimeRuleDialog>(m_session, &m_window);
                m_timeDefinitions = std::make_unique<WorkingTimeRuleListDialog>(m_session, *m_timeDefinition, &m_window);
            }
            m_timeDefinitions->exec();
        });
    });
    connectCommand(Command::Holidays, "001000000", [this] {
        runModal([this] {
            if (!m_holidays) {
                m_holidayEditor = std::make_unique<HolidayDialog>(m_session, &m_window);
                // The list name dialog is shared with the surcharge lists through listNameDialog.
                m_holidays = std::make_unique<HolidayListsDialog>(m_session, *m_holidayEditor, listNameDialog(), &m_window);
            }
            m_holidays->exec();
        });
    });
    connectCommand(Command::Surcharges, "001000000", [this] {
        runModal([this] {
            if (!m_surcharges) {
                m_surchargeEditor = std::make_unique<SurchargeDialog>(m_session, m_permissions, &m_window);
                m_surcharges = std::make_unique<SurchargeListsDialog>(m_session, m_permissions, *m_surchargeEditor,
                                                                      listNameDialog(), &m_window);
            }
            m_surcharges->execChecked();
            // The shown employee's surcharges are refreshed after the dialog, whatever it
            // returned.
            RefreshShownEmployeeSurcharges(m_session);
        });
    });
    connectCommand(Command::AbsenceTypes, "001000000", [this] {
        runModal([this] {
            if (!m_absenceTypes)
                m_absenceTypes = std::make_unique<AbsenceTypesDialog>(m_session, m_permissions, &m_window);
            // The legend, the grid and the overview follow only when the dialog reports a saved
            // change.
            if (m_absenceTypes->execChecked())
                absenceTypesChanged();
        });
    });
    connectCommand(Command::OtherSettings, "001000000", [this] {
        runModal([this] {
            if (!m_settingsDialog)
                m_settingsDialog = std::make_unique<SettingsDialog>(m_session, m_permissions, &m_window);
            // Effects are applied only when the dialog returns a value.
            if (const std::optional<SettingsEffects> effects = m_settingsDialog->execChecked())
                settingsChanged(*effects);
        });
    });
    // "&Rechte" shows its list directly, without the blank page.
    connectCommand(Command::Rights, "001000000", [this] {
        // The editor is built before the list because the list keeps a reference to it.
        if (!m_rightsList) {
            m_rightsEditor = std::make_unique<RightsProfileDialog>(m_session, m_permissions, &m_window);
            m_rightsList = std::make_unique<RightsProfileListDialog>(m_session, m_permissions, *m_rightsEditor, &m_window);
        }
        m_rightsList->execList();
    });
    connectStaffCommands();
    connectOutputCommands();

    connect(m_window.actionByName(QStringLiteral("actionHelp")), &QAction::triggered, this, [this] {
        // Help is shown for the focused widget, or for the window when nothing has focus.
        const QWidget *focus = QApplication::focusWidget();
        ShowHelp(focus ? focus : &m_window);
    });
    connect(m_window.actionByName(QStringLiteral("actionAutostart")), &QAction::triggered, this,
            &MainController::toggleAutostart);
    for (QAction *design : m_window.designActions())
        connect(design, &QAction::triggered, this, [this, design] { chooseDesign(design->data().toInt()); });
}

// Export and print: the current page is taken before a dialog hides it.
void MainController::connectOutputCommands()
{
    // Export shows no blank page, so it reads the current page when it runs.
    connectCommand(Command::Export, "001028000",
                   [this] { m_viewOutput->exportPage(m_window.currentGridPage()); });
    const auto printCurrentPage = [this] {
        const int page = m_window.currentGridPage();
        runModal([this, page] { m_viewOutput->printPage(page); });
    };
    // Both commands print the same page and differ only in the permission that connectCommand
    // checks.
    connectCommand(Command::PrintView, "001029000", printCurrentPage);
    connectCommand(Command::Print, "001029000", printCurrentPage);
    const std::pair<const char *, std::function<void()>> menu[] = {
        {"actionPrintCurrentView", printCurrentPage},
        {"actionPrintCurrentPeriodOverview", [this] { runModal([this] { m_viewOutput->printPeriodOverview(); }); }},
        {"actionPrintVariablePeriodOverview",
         [this] { runModal([this] { m_viewOutput->printVariablePeriodOverview(); }); }},
        {"actionPrintCurrentYearOverview", [this] { runModal([this] { m_viewOutput->printYearOverview(); }); }},
        {"actionPrintVariableYearOverview",
         [this] { runModal([this] { m_viewOutput->printVariableYearOverview(); }); }},
    };
    for (const auto &[name, body] : menu) {
        // These menu entries all require Command::Print and share one location code, unlike
        // connectCommand, which checks each command's own permission.
        connect(m_window.actionByName(QString::fromLatin1(name)), &QAction::triggered, this, [this, body] {
            RunGuarded("001000000", [&] {
                RunUnlessRefused([&] {
                    RequirePermission(m_permissions, Command::Print);
                    body();
                });
            });
        });
    }
}

ListNameDialog &MainController::listNameDialog()
{
    // Created once and shared by the holiday and surcharge list dialogs.
    if (!m_listName)
        m_listName = std::make_unique<ListNameDialog>(m_session, &m_window);
    return *m_listName;
}

// The absence types were saved and reloaded: the legend, the grid's
// characters and the group overview's columns (with the employees listed
// there) follow at once; the year page lists them when it is shown next.
void MainController::absenceTypesChanged()
{
    // The legend is refilled from the reloaded slots before the period view and the group overview
    // follow.
    showAbsenceTypes();
    m_periodView->applySessionValues();
    m_groupOverview->followAbsenceTypes();
}

// What the settings dialog changed takes effect at once.
void MainController::settingsChanged(const SettingsEffects &effects)
{
    // Only a changed auto-logoff touches the timer, so other changes leave the idle countdown
    // running as it was.
    if (effects.autologoffChanged) {
        m_idle->setMinutes(m_session.settings.autologoff);
        m_eventFilter->setAutoLogoffMinutes(m_session.settings.autologoff);
        m_idle->restart();
    }
    // The edit limits are derived from the current ones through the effects, not reloaded from the
    // database.
    m_permissions.setEditLimits(effects.applyTo(m_permissions.editLimits()));
    m_periodView->applySessionValues();
}

void MainController::chooseDesign(int design)
{
    // The same checked design number drives both the menu check mark and the style.
    m_design = EffectiveDesign(design);
    m_window.checkDesign(m_design);
    setMyStyle(*qApp, m_design);
    m_window.applyDesignColours();
}

void MainController::toggleAutostart()
{
    QAction *autostart = m_window.actionByName(QStringLiteral("actionAutostart"));
    // The lambda captures by reference; ToggleAutostart's result becomes the new check mark.
    RunGuarded("001000000", [&] {
        // The action has toggled itself already: its previous state is the opposite.
        autostart->setChecked(ToggleAutostart(!autostart->isChecked(), QCoreApplication::applicationDirPath()));
    });
}

bool MainController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the main window's close events are handled; every event still goes on to QObject's
    // filter.
    if (watched == &m_window && event->type() == QEvent::Close) {
        // A typed row is saved before the program ends; a refused save
        // keeps the window open with the row and its message.
        if (!m_periodView->finishEntry()) {
            // Ignoring the event and returning true keeps the window open.
            event->ignore();
            return true;
        }
        // The layout and the design are stored only after the row was saved, so a refused close
        // stores nothing.
        RunGuarded("001060000", [this] { SaveWindowLayout(m_window, m_userSettings, m_design); });
    }
    return QObject::eventFilter(watched, event);
}
