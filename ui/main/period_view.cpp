/*
 * Connects the period bar, entry grid and year page of the main window to the account of the shown
 * employee. showEmployee loads the employee and selects the period containing today. selectPeriod
 * fixes m_period and, when the year changes, the year's balance and phase, and refreshEntryView
 * then fills the grid, settlement, plan choice and totals. Most actions that leave the row being
 * typed, such as another period, page, plan, dialog or a closing, first call finishEntry, which
 * saves the pending row and stops the action when the save is refused. Handlers run inside
 * RunGuarded with one location code, and the writing handlers answer a conflict error by showing
 * its message and reloading from the store.
 */
#include "ui/main/period_view.h"

#include "calc/time_values.h"

#include "accounts/closing_service.h"
#include "accounts/period_service.h"
#include "staff/absence_type_loader.h"
#include "ui/common/app_exception.h"
#include "session/audit_log.h"
#include "ui/entries/break_dialogs.h"
#include "ui/entries/day_note_dialog.h"
#include "ui/main/entry_grid_delegate.h"
#include "ui/main/entry_grid_model.h"
#include "ui/main/entry_grid_view.h"
#include "ui/main/error_panel.h"
#include "ui/main/info_panels.h"
#include "ui/main/main_window.h"
#include "ui/main/period_bar.h"
#include "session/permissions.h"
#include "session/session.h"
#include "ui/main/year_grid_model.h"
#include "calc/weekly_plans.h"
#include "core/app_error.h"
#include "core/user_messages.h"
#include "store/tdm.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QTableWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <utility>

namespace {

// Most handlers of the main window share one location code.
const char *const kHandlerCode = "001000000";

// Title of the message box for conversion errors and for rows or periods that were changed
// elsewhere meanwhile.
const QString kConversionErrorTitle = QStringLiteral("Fehler:");

// The blank page with the progress panel "Erstelle Jahresdaten" while a
// missing year is built; it appears with the first progress step only, so
// that a complete year shows nothing. At the end the pages are enabled
// again and the period page is shown.
class YearBuildDisplay
{
public:
    // Nothing is shown at construction; m_active stays false until the first progress step, so the
    // destructor undoes nothing when no year had to be built.
    explicit YearBuildDisplay(MainWindow &window) : m_window(window) {}
    ~YearBuildDisplay()
    {
        if (!m_active)
            return;
        QApplication::restoreOverrideCursor();
        setDataPagesEnabled(true);
        m_window.setProgressPanelVisible(false);
        m_window.showGridPage(MainWindow::PeriodPage);
    }
    YearBuildDisplay(const YearBuildDisplay &) = delete;
    YearBuildDisplay &operator=(const YearBuildDisplay &) = delete;

    // The callback captures this, so the display must outlive every call of it; loadEntryView
    // keeps it alive across the whole RefreshEntryView call.
    YearProgress progress()
    {
        return [this](int done, int total) { step(done, total); };
    }

private:
    void step(int done, int total)
    {
        // The first step switches to the blank page with the progress panel; later steps only move
        // the bar, for example step(3, 12) sets the range 0 to 12 and the value 3.
        if (!m_active) {
            m_active = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            setDataPagesEnabled(false);
            m_window.setProgressPanelVisible(true);
            m_window.showGridPage(MainWindow::BlankPage);
        }
        m_window.progressBar()->setRange(0, total);
        m_window.progressBar()->setValue(done);
        // Processing events lets the bar repaint during a long build, and it is the reason the
        // data tabs are disabled first: the user cannot switch pages in the meantime.
        QCoreApplication::processEvents();
    }

    void setDataPagesEnabled(bool enabled)
    {
        // Only these three tabs are switched; the blank, group overview and administration tabs
        // keep their state.
        for (int page : {MainWindow::PeriodPage, MainWindow::YearPage, MainWindow::OlderGroupOverviewPage})
            m_window.gridPages()->setTabEnabled(page, enabled);
    }

    MainWindow &m_window;
    bool m_active = false;
};

// Turns the stored plan text into a plan id: empty or non-numeric text gives no id, and "7" gives
// 7.
std::optional<int> StoredPlanId(const QString &wp)
{
    bool ok = false;
    const int id = wp.toInt(&ok);
    return wp.isEmpty() || !ok ? std::nullopt : std::optional<int>(id);
}

// Keeps the order of the plans; a plan without a name gets an empty one.
QList<PlanName> PlanNamesOf(const QList<WeeklyPlan> &plans)
{
    QList<PlanName> names;
    for (const WeeklyPlan &plan : plans)
        names.append({plan.id, plan.bezeichnung.value_or(QString())});
    return names;
}

// Returns the index in the loaded list, not in the grid, of the day row of that date, skipping
// event rows; -1 when the day is not in the list.
int RowIndexOfDate(const QList<DayRow> &rows, const QDate &day)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows[i].isEventRow() && rows[i].date() == day)
            return int(i);
    return -1;
}

} // namespace

// The return after the switch covers values outside the enum and gives black.
QColor BalanceQColor(BalanceColour colour)
{
    switch (colour) {
    case BalanceColour::Lime:
        return QColor(0, 255, 0);
    case BalanceColour::Yellow:
        return QColor(255, 255, 0);
    case BalanceColour::Red:
        return QColor(255, 0, 0);
    case BalanceColour::Black:
        return QColor(0, 0, 0);
    case BalanceColour::White:
        return QColor(255, 255, 255);
    }
    return QColor(0, 0, 0);
}

bool MayActOnShownAccount(int userId, int userRights, int shownEmployeeId)
{
    return MayActOnAccount(userId, userRights, shownEmployeeId);
}

// The models and the delegate have this object as parent and go with it. The window's accessors
// used here build its work area if it is not built yet.
PeriodView::PeriodView(MainWindow &window, Session &session, const Permissions &permissions, QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_permissions(permissions),
      m_entryModel(new EntryGridModel(this)), m_delegate(new EntryGridDelegate(this)),
      m_yearModel(new YearGridModel(this))
{
    m_window.entryGrid()->setModel(m_entryModel);
    m_delegate->attachTo(m_window.entryGrid());
    m_window.yearGrid()->setModel(m_yearModel);
    connectWidgets();
}

PeriodView::~PeriodView() = default;

void PeriodView::connectWidgets()
{
    PeriodBar *bar = m_window.periodBar();
    // Ctrl+Left and Ctrl+Right of the window click these buttons.
    connect(bar, &PeriodBar::previousPeriodRequested, this, [this] { showNeighbourPeriod(-1); });
    connect(bar, &PeriodBar::nextPeriodRequested, this, [this] { showNeighbourPeriod(+1); });
    connect(bar, &PeriodBar::dayChosen, this, &PeriodView::chooseDay);
    connect(bar, &PeriodBar::closePeriodRequested, this, &PeriodView::closeShownPeriod);
    connect(bar, &PeriodBar::reopenPeriodRequested, this, &PeriodView::reopenShownPeriod);
    connect(bar, &PeriodBar::weeklyPlanChosen, this, &PeriodView::switchWeeklyPlan);

    connect(m_delegate, &EntryGridDelegate::saveRequested, this, &PeriodView::saveRow);
    connect(m_delegate, &EntryGridDelegate::breaksRequested, this, &PeriodView::openBreaks);
    connect(m_window.entryGrid(), &EntryGridView::noteRequested, this, &PeriodView::openDayNote);
    connect(m_window.entryGrid(), &EntryGridView::breaksRequested, this, &PeriodView::openBreaks);

    // The page shown now is recorded so that the first currentChanged knows which page was left.
    m_gridPage = m_window.currentGridPage();
    connect(m_window.gridPages(), &QTabWidget::currentChanged, this, &PeriodView::gridPageChanged);
    connect(m_window.previousYearButton(), &QToolButton::clicked, this, [this] { stepYearField(-1); });
    connect(m_window.nextYearButton(), &QToolButton::clicked, this, [this] { stepYearField(+1); });
    connect(m_window.refreshYearButton(), &QPushButton::clicked, this, &PeriodView::loadYearInField);
    connect(m_window.yearGrid(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openYearRow(index.row()); });
}

void PeriodView::gridPageChanged(int page)
{
    // The new page is recorded before any check. When a refused save sends the window back,
    // showGridPage raises currentChanged again with the period page as target, which records it as
    // the current page and focuses the grid.
    const int left = std::exchange(m_gridPage, page);
    if (!m_employee.id)
        return;
    // The typed row is saved before the period page is left; a refused save
    // keeps the page.
    if (left == MainWindow::PeriodPage && page != MainWindow::PeriodPage && !finishEntry()) {
        m_window.showGridPage(MainWindow::PeriodPage);
        return;
    }
    if (page == MainWindow::YearPage)
        enterYearPage();
    else if (page == MainWindow::PeriodPage)
        focusEntryGrid();
}

// ---------------------------------------------------------------- showing

void PeriodView::showEmployee()
{
    RunGuarded(kHandlerCode, [this] {
        // Rows of the employee shown before are never saved into this one's account.
        m_entryModel->setRows({});
        m_employee = ReadAccountEmployee(*m_session.tdm, m_session.shown.id);
        // No year of the employee shown before is passed to SelectPeriod, and the balance and
        // phase start empty until the new period's year provides them.
        m_shownYear = 0;
        m_balance.clear();
        m_phase = 0;
        GeneralInfoPanel *general = m_window.generalPanel();
        general->setLastName(m_employee.nachname);
        general->setFirstName(m_employee.vorname);
        general->setWorkingTime(m_employee.Arbeitszeit);
        applyGridValues();
        m_window.yearField()->clear();

        const QDate today = m_session.today();
        selectPeriod(today);
        refreshEntryView(today);
    });
}

// Colours and accepted characters come from the settings and absence types of the session; the sum
// column of the view takes its colour from the model's colours.
void PeriodView::applyGridValues()
{
    m_entryModel->setColours(EntryGridColoursFrom(m_session.settings));
    m_window.entryGrid()->setSumColumnColour(m_entryModel->colours().sum);
    m_delegate->setAllowedCharacters(AllowedEntryCharacters(m_session.absenceTypes));
}

// The grid values are applied even without a shown employee; balance and totals only with one.
void PeriodView::applySessionValues()
{
    RunGuarded(kHandlerCode, [this] {
        applyGridValues();
        if (!m_employee.id)
            return;
        showBalance();
        recomputeTotals();
    });
}

// Resets everything shown to the logged-off state: no employee, period or rows, an empty year list
// and empty panels. The grid becomes read-only, and the error panel is acknowledged only when it
// is on screen.
void PeriodView::clear()
{
    m_employee = AccountEmployee{};
    m_period = Period{};
    m_shownYear = 0;
    m_balance.clear();
    m_phase = 0;
    m_settlementRow.reset();
    m_settlement = PeriodSettlementView{};
    m_entryModel->setRows({});
    m_entryModel->setEditable(false);
    m_yearModel->setRows({}, SettlementKind::Weekly);
    if (m_window.errorPanel()->isVisible())
        m_window.errorPanel()->acknowledge();

    GeneralInfoPanel *general = m_window.generalPanel();
    general->setLastName({});
    general->setFirstName({});
    general->setWorkingTime({});
    general->setSettlementKind({});
    general->setBalance({});
    general->setBalanceColours(Qt::black, Qt::white);

    PeriodBar *bar = m_window.periodBar();
    bar->setPeriodName({});
    bar->setFirstDay({});
    bar->setLastDay({});
    bar->reopenPeriodButton()->setVisible(false);
    bar->setPeriodClosed(false);
    bar->weeklyPlanBox()->clear();
    bar->weeklyPlanIdBox()->clear();
    bar->setWeeklyPlanChoiceVisible(false);

    PeriodTotalsPanel *totals = m_window.periodTotals();
    totals->setActualTime({});
    totals->setTargetTime({});
    totals->setDifference({}, false);
    totals->setTransferredTime({}, false);
    totals->setChangedAfterClosingMarkerVisible(false);

    m_window.yearField()->clear();
    m_window.absenceList()->clear();
}

void PeriodView::selectPeriod(const QDate &date)
{
    // The captions follow every selection, but balance and phase belong to a year and are replaced
    // only when the selection moves into another year.
    const PeriodSelection selection = SelectPeriod(*m_session.tdm, m_employee, date, m_shownYear);
    m_period = selection.period;
    showPeriodCaptions();
    if (selection.yearChanged) {
        m_shownYear = m_period.year;
        m_balance = selection.balance;
        m_phase = selection.phase;
        showBalance();
    }
}

// The order matters: m_period is replaced before loadPeriodRows reads it, the settlement row and
// view are stored before showSettlement reads them, and the day is located last, once the rows are
// in the model.
void PeriodView::refreshEntryView(const QDate &dayToLocate)
{
    const EntryView view = loadEntryView();
    m_period = view.period;
    m_entryModel->setRows(loadPeriodRows());
    m_entryModel->setEditable(view.editable);
    showYearSettlements(m_shownYear, view.yearSettlements);
    m_settlementRow = view.settlementRow;
    m_settlement = view.settlement;
    showSettlement();
    showTotals(view.totals);
    locateDay(dayToLocate);
}

EntryView PeriodView::loadEntryView()
{
    // The display lives until the result is returned; if the build reported progress, its
    // destructor enables the data pages again and shows the period page.
    YearBuildDisplay display(m_window);
    EntryViewRequest request;
    request.employee = m_employee;
    request.period = m_period;
    request.balance = m_balance;
    request.rights = m_session.user.Rechte;
    request.editLimits = m_permissions.editLimits();
    request.now = m_session.now();
    request.roundToQuarterHour = m_session.settings.rundungen;
    request.progress = display.progress();
    request.creationAudit = [this](const AuditLines &audit) {
        WriteLogEntry(m_session, AuditLogType(audit.logType), audit.lines);
    };
    return RefreshEntryView(*m_session.tdm, request);
}

QList<DayRow> PeriodView::loadPeriodRows() const
{
    // A weekly period loads the rows of its week; every other kind loads the rows of its month.
    if (m_period.kind == SettlementKind::Weekly)
        return LoadDayRowsOfWeek(m_session, m_period.year, m_period.week);
    return LoadDayRowsOfMonth(m_session, m_period.year, m_period.month);
}

void PeriodView::showPeriodCaptions()
{
    PeriodBar *bar = m_window.periodBar();
    bar->setPeriodName(m_period.name());
    bar->setFirstDay(PeriodDateText(m_period.firstDay));
    bar->setLastDay(PeriodDateText(m_period.lastDay));
    bar->setPickerDate(m_period.firstDay);
    m_window.generalPanel()->setSettlementKind(m_period.kindCaption());
}

void PeriodView::showBalance()
{
    GeneralInfoPanel *general = m_window.generalPanel();
    // A year without any closed period yet stands at zero.
    general->setBalance(m_balance.isEmpty() ? MinutesToTime(0) : m_balance);
    // The balance button's colours come from the phase, and from whether the settings ask for
    // phases to be shown.
    const BalanceButtonColours colours = PhaseColouring(m_phase, m_session.settings.showphasen);
    general->setBalanceColours(BalanceQColor(colours.background), BalanceQColor(colours.text));
}

void PeriodView::showSettlement()
{
    PeriodBar *bar = m_window.periodBar();
    // Monthly periods and employees without weekly plans have no plan choice, so both boxes are
    // emptied and hidden. A weekly period without a settlement row leaves the boxes as they are.
    if (m_period.kind == SettlementKind::Monthly || m_session.shown.weeklyPlans.isEmpty()) {
        bar->weeklyPlanBox()->clear();
        bar->weeklyPlanIdBox()->clear();
        bar->setWeeklyPlanChoiceVisible(false);
    } else if (m_settlementRow) {
        const WeeklyPlanChoice choice =
            WeeklyPlanChoiceFor(*m_settlementRow, PlanNamesOf(m_session.shown.weeklyPlans));
        const int keep = bar->weeklyPlanBox()->currentIndex();
        bar->weeklyPlanBox()->clear();
        bar->weeklyPlanBox()->addItems(choice.names);
        bar->weeklyPlanIdBox()->clear();
        bar->weeklyPlanIdBox()->addItems(choice.ids);
        // Without a selection given by the choice, the index shown before the refill is kept;
        // index 2 before stays 2. Both boxes get the same index, so the id box always matches the
        // name box.
        const int selected = choice.selectedIndex.value_or(keep);
        bar->weeklyPlanBox()->setCurrentIndex(selected);
        bar->weeklyPlanIdBox()->setCurrentIndex(selected);
        bar->setWeeklyPlanChoiceVisible(choice.visible);
    }
    // The reopen button and the closed marker follow the settlement's closed flag together.
    bar->reopenPeriodButton()->setVisible(m_settlement.closed);
    bar->setPeriodClosed(m_settlement.closed);
    PeriodTotalsPanel *totals = m_window.periodTotals();
    totals->setTransferredTime(m_settlement.recordedDeviation, m_settlement.recordedDeviationNegative);
    totals->setTargetTime(m_settlement.targetTime);
}

// The target time is not set here; showSettlement sets it.
void PeriodView::showTotals(const PeriodTotals &totals)
{
    PeriodTotalsPanel *panel = m_window.periodTotals();
    panel->setActualTime(totals.actual);
    panel->setDifference(totals.difference, totals.differenceNegative);
    panel->setChangedAfterClosingMarkerVisible(totals.changedAfterClosing);
}

void PeriodView::recomputeTotals()
{
    // The computation reads the target time from the panel and the recorded deviation of the
    // settlement, so showSettlement must have run for the shown period first.
    showTotals(ComputePeriodTotals(*m_session.tdm, m_employee, m_period, m_window.periodTotals()->targetTime(),
                                   m_session.settings.rundungen, m_settlement.recordedDeviation));
}

void PeriodView::locateDay(const QDate &day)
{
    if (m_entryModel->rowCount() == 0)
        return;
    // A day outside the period gives a negative row, which max turns into the first row. The
    // column of the current cell is kept, or column 3 when there is none.
    const int row = std::max(0, m_entryModel->rowOfDate(day));
    EntryGridView *grid = m_window.entryGrid();
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 3;
    grid->setCurrentIndex(m_entryModel->index(row, column));
}

void PeriodView::focusEntryGrid()
{
    // A disabled grid does not take the focus.
    if (m_window.entryGrid()->isEnabled())
        m_window.entryGrid()->setFocus();
}

int PeriodView::planSelection() const
{
    // Plan index 0 unless the period is weekly and the plan choice is shown.
    if (m_period.kind != SettlementKind::Weekly || !m_window.periodBar()->isWeeklyPlanChoiceVisible())
        return 0;
    return m_window.periodBar()->weeklyPlanBox()->currentIndex();
}

// ------------------------------------------------------------- navigation

void PeriodView::showNeighbourPeriod(int step)
{
    RunGuarded(kHandlerCode, [this, step] {
        if (!m_employee.id || !finishEntry())
            return;
        // The picker date is the first day of the shown period, as showPeriodCaptions sets it, and
        // the step is -1 or +1 periods. After that the grid locates today, or the first row when
        // today lies outside the new period.
        const QDate date =
            NeighbourPeriodDate(m_window.periodBar()->pickerDate(), m_employee.settlementKind, step);
        selectPeriod(date);
        refreshEntryView(m_session.today());
        focusEntryGrid();
    });
}

void PeriodView::chooseDay(const QDate &day)
{
    RunGuarded(kHandlerCode, [this, &day] {
        if (!m_employee.id || !day.isValid())
            return;
        const Period chosen = PeriodContaining(day, m_employee.settlementKind);
        // A day inside the shown period, judged by the text of its first day, changes nothing.
        if (PeriodDateText(chosen.firstDay) == m_window.periodBar()->firstDay())
            return;
        if (!finishEntry()) {
            // The bar has already moved the picker to the chosen day, so a refused save moves it
            // back to the shown period.
            m_window.periodBar()->setPickerDate(m_period.firstDay);
            return;
        }
        selectPeriod(day);
        refreshEntryView(day);
    });
}

// ----------------------------------------------------------------- saving

AfterDayRowPost PeriodView::afterPost()
{
    // Each posted row recomputes the totals of the period.
    return [this] { recomputeTotals(); };
}

void PeriodView::showSaveMessages(const QList<DayMessage> &shown)
{
    // Messages for the error panel are shown first and dialog messages after them, whatever their
    // order in the list.
    for (const DayMessage &message : shown)
        if (message.channel == DayMessage::Channel::ShowEntryError)
            m_window.errorPanel()->showMessage(message.text);
    for (const DayMessage &message : shown)
        if (message.channel == DayMessage::Channel::ErrorDialog)
            messages().error(kEntryErrorDialogTitle, message.text);
}

// A conversion error aborts the save; the rule messages the computation
// showed before it come first.
void PeriodView::showConversionError(const ConversionError &error)
{
    // Only a day conversion error carries the rule messages shown before it; other conversion
    // errors show only their own message.
    if (const auto *computation = dynamic_cast<const DayConversionError *>(&error))
        showSaveMessages(computation->shownBefore());
    messages().error(kConversionErrorTitle, error.message());
}

// Gives no result after a conversion error or a conflict; any other application error is thrown on
// to the handler's guard.
std::optional<DayRowSaveResult> PeriodView::saveRowAsShown(const DayRow &shown, const DayRow &edited)
{
    try {
        DayRowSaveResult result = SaveDayRow(m_session, shown, edited, planSelection(), afterPost());
        showSaveMessages(result.messages);
        return result;
    } catch (const ConversionError &error) {
        showConversionError(error);
        return std::nullopt;
    } catch (const AppError &error) {
        if (error.kind() != AppError::Kind::Conflict)
            throw;
        // Another program saved the row meanwhile: the person sees it as it
        // is stored now, and the message repeats what was typed.
        messages().error(kConversionErrorTitle, error.message());
        replaceRowFromStore(edited.date());
        return std::nullopt;
    }
}

bool PeriodView::saveRow(int row)
{
    bool clean = false;
    RunGuarded(kHandlerCode, [this, row, &clean] {
        // A row without a pending edit has nothing to save and counts as saved.
        if (m_entryModel->pendingRowIndex() != row) {
            clean = true;
            return;
        }
        // A failed conversion keeps the row in editing.
        if (const std::optional<DayRowSaveResult> result =
                saveRowAsShown(m_entryModel->row(row), m_entryModel->pendingRow())) {
            // The written row is committed even when it produced messages, but then saveRow
            // returns false, so the action that asked for the save stops.
            m_entryModel->commitRow(result->written);
            clean = result->entryErrors().isEmpty() && result->dialogErrors().isEmpty();
        }
    });
    return clean;
}

bool PeriodView::finishEntry()
{
    // A close asked for by the error handler while a save runs goes through.
    if (m_finishingEntry)
        return true;
    // The flag is reset on every way out of this method, exceptions included.
    const QScopedValueRollback<bool> finishing(m_finishingEntry, true);
    // The text still in an open editor is moved into the pending row before the model is asked
    // whether one exists.
    m_window.entryGrid()->commitOpenEditor();
    if (!m_entryModel->hasPendingEdit())
        return true;
    return saveRow(m_entryModel->pendingRowIndex());
}

void PeriodView::openDayNote(int row)
{
    RunGuarded(kHandlerCode, [this, row] {
        if (row < 0 || row >= m_entryModel->rowCount())
            return;
        // The stored row and, if this row is being edited, the typed version of it are both handed
        // to the dialog.
        const DayRow shown = m_entryModel->row(row);
        const DayRow current = m_entryModel->pendingRowIndex() == row ? m_entryModel->pendingRow() : shown;
        // The dialog is created on first use and kept for later notes.
        if (!m_noteDialog)
            m_noteDialog = std::make_unique<DayNoteDialog>(m_session, &m_window);
        std::optional<DayRowSaveResult> saved;
        try {
            saved = m_noteDialog->run(shown, current, planSelection(), afterPost());
        } catch (const ConversionError &error) {
            showConversionError(error);
            return;
        }
        // A cancelled dialog also throws away the unsaved typing in that row.
        if (!saved) {
            if (m_entryModel->pendingRowIndex() == row)
                m_entryModel->revertRow();
            return;
        }
        showSaveMessages(saved->messages);
        m_entryModel->replaceRow(row, saved->written);
    });
}

void PeriodView::openBreaks(int row)
{
    RunGuarded(kHandlerCode, [this, row] {
        if (row < 0 || row >= m_entryModel->rowCount() || !finishEntry())
            return;
        const DayRow current = m_entryModel->row(row);
        // Event rows and rows without a valid date have no breaks.
        if (current.isEventRow() || !current.date().isValid())
            return;
        // Both break dialogs are created together on first use; the list dialog works through the
        // single editor dialog.
        if (!m_breakList) {
            m_breakEditor = std::make_unique<BreakDialog>(m_session, &m_window);
            m_breakList = std::make_unique<BreakListDialog>(m_session, *m_breakEditor, &m_window);
            m_breakList->resaveDayRow = [this](const QDate &day) { resaveDay(day); };
        }
        // A break duration of zero or less is passed on as none.
        const std::optional<double> pDauer =
            current.PDauer > 0 ? std::optional<double>(current.PDauer) : std::nullopt;
        // When the list dialog reports a change, the row is read again from the store.
        if (m_breakList->openForDay(current.date(), current, pDauer))
            replaceRowFromStore(current.date());
    });
}

// The break total of the day was written: the stored row is read again and
// saved through the day computation, and the grid shows it as written.
void PeriodView::resaveDay(const QDate &day)
{
    // The rows are read from the store, so the new break total is in them, and the stored row is
    // passed both as shown and as edited.
    const QList<DayRow> rows = loadPeriodRows();
    const int index = RowIndexOfDate(rows, day);
    if (index < 0)
        return;
    if (const std::optional<DayRowSaveResult> result = saveRowAsShown(rows[index], rows[index])) {
        const int shown = m_entryModel->rowOfDate(day);
        if (shown >= 0)
            m_entryModel->replaceRow(shown, result->written);
    }
}

void PeriodView::replaceRowFromStore(const QDate &day)
{
    const QList<DayRow> rows = loadPeriodRows();
    const int index = RowIndexOfDate(rows, day);
    const int shown = m_entryModel->rowOfDate(day);
    // The grid changes only when the day is in both the stored rows and the grid.
    if (index >= 0 && shown >= 0)
        m_entryModel->replaceRow(shown, rows[index]);
}

// ---------------------------------------------------------------- closing

void PeriodView::requireAccountAccess() const
{
    RequireAccountAccess(m_session.user.id, m_session.user.Rechte, m_session.shown.id);
}

void PeriodView::transitionShownPeriod(bool close)
{
    RunGuarded(kHandlerCode, [this, close] {
        if (!m_employee.id)
            return;
        if (!finishEntry())
            return;
        // The request takes the name and totals as the panel shows them after the recomputation.
        RunUnlessRefused([this, close] {
            // The totals come from the saved rows, the one just typed included.
            recomputeTotals();
            const PeriodTotalsPanel *totals = m_window.periodTotals();
            PeriodClosingRequest request;
            request.employee = m_employee;
            request.period = m_period;
            request.shown = {m_window.periodBar()->periodName(), totals->actualTime(), totals->targetTime(),
                             totals->difference()};
            request.settings = {PhaseThresholds{m_session.settings.yellowFromMinutes,
                                                m_session.settings.redFromMinutes},
                                m_session.absenceTypes, m_session.settings.umaxueber};
            request.shownRow = m_settlementRow;
            // The grid relocates the day of the current row after the reload, or today when no row
            // is current.
            const int current = m_window.entryGrid()->currentIndex().row();
            const QDate day = current >= 0 && current < m_entryModel->rowCount() ? m_entryModel->row(current).date()
                                                                                  : m_session.today();
            PeriodClosingResult result;
            try {
                result = close ? CloseShownPeriod(m_session, request) : ReopenShownPeriod(m_session, request);
            } catch (const AppError &error) {
                if (error.kind() != AppError::Kind::Conflict)
                    throw;
                messages().error(kConversionErrorTitle, error.message());
                refreshEntryView(day);
                return;
            }
            // A refusal shows its reason and leaves everything as shown, without reloading.
            if (result.refusal) {
                messages().error(result.refusal->title, result.refusal->text);
                return;
            }
            // A recalculated account brings a new balance and phase for the shown year.
            if (result.recalculation) {
                m_balance = result.recalculation->account.running.balance;
                m_phase = result.recalculation->account.phase;
                showBalance();
            }
            refreshEntryView(day);
            messages().information(result.notice.title, result.notice.text);
            focusEntryGrid();
        });
    });
}

void PeriodView::closeShownPeriod()
{
    transitionShownPeriod(true);
}

void PeriodView::reopenShownPeriod()
{
    transitionShownPeriod(false);
}

// ------------------------------------------------------------ weekly plan

void PeriodView::switchWeeklyPlan(int index)
{
    RunGuarded(kHandlerCode, [this, index] {
        if (!m_employee.id || !m_settlementRow || m_period.kind != SettlementKind::Weekly || index < 0)
            return;
        // The id box still holds the previous selection, because it is updated only after the plan
        // was stored, so it restores the plan box after a refused save.
        if (!finishEntry()) {
            m_window.periodBar()->weeklyPlanBox()->setCurrentIndex(
                m_window.periodBar()->weeklyPlanIdBox()->currentIndex());
            return;
        }
        RunUnlessRefused([this, index] {
            requireAccountAccess();
            // The id is read from the hidden id box at the index the user picked in the plan box.
            const int selectedId = m_window.periodBar()->weeklyPlanIdBox()->itemText(index).toInt();
            const ShownEmployee &shown = m_session.shown;
            const std::optional<PeriodPlanSwitch> change =
                SwitchPeriodPlan(StoredPlanId(m_settlementRow->WP), selectedId, m_window.periodBar()->periodName(),
                                 shown.weeklyPlans, shown.Arbeitszeit);
            // No change means the chosen plan needs nothing stored, and nothing else happens.
            if (!change)
                return;
            try {
                StorePeriodWeeklyPlan(m_session, m_employee, m_period, *m_settlementRow, *change);
            } catch (const AppError &error) {
                if (error.kind() != AppError::Kind::Conflict)
                    throw;
                messages().error(kConversionErrorTitle, error.message());
                refreshEntryView(m_session.today());
                return;
            }
            // The shown state follows the store only after a successful write: id box, plan and
            // settlement time of the settlement row.
            m_window.periodBar()->weeklyPlanIdBox()->setCurrentIndex(index);
            m_settlementRow->WP = QString::number(change->wp);
            m_settlementRow->Abrechnungszeit = change->abrechnungszeit;

            // Each day row whose target under the new plan calls for it is saved again through the
            // day computation; the results are not checked, but their messages are shown.
            for (const DayRow &row : loadPeriodRows()) {
                if (row.isEventRow())
                    continue;
                const auto weekday = Qt::DayOfWeek(row.date().dayOfWeek());
                const QString target = DayTarget(weekday, shown.standardPlan, shown.weeklyPlans, index);
                if (NeedsRecomputeAfterPlanSwitch(weekday, row.vvon, row.nvon, row.avon, target,
                                                  m_session.absenceTypes))
                    saveRowAsShown(row, row);
            }
            const int current = m_window.entryGrid()->currentIndex().row();
            refreshEntryView(current >= 0 && current < m_entryModel->rowCount()
                                 ? m_entryModel->row(current).date()
                                 : m_session.today());
        });
    });
}

// -------------------------------------------------------------- year page

void PeriodView::enterYearPage()
{
    RunGuarded(kHandlerCode, [this] {
        if (!m_employee.id)
            return;
        // The list shows the shown year; the field names the year listed.
        m_window.yearField()->setText(QString::number(m_shownYear));
        showYear(m_shownYear);
        showSettlement();
        // The row of the shown period comes into view.
        const int shownRow = m_period.kind == SettlementKind::Weekly ? m_period.week : m_period.month;
        if (shownRow > 0 && shownRow < m_yearModel->rowCount())
            m_window.yearGrid()->scrollTo(m_yearModel->index(shownRow, 0), QAbstractItemView::PositionAtCenter);
        m_window.yearGrid()->setFocus();
    });
}

void PeriodView::showAbsenceList(int year)
{
    // Switched off in the settings, the list stays hidden and nothing is counted.
    if (!m_session.settings.showabwesenheiten) {
        m_window.setAbsenceListVisible(false);
        return;
    }
    AbsenceCountRequest request;
    request.employee = m_employee;
    request.year = year;
    request.absenceTypes = m_session.absenceTypes;
    request.maximumVacationCarryOver = m_session.settings.umaxueber;
    const AbsenceCountResult counted = CountAbsences(*m_session.tdm, request);

    QTableWidget *list = m_window.absenceList();
    const QList<AbsenceListLine> lines = AbsenceListLines(counted, m_session.absenceTypes);
    // clearContents keeps the header items and deletes only the cells, which are then rebuilt line
    // by line.
    list->clearContents();
    list->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        auto *caption = new QTableWidgetItem(lines[row].caption);
        auto *value = new QTableWidgetItem(lines[row].value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Emphasised lines are bold in both cells and have their row selected.
        if (lines[row].emphasised) {
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            value->setFont(bold);
        }
        list->setItem(row, 0, caption);
        list->setItem(row, 1, value);
        if (lines[row].emphasised)
            list->selectRow(row);
    }
    m_window.setAbsenceListVisible(true);
}

// The year page for a year: its settlement list with the account summary and
// its absence figures, or the notice that the year has no data yet.
void PeriodView::showYear(int year)
{
    // The summary stands on that year's own balance.
    const QString balance = year == m_shownYear ? m_balance : ReadStoredBalance(*m_session.tdm, m_employee, year).balance;
    const YearSettlements settlements = LoadYearSettlements(*m_session.tdm, m_employee, year, balance);
    showYearSettlements(year, settlements);
    if (ListsAnyPeriod(settlements.rows))
        showAbsenceList(year);
}

void PeriodView::showYearSettlements(int year, const YearSettlements &settlements)
{
    m_yearModel->setRows(settlements.rows, m_employee.settlementKind);
    // Without any row the account summary is emptied instead of filled.
    if (settlements.rows.isEmpty())
        m_window.accountSummary()->clear();
    else
        m_window.accountSummary()->showSummary(settlements.summary);
    // A list with any period clears the notice; otherwise the notice names the year and the
    // absence list is hidden.
    if (ListsAnyPeriod(settlements.rows)) {
        m_window.setYearNotice(QString());
        return;
    }
    // At most the carry-over the year before left: nothing to count yet.
    m_window.setYearNotice(QStringLiteral("Für das Jahr %1 liegen noch keine Daten vor.").arg(year));
    m_window.setAbsenceListVisible(false);
}

int PeriodView::yearInField() const
{
    bool ok = false;
    // Spaces around the number are ignored; any other non-numeric text throws a conversion error
    // with the field's text as typed.
    const int year = m_window.yearField()->text().trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(m_window.yearField()->text()));
    return year;
}

void PeriodView::stepYearField(int step)
{
    // Invalid text throws before the field changes, so the field keeps what was typed.
    RunGuarded(kHandlerCode, [this, step] { m_window.yearField()->setText(QString::number(yearInField() + step)); });
}

void PeriodView::loadYearInField()
{
    RunGuarded(kHandlerCode, [this] {
        if (!m_employee.id)
            return;
        showYear(yearInField());
    });
}

void PeriodView::openYearRow(int row)
{
    RunGuarded(kHandlerCode, [this, row] {
        if (!m_employee.id || row < 0 || row >= m_yearModel->rowCount() || !finishEntry())
            return;
        // A year row without a date of its own opens nothing.
        const std::optional<QDate> date = YearListRowDate(m_yearModel->row(row), m_employee.settlementKind);
        if (!date)
            return;
        selectPeriod(*date);
        refreshEntryView(m_session.today());
        // Showing the period page raises the page change, which focuses the grid.
        m_window.showGridPage(MainWindow::PeriodPage);
    });
}
