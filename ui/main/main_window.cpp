/*
 * Builds the main window: a ribbon of commands, a status bar of labels, and a central stack that
 * holds the logon page and, later, the work area. All actions are created from the static tables
 * below and registered by object name, so the ribbon, the program menu, the shortcuts and the
 * signal connections look them up with actionByName. The constructor's order therefore matters:
 * actions come first, then the ribbon that places them, then the logon page that
 * applyDesignColours and showLogonPanel use. The work area, with its info column and tabbed grid
 * pages, is built only on the first call that needs it, through ensureWorkArea. Keyboard commands
 * switch periods and tabs only while the work area is shown, and BlankPageScope shows the blank
 * page for as long as it lives.
 */
#include "ui/main/main_window.h"

#include "ui/main/designs.h"

#include "ui/main/entry_grid_view.h"
#include "ui/main/error_panel.h"
#include "ui/main/group_overview_pages.h"
#include "ui/main/info_panels.h"
#include "ui/main/logon_panel.h"
#include "ui/main/period_bar.h"
#include "ui/main/ribbon.h"
#include "ui/main/readable_cell_delegate.h"
#include "ui/main/window_colours.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// A large button of a ribbon page.
struct RibbonCommand
{
    // The ribbon page that receives the button. createRibbon passes it to addCommand and, when
    // separatorBefore is set, to addSeparator.
    MainWindow::RibbonPage page;
    const char *name;
    const char *caption;
    // Theme icon names, passed in order to ThemeIcon together with fallbackIcon. A nullptr fills a
    // slot that has no name.
    std::array<const char *, 3> themeIcons;
    QStyle::StandardPixmap fallbackIcon;
    // When set, createRibbon adds a separator on the same page just before this button.
    bool separatorBefore;
};

// Within each page, buttons appear in table order. Names are unique, but captions may repeat
// across pages, as the two password commands do. createActions skips a name it has already
// created, yet createRibbon places one button per row. A repeated name would therefore add a
// second button bound to the same action.
const RibbonCommand RibbonCommands[] = {
    {MainWindow::HomeRibbonPage, "actionQuit", "Progr. b&eenden", {"application-exit", "system-shutdown", "system-log-out"}, QStyle::SP_DialogCloseButton, false},
    {MainWindow::HomeRibbonPage, "actionLogoff", "A&bmelden", {"system-log-out", "system-switch-user", "avatar-default"}, QStyle::SP_DialogCancelButton, false},
    {MainWindow::HomeRibbonPage, "actionPrint", "&Drucken", {"document-print", "printer", nullptr}, QStyle::SP_ComputerIcon, true},
    {MainWindow::HomeRibbonPage, "actionOwnPassword", "&Passwort ändern", {"dialog-password", "application-certificate", "emblem-readonly"}, QStyle::SP_DialogYesButton, false},
    {MainWindow::HomeRibbonPage, "actionHelp", "Hilfe", {"help-contents", "help-browser", "system-help"}, QStyle::SP_DialogHelpButton, true},
    {MainWindow::EmployeeRibbonPage, "actionShowEmployee", "MA an&zeigen", {"user-info", "avatar-default", "user-home"}, QStyle::SP_FileDialogInfoView, false},
    {MainWindow::EmployeeRibbonPage, "actionEmployeePassword", "&Passwort ändern", {"dialog-password", "application-certificate", "emblem-readonly"}, QStyle::SP_DialogYesButton, false},
    {MainWindow::EmployeeRibbonPage, "actionNewEmployee", "&Neuer MA", {"contact-new", "list-add-user", "x-office-address-book"}, QStyle::SP_FileDialogNewFolder, true},
    {MainWindow::EmployeeRibbonPage, "actionEditEmployee", "MA &bearbeiten", {"document-edit", "user-properties", "x-office-document"}, QStyle::SP_FileDialogContentsView, false},
    {MainWindow::EmployeeRibbonPage, "actionDeleteEmployee", "MA &löschen", {"list-remove-user", "edit-delete", "user-trash"}, QStyle::SP_TrashIcon, false},
    {MainWindow::EmployeeRibbonPage, "actionLockEmployee", "&Sperren", {"system-lock-screen", "changes-prevent", "emblem-readonly"}, QStyle::SP_MessageBoxCritical, true},
    {MainWindow::EmployeeRibbonPage, "actionUnlockEmployee", "&Entsperren", {"changes-allow", "emblem-shared", "emblem-synchronizing"}, QStyle::SP_DialogApplyButton, false},
    {MainWindow::GroupRibbonPage, "actionCreateGroup", "Grp &erstellen", {"folder-new", "network-workgroup", nullptr}, QStyle::SP_FileDialogNewFolder, false},
    {MainWindow::GroupRibbonPage, "actionEditGroups", "Grp &bearbeiten", {"document-edit", "network-workgroup", "folder"}, QStyle::SP_DirIcon, false},
    {MainWindow::GroupRibbonPage, "actionDeleteGroups", "Grp &löschen", {"edit-delete", "user-trash", nullptr}, QStyle::SP_TrashIcon, false},
    {MainWindow::OptionsRibbonPage, "actionOtherSettings", "&Sonstige Einst.", {"preferences-system", "configure", "computer"}, QStyle::SP_ComputerIcon, false},
    {MainWindow::OptionsRibbonPage, "actionTimeDefinitions", "Zei&tdefinitionen", {"preferences-system-time", "chronometer", "x-office-spreadsheet-template"}, QStyle::SP_FileDialogDetailedView, false},
    {MainWindow::OptionsRibbonPage, "actionSurcharges", "A&ufschläge", {"x-office-spreadsheet", "accessories-calculator", nullptr}, QStyle::SP_FileDialogListView, false},
    {MainWindow::OptionsRibbonPage, "actionHolidays", "&Feiertage", {"x-office-calendar", "view-calendar", "office-calendar"}, QStyle::SP_FileDialogDetailedView, false},
    {MainWindow::OptionsRibbonPage, "actionAbsenceTypes", "A&bwesenheiten", {"x-office-document", "text-x-generic", nullptr}, QStyle::SP_FileIcon, false},
    {MainWindow::OptionsRibbonPage, "actionRights", "&Rechte", {"security-high", "application-certificate", "emblem-readonly"}, QStyle::SP_FileDialogInfoView, true},
};

// An entry of a ribbon button's drop-down menu.
struct DropDownEntry
{
    // Name of the ribbon command whose drop-down receives the entry. createActions looks it up and
    // calls menu() on the result, so it must name a row of RibbonCommands.
    const char *owner;
    const char *name;
    const char *caption;
};

// Entries appear in each owner's menu in table order. The first entry for an owner creates that
// owner's menu, named after it with "Menu" added, for example "actionPrintMenu".
const DropDownEntry DropDownEntries[] = {
    {"actionPrint", "actionPrintCurrentView", "aktuelle &Ansicht"},
    {"actionPrint", "actionPrintCurrentPeriodOverview", "aktuelle &Zeitraumübersicht"},
    {"actionPrint", "actionPrintVariablePeriodOverview", "variable Zei&traumübersicht"},
    {"actionPrint", "actionPrintCurrentYearOverview", "aktuelle &Jahresübersicht"},
    {"actionPrint", "actionPrintVariableYearOverview", "variable Ja&hresübersicht"},
    {"actionEditEmployee", "actionChangeEmployeeData", "Daten ändern"},
    {"actionEditEmployee", "actionRecordCarryOver", "genehmigten Übertrag erfassen"},
    {"actionEditEmployee", "actionManagePaidOvertime", "Ausbezahlte Überstunden verwalten"},
    {"actionEditEmployee", "actionRepairYearData", "Jahresdaten reparieren"},
};

// Buttons that only open their drop-down menu.
const char *const DropDownOnlyCommands[] = {"actionEditEmployee"};

// Pages are added to the ribbon in this order. The trailing spaces of the first title belong to
// its caption.
const char *const RibbonPageTitles[] = {"Home    ", "Mitarbeiterverwaltung", "Gruppenverwaltung", "Optionen"};

// Commands that need a logged-on user.
const char *const SessionCommands[] = {"actionOwnPassword", "actionPrint", "actionLogoff"};

// One caption per grid page, in tab order. createGridPages and the caption-restoring handler both
// index this array with every page below GridPageCount, so it must have that many entries. The
// blank page's caption is empty, and the fifth caption repeats the third without its mnemonic.
const char *const GridPageCaptions[] = {
    "&Zeitraumübersicht", "&Jahresübersicht", "&Gruppenübersicht", "", "Gruppenübersicht", "Datenbank Administration",
};

// Pixel widths: the info column on the left of the work area, and the side column of the year
// page.
constexpr int InfoColumnWidth = 250;
constexpr int YearSideColumnWidth = 230;
// The first year-grid column that stretches. With seven columns, columns 5 and 6 share the width
// that is left over.
constexpr int YearTextColumnsFrom = 5; // "Begründung", "Vermerk"
// Fixed pixel width of the last status field, whatever text it holds.
constexpr int FifthStatusFieldWidth = 120;

// A horizontal header whose captions of several words stand one word a
// line, so that a column of short values is no wider than its longest word.
class WordPerLineHeaderView final : public QHeaderView
{
public:
    explicit WordPerLineHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Takes the default section size, which was measured with the one-line caption, and replaces
    // that text's extent with the wrapped text's extent. Example: with a default of 80×20, a
    // one-line text of 60×14 and a wrapped text of 30×28, the section becomes 50×34. Padding and
    // sort indicator stay as the base class computed them.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        const QString caption = captionOf(logicalIndex);
        const QFontMetrics metrics(font());
        // With flags 0, QFontMetrics::size breaks the text at newline characters, so the wrapped
        // measure is the widest word by the total height of all its lines.
        const QSize oneLine = metrics.size(0, caption);
        const QSize wrapped = metrics.size(0, wrap(caption));
        size.setWidth(size.width() - oneLine.width() + wrapped.width());
        size.setHeight(size.height() - oneLine.height() + wrapped.height());
        return size;
    }

    // Draws the header with the same wrapped text that sectionSizeFromContents measured, so the
    // drawn lines fit the computed size.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        option.text = wrap(option.text);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }

private:
    // Without a model the caption is empty, so both measures in sectionSizeFromContents are equal
    // and the default size stays unchanged.
    QString captionOf(int logicalIndex) const
    {
        return model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    }

    // The caption is taken by value, so replace changes only the copy. Every space becomes a line
    // break, so "a b c" is drawn on three lines.
    static QString wrap(QString caption) { return caption.replace(QLatin1Char(' '), QLatin1Char('\n')); }
};

// Side margins keep the texts of neighbouring status fields apart.
QLabel *StatusField(QWidget *parent)
{
    auto *field = new QLabel(parent);
    field->setContentsMargins(6, 0, 6, 0);
    return field;
}

} // namespace

// Name parts that are empty or only whitespace are dropped; the other parts are kept untrimmed.
// For example, ("A", "B", "x1") gives "   Angemeldeter Benutzer: A, B (x1)", and ("A", " ", "x1")
// gives "... A (x1)". When both parts are blank, only " (x1)" follows the colon.
QString LoggedOnUserStatusText(const QString &lastName, const QString &firstName, const QString &userId)
{
    QStringList name;
    for (const QString &part : {lastName, firstName})
        if (!part.trimmed().isEmpty())
            name << part;
    return QStringLiteral("   Angemeldeter Benutzer: ") + name.join(QStringLiteral(", ")) + QStringLiteral(" (") + userId
           + QStringLiteral(")");
}

// Uses the same three leading spaces and prefix as LoggedOnUserStatusText, so the field keeps its
// look when nobody is logged on.
QString NobodyLoggedOnStatusText()
{
    return QStringLiteral("   Angemeldeter Benutzer: (Niemand)");
}

// Ctrl+End steps one tab forward, except from the older group overview, which wraps to the period
// page. The result may be out of range or unreachable; goToGridPageByKey then ignores it.
int GridPageAfterCtrlEnd(int page)
{
    return page == MainWindow::OlderGroupOverviewPage ? MainWindow::PeriodPage : page + 1;
}

// Ctrl+Home steps one tab back and wraps from the period page to the older group overview. This
// makes it the inverse of GridPageAfterCtrlEnd.
int GridPageAfterCtrlHome(int page)
{
    return page == MainWindow::PeriodPage ? MainWindow::OlderGroupOverviewPage : page - 1;
}

// ---------------------------------------------------------------------------

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Velkor"));
    setMinimumSize(MinimumSize);
    // The starting size. MinimumSize sets the lower bound that the resize handle of the window
    // respects.
    resize(965, 610);

    // Actions must exist first: createRibbon, createKeyboardCommands and the connections below all
    // fetch them by name. createActions also makes the program-menu entries that createRibbon puts
    // into the ribbon's menu.
    createActions();
    createRibbon();
    createStatusBar();

    // At first the stack holds only the logon page. buildWorkArea adds the work area as a second
    // widget.
    m_central = new QStackedWidget(this);
    m_central->setObjectName(QStringLiteral("CentralArea"));
    m_central->addWidget(createLogonPage());
    setCentralWidget(m_central);

    createKeyboardCommands();
    // This runs after createLogonPage because applyDesignColours colours m_logonPanel
    // unconditionally. There is no work area yet, so it returns after the logon panel.
    applyDesignColours();

    // The ribbon's quit button, the program menu's exit entry and the logon panel's cancel button
    // all close the window.
    connect(actionByName(QStringLiteral("actionQuit")), &QAction::triggered, this, &QWidget::close);
    connect(actionByName(QStringLiteral("actionExitProgram")), &QAction::triggered, this, &QWidget::close);
    connect(m_logonPanel, &LogonPanel::cancelRequested, this, &QWidget::close);

    // This sets the starting state: session commands are disabled, every ribbon page except Home
    // is hidden, and the logon fields are focused.
    showLogonPanel();
}

// --- commands ---------------------------------------------------------------

QAction *MainWindow::createAction(const QString &name, const QString &caption)
{
    // The window owns the action. The name is both its object name and its key in m_actions, which
    // is what actionByName searches.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    m_actions.insert(name, action);
    return action;
}

QMenu *MainWindow::createDropDown(QAction *owner, const QString &name)
{
    // The menu is owned by the window and attached to the action. A ribbon button made from that
    // action can then show it.
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    owner->setMenu(menu);
    return menu;
}

void MainWindow::createActions()
{
    for (const RibbonCommand &command : RibbonCommands) {
        // Skips a name that already has an action, so each command name gets exactly one QAction.
        if (m_actions.contains(QString::fromLatin1(command.name)))
            continue;
        // Names are plain ASCII and read as Latin-1; captions contain umlauts and are read as
        // UTF-8.
        QAction *action = createAction(QString::fromLatin1(command.name), QString::fromUtf8(command.caption));
        const auto &names = command.themeIcons;
        action->setIcon(ThemeIcon({names[0], names[1], names[2]}, command.fallbackIcon));
    }
    // Each owner was created by the loop above. Its menu is created on its first entry and reused
    // for the following ones.
    for (const DropDownEntry &entry : DropDownEntries) {
        QAction *owner = actionByName(QString::fromLatin1(entry.owner));
        QMenu *menu = owner->menu();
        if (!menu)
            menu = createDropDown(owner, QString::fromLatin1(entry.owner) + QStringLiteral("Menu"));
        menu->addAction(createAction(QString::fromLatin1(entry.name), QString::fromUtf8(entry.caption)));
    }
    // Hidden until an administrator logs on.
    actionByName(QStringLiteral("actionRepairYearData"))->setVisible(false);

    // These are single-letter captions for the tool buttons in the grid pages' corner; the
    // tooltips carry their meaning.
    QAction *exportData = createAction(QStringLiteral("actionExport"), QStringLiteral("E"));
    exportData->setToolTip(QStringLiteral("Daten exportieren"));
    QAction *printView = createAction(QStringLiteral("actionPrintView"), QStringLiteral("P"));
    printView->setToolTip(QStringLiteral("Ansicht drucken"));

    // The program-menu actions must exist before createRibbon fills the menu. The constructor also
    // connects actionExitProgram.
    createProgramMenu();
}

void MainWindow::createProgramMenu()
{
    // The menu itself belongs to the ribbon's "Menü" button; its entries are
    // created here and handed over in createRibbon().
    createAction(QStringLiteral("actionAutostart"), QStringLiteral("Velkor automatisch starten"))->setCheckable(true);
    createAction(QStringLiteral("actionExitProgram"), QStringLiteral("Programm beenden"));
    // Each design action stores its design number in data(); checkDesign and checkedDesign read
    // the number back from there.
    for (const Design &entry : DesignsInMenuOrder()) {
        QAction *design = createAction(QStringLiteral("actionDesign%1").arg(entry.number), QString::fromUtf8(entry.caption));
        design->setCheckable(true);
        design->setData(entry.number);
        m_designActions.append(design);
    }
    // An exclusive group lets at most one design be checked at a time.
    m_designGroup = new QActionGroup(this);
    m_designGroup->setExclusive(true);
    for (QAction *design : m_designActions)
        m_designGroup->addAction(design);
}

// Called from createRibbon. The submenu's action is not made by createAction, so it is registered
// by hand to make actionByName find it.
void MainWindow::createDesignMenu(QMenu *programMenu)
{
    QMenu *designMenu = programMenu->addMenu(QStringLiteral("Design auswählen"));
    designMenu->setObjectName(QStringLiteral("menuDesign"));
    designMenu->menuAction()->setObjectName(QStringLiteral("actionDesignMenu"));
    m_actions.insert(QStringLiteral("actionDesignMenu"), designMenu->menuAction());
    designMenu->addActions(m_designActions);
}

// Returns nullptr for a name that was never registered. Callers that dereference the result depend
// on the name existing.
QAction *MainWindow::actionByName(const QString &name) const
{
    return m_actions.value(name);
}

// Returns every registered name: table commands, drop-down entries, program-menu entries, the
// design submenu and keyboard commands.
QStringList MainWindow::actionNames() const
{
    return m_actions.keys();
}

QList<QAction *> MainWindow::designActions() const
{
    return m_designActions;
}

// Checks the action whose stored number matches and sets every other design action to unchecked.
void MainWindow::checkDesign(int number)
{
    for (QAction *design : m_designActions)
        design->setChecked(design->data().toInt() == number);
}

// Returns 0 when no design action is checked, for example before checkDesign has been called.
int MainWindow::checkedDesign() const
{
    QAction *checked = m_designGroup->checkedAction();
    return checked ? checked->data().toInt() : 0;
}

// --- ribbon and status bar --------------------------------------------------

void MainWindow::createRibbon()
{
    // All pages are added before any command, because addCommand and addSeparator refer to pages
    // that must already exist.
    m_ribbon = new Ribbon(this);
    for (const char *title : RibbonPageTitles)
        m_ribbon->addPage(QString::fromLatin1(title));

    // Buttons named here open their menu on any click (InstantPopup). The others trigger their
    // action, and their arrow opens the menu (MenuButtonPopup).
    QSet<QString> dropDownOnly;
    for (const char *name : DropDownOnlyCommands)
        dropDownOnly.insert(QString::fromLatin1(name));

    for (const RibbonCommand &command : RibbonCommands) {
        if (command.separatorBefore)
            m_ribbon->addSeparator(command.page);
        const QString name = QString::fromLatin1(command.name);
        m_ribbon->addCommand(command.page, actionByName(name),
                             dropDownOnly.contains(name) ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    }

    // The menu order is: design submenu, autostart, the same help action as the ribbon's Hilfe
    // button, a separator, then exit.
    QMenu *programMenu = m_ribbon->programMenu();
    createDesignMenu(programMenu);
    programMenu->addAction(actionByName(QStringLiteral("actionAutostart")));
    programMenu->addAction(actionByName(QStringLiteral("actionHelp")));
    programMenu->addSeparator();
    programMenu->addAction(actionByName(QStringLiteral("actionExitProgram")));

    // The ribbon takes the place of the menu bar above the central widget.
    setMenuWidget(m_ribbon);
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Creates StatusFieldCount labels named "StatusField1" and up, in order.
    for (int index = 0; index < StatusFieldCount; ++index) {
        QLabel *field = StatusField(bar);
        field->setObjectName(QStringLiteral("StatusField%1").arg(index + 1));
        m_statusFields.append(field);
    }
    // The first field, showing the user, sits on the left and takes the spare width. The fields
    // after it are permanent widgets on the right.
    bar->addWidget(m_statusFields[0], 1);
    for (int index = 1; index < StatusFieldCount - 1; ++index)
        bar->addPermanentWidget(m_statusFields[index]);
    // The last field keeps a fixed width, so longer texts in it are cut off rather than pushing
    // the other fields aside.
    m_statusFields.last()->setFixedWidth(FifthStatusFieldWidth);
    bar->addPermanentWidget(m_statusFields.last());
}

void MainWindow::applyDesignColours()
{
    // Palettes and painted panels rather than a style sheet: a sheet on the
    // window would restyle every widget beneath it at each start.
    const WindowColours colours = WindowColoursOf(QApplication::palette());
    m_logonPanel->setColours(colours);
    // The work-area widgets do not exist yet; buildWorkArea calls this again once they do.
    if (!m_workArea)
        return; // coloured when it is built
    // Reaches every CaptionedPanel among the window's descendants, including those inside the info
    // column and the year page.
    for (CaptionedPanel *panel : findChildren<CaptionedPanel *>())
        panel->setColours(colours);
    m_progressPanel->setPanelColours(colours.base, colours.border, colours.text);
    m_periodBar->setColours(colours);
    SetTextColour(m_yearNotice, colours.windowText);
}

// The first status field is the user field that showLogonPanel fills with
// NobodyLoggedOnStatusText.
void MainWindow::setStatusUser(const QString &text)
{
    m_statusFields[0]->setText(text);
}

QString MainWindow::statusUser() const
{
    return m_statusFields[0]->text();
}

QLabel *MainWindow::statusField(int index) const
{
    // An index outside the fields gives nullptr; for example, statusField(-1) and
    // statusField(StatusFieldCount) both return null.
    return index >= 0 && index < m_statusFields.size() ? m_statusFields[index] : nullptr;
}

// --- logon page and work area -------------------------------------------------

QWidget *MainWindow::createLogonPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("LogonPage"));
    // Dynamic property naming the help page that belongs to the logon page.
    page->setProperty("helpPage", QStringLiteral("anmeldung.html"));
    m_logonPanel = new LogonPanel(page);

    // Stretch on all four sides keeps the panel in the middle at any size.
    auto *layout = new QGridLayout(page);
    // Rows 0 and 2 and columns 0 and 2 take all spare space, so cell (1, 1) keeps the panel at its
    // size hint.
    layout->setRowStretch(0, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(m_logonPanel, 1, 1);
    return page;
}

void MainWindow::ensureWorkArea() const
{
    // Building it changes nothing that is shown: the logon page stays in front.
    if (!m_workArea)
        const_cast<MainWindow *>(this)->buildWorkArea();
}

bool MainWindow::hasWorkArea() const
{
    return m_workArea != nullptr;
}

// m_workArea is set before applyDesignColours, so that call passes its null check and colours the
// new widgets. The signal comes last, so receivers get a complete, coloured work area.
void MainWindow::buildWorkArea()
{
    m_workArea = createWorkArea();
    m_central->addWidget(m_workArea);
    applyDesignColours();
    emit workAreaBuilt();
}

QWidget *MainWindow::createWorkArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("WorkArea"));

    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    // The info column has a fixed width, while the grid pages take stretch factor 1 and get all
    // remaining width.
    layout->addWidget(createInfoColumn());
    layout->addWidget(createGridPages(), 1);
    return area;
}

QWidget *MainWindow::createInfoColumn()
{
    // No parent here: QScrollArea::setWidget below takes ownership of the column.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("InfoColumn"));
    m_generalPanel = new GeneralInfoPanel(column);
    m_absenceLegend = new AbsenceLegendPanel(column);
    m_periodTotals = new PeriodTotalsPanel(column);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_generalPanel);
    layout->addWidget(m_absenceLegend);
    layout->addWidget(m_periodTotals);
    // The trailing stretch keeps the panels at the top when the column is taller than they need.
    layout->addStretch(1);

    // At the smallest window size the panels scroll instead of being squeezed.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("InfoScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    // The fixed width and the disabled horizontal scroll bar keep the column at 250 pixels, while
    // setWidgetResizable fits the panels to that width.
    scroll->setFixedWidth(InfoColumnWidth);
    return scroll;
}

QTabWidget *MainWindow::createGridPages()
{
    m_gridPages = new QTabWidget(this);
    m_gridPages->setObjectName(QStringLiteral("PageControl"));
    m_gridPages->setDocumentMode(false);

    // These two pages are created here so their pointers can be stored; the others come from their
    // factory functions.
    m_olderGroupOverviewPage = new OlderGroupOverviewWidget;
    m_groupOverviewPage = new GroupOverviewWidget;
    // Array position becomes tab index. The page constants used with m_gridPages, such as
    // BlankPage and PeriodPage, address tabs by these positions.
    const std::array<QWidget *, GridPageCount> pages = {
        createPeriodPage(), createYearPage(), m_olderGroupOverviewPage, createBlankPage(), m_groupOverviewPage,
        new QWidget,
    };
    for (int page = 0; page < GridPageCount; ++page) {
        // A page that already built its own layout keeps it. The others get an empty layout with
        // margins.
        if (!pages[page]->layout()) {
            // Filled by the administration console.
            auto *layout = new QVBoxLayout(pages[page]);
            layout->setContentsMargins(6, 6, 6, 6);
        }
        m_gridPages->addTab(pages[page], QString::fromUtf8(GridPageCaptions[page]));
    }
    // Hidden tabs cannot be clicked, but setCurrentIndex can still show their pages; showGridPage
    // and BlankPageScope rely on this.
    m_gridPages->setTabVisible(OlderGroupOverviewPage, false);
    m_gridPages->setTabVisible(BlankPage, false);
    // The tab bar still draws a page's hidden tab while that page is shown: it
    // stands there without its caption, which comes back when the page is left.
    connect(m_gridPages, &QTabWidget::currentChanged, this, [this](int current) {
        // Runs on every tab change. Only the current page's tab, and only if it is hidden, loses
        // its caption; every other tab gets its caption back from GridPageCaptions. Example: while
        // the older overview is shown, its tab is blank; after a switch to the period page, it
        // reads "&Gruppenübersicht" again.
        for (int page = 0; page < GridPageCount; ++page) {
            const bool captionless = page == current && !m_gridPages->isTabVisible(page);
            m_gridPages->setTabText(page, captionless ? QString() : QString::fromUtf8(GridPageCaptions[page]));
        }
    });

    // The corner widget holds the export and print-view buttons at the right end of the tab bar.
    auto *corner = new QWidget(m_gridPages);
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 2, 2);
    cornerLayout->setSpacing(2);
    for (const char *name : {"actionExport", "actionPrintView"}) {
        auto *button = new QToolButton(corner);
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        // The button takes its text, tooltip and triggering from the shared action.
        button->setDefaultAction(actionByName(QString::fromLatin1(name)));
        button->setAutoRaise(true);
        // A fixed 26×24 size fits the single bold letter of each button.
        button->setFixedSize(26, 24);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        cornerLayout->addWidget(button);
    }
    m_gridPages->setCornerWidget(corner, Qt::TopRightCorner);
    return m_gridPages;
}

QWidget *MainWindow::createPeriodPage()
{
    auto *page = new QWidget;
    page->setProperty("helpPage", QStringLiteral("tageserfassung.html"));
    // The period bar sits above the grid holder, which alone takes stretch.
    m_periodBar = new PeriodBar(page);

    auto *gridHolder = new QWidget(page);
    gridHolder->setObjectName(QStringLiteral("EntryGridHolder"));
    m_entryGrid = new EntryGridView(gridHolder);
    auto *holderLayout = new QVBoxLayout(gridHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_entryGrid);

    // The error panel is a child of the holder but not part of holderLayout, so the layout never
    // places or sizes it.
    m_errorPanel = new ErrorPanel(gridHolder);
    m_errorPanel->setGuardedWidget(m_entryGrid);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_periodBar);
    layout->addWidget(gridHolder, 1);
    return page;
}

QWidget *MainWindow::createYearPage()
{
    auto *page = new QWidget;
    page->setProperty("helpPage", QStringLiteral("zeitraeume.html#jahresuebersicht"));

    m_previousYear = new QToolButton(page);
    m_previousYear->setObjectName(QStringLiteral("YearPrevious"));
    m_previousYear->setArrowType(Qt::LeftArrow);
    m_previousYear->setAutoRaise(true);
    m_yearField = new QLineEdit(page);
    m_yearField->setObjectName(QStringLiteral("YearField"));
    m_yearField->setFixedWidth(64);
    m_yearField->setAlignment(Qt::AlignCenter);
    m_nextYear = new QToolButton(page);
    m_nextYear->setObjectName(QStringLiteral("YearNext"));
    m_nextYear->setArrowType(Qt::RightArrow);
    m_nextYear->setAutoRaise(true);
    // The refresh button and the arrow buttons are only built here; their accessors hand them out
    // for connecting.
    m_refreshYear = new QPushButton(QStringLiteral("Aktualisieren"), page);
    m_refreshYear->setObjectName(QStringLiteral("YearRefresh"));
    m_refreshYear->setIcon(ThemeIcon({"view-refresh"}, QStyle::SP_BrowserReload));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(m_previousYear);
    bar->addWidget(m_yearField);
    bar->addWidget(m_nextYear);
    bar->addSpacing(8);
    bar->addWidget(m_refreshYear);
    bar->addStretch(1);

    // The notice is bold and hidden until setYearNotice gives it text.
    m_yearNotice = new QLabel(page);
    m_yearNotice->setObjectName(QStringLiteral("YearNotice"));
    QFont boldNotice = m_yearNotice->font();
    boldNotice.setBold(true);
    m_yearNotice->setFont(boldNotice);
    m_yearNotice->hide();
    // Both inserts go in front of the trailing stretch. Before them the bar has six items with the
    // stretch at 5; the spacing goes to 5, the notice to 6, and the stretch moves to 7. The result
    // is: refresh, 12 px, notice, stretch.
    bar->insertSpacing(bar->count() - 1, 12);
    bar->insertWidget(bar->count() - 1, m_yearNotice);

    m_yearGrid = new QTableView(page);
    m_yearGrid->setObjectName(QStringLiteral("YearGrid"));
    // Every cell of the year grid is drawn through ReadableCellDelegate.
    m_yearGrid->setItemDelegate(new ReadableCellDelegate(m_yearGrid));
    m_yearGrid->verticalHeader()->hide();
    m_yearGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_yearGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_yearGrid->setWordWrap(false);
    // The time columns take the width of their values and caption words; the
    // two texts share the rest, so every column shows without scrolling sideways.
    m_yearGrid->setHorizontalHeader(new WordPerLineHeaderView(m_yearGrid));
    // Section sizes from the header never go below 40 pixels, even for narrow captions.
    m_yearGrid->horizontalHeader()->setMinimumSectionSize(40);
    // By default every column sizes to its contents, and the last one also stretches to fill the
    // row.
    m_yearGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_yearGrid->horizontalHeader()->setStretchLastSection(true);
    // This runs whenever the model changes the column count. With seven columns, columns 5 and 6
    // switch to Stretch; with five or fewer, nothing changes. Using m_yearGrid as context ties the
    // connection to the grid's lifetime.
    connect(m_yearGrid->horizontalHeader(), &QHeaderView::sectionCountChanged, m_yearGrid, [this](int, int count) {
        // "Begründung" and "Vermerk" share what the time columns leave.
        for (int column = YearTextColumnsFrom; column < count; ++column)
            m_yearGrid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    });
    m_yearGrid->verticalHeader()->setDefaultSectionSize(24);

    auto *absenceBox = new QGroupBox(QStringLiteral("Abwesenheiten"), page);
    absenceBox->setObjectName(QStringLiteral("AbsenceBox"));
    // Two read-only columns without headers: the first stretches, the second fits its contents.
    // NoFocus keeps keyboard focus out of the list.
    m_absenceList = new QTableWidget(0, 2, absenceBox);
    m_absenceList->setObjectName(QStringLiteral("AbsenceList"));
    m_absenceList->horizontalHeader()->hide();
    m_absenceList->verticalHeader()->hide();
    m_absenceList->setShowGrid(false);
    m_absenceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_absenceList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_absenceList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_absenceList->setFocusPolicy(Qt::NoFocus);
    m_absenceList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_absenceList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Row height is the font's line height plus 6 pixels, so it follows the font in use.
    m_absenceList->verticalHeader()->setDefaultSectionSize(m_absenceList->fontMetrics().height() + 6);
    auto *boxLayout = new QVBoxLayout(absenceBox);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    boxLayout->addWidget(m_absenceList);
    // The box is hidden until setAbsenceListVisible(true). Its pointer is kept for that method and
    // for isAbsenceListVisible.
    absenceBox->hide();
    m_absenceBox = absenceBox;

    m_accountSummary = new AccountSummaryPanel(page);

    auto *sideColumn = new QWidget(page);
    sideColumn->setObjectName(QStringLiteral("YearSideColumn"));
    // The side column has a fixed width. Inside it the absence box takes all spare height, and the
    // account summary keeps its own size.
    sideColumn->setFixedWidth(YearSideColumnWidth);
    auto *sideLayout = new QVBoxLayout(sideColumn);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(8);
    sideLayout->addWidget(absenceBox, 1);
    sideLayout->addWidget(m_accountSummary);
    sideLayout->addStretch(0);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 6, 6);
    content->setSpacing(8);
    content->addWidget(m_yearGrid, 1);
    content->addWidget(sideColumn);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addLayout(content, 1);
    return page;
}

QWidget *MainWindow::createBlankPage()
{
    auto *page = new QWidget;
    // The progress panel is hidden until setProgressPanelVisible(true). The blank page itself
    // shows only this panel.
    m_progressPanel = new RoundedPanel(6, page);
    m_progressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    m_progressPanel->setFixedWidth(340);
    auto *caption = new QLabel(QStringLiteral("Erstelle Jahresdaten"), m_progressPanel);
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    m_progressBar = new QProgressBar(m_progressPanel);
    m_progressBar->setObjectName(QStringLiteral("YearProgress"));
    auto *panelLayout = new QVBoxLayout(m_progressPanel);
    panelLayout->setContentsMargins(20, 16, 20, 18);
    panelLayout->setSpacing(10);
    panelLayout->addWidget(caption);
    panelLayout->addWidget(m_progressBar);
    m_progressPanel->hide();

    // The same centring grid as the logon page keeps the panel in the middle.
    auto *layout = new QGridLayout(page);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(m_progressPanel, 1, 1);
    return page;
}

// --- keyboard -----------------------------------------------------------------

void MainWindow::createKeyboardCommands()
{
    struct KeyCommand
    {
        const char *name;
        QKeyCombination key;
    };
    // These actions have no caption and appear in no menu or ribbon. They exist only for their
    // shortcuts, and addAction on the window makes those shortcuts active.
    const KeyCommand commands[] = {
        {"actionPreviousPeriod", Qt::CTRL | Qt::Key_Left},
        {"actionNextPeriod", Qt::CTRL | Qt::Key_Right},
        {"actionNextGridPage", Qt::CTRL | Qt::Key_End},
        {"actionPreviousGridPage", Qt::CTRL | Qt::Key_Home},
    };
    for (const KeyCommand &command : commands) {
        QAction *action = createAction(QString::fromLatin1(command.name), QString());
        action->setShortcut(QKeySequence(command.key));
        // WindowShortcut fires while any widget of the window has focus, including the logon page.
        // This is why every handler below checks that the work area is shown.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // The period keys are taken on every page but only act on the period page.
    connect(actionByName(QStringLiteral("actionPreviousPeriod")), &QAction::triggered, this, [this] {
        // Clicking the bar's button runs the same handling as a mouse click on it.
        if (isWorkAreaShown() && currentGridPage() == PeriodPage)
            m_periodBar->previousButton()->click();
    });
    connect(actionByName(QStringLiteral("actionNextPeriod")), &QAction::triggered, this, [this] {
        if (isWorkAreaShown() && currentGridPage() == PeriodPage)
            m_periodBar->nextButton()->click();
    });
    // The next page is computed from the current tab; goToGridPageByKey decides whether to go
    // there.
    connect(actionByName(QStringLiteral("actionNextGridPage")), &QAction::triggered, this,
            [this] { goToGridPageByKey(GridPageAfterCtrlEnd(currentGridPage())); });
    connect(actionByName(QStringLiteral("actionPreviousGridPage")), &QAction::triggered, this,
            [this] { goToGridPageByKey(GridPageAfterCtrlHome(currentGridPage())); });
}

bool MainWindow::isReachableByKeyboard(int page) const
{
    // Out-of-range indexes and the blank page are never reachable by key.
    if (page < 0 || page >= GridPageCount || page == BlankPage)
        return false;
    if (!m_gridPages->isTabEnabled(page))
        return false;
    // The overview and the console are only reachable for users who see their tabs.
    if (page == GroupOverviewPage || page == AdministrationPage)
        return m_gridPages->isTabVisible(page);
    return true;
}

void MainWindow::goToGridPageByKey(int page)
{
    // While the logon page is in front, tab keys do nothing.
    if (isWorkAreaShown() && isReachableByKeyboard(page))
        showGridPage(page);
}

// --- pages and states ---------------------------------------------------------

void MainWindow::showGridPage(int page)
{
    // Builds the work area if needed. For the period page, focus moves into the entry grid so keys
    // act on it right away.
    ensureWorkArea();
    m_gridPages->setCurrentIndex(page);
    if (page == PeriodPage)
        m_entryGrid->setFocus(Qt::OtherFocusReason);
}

int MainWindow::currentGridPage() const
{
    // This does not build the work area: before it exists, the current page counts as the period
    // page.
    return m_gridPages ? m_gridPages->currentIndex() : PeriodPage; // the first page until it is built
}

void MainWindow::setProgressPanelVisible(bool visible)
{
    ensureWorkArea();
    // Building first means this also works before the work area has ever been shown.
    m_progressPanel->setVisible(visible);
}

void MainWindow::setAbsenceListVisible(bool visible)
{
    ensureWorkArea();
    m_absenceBox->setVisible(visible);
}

bool MainWindow::isAbsenceListVisible() const
{
    ensureWorkArea();
    // isHidden reports the box's own visibility flag, so the answer holds even while the year page
    // is off screen.
    return !m_absenceBox->isHidden();
}

AccountSummaryPanel *MainWindow::accountSummary() const
{
    ensureWorkArea();
    return m_accountSummary;
}

void MainWindow::setYearNotice(const QString &text)
{
    ensureWorkArea();
    m_yearNotice->setText(text);
    // Empty text hides the notice; any other text shows it.
    m_yearNotice->setVisible(!text.isEmpty());
}

QString MainWindow::yearNotice() const
{
    ensureWorkArea();
    return m_yearNotice->text();
}

void MainWindow::showLogonPanel()
{
    // Session commands are disabled, and every ribbon page from Employee onward is hidden, so only
    // Home stays reachable without a user.
    for (const char *name : SessionCommands)
        actionByName(QString::fromLatin1(name))->setEnabled(false);
    for (int page = EmployeeRibbonPage; page < RibbonPageCount; ++page)
        m_ribbon->setPageVisible(page, false);
    m_ribbon->setCurrentPage(HomeRibbonPage);
    setStatusUser(NobodyLoggedOnStatusText());
    // The logon page is the panel's parent created in createLogonPage, so this brings the whole
    // centred page to the front.
    m_central->setCurrentWidget(m_logonPanel->parentWidget());
    m_logonPanel->clearFields();
    m_logonPanel->focusUserId();
}

void MainWindow::showWorkArea()
{
    ensureWorkArea();
    m_central->setCurrentWidget(m_workArea);
    // Entering the work area always lands on the period page with focus in the entry grid.
    showGridPage(PeriodPage);
}

bool MainWindow::isLogonPanelShown() const
{
    return m_central->currentWidget() == m_logonPanel->parentWidget();
}

bool MainWindow::isWorkAreaShown() const
{
    // This is false before the work area exists, so keyboard handlers stay inert until then.
    return m_workArea && m_central->currentWidget() == m_workArea;
}

// --- accessors ----------------------------------------------------------------

Ribbon *MainWindow::ribbon() const
{
    // The ribbon and the logon panel exist from the constructor on, so their accessors need no
    // build.
    return m_ribbon;
}

LogonPanel *MainWindow::logonPanel() const
{
    return m_logonPanel;
}

// Like every work-area accessor below, this builds the work area on first use, so the pointer it
// returns is never null.
GeneralInfoPanel *MainWindow::generalPanel() const
{
    ensureWorkArea();
    return m_generalPanel;
}

AbsenceLegendPanel *MainWindow::absenceLegend() const
{
    ensureWorkArea();
    return m_absenceLegend;
}

PeriodTotalsPanel *MainWindow::periodTotals() const
{
    ensureWorkArea();
    return m_periodTotals;
}

PeriodBar *MainWindow::periodBar() const
{
    ensureWorkArea();
    return m_periodBar;
}

EntryGridView *MainWindow::entryGrid() const
{
    ensureWorkArea();
    return m_entryGrid;
}

ErrorPanel *MainWindow::errorPanel() const
{
    ensureWorkArea();
    return m_errorPanel;
}

QTabWidget *MainWindow::gridPages() const
{
    ensureWorkArea();
    return m_gridPages;
}

QWidget *MainWindow::gridPage(int page) const
{
    ensureWorkArea();
    // For an index outside the tabs, QTabWidget::widget returns nullptr.
    return m_gridPages->widget(page);
}

QLineEdit *MainWindow::yearField() const
{
    ensureWorkArea();
    return m_yearField;
}

QToolButton *MainWindow::previousYearButton() const
{
    ensureWorkArea();
    return m_previousYear;
}

QToolButton *MainWindow::nextYearButton() const
{
    ensureWorkArea();
    return m_nextYear;
}

QPushButton *MainWindow::refreshYearButton() const
{
    ensureWorkArea();
    return m_refreshYear;
}

QTableView *MainWindow::yearGrid() const
{
    ensureWorkArea();
    return m_yearGrid;
}

QTableWidget *MainWindow::absenceList() const
{
    ensureWorkArea();
    return m_absenceList;
}

GroupOverviewWidget *MainWindow::groupOverviewPage() const
{
    ensureWorkArea();
    return m_groupOverviewPage;
}

OlderGroupOverviewWidget *MainWindow::olderGroupOverviewPage() const
{
    ensureWorkArea();
    return m_olderGroupOverviewPage;
}

QFrame *MainWindow::progressPanel() const
{
    ensureWorkArea();
    return m_progressPanel;
}

QProgressBar *MainWindow::progressBar() const
{
    ensureWorkArea();
    return m_progressBar;
}

// ---------------------------------------------------------------------------

BlankPageScope::BlankPageScope(MainWindow &window)
    : m_window(window), m_previousPage(window.currentGridPage())
{
    // The current page is recorded before switching; before any build that is the period page.
    // showGridPage builds the work area if needed.
    m_window.showGridPage(MainWindow::BlankPage);
}

BlankPageScope::~BlankPageScope()
{
    // Restores the recorded page when the scope ends, including when it is left by an exception.
    // With nested scopes, the inner one restores the blank page and the outer one then restores
    // the first page.
    m_window.showGridPage(m_previousPage);
}
