/*
 * Drives both group overview pages. It attaches the models to their grids and reacts to tab
 * changes, buttons, column choices and double clicks. It loads employees through the reports layer
 * and opens an employee's account in the period view. Every slot runs inside RunGuarded with a
 * handler code, and the parts that can fail on input or loading run inside RunShowingFailures. The
 * overview's year lives only in the year text field: entering the page fills it, the arrow buttons
 * step it, and refresh and openAccount parse it again. refresh writes rows for whichever columns
 * rebuildColumns last set.
 */
#include "ui/main/group_overview_view.h"

#include "core/app_error.h"
#include "reports/group_overview.h"
#include "session/permissions.h"
#include "session/session.h"
#include "ui/common/app_exception.h"
#include "ui/common/shown_failures.h"
#include "ui/main/group_overview_pages.h"
#include "ui/main/main_window.h"
#include "ui/main/period_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <exception>

namespace {

// Codes passed to RunGuarded: refresh uses its own code, and every other slot uses the first one.
const char *const kHandlerCode = "001000000";
const char *const kRefreshCode = "001026000";
// Pixels added to each fitted column beyond its content width.
constexpr int kSpareWidth = 8;
// Fixed width of the older page's phase column when phases are shown.
constexpr int kOlderPhaseWidth = 80;
// The employee id column, kept hidden and left out of the column choice.
constexpr int kIdColumn = 0;

} // namespace

GroupOverviewView::GroupOverviewView(MainWindow &window, Session &session, const Permissions &permissions,
                                     PeriodView &periodView, QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_permissions(permissions), m_periodView(periodView),
      m_model(new GroupOverviewModel(this)), m_olderModel(new OlderGroupOverviewModel(this))
{
    // Both models are children of this object. The window must already have both pages, because
    // page() and olderPage() dereference its pointers.
    page().grid()->setModel(m_model);
    olderPage().grid()->setModel(m_olderModel);
    connectWidgets();
}

GroupOverviewWidget &GroupOverviewView::page() const
{
    return *m_window.groupOverviewPage();
}

OlderGroupOverviewWidget &GroupOverviewView::olderPage() const
{
    return *m_window.olderGroupOverviewPage();
}

void GroupOverviewView::connectWidgets()
{
    // Entering one of the two overview pages sets it up; other tab indices are ignored.
    connect(m_window.gridPages(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index == MainWindow::GroupOverviewPage)
            enterPage();
        else if (index == MainWindow::OlderGroupOverviewPage)
            enterOlderPage();
    });
    connect(page().refreshButton(), &QPushButton::clicked, this, &GroupOverviewView::refresh);
    connect(page().previousYearButton(), &QToolButton::clicked, this, [this] { stepYear(-1); });
    connect(page().nextYearButton(), &QToolButton::clicked, this, [this] { stepYear(+1); });
    // itemChanged fires on each check toggle; applyColumnChoice then applies every item again, not
    // only the changed one.
    connect(page().columnList(), &QListWidget::itemChanged, this, &GroupOverviewView::applyColumnChoice);
    connect(page().grid(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openAccount(index.row()); });
    connect(olderPage().refreshButton(), &QPushButton::clicked, this, &GroupOverviewView::refreshOlder);
    connect(olderPage().grid(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openOlderAccount(index.row()); });
}

// ------------------------------------------------------------- set-up

void GroupOverviewView::setGroupChoices(const QList<GroupChoice> &choices)
{
    // Both boxes get the same entries, with the group id as item data. Signals are blocked while
    // clearing and filling, so no handler sees the in-between states.
    for (QComboBox *box : {page().groupBox(), olderPage().groupBox()}) {
        const QSignalBlocker blocker(box);
        box->clear();
        for (const GroupChoice &choice : choices)
            box->addItem(choice.name, choice.id);
    }
    // The current index is set after the blocker is gone, so these changes do emit signals. The
    // newer page starts on the first group; the older page starts with none chosen.
    page().groupBox()->setCurrentIndex(choices.isEmpty() ? -1 : 0);
    olderPage().groupBox()->setCurrentIndex(-1);
}

void GroupOverviewView::rebuildColumns()
{
    // The columns depend on the phase and absence settings and on the session's absence types.
    const QList<GroupOverviewColumn> columns = GroupOverviewColumns(
        m_session.settings.showphasen, m_session.settings.showabwesenheiten, m_session.absenceTypes);
    m_model->setColumns(columns);
    QListWidget *list = page().columnList();
    const QSignalBlocker blocker(list);
    list->clear();
    QTableView *grid = page().grid();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Each column's visibility starts from its initiallyShown flag.
        grid->setColumnHidden(int(i), !columns[i].initiallyShown);
        // The id column gets no list entry, so list item i stands for model column i+1.
        if (i == kIdColumn)
            continue;
        auto *item = new QListWidgetItem(columns[i].header, list);
        // The column id is stored as item data, but applyColumnChoice matches items by header text
        // through columnOf; with duplicate headers, the first column wins.
        item->setData(Qt::UserRole, columns[i].id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(columns[i].initiallyShown ? Qt::Checked : Qt::Unchecked);
    }
}

void GroupOverviewView::followAbsenceTypes()
{
    // Read before rebuilding, because setColumns drops the rows back to the empty row, whose id is
    // 0.
    const bool employeesListed = m_model->employeeId(0) > 0;
    rebuildColumns();
    if (employeesListed)
        refresh();
}

void GroupOverviewView::clear()
{
    m_model->clearRows();
    // The older model is emptied but keeps the current phase setting.
    m_olderModel->setEmployees({}, m_session.settings.showphasen);
    page().yearField()->clear();
}

// ------------------------------------------------------------- overview

int GroupOverviewView::displayYear() const
{
    // The year shown in the period view, or the current year when that value is 0 or less.
    return m_periodView.shownYear() > 0 ? m_periodView.shownYear() : m_session.today().year();
}

int GroupOverviewView::yearInField() const
{
    bool ok = false;
    const QString text = page().yearField()->text();
    // Surrounding blanks are ignored, so " 7 " gives 7. Empty or non-numeric text throws
    // ConversionError, with the raw text in the message.
    const int year = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return year;
}

void GroupOverviewView::enterPage()
{
    RunGuarded(kHandlerCode, [this] {
        // The id column is hidden again on every entry.
        page().grid()->setColumnHidden(kIdColumn, true);
        page().columnPanel()->setVisible(m_session.settings.zusDaten);
        // Only an empty field is filled, so a year typed earlier survives switching tabs.
        if (page().yearField()->text().trimmed().isEmpty())
            page().yearField()->setText(QString::number(displayYear()));
    });
}

void GroupOverviewView::stepYear(int step)
{
    RunGuarded(kHandlerCode, [this, step] {
        // For example, "10" with step -1 becomes "9". A field that does not parse throws before
        // setText, so its text stays unchanged.
        RunShowingFailures([&] { page().yearField()->setText(QString::number(yearInField() + step)); });
    });
}

void GroupOverviewView::fitColumn(int column)
{
    QTableView *grid = page().grid();
    // Shows the column first, then sizes it to its contents plus kSpareWidth: content 60 pixels
    // wide becomes 68.
    grid->setColumnHidden(column, false);
    grid->resizeColumnToContents(column);
    grid->setColumnWidth(column, grid->columnWidth(column) + kSpareWidth);
}

void GroupOverviewView::fitShownColumns()
{
    // Only visible columns are refitted; hidden ones keep their width.
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (!page().grid()->isColumnHidden(column))
            fitColumn(column);
}

void GroupOverviewView::refresh()
{
    RunGuarded(kRefreshCode, [this] {
        const QComboBox *group = page().groupBox();
        // Loading needs a chosen group and at least two entries in the box; otherwise nothing is
        // loaded and the grid stays as it is.
        if (group->currentIndex() < 0 || group->count() <= 1)
            return;
        RunShowingFailures([&] {
            // The year is parsed before anything changes, so a bad year keeps the rows already
            // shown.
            const int year = yearInField();
            m_model->clearRows();
            page().grid()->setColumnHidden(kIdColumn, true);
            const QList<GroupOverviewEmployee> employees =
                LoadGroupOverview(m_session, m_permissions, group->currentData().toInt(), year);
            // A row that cannot be filled leaves the rows before it.
            QList<QStringList> rows;
            rows.reserve(employees.size());
            std::exception_ptr failure;
            try {
                // The writer builds cells for the model's current columns, so the rows line up
                // with the header.
                const GroupOverviewRowWriter writer(m_model->columns());
                for (const GroupOverviewEmployee &employee : employees)
                    rows.append(writer.cells(employee));
            } catch (...) {
                // The failure is stored, not passed on at once, so the rows built so far are shown
                // and fitted first. If the third employee fails, two rows appear; if the first
                // fails, the empty row does. Then the error goes on to RunShowingFailures.
                failure = std::current_exception();
            }
            m_model->setRows(rows);
            fitShownColumns();
            if (failure)
                std::rethrow_exception(failure);
        });
    });
}

void GroupOverviewView::applyColumnChoice()
{
    RunGuarded(kHandlerCode, [this] {
        const QListWidget *list = page().columnList();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            // Matched by header text; an item whose header is not in the model is skipped.
            const int column = m_model->columnOf(item->text());
            if (column < 0)
                continue;
            // Checked columns are shown and refitted; unchecked ones are hidden and keep their
            // width.
            if (item->checkState() == Qt::Checked)
                fitColumn(column);
            else
                page().grid()->setColumnHidden(column, true);
        }
    });
}

void GroupOverviewView::showAccount(const QString &userid)
{
    // Loads the employee, then has the period view show them; both account-opening paths call
    // this.
    LoadEmployeeView(m_session, userid);
    m_periodView.showEmployee();
}

void GroupOverviewView::openAccount(int row)
{
    RunGuarded(kHandlerCode, [this, row] {
        const int employeeId = m_model->employeeId(row);
        // The empty placeholder row has id 0, so double-clicking it does nothing.
        if (employeeId <= 0)
            return;
        RunShowingFailures([&] {
            // The year is read first, so an unparsable year stops things before the account is
            // opened.
            const int year = yearInField();
            const QString userid = OpenAccountFromOverview(m_session, m_permissions, employeeId, OverviewPage::Current);
            showAccount(userid);
            // The year page is shown and its field set to the overview's year before
            // loadYearInField reads that field.
            m_window.showGridPage(MainWindow::YearPage);
            m_window.yearField()->setText(QString::number(year));
            m_periodView.loadYearInField();
        });
    });
}

// ------------------------------------------------------------ older page

void GroupOverviewView::enterOlderPage()
{
    RunGuarded(kHandlerCode, [this] {
        // The year controls stay hidden on every entry.
        olderPage().yearControls()->hide();
        QTableView *grid = olderPage().grid();
        // The phase column is visible only with the phase setting, and then it gets the fixed
        // width kOlderPhaseWidth.
        grid->setColumnHidden(OlderGroupOverviewModel::PhaseColumn, !m_session.settings.showphasen);
        if (m_session.settings.showphasen)
            grid->setColumnWidth(OlderGroupOverviewModel::PhaseColumn, kOlderPhaseWidth);
    });
}

void GroupOverviewView::refreshOlder()
{
    RunGuarded(kHandlerCode, [this] {
        const QComboBox *group = olderPage().groupBox();
        // Same rule as refresh: a chosen group and at least two entries.
        if (group->currentIndex() < 0 || group->count() <= 1)
            return;
        RunShowingFailures([&] {
            const std::optional<QList<OlderOverviewEmployee>> employees =
                LoadOlderGroupOverview(m_session, m_permissions, group->currentData().toInt());
            // With no result, the grid stays unchanged.
            if (!employees)
                return;
            m_olderModel->setEmployees(*employees, m_session.settings.showphasen);
            QTableView *grid = olderPage().grid();
            // Only the name and group columns are sized to contents; the others keep their widths.
            grid->resizeColumnToContents(OlderGroupOverviewModel::NameColumn);
            grid->resizeColumnToContents(OlderGroupOverviewModel::GroupColumn);
            // Focus moves to the grid, so it can be used from the keyboard at once.
            grid->setFocus();
        });
    });
}

void GroupOverviewView::openOlderAccount(int row)
{
    RunGuarded(kHandlerCode, [this, row] {
        // Rows outside the employee list are ignored; this model has no placeholder row.
        if (row < 0 || row >= m_olderModel->rowCount())
            return;
        RunShowingFailures([&] {
            const int employeeId = m_olderModel->employees()[row].id;
            const QString userid = OpenAccountFromOverview(m_session, m_permissions, employeeId, OverviewPage::Older);
            // Unlike openAccount, the period page is shown before the account is loaded, and no
            // year is set.
            m_window.showGridPage(MainWindow::PeriodPage);
            showAccount(userid);
        });
    });
}

// ------------------------------------------------------ export and print

QString GroupOverviewView::chosenGroup() const
{
    // Display text of the chosen group; empty when none is chosen.
    return page().groupBox()->currentText();
}

QString GroupOverviewView::olderChosenGroup() const
{
    return olderPage().groupBox()->currentText();
}

int GroupOverviewView::olderChosenIndex() const
{
    // -1 when no group is chosen on the older page, as right after setGroupChoices.
    return olderPage().groupBox()->currentIndex();
}

QString GroupOverviewView::yearFieldText() const
{
    return page().yearField()->text();
}

QList<ColumnChoiceEntry> GroupOverviewView::columnChoice() const
{
    QList<ColumnChoiceEntry> entries;
    const QListWidget *list = page().columnList();
    // One entry per list item, in list order, so the id column never appears.
    for (int i = 0; i < list->count(); ++i)
        entries.append({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
    return entries;
}

QList<int> GroupOverviewView::columnWidths() const
{
    QList<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths << (page().grid()->isColumnHidden(column) ? 0 : page().grid()->columnWidth(column));
    return widths;
}
