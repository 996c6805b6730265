#pragma once

#include "accounts/absence_list.h"
#include "accounts/account_row_store.h"
#include "accounts/period_service.h"
#include "accounts/periods.h"
#include "accounts/year_service.h"
#include "entries/day_entry_service.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class EntryGridDelegate;
class EntryGridModel;
class Permissions;
class MainWindow;
class BreakListDialog;
class BreakDialog;
class DayNoteDialog;
class YearGridModel;
struct Session;

// The colour a balance button colour stands for.
QColor BalanceQColor(BalanceColour colour);

// Whether the logged-on user may act on the shown employee's account (close,
// reopen, switch the plan of a period): an employee only on his own account,
// managers, administrators and rights profiles on the accounts they open.
bool MayActOnShownAccount(int userId, int userRights, int shownEmployeeId);

// The period page and the year page of the main window for the shown
// employee: the general panel, the period bar and its navigation, the entry
// grid with saving, day notes and breaks, the totals, closing and reopening,
// the weekly-plan choice, and the year list with its absence summary.
// It reads and writes through the account and day-entry services; every
// handler runs guarded.
class PeriodView : public QObject
{
    Q_OBJECT

public:
    // `window`, `session` and `permissions` must outlive the view.
    PeriodView(MainWindow &window, Session &session, const Permissions &permissions, QObject *parent = nullptr);
    ~PeriodView() override;

    // After the shown employee was loaded (LoadEmployeeView): shows the
    // period that contains today, creating a missing year on the way.
    void showEmployee();
    // Log-off: nothing shown any more.
    void clear();
    // After the settings or the absence types changed: the grid's colours and
    // accepted characters, and for a shown employee the balance colours and
    // the period's totals, follow the session at once.
    void applySessionValues();

    const Period &shownPeriod() const { return m_period; }
    int shownYear() const { return m_shownYear; }
    QString balance() const { return m_balance; }
    int phase() const { return m_phase; }
    EntryGridModel *entryModel() const { return m_entryModel; }
    YearGridModel *yearModel() const { return m_yearModel; }
    EntryGridDelegate *entryDelegate() const { return m_delegate; }
    // The plan box selection the day computation uses (0 = "Standard").
    int planSelection() const;

    // Before the row or the page is left: the open cell editor's text goes
    // into the row and a changed row is saved through the day computation.
    // False when the save was refused (the row stays in editing) or reported
    // a rule violation; then the person stays where the message is.
    bool finishEntry();

    // The handlers, also reachable without the widgets.
    void showNeighbourPeriod(int step);
    void chooseDay(const QDate &day);
    // Saves the row in editing; true when it was written without a rule
    // message (or was not in editing).
    bool saveRow(int row);
    void closeShownPeriod();
    void reopenShownPeriod();
    void switchWeeklyPlan(int index);
    void enterYearPage();
    void stepYearField(int step);
    void loadYearInField();
    void openYearRow(int row);
    void openDayNote(int row);
    void openBreaks(int row);

private:
    void connectWidgets();
    void applyGridValues();
    void gridPageChanged(int page);
    void selectPeriod(const QDate &date);
    void refreshEntryView(const QDate &locateDay);
    EntryView loadEntryView();
    void showPeriodCaptions();
    void showBalance();
    void showSettlement();
    void showTotals(const PeriodTotals &totals);
    void recomputeTotals();
    void showYear(int year);
    void showYearSettlements(int year, const YearSettlements &settlements);
    void showAbsenceList(int year);
    void locateDay(const QDate &day);
    void focusEntryGrid();
    void showSaveMessages(const QList<DayMessage> &shown);
    void showConversionError(const ConversionError &error);
    // Saves `edited`; `shown` is the row as the period read it. A save that
    // another program overtook is refused with its message and the row shown
    // as stored.
    std::optional<DayRowSaveResult> saveRowAsShown(const DayRow &shown, const DayRow &edited);
    void resaveDay(const QDate &day);
    void replaceRowFromStore(const QDate &day);
    void transitionShownPeriod(bool close);
    void requireAccountAccess() const;
    AfterDayRowPost afterPost();
    QList<DayRow> loadPeriodRows() const;
    int yearInField() const;

    MainWindow &m_window;
    Session &m_session;
    const Permissions &m_permissions;
    EntryGridModel *m_entryModel;
    EntryGridDelegate *m_delegate;
    YearGridModel *m_yearModel;
    std::unique_ptr<DayNoteDialog> m_noteDialog;
    std::unique_ptr<BreakDialog> m_breakEditor;
    std::unique_ptr<BreakListDialog> m_breakList;

    AccountEmployee m_employee;
    Period m_period;
    int m_shownYear = 0;
    QString m_balance;
    int m_phase = 0;
    std::optional<SettlementRow> m_settlementRow;
    PeriodSettlementView m_settlement;
    int m_gridPage = 0;
    bool m_finishingEntry = false;
};
