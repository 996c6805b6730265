/*
 * Checks the main window's layout and behaviour without a database: ribbon pages and named
 * actions, drop-down and program menus, the design list, the logon panel and status bar, the
 * information panels, the six data-area pages with their key navigation, the period bar, the error
 * panel, and the entry grid's columns, keys and two-row header. Free functions that decide
 * navigation, such as the page after Ctrl+End or Ctrl+Home, the column after an arrow, the cell
 * after Tab and the column for a click, are tested by table. Widget tests show the window, let
 * events settle, then inspect child widgets, palettes and geometry.
 */
#include "ui/main/entry_grid_view.h"
#include "ui/main/error_panel.h"
#include "ui/main/info_panels.h"
#include "ui/main/designs.h"
#include "ui/main/logon_panel.h"
#include "ui/main/main_window.h"
#include "ui/common/readable_colours.h"
#include "ui/main/period_bar.h"
#include "ui/main/ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void Settle()
{
    // Three passes, because handling one batch of events can post more, such as layouts after a
    // show.
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

QStringList Captions(const QList<QAction *> &actions)
{
    QStringList captions;
    // Skips separators, so lists compare only the real entries.
    for (const QAction *action : actions) {
        if (!action->isSeparator())
            captions << action->text();
    }
    return captions;
}

// The centre of `child` in the coordinates of `area` lies within a pixel of
// the centre of `area`.
void ExpectCentred(const QWidget *child, const QWidget *area)
{
    // The tolerance of one pixel absorbs the integer halving in QRect::center when child and area
    // sizes differ in parity; the last check requires the child to lie wholly inside the area.
    const QPoint childCentre = child->mapTo(area, child->rect().center());
    EXPECT_LE(std::abs(childCentre.x() - area->rect().center().x()), 1);
    EXPECT_LE(std::abs(childCentre.y() - area->rect().center().y()), 1);
    EXPECT_TRUE(area->rect().contains(QRect(child->mapTo(area, QPoint(0, 0)), child->size())));
}

class MainWindowTest : public ::testing::Test
{
protected:
    void showAt(const QSize &size)
    {
        // Resizes before showing, then settles, so geometry checks see the final layout.
        window.resize(size);
        window.show();
        Settle();
    }

    void showSampleWeek()
    {
        // Gives the entry grid an empty model with the grid's column count and eight rows, so key
        // and mouse tests have cells to move over.
        model.setColumnCount(int(EntryGridColumns().size()));
        model.setRowCount(8);
        window.entryGrid()->setModel(&model);
        window.showWorkArea();
        showAt(QSize(1280, 800));
    }

    MainWindow window;
    // Stays unused until showSampleWeek hands it to the grid.
    QStandardItemModel model;
};

// --- ribbon and menus -----------------------------------------------------------

TEST_F(MainWindowTest, RibbonHasItsFourPagesInOrder)
{
    const Ribbon *ribbon = window.ribbon();
    ASSERT_EQ(ribbon->pageCount(), 4);
    // The home page title keeps its trailing spaces; titles are compared exactly.
    EXPECT_EQ(ribbon->pageTitle(MainWindow::HomeRibbonPage), "Home    ");
    EXPECT_EQ(ribbon->pageTitle(MainWindow::EmployeeRibbonPage), "Mitarbeiterverwaltung");
    EXPECT_EQ(ribbon->pageTitle(MainWindow::GroupRibbonPage), "Gruppenverwaltung");
    EXPECT_EQ(ribbon->pageTitle(MainWindow::OptionsRibbonPage), "Optionen");
}

// One ribbon command: the ribbon page it sits on, its action's object name and its caption with
// the '&' mnemonic.
struct CommandCase
{
    int page;
    const char *name;
    const char *caption;
};

// Lets failure messages name the case by its action name.
void PrintTo(const CommandCase &command, std::ostream *out)
{
    *out << command.name;
}

class RibbonCommandTest : public MainWindowTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(RibbonCommandTest, CommandIsANamedActionOnItsPage)
{
    // Each command must be found by name, carry its caption, be among its page's actions and have
    // a ribbon button.
    const CommandCase &expected = GetParam();
    QAction *action = window.actionByName(QString::fromLatin1(expected.name));
    ASSERT_NE(action, nullptr) << expected.name;
    // Captions are UTF-8 literals, hence fromUtf8 for those with umlauts.
    EXPECT_EQ(action->text(), QString::fromUtf8(expected.caption));
    EXPECT_TRUE(window.ribbon()->pageActions(expected.page).contains(action));
    ASSERT_NE(window.ribbon()->buttonFor(action), nullptr);
}

// Each case is named after its action's object name.
INSTANTIATE_TEST_SUITE_P(
    AllPages, RibbonCommandTest,
    ::testing::Values(CommandCase{MainWindow::HomeRibbonPage, "actionQuit", "Progr. b&eenden"},
                      CommandCase{MainWindow::HomeRibbonPage, "actionLogoff", "A&bmelden"},
                      CommandCase{MainWindow::HomeRibbonPage, "actionPrint", "&Drucken"},
                      CommandCase{MainWindow::HomeRibbonPage, "actionOwnPassword", "&Passwort ändern"},
                      CommandCase{MainWindow::HomeRibbonPage, "actionHelp", "Hilfe"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionShowEmployee", "MA an&zeigen"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionEmployeePassword", "&Passwort ändern"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionNewEmployee", "&Neuer MA"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionEditEmployee", "MA &bearbeiten"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionDeleteEmployee", "MA &löschen"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionLockEmployee", "&Sperren"},
                      CommandCase{MainWindow::EmployeeRibbonPage, "actionUnlockEmployee", "&Entsperren"},
                      CommandCase{MainWindow::GroupRibbonPage, "actionCreateGroup", "Grp &erstellen"},
                      CommandCase{MainWindow::GroupRibbonPage, "actionEditGroups", "Grp &bearbeiten"},
                      CommandCase{MainWindow::GroupRibbonPage, "actionDeleteGroups", "Grp &löschen"},
                      CommandCase{MainWindow::OptionsRibbonPage, "actionOtherSettings", "&Sonstige Einst."},
                      CommandCase{MainWindow::OptionsRibbonPage, "actionTimeDefinitions", "Zei&tdefinitionen"},
                      CommandCase{MainWindow::OptionsRibbonPage, "actionSurcharges", "A&ufschläge"},
                      CommandCase{MainWindow::OptionsRibbonPage, "actionHolidays", "&Feiertage"},
                      CommandCase{MainWindow::OptionsRibbonPage, "actionAbsenceTypes", "A&bwesenheiten"},
                      CommandCase{MainWindow::OptionsRibbonPage, "actionRights", "&Rechte"}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DropDownMenusHoldTheirNamedEntriesInOrder)
{
    struct DropDown
    {
        const char *owner;
        QStringList names;
        QStringList captions;
    };
    const DropDown dropDowns[] = {
        {"actionPrint",
         {"actionPrintCurrentView", "actionPrintCurrentPeriodOverview", "actionPrintVariablePeriodOverview",
          "actionPrintCurrentYearOverview", "actionPrintVariableYearOverview"},
         {"aktuelle &Ansicht", "aktuelle &Zeitraumübersicht", "variable Zei&traumübersicht", "aktuelle &Jahresübersicht",
          "variable Ja&hresübersicht"}},
        {"actionEditEmployee",
         {"actionChangeEmployeeData", "actionRecordCarryOver", "actionManagePaidOvertime", "actionRepairYearData"},
         {"Daten ändern", "genehmigten Übertrag erfassen", "Ausbezahlte Überstunden verwalten", "Jahresdaten reparieren"}},
    };
    // Captions are compared with separators dropped, but the name check uses positions in the full
    // action list, so it holds only while no separator precedes the named entries.
    for (const DropDown &dropDown : dropDowns) {
        SCOPED_TRACE(dropDown.owner);
        QMenu *menu = window.actionByName(QString::fromLatin1(dropDown.owner))->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Captions(menu->actions()), dropDown.captions);
        for (qsizetype i = 0; i < dropDown.names.size(); ++i)
            EXPECT_EQ(menu->actions().value(i), window.actionByName(dropDown.names[i]));
    }
}

TEST_F(MainWindowTest, EditEmployeeOnlyOpensItsMenuAndPrintAlsoActsItself)
{
    const Ribbon *ribbon = window.ribbon();
    // InstantPopup opens the menu on any click; MenuButtonPopup triggers the action itself and
    // opens the menu only from the arrow.
    EXPECT_EQ(ribbon->buttonFor(window.actionByName("actionEditEmployee"))->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(ribbon->buttonFor(window.actionByName("actionPrint"))->popupMode(), QToolButton::MenuButtonPopup);
}

TEST_F(MainWindowTest, RepairYearDataIsHiddenAtStart)
{
    // The repair entry exists but stays invisible until something shows it.
    EXPECT_FALSE(window.actionByName("actionRepairYearData")->isVisible());
    EXPECT_TRUE(window.actionByName("actionChangeEmployeeData")->isVisible());
}

TEST_F(MainWindowTest, ProgramMenuListsItsEntries)
{
    EXPECT_EQ(window.ribbon()->programMenuButton()->text(), "Menü");
    // The program menu is a button captioned 'Menü' with four entries; autostart is a toggle, and
    // the design entry's submenu holds exactly the design actions.
    EXPECT_EQ(Captions(window.ribbon()->programMenu()->actions()),
              QStringList({"Design auswählen", "Velkor automatisch starten", "Hilfe", "Programm beenden"}));
    EXPECT_TRUE(window.actionByName("actionAutostart")->isCheckable());
    EXPECT_EQ(window.actionByName("actionDesignMenu")->menu()->actions(), window.designActions());
}

TEST_F(MainWindowTest, DesignMenuListsEighteenDesignsWithTheirNumbers)
{
    // Entries are not sorted by their numbers; each action's data carries the number that
    // checkDesign and checkedDesign use.
    const QList<QPair<QString, int>> expected = {
        {"Office 2003 Blau", 1},    {"Office 2003 Classic", 4},  {"Office 2003 Olive", 3},
        {"Office 2003 Silber", 2},  {"Office 2007 Luna", 5},     {"Office 2007 Obsidian", 6},
        {"Office 2007 Silber", 10}, {"Office 2010 Schwarz", 16}, {"Office 2010 Blau", 14},
        {"Office 2010 Silber", 15}, {"Office 2013 gray", 20},    {"Office 2013 light gray", 19},
        {"Office 2013 white", 18},  {"Terminal", 13},            {"Whidbey", 8},
        {"WindowsXP", 7},           {"Windows Vista", 11},       {"Windows 7", 12},
    };
    QList<QPair<QString, int>> shown;
    for (const QAction *design : window.designActions())
        shown.append({design->text(), design->data().toInt()});
    EXPECT_EQ(shown, expected);
}

TEST_F(MainWindowTest, CheckingADesignMarksExactlyThatEntry)
{
    window.checkDesign(14);
    EXPECT_EQ(window.checkedDesign(), 14);
    EXPECT_TRUE(window.actionByName("actionDesign14")->isChecked());
    window.checkDesign(20);
    EXPECT_EQ(window.checkedDesign(), 20);
    EXPECT_FALSE(window.actionByName("actionDesign14")->isChecked());
    // A number with no entry unchecks all, and checkedDesign then reports 0.
    window.checkDesign(9); // never offered
    EXPECT_EQ(window.checkedDesign(), 0);
}

// --- logon panel and status bar ---------------------------------------------------

TEST_F(MainWindowTest, LogonPanelIsCentredAtFullAndAtMinimumSize)
{
    // The second size is below the window's minimum, so the window is held at MinimumSize, as the
    // final check confirms.
    for (const QSize size : {QSize(1280, 800), QSize(300, 200)}) {
        SCOPED_TRACE(size.width());
        showAt(size);
        EXPECT_GE(window.width(), MainWindow::MinimumSize.width());
        EXPECT_GE(window.height(), MainWindow::MinimumSize.height());
        ASSERT_TRUE(window.logonPanel()->isVisible());
        ExpectCentred(window.logonPanel(), window.centralWidget());
    }
    EXPECT_EQ(window.size(), MainWindow::MinimumSize);
}

TEST_F(MainWindowTest, StartsLoggedOff)
{
    showAt(QSize(1280, 800));
    EXPECT_TRUE(window.isLogonPanelShown());
    EXPECT_FALSE(window.gridPages()->isVisible());
    EXPECT_EQ(window.windowTitle(), "Velkor");
    EXPECT_EQ(window.statusUser(), "   Angemeldeter Benutzer: (Niemand)");
    EXPECT_EQ(window.logonPanel()->logonButton()->text(), "&Anmelden");
    EXPECT_EQ(window.logonPanel()->logonButton()->objectName(), "BTN_Anmeldung");
    EXPECT_EQ(window.logonPanel()->cancelButton()->text(), "A&bbrechen");
    EXPECT_EQ(window.logonPanel()->passwordEdit()->echoMode(), QLineEdit::Password);
    // Logged off, only the home ribbon page is visible; quit stays enabled while the commands that
    // need a user are disabled.
    EXPECT_TRUE(window.ribbon()->isPageVisible(MainWindow::HomeRibbonPage));
    for (int page = MainWindow::EmployeeRibbonPage; page < MainWindow::RibbonPageCount; ++page)
        EXPECT_FALSE(window.ribbon()->isPageVisible(page)) << page;
    for (const char *name : {"actionOwnPassword", "actionPrint", "actionLogoff"})
        EXPECT_FALSE(window.actionByName(name)->isEnabled()) << name;
    EXPECT_TRUE(window.actionByName("actionQuit")->isEnabled());
}

// The logon panel comes up without the work area; the first need builds it
// once, in the colours of the design chosen meanwhile.
TEST_F(MainWindowTest, TheWorkAreaIsBuiltOnceWhenFirstNeededInTheCurrentDesign)
{
    int built = 0;
    // Counts builds to show that later calls, such as periodBar(), reuse the work area instead of
    // building it again.
    QObject::connect(&window, &MainWindow::workAreaBuilt, [&built] { ++built; });
    showAt(QSize(1280, 800));
    // Showing the window alone builds no work area, yet the current page already reports the
    // period page.
    EXPECT_FALSE(window.hasWorkArea());
    EXPECT_FALSE(window.isWorkAreaShown());
    EXPECT_EQ(window.currentGridPage(), MainWindow::PeriodPage);

    // Switches the application style before the build, so the build must pick up this style's
    // palette.
    setMyStyle(*qApp, 16); // dark
    window.applyDesignColours();
    window.showWorkArea();
    Settle();
    EXPECT_TRUE(window.isWorkAreaShown());
    window.periodBar();
    EXPECT_EQ(built, 1);
    const QPalette dark = QApplication::palette();
    const QColor periodText =
        window.periodBar()->findChild<QLabel *>(QStringLiteral("GB_Zeitraum"))->palette().color(QPalette::WindowText);
    // Text of the period bar and of the absence legend must reach the readable contrast against
    // the dark palette's backgrounds.
    EXPECT_GE(ContrastRatio(periodText, dark.color(QPalette::Window)), kReadableContrast) << periodText.name().toStdString();
    EXPECT_EQ(window.absenceLegend()->background(), dark.color(QPalette::Base));
    const QColor legendText = window.absenceLegend()->nameLabel(1)->palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio(legendText, dark.color(QPalette::Base)), kReadableContrast) << legendText.name().toStdString();
    // Restores the default style for the tests that follow in the same process.
    setMyStyle(*qApp, kDefaultDesign);
    window.applyDesignColours();
}

TEST(StatusBarText, NamesTheUserWithoutEmptyPieces)
{
    const struct {
        const char *last;
        const char *first;
        const char *expected;
    } cases[] = {
        {"Muster", "Erika", "   Angemeldeter Benutzer: Muster, Erika (emuster)"},
        {"Administrator", "", "   Angemeldeter Benutzer: Administrator (emuster)"},
        {"", "Erika", "   Angemeldeter Benutzer: Erika (emuster)"},
        {"Muster", " ", "   Angemeldeter Benutzer: Muster (emuster)"},
    };
    // An empty or blank first name drops the comma along with the name; an empty surname leaves
    // just the first name; the user id follows in brackets each time.
    for (const auto &c : cases)
        EXPECT_EQ(LoggedOnUserStatusText(QString::fromUtf8(c.last), QString::fromUtf8(c.first), QStringLiteral("emuster")),
                  QString::fromUtf8(c.expected))
            << c.last << "/" << c.first;
}

TEST_F(MainWindowTest, LogonPanelReturnsEmptyAfterAWorkSession)
{
    showAt(QSize(1280, 800));
    // Fills the panel and puts the window into a worked state: work area shown, status set,
    // options page visible and current, log-off enabled.
    window.logonPanel()->userIdEdit()->setText("emuster");
    window.logonPanel()->passwordEdit()->setText("geheim");
    window.showWorkArea();
    window.setStatusUser(LoggedOnUserStatusText("Muster", "Erika", "emuster"));
    window.ribbon()->setPageVisible(MainWindow::OptionsRibbonPage, true);
    window.ribbon()->setCurrentPage(MainWindow::OptionsRibbonPage);
    window.actionByName("actionLogoff")->setEnabled(true);
    Settle();
    EXPECT_TRUE(window.isWorkAreaShown());
    EXPECT_FALSE(window.logonPanel()->isVisible());
    EXPECT_EQ(window.statusUser(), "   Angemeldeter Benutzer: Muster, Erika (emuster)");

    // Going back to the logon panel clears both fields, returns the ribbon to home, hides the
    // options page, disables log-off and resets the status text.
    window.showLogonPanel();
    Settle();
    EXPECT_TRUE(window.logonPanel()->isVisible());
    EXPECT_TRUE(window.logonPanel()->userId().isEmpty());
    EXPECT_TRUE(window.logonPanel()->password().isEmpty());
    EXPECT_EQ(window.ribbon()->currentPage(), MainWindow::HomeRibbonPage);
    EXPECT_FALSE(window.ribbon()->isPageVisible(MainWindow::OptionsRibbonPage));
    EXPECT_FALSE(window.actionByName("actionLogoff")->isEnabled());
    EXPECT_EQ(window.statusUser(), "   Angemeldeter Benutzer: (Niemand)");
}

TEST_F(MainWindowTest, StatusBarHasFiveFieldsTheFifth120PixelsWide)
{
    showAt(QSize(1280, 800));
    // Fields 0 to 4 exist and index 5 gives null, so StatusFieldCount is five.
    for (int field = 0; field < MainWindow::StatusFieldCount; ++field)
        EXPECT_NE(window.statusField(field), nullptr) << field;
    EXPECT_EQ(window.statusField(MainWindow::StatusFieldCount), nullptr);
    // The fifth field is 120 pixels wide, and the first shows the same text as statusUser().
    EXPECT_EQ(window.statusField(4)->width(), 120);
    EXPECT_EQ(window.statusField(0)->text(), window.statusUser());
}

TEST_F(MainWindowTest, CancelOnTheLogonPanelClosesTheWindow)
{
    showAt(QSize(1280, 800));
    // Cancel closes the main window itself.
    window.logonPanel()->cancelButton()->click();
    EXPECT_FALSE(window.isVisible());
}

// --- information panels ---------------------------------------------------------------

TEST_F(MainWindowTest, InformationPanelsCarryTheirCaptions)
{
    // Captions start with two spaces; the balance field is white on black.
    EXPECT_EQ(window.generalPanel()->caption(), "  Allgemeine Angaben");
    EXPECT_EQ(window.absenceLegend()->caption(), "  Tastaturkürzel");
    EXPECT_EQ(window.absenceLegend()->halfDayLabel()->text(), "halber Tag   =   +");
    EXPECT_EQ(window.generalPanel()->balanceBackground(), QColor(Qt::black));
    EXPECT_EQ(window.generalPanel()->balanceTextColour(), QColor(Qt::white));
}

TEST_F(MainWindowTest, LegendShowsEachOfTheFourteenSlotsInItsOwnPair)
{
    AbsenceLegendPanel *legend = window.absenceLegend();
    // Gives every slot a name and a one-letter code, 'A' plus the slot number.
    for (int slot = 1; slot <= AbsenceLegendPanel::SlotCount; ++slot)
        legend->setAbsenceType(slot, QStringLiteral("Art %1").arg(slot), QString(QChar('A' + slot)));
    // Slot 15 lies past SlotCount, so the call changes nothing and nameLabel(15) gives null.
    legend->setAbsenceType(15, "zu viel", "Z"); // no such slot: ignored
    for (int slot = 1; slot <= AbsenceLegendPanel::SlotCount; ++slot) {
        EXPECT_EQ(legend->nameLabel(slot)->text(), QStringLiteral("Art %1").arg(slot));
        EXPECT_EQ(legend->codeLabel(slot)->text(), QString(QChar('A' + slot)));
        EXPECT_FALSE(legend->nameLabel(slot)->isHidden());
    }
    EXPECT_EQ(legend->nameLabel(15), nullptr);

    // A slot without a type takes no line; a long name gets the whole width.
    legend->setAbsenceType(9, QString(), QString());
    EXPECT_TRUE(legend->nameLabel(9)->isHidden());
    EXPECT_TRUE(legend->codeLabel(9)->isHidden());
    legend->setAbsenceType(5, QStringLiteral("Schule/Fortbildung"), QStringLiteral("S"));
    // Shows the window so the layout assigns widths before the long name is measured.
    window.resize(1280, 800);
    window.showWorkArea();
    window.show();
    QApplication::processEvents();
    const QLabel *longName = legend->nameLabel(5);
    // The label is at least as wide as its text, so the name is not clipped.
    EXPECT_GE(longName->width(), longName->fontMetrics().horizontalAdvance(longName->text()));
}

// A red that stands out on the panel: a red hue, readable on the panel's background.
bool IsReadableRed(const QColor &colour, const QColor &background)
{
    // hsvHue gives -1 for a grey, which passes the hue test, but such a colour has saturation 0
    // and fails the next test; saturation runs from 0 to 255.
    const int hue = colour.toHsv().hsvHue();
    return (hue <= 10 || hue >= 350) && colour.toHsv().hsvSaturation() > 80 &&
           ContrastRatio(colour, background) >= kReadableContrast;
}

TEST_F(MainWindowTest, NegativeTotalsAreRedOthersTakeTheCaptionColour)
{
    PeriodTotalsPanel *totals = window.periodTotals();
    const QColor background = QApplication::palette().color(QPalette::Base);
    const QLabel *caption = nullptr;
    // Finds the 'Differenz:' caption label, whose colour non-negative values must take.
    for (const QLabel *label : totals->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Differenz:"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    // The second argument marks the value as negative, which turns it red.
    totals->setDifference("-03.00", true);
    EXPECT_TRUE(IsReadableRed(totals->differenceLabel()->palette().color(QPalette::WindowText), background))
        << totals->differenceLabel()->palette().color(QPalette::WindowText).name().toStdString();
    totals->setDifference("01.30", false);
    EXPECT_EQ(totals->difference(), "01.30");
    // A non-negative difference shows in the caption label's colour.
    EXPECT_EQ(totals->differenceLabel()->palette().color(QPalette::WindowText),
              caption->palette().color(QPalette::WindowText));
    // Transferred time follows the same rule as the difference.
    totals->setTransferredTime("-00.15", true);
    EXPECT_TRUE(IsReadableRed(totals->transferredTimeLabel()->palette().color(QPalette::WindowText), background));
}

// --- data area pages ------------------------------------------------------------------

TEST_F(MainWindowTest, DataAreaHasSixPagesTwoOfThemWithoutTab)
{
    const QTabWidget *pages = window.gridPages();
    ASSERT_EQ(pages->count(), MainWindow::GridPageCount);
    // Index 3 is the blank page with an empty caption; index 4 is the older overview, captioned
    // like the group overview but without a mnemonic.
    const QStringList captions = {"&Zeitraumübersicht", "&Jahresübersicht", "&Gruppenübersicht", "",
                                  "Gruppenübersicht", "Datenbank Administration"};
    for (int page = 0; page < pages->count(); ++page) {
        EXPECT_EQ(pages->tabText(page), captions[page]);
        // Only the tabs of the older overview and the blank page are hidden.
        const bool tabShown = page != MainWindow::OlderGroupOverviewPage && page != MainWindow::BlankPage;
        EXPECT_EQ(pages->isTabVisible(page), tabShown) << page;
    }
    // The export and print-view actions carry one-letter captions, with their meaning in the
    // tooltip.
    EXPECT_EQ(window.actionByName("actionExport")->text(), "E");
    EXPECT_EQ(window.actionByName("actionExport")->toolTip(), "Daten exportieren");
    EXPECT_EQ(window.actionByName("actionPrintView")->text(), "P");
    EXPECT_EQ(window.actionByName("actionPrintView")->toolTip(), "Ansicht drucken");
}

TEST_F(MainWindowTest, BlankPageScopeReturnsToThePageShownBefore)
{
    showSampleWeek();
    window.showGridPage(MainWindow::YearPage);
    {
        // The scope shows the blank page while it lives and returns to the page shown before when
        // it ends.
        BlankPageScope dialogOpen(window);
        EXPECT_EQ(window.currentGridPage(), MainWindow::BlankPage);
        window.setProgressPanelVisible(true);
        Settle();
        // The progress panel sits centred on the blank page.
        ExpectCentred(window.progressPanel(), window.gridPage(MainWindow::BlankPage));
        window.setProgressPanelVisible(false);
    }
    EXPECT_EQ(window.currentGridPage(), MainWindow::YearPage);
}

TEST(GridPageKeys, CtrlEndAndCtrlHomeCycleThroughPeriodYearAndOlderOverview)
{
    struct Case
    {
        int from;
        int afterEnd;
        int afterHome;
    };
    // Period, year and older overview form a cycle of three under Ctrl+End and Ctrl+Home. For the
    // other pages the functions give the next or previous index, even GridPageCount, one past the
    // last page, or the blank page.
    const Case cases[] = {
        {MainWindow::PeriodPage, MainWindow::YearPage, MainWindow::OlderGroupOverviewPage},
        {MainWindow::YearPage, MainWindow::OlderGroupOverviewPage, MainWindow::PeriodPage},
        {MainWindow::OlderGroupOverviewPage, MainWindow::PeriodPage, MainWindow::YearPage},
        {MainWindow::GroupOverviewPage, MainWindow::AdministrationPage, MainWindow::BlankPage},
        {MainWindow::AdministrationPage, MainWindow::GridPageCount, MainWindow::GroupOverviewPage},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GridPageAfterCtrlEnd(c.from), c.afterEnd) << c.from;
        EXPECT_EQ(GridPageAfterCtrlHome(c.from), c.afterHome) << c.from;
    }
}

TEST_F(MainWindowTest, CtrlHomeOnThePeriodPageShowsTheOlderGroupOverview)
{
    showSampleWeek();
    QAction *home = window.actionByName("actionPreviousGridPage");
    // The previous-page action is bound to Ctrl+Home.
    EXPECT_EQ(home->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Home));
    home->trigger();
    EXPECT_EQ(window.currentGridPage(), MainWindow::OlderGroupOverviewPage);
    // Its hidden tab is drawn captionless while the page is shown.
    EXPECT_TRUE(window.gridPages()->tabText(MainWindow::OlderGroupOverviewPage).isEmpty());
    window.actionByName("actionNextGridPage")->trigger();
    EXPECT_EQ(window.currentGridPage(), MainWindow::PeriodPage);
    // Leaving the page restores the tab caption, mnemonic included.
    EXPECT_EQ(window.gridPages()->tabText(MainWindow::OlderGroupOverviewPage), QStringLiteral("&Gruppenübersicht"));
}

TEST_F(MainWindowTest, KeysNeverOpenAPageWhoseTabIsHidden)
{
    showSampleWeek();
    // Hides the administration tab, so the next-page key from the group overview has nowhere to
    // go.
    window.gridPages()->setTabVisible(MainWindow::AdministrationPage, false);
    window.showGridPage(MainWindow::GroupOverviewPage);
    window.actionByName("actionNextGridPage")->trigger();
    // Next would be the hidden administration page, so the current page stays.
    EXPECT_EQ(window.currentGridPage(), MainWindow::GroupOverviewPage);
    window.actionByName("actionPreviousGridPage")->trigger(); // would be the blank page
    EXPECT_EQ(window.currentGridPage(), MainWindow::GroupOverviewPage);
}

TEST_F(MainWindowTest, CtrlRightMovesToTheNextPeriodOnlyOnThePeriodPage)
{
    showSampleWeek();
    int nextRequests = 0;
    // The next-period action reaches the period bar's signal only while the period page is
    // current; on the year page it does nothing.
    QObject::connect(window.periodBar(), &PeriodBar::nextPeriodRequested, [&] { ++nextRequests; });
    window.actionByName("actionNextPeriod")->trigger();
    EXPECT_EQ(nextRequests, 1);
    window.showGridPage(MainWindow::YearPage);
    window.actionByName("actionNextPeriod")->trigger();
    EXPECT_EQ(nextRequests, 1);
}

// --- period bar ---------------------------------------------------------------------------

TEST_F(MainWindowTest, ClickingAShownDateOpensThePickerAndAChoiceIsReported)
{
    showSampleWeek();
    PeriodBar *bar = window.periodBar();
    // The picker starts closed; clicking the last-day button opens it.
    bar->setPickerDate(QDate(2024, 12, 30));
    EXPECT_FALSE(bar->isDatePickerOpen());
    bar->lastDayButton()->click();
    EXPECT_TRUE(bar->isDatePickerOpen());

    QList<QDate> chosen;
    QObject::connect(bar, &PeriodBar::dayChosen, [&](const QDate &date) { chosen.append(date); });
    auto *calendar = bar->findChild<QCalendarWidget *>("PlannerCalendar");
    ASSERT_NE(calendar, nullptr);
    // Emits the calendar's clicked signal directly, as a click would; the bar reports the date,
    // takes it as the picker date and closes the picker.
    emit calendar->clicked(QDate(2025, 1, 8));
    EXPECT_EQ(chosen, QList<QDate>({QDate(2025, 1, 8)}));
    EXPECT_EQ(bar->pickerDate(), QDate(2025, 1, 8));
    EXPECT_FALSE(bar->isDatePickerOpen());
}

TEST_F(MainWindowTest, PeriodBarButtonsCarryTheirCaptionsAndHints)
{
    PeriodBar *bar = window.periodBar();
    EXPECT_EQ(bar->closePeriodButton()->text(), "&Abschließen");
    EXPECT_EQ(bar->closePeriodButton()->toolTip(), "Zeitraum abschließen");
    EXPECT_EQ(bar->reopenPeriodButton()->text(), "&Zurückziehen");
    EXPECT_EQ(bar->reopenPeriodButton()->toolTip(), "Abschluss zurückziehen");
    EXPECT_EQ(bar->weeklyPlanBox()->objectName(), "cbb_wochenplan");
    EXPECT_EQ(bar->weeklyPlanIdBox()->objectName(), "cbb_wochenplanid");
    // The weekly plan choice is hidden at start.
    EXPECT_FALSE(bar->isWeeklyPlanChoiceVisible());
}

// --- error panel ------------------------------------------------------------------------------

TEST_F(MainWindowTest, ErrorPanelDisablesTheGridUntilOk)
{
    showSampleWeek();
    window.activateWindow();
    int acknowledged = 0;
    QObject::connect(window.errorPanel(), &ErrorPanel::acknowledged, [&] { ++acknowledged; });

    // Showing a message disables the entry grid and centres the panel on its parent.
    window.errorPanel()->showMessage("Die Blockzeit überschreitet das Maximum.");
    Settle();
    EXPECT_TRUE(window.errorPanel()->isVisible());
    EXPECT_EQ(window.errorPanel()->message(), "Die Blockzeit überschreitet das Maximum.");
    EXPECT_FALSE(window.entryGrid()->isEnabled());
    ExpectCentred(window.errorPanel(), window.errorPanel()->parentWidget());

    // The panel stays centred when the window shrinks to its minimum.
    window.resize(MainWindow::MinimumSize);
    Settle();
    ExpectCentred(window.errorPanel(), window.errorPanel()->parentWidget());

    EXPECT_EQ(window.errorPanel()->okButton()->text(), "OK");
    // OK hides the panel, re-enables the grid and emits acknowledged once.
    window.errorPanel()->okButton()->click();
    Settle();
    EXPECT_FALSE(window.errorPanel()->isVisible());
    EXPECT_TRUE(window.entryGrid()->isEnabled());
    EXPECT_EQ(acknowledged, 1);
}

// --- entry grid -----------------------------------------------------------------------------------

TEST(EntryGridColumns, FourteenColumnsWithTheFourSumColumns)
{
    // Column 0 has no field; the others map one to one to the fields in this list, 14 columns in
    // all.
    const QStringList fields = {"", "Datum", "PicNotiz", "vvon", "vbis", "vges", "nvon",
                                "nbis", "nges", "avon", "abis", "ages", "PDauer", "tges"};
    const auto &columns = EntryGridColumns();
    ASSERT_EQ(columns.size(), fields.size());
    for (int column = 0; column < columns.size(); ++column) {
        EXPECT_EQ(columns[column].column, column);
        EXPECT_EQ(columns[column].field, fields[column]);
        // Sum columns are 5, 8, 11 and 13, the totals of the morning, afternoon and evening spans
        // and of the day.
        EXPECT_EQ(IsEntryGridSumColumn(column), column == 5 || column == 8 || column == 11 || column == 13) << column;
    }
    // The note column is read-only.
    EXPECT_TRUE(columns[EntryGridNoteColumn].isReadOnly);
}

TEST(EntryGridColumns, ArrowKeysPassOverSumColumns)
{
    struct Case
    {
        int from;
        ArrowDirection direction;
        int to;
    };
    // Arrows skip a sum column, so 4 right goes to 6 and 6 left goes to 4. At the edges they stay
    // put: right from 12, since 13 is a sum, and left from 1.
    const Case cases[] = {
        {4, ArrowDirection::Right, 6},  {7, ArrowDirection::Right, 9},  {10, ArrowDirection::Right, 12},
        {12, ArrowDirection::Right, 12}, {3, ArrowDirection::Right, 4}, {6, ArrowDirection::Left, 4},
        {9, ArrowDirection::Left, 7},   {12, ArrowDirection::Left, 10}, {1, ArrowDirection::Left, 1},
        {2, ArrowDirection::Right, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnAfterArrow(c.from, c.direction), c.to) << c.from;
}

TEST(EntryGridColumns, TabVisitsOnlyTheTimeColumnsAndWrapsToTheNextRow)
{
    struct Case {
        EntryGridCell from;
        TabDirection direction;
        EntryGridCell to;
    };
    constexpr auto F = TabDirection::Forward;
    constexpr auto B = TabDirection::Backward;
    // Tab moves only among time columns 3, 4, 6, 7, 9 and 10. Forward from 10 or from 12 wraps to
    // column 3 of the next row, and backward from 3 goes to column 10 of the row above. On the
    // last of 7 rows forward, and on row 0 backward, it stays. From any other column it moves to
    // the next time column in its direction.
    const Case cases[] = {
        {{0, 3}, F, {0, 4}},  {{0, 4}, F, {0, 6}},  {{0, 7}, F, {0, 9}},  {{0, 10}, F, {1, 3}},
        {{2, 1}, F, {2, 3}},  {{2, 5}, F, {2, 6}},  {{2, 12}, F, {3, 3}}, {{6, 10}, F, {6, 10}},
        {{1, 3}, B, {0, 10}}, {{1, 6}, B, {1, 4}},  {{1, 9}, B, {1, 7}},  {{1, 13}, B, {1, 10}},
        {{0, 3}, B, {0, 3}},  {{0, 1}, B, {0, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CellAfterTab(c.from, c.direction, 7), c.to) << c.from.row << "/" << c.from.column;
}

TEST(EntryGridColumns, ClickOnASumColumnLandsLeftOfIt)
{
    // A click on a sum column lands one column to its left, column 0 lands on 1, and other columns
    // stay as clicked.
    const QList<QPair<int, int>> cases = {{5, 4}, {8, 7}, {11, 10}, {13, 12}, {3, 3}, {12, 12}, {0, 1}};
    for (const auto &[clicked, landed] : cases)
        EXPECT_EQ(ColumnForClick(clicked), landed) << clicked;
}

TEST_F(MainWindowTest, RightArrowInTheGridSkipsTheMorningSum)
{
    showSampleWeek();
    EntryGridView *grid = window.entryGrid();
    // Sends the key events straight to the grid, so its own key handling must apply the same skip
    // as ColumnAfterArrow.
    grid->setCurrentIndex(model.index(2, 4));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(grid, &right);
    EXPECT_EQ(grid->currentIndex(), model.index(2, 6));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(grid, &left);
    EXPECT_EQ(grid->currentIndex(), model.index(2, 4));
}

TEST(EntryGridHeader, CaptionsAndMergedCells)
{
    EntryGridView grid;
    const TwoRowHeaderView *header = grid.twoRowHeader();
    struct Case
    {
        int column;
        int row;
        const char *html;
    };
    // Captions are HTML, centred and bold with a leading space. The top row carries the group
    // captions and the bottom row the single ones; the day-sum title is split over both rows, and
    // the top cell of the breaks column is empty.
    const Case cases[] = {
        {1, 1, "<p align=\"center\"> <b>Datum</b></p>"},   {2, 1, "<p align=\"center\"> <b>N</b></p>"},
        {3, 0, "<p align=\"center\"> <b>Vormittags</b></p>"}, {6, 0, "<p align=\"center\"> <b>Nachmittags</b></p>"},
        {9, 0, "<p align=\"center\"> <b>Abends</b></p>"},  {7, 1, "<p align=\"center\"> <b>Bis</b></p>"},
        {11, 1, "<p align=\"center\"> <b>Summe</b></p>"},  {12, 1, "<p align=\"center\"> <b>Pausen</b></p>"},
        {13, 0, "<p align=\"center\"> <b>Tages-</b></p>"}, {13, 1, "<p align=\"center\"> <b>summe</b></p>"},
        {12, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(header->caption(c.column, c.row), QString::fromUtf8(c.html)) << c.column << "/" << c.row;

    // In the top row, columns 3 to 5, 6 to 8 and 9 to 11 each merge into one cell, whichever
    // column of the span is asked; 12 and 1 stand alone.
    const QList<QPair<int, QPair<int, int>>> spans = {{4, {3, 5}}, {8, {6, 8}}, {9, {9, 11}}, {12, {12, 12}}, {1, {1, 1}}};
    for (const auto &[column, range] : spans) {
        const HeaderSpan span = header->spanAt(column, 0);
        EXPECT_EQ(span.firstColumn, range.first) << column;
        EXPECT_EQ(span.lastColumn, range.second) << column;
    }
    EXPECT_EQ(header->spanAt(4, 1).firstColumn, 4); // the bottom row is never merged
    // The header is at least two text lines high.
    EXPECT_GE(header->sizeHint().height(), 2 * header->fontMetrics().height());
}

TEST_F(MainWindowTest, DoubleClickSignalsReportTheRow)
{
    showSampleWeek();
    EntryGridView *grid = window.entryGrid();
    QList<int> notes;
    QList<int> breaks;
    QObject::connect(grid, &EntryGridView::noteRequested, [&](int row) { notes.append(row); });
    QObject::connect(grid, &EntryGridView::breaksRequested, [&](int row) { breaks.append(row); });
    // Double-clicks the note column, the breaks column and a time column of row 3; only the first
    // two signal, each with the row.
    for (const int column : {EntryGridNoteColumn, EntryGridBreaksColumn, 4}) {
        const QPoint centre = grid->visualRect(model.index(3, column)).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, centre, grid->viewport()->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &click);
    }
    EXPECT_EQ(notes, QList<int>({3}));
    EXPECT_EQ(breaks, QList<int>({3}));
}

// After failed logons the next check waits; meanwhile the panel says why,
// and afterwards the reason is gone again.
TEST(LogonPanelWaitTest, TheReasonIsShownWhileTheCheckWaits)
{
    MainWindow window;
    window.show();
    LogonPanel &panel = *window.logonPanel();
    bool shownDuring = false;
    QString text;
    // Wraps a wait function so the panel shows its hint during the wait; this inner function
    // records what the panel shows at that moment instead of waiting.
    const SessionWait wait = WaitShownOnPanel(panel, [&](std::chrono::milliseconds) {
        shownDuring = panel.waitHint()->isVisible();
        text = panel.waitHint()->text();
    });

    // Asks for a 4000 ms wait, which the hint reports as 4 seconds.
    wait(std::chrono::milliseconds(4000));

    EXPECT_TRUE(shownDuring);
    EXPECT_TRUE(text.contains(QStringLiteral("um 4 Sekunden verzögert"))) << text.toStdString();
    // The hint is hidden again once the wait returns.
    EXPECT_FALSE(panel.waitHint()->isVisible());
}

} // namespace
