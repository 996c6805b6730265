#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSize>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;

class AbsenceLegendPanel;
class AccountSummaryPanel;
class EntryGridView;
class ErrorPanel;
class GeneralInfoPanel;
class GroupOverviewWidget;
class OlderGroupOverviewWidget;
class LogonPanel;
class PeriodBar;
class PeriodTotalsPanel;
class Ribbon;
class RoundedPanel;

// First field of the status bar.
QString LoggedOnUserStatusText(const QString &lastName, const QString &firstName, const QString &userId);
QString NobodyLoggedOnStatusText();

// Ctrl+End goes from the older group overview (page 2) back to the period
// page and otherwise one page on; Ctrl+Home goes from the period page to the
// older group overview and otherwise one page back. The result may lie
// outside the pages; the window then stays where it is.
int GridPageAfterCtrlEnd(int page);
int GridPageAfterCtrlHome(int page);

// The main window: ribbon, program menu, status bar, logon panel and the
// work area (information panels on the left, the pages of the data area on
// the right). It only builds and shows widgets; the session, period and
// data code drive it through the accessors below.
// Form `TForm1`.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum RibbonPage { HomeRibbonPage, EmployeeRibbonPage, GroupRibbonPage, OptionsRibbonPage, RibbonPageCount };
    enum GridPage {
        PeriodPage,             // "&Zeitraumübersicht"
        YearPage,               // "&Jahresübersicht"
        OlderGroupOverviewPage, // tab hidden, reached by keyboard
        BlankPage,              // tab hidden, shown while a dialog is open or year data is built
        GroupOverviewPage,      // "Gruppenübersicht"
        AdministrationPage,     // "Datenbank Administration"
        GridPageCount
    };
    static constexpr QSize MinimumSize{900, 565};
    static constexpr int StatusFieldCount = 5;

    explicit MainWindow(QWidget *parent = nullptr);

    // The work area (panels and pages) is built when it is first needed, at
    // the logon or by the first accessor of one of its widgets, so that the
    // logon panel is shown without it. Building it emits workAreaBuilt().
    void ensureWorkArea() const;
    bool hasWorkArea() const;

    // Every command of ribbon, program menu and data area by its object name.
    QAction *actionByName(const QString &name) const;
    QStringList actionNames() const;

    // The entries of "Design auswählen" in menu order; each carries its
    // design number as data.
    QList<QAction *> designActions() const;
    void checkDesign(int number);
    int checkedDesign() const; // 0 when none is checked

    Ribbon *ribbon() const;
    LogonPanel *logonPanel() const;
    GeneralInfoPanel *generalPanel() const;
    AbsenceLegendPanel *absenceLegend() const;
    PeriodTotalsPanel *periodTotals() const;
    PeriodBar *periodBar() const;
    EntryGridView *entryGrid() const;
    ErrorPanel *errorPanel() const;

    QTabWidget *gridPages() const;
    QWidget *gridPage(int page) const;
    void showGridPage(int page);
    int currentGridPage() const;

    // Year page.
    QLineEdit *yearField() const;
    QToolButton *previousYearButton() const;
    QToolButton *nextYearButton() const;
    QPushButton *refreshYearButton() const; // "Aktualisieren"
    QTableView *yearGrid() const;
    // "Abwesenheiten": a caption and a number per line.
    QTableWidget *absenceList() const;
    void setAbsenceListVisible(bool visible);
    bool isAbsenceListVisible() const;
    AccountSummaryPanel *accountSummary() const;
    // A line beside the year buttons, for example that a year has no data.
    void setYearNotice(const QString &text);
    QString yearNotice() const;

    // Group overview (page 4) and the older overview (page 2).
    GroupOverviewWidget *groupOverviewPage() const;
    OlderGroupOverviewWidget *olderGroupOverviewPage() const;

    // Blank page with the progress panel "Erstelle Jahresdaten".
    QFrame *progressPanel() const;
    QProgressBar *progressBar() const;
    void setProgressPanelVisible(bool visible);

    // Logged-off look: logon panel with empty fields and the focus on the
    // user id, only the first ribbon page, no own-password, print or log-off
    // command, status "(Niemand)".
    void showLogonPanel();
    // Logged-on look: panels and pages shown, period page selected.
    void showWorkArea();
    bool isLogonPanelShown() const;
    bool isWorkAreaShown() const;

    // The window's own colours (panels, period bar, captions, negative
    // values) taken from the application's palette, so that every design
    // keeps every text readable. Call after the design changed.
    void applyDesignColours();

    void setStatusUser(const QString &text);
    QString statusUser() const;
    QLabel *statusField(int index) const;

signals:
    void workAreaBuilt();

private:
    void buildWorkArea();
    void createActions();
    QAction *createAction(const QString &name, const QString &caption);
    QMenu *createDropDown(QAction *owner, const QString &name);
    void createProgramMenu();
    void createDesignMenu(QMenu *programMenu);
    void createRibbon();
    void createStatusBar();
    QWidget *createLogonPage();
    QWidget *createWorkArea();
    QWidget *createInfoColumn();
    QTabWidget *createGridPages();
    QWidget *createPeriodPage();
    QWidget *createYearPage();
    QWidget *createBlankPage();
    void createKeyboardCommands();
    void goToGridPageByKey(int page);
    bool isReachableByKeyboard(int page) const;

    QHash<QString, QAction *> m_actions;
    QActionGroup *m_designGroup = nullptr;
    QList<QAction *> m_designActions;

    Ribbon *m_ribbon = nullptr;
    QStackedWidget *m_central = nullptr;
    LogonPanel *m_logonPanel = nullptr;
    QWidget *m_workArea = nullptr;
    GeneralInfoPanel *m_generalPanel = nullptr;
    AbsenceLegendPanel *m_absenceLegend = nullptr;
    PeriodTotalsPanel *m_periodTotals = nullptr;
    QTabWidget *m_gridPages = nullptr;
    PeriodBar *m_periodBar = nullptr;
    EntryGridView *m_entryGrid = nullptr;
    ErrorPanel *m_errorPanel = nullptr;
    QLineEdit *m_yearField = nullptr;
    QToolButton *m_previousYear = nullptr;
    QToolButton *m_nextYear = nullptr;
    QPushButton *m_refreshYear = nullptr;
    QTableView *m_yearGrid = nullptr;
    QWidget *m_absenceBox = nullptr;
    QTableWidget *m_absenceList = nullptr;
    AccountSummaryPanel *m_accountSummary = nullptr;
    QLabel *m_yearNotice = nullptr;
    GroupOverviewWidget *m_groupOverviewPage = nullptr;
    OlderGroupOverviewWidget *m_olderGroupOverviewPage = nullptr;
    RoundedPanel *m_progressPanel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QList<QLabel *> m_statusFields;
};

// Shows the blank page of the data area for as long as it lives (a modal
// dialog opened from a ribbon command) and returns to the page that was
// shown before.
class BlankPageScope
{
public:
    explicit BlankPageScope(MainWindow &window);
    ~BlankPageScope();
    BlankPageScope(const BlankPageScope &) = delete;
    BlankPageScope &operator=(const BlankPageScope &) = delete;

private:
    MainWindow &m_window;
    int m_previousPage;
};
