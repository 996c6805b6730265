/*
 * Shows the administrator console: a collapsible query panel with a table list, an employee list,
 * a refresh button and the query text; below it, two stacked grids (the table and the change log);
 * and a record navigation bar at the bottom. Each user action goes to the AdminConsole member
 * `m_console`, which chooses the table, builds the query and supplies the models; `showModels`
 * then attaches those models to the grids and updates the edit state and the record counter. Every
 * move, refresh or append first stores the row still being edited, and goes no further when the
 * database refuses it. Each handler's work runs inside `RunAction` together with one of the three
 * failure texts.
 */
#include "ui/shell/admin_console_page.h"

#include "core/app_error.h"
#include "core/user_messages.h"
#include "session/permissions.h"
#include "ui/common/app_exception.h"
#include "ui/common/guarded_action.h"
#include "ui/common/icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed height of the panel's toggle button, which stays visible when the panel is collapsed.
constexpr int kPanelCaptionHeight = 30;
// A cell opens for editing when asked, not whenever the cursor arrives.
constexpr QAbstractItemView::EditTriggers kEditTriggers = QAbstractItemView::DoubleClicked |
                                                          QAbstractItemView::EditKeyPressed |
                                                          QAbstractItemView::AnyKeyPressed;

// First line of an error message; `storePendingRow` appends the console's `storeError()` after a
// "\r\n".
const QString kQueryFailed = QStringLiteral("Die Abfrage konnte nicht ausgeführt werden:");
const QString kStoreFailed = QStringLiteral("Der Datensatz konnte nicht gespeichert werden:");
const QString kDeleteFailed = QStringLiteral("Der Datensatz konnte nicht gelöscht werden:");

// Shared setup for both grids: whole rows, one at a time, so the current index's row is the record
// shown in the navigation bar.
QTableView *Grid(QWidget *owner)
{
    auto *grid = new QTableView(owner);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return grid;
}

// An auto-raised tool button whose icon comes from `ThemeIcon` with the theme names and the
// standard style pixmap.
QToolButton *Picture(QStyle::StandardPixmap pixmap, std::initializer_list<const char *> themeNames, const QString &hint,
                     QWidget *owner)
{
    auto *button = new QToolButton(owner);
    button->setIcon(ThemeIcon(themeNames, pixmap));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The panel and the navigation bar are built before the connections at the end, so filling the
// table list and clearing its selection during the build calls no handler.
AdminConsolePage::AdminConsolePage(Session &session, const Permissions &permissions, ConsoleTruthColumns truthColumns,
                                   QWidget *parent)
    : QWidget(parent), m_console(session, permissions, std::move(truthColumns))
{
    setObjectName(QStringLiteral("AdminConsolePage"));
    m_tableGrid = Grid(this);
    m_tableGrid->setObjectName(QStringLiteral("ConsoleTableGrid"));
    m_logGrid = Grid(this);
    m_logGrid->setObjectName(QStringLiteral("ConsoleLogGrid"));
    // The log is read-only; the table grid's edit triggers are set in `showModels` to match the
    // console's editability.
    m_logGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    m_logGrid->setFont(courier);

    // The last visible log column, after the column moves in `showModels`, takes the remaining
    // width.
    m_logGrid->horizontalHeader()->setStretchLastSection(true);
    // Only one of the two grids is shown at a time.
    m_grids = new QStackedWidget(this);
    // The table grid is index 0 and the log grid index 1; `showLogGrid` switches between them.
    m_grids->addWidget(m_tableGrid);
    m_grids->addWidget(m_logGrid);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(buildPanel());
    m_splitter->addWidget(m_grids);
    // Extra height goes to the grids while the panel keeps its size, and neither part can be
    // dragged shut.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(buildNavigationBar());

    connect(m_tableChoice, &QComboBox::currentIndexChanged, this, &AdminConsolePage::tableChosen);
    connect(m_employeeChoice, &QComboBox::currentIndexChanged, this, &AdminConsolePage::employeeChosen);
    connect(m_refresh, &QToolButton::clicked, this, &AdminConsolePage::refreshClicked);
    connect(m_panelToggle, &QToolButton::toggled, this, &AdminConsolePage::panelToggled);
    connect(m_recordField, &QLineEdit::returnPressed, this, &AdminConsolePage::recordFieldEntered);
    for (int navigation = 0; navigation < NavigationCount; ++navigation)
        connect(m_navigation[navigation], &QToolButton::clicked, this,
                [this, navigation] { navigate(Navigation(navigation)); });
    // A new table model from the console re-attaches the grids and refreshes the counter.
    connect(&m_console, &AdminConsole::tableModelChanged, this, &AdminConsolePage::showModels);
}

QWidget *AdminConsolePage::buildPanel()
{
    auto *panel = new QWidget(this);
    m_panelToggle = new QToolButton(panel);
    m_panelToggle->setObjectName(QStringLiteral("ConsolePanelToggle"));
    m_panelToggle->setCheckable(true);
    // Checked means expanded; `panelToggled` switches the arrow and the visibility of the panel's
    // other widgets.
    m_panelToggle->setChecked(true);
    m_panelToggle->setArrowType(Qt::DownArrow);
    m_panelToggle->setText(QStringLiteral("Abfrage"));
    m_panelToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_panelToggle->setAutoRaise(true);
    m_panelToggle->setFixedHeight(kPanelCaptionHeight);

    m_tableChoice = new QComboBox(panel);
    m_tableChoice->setObjectName(QStringLiteral("ConsoleTableChoice"));
    m_tableChoice->addItems(ConsoleChoiceCaptions());
    // No table is chosen at the start, so nothing is queried until the user picks one;
    // `tableChosen` ignores -1.
    m_tableChoice->setCurrentIndex(-1);
    m_tableChoice->setMinimumWidth(170);
    m_employeeCaption = new QLabel(QStringLiteral("Benutzer:"), panel);
    m_employeeChoice = new QComboBox(panel);
    m_employeeChoice->setObjectName(QStringLiteral("ConsoleEmployeeChoice"));
    m_employeeChoice->setMinimumWidth(220);
    m_refresh = Picture(QStyle::SP_BrowserReload, {"view-refresh"}, QStringLiteral("Aktualisieren"), panel);
    m_refresh->setObjectName(QStringLiteral("ConsoleRefresh"));
    m_query = new QPlainTextEdit(panel);
    m_query->setObjectName(QStringLiteral("ConsoleQuery"));
    m_query->setMinimumHeight(60);
    m_query->setMaximumHeight(90);

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Haupttabellen:"), panel));
    choices->addWidget(m_tableChoice);
    choices->addSpacing(12);
    choices->addWidget(m_employeeCaption);
    choices->addWidget(m_employeeChoice);
    choices->addWidget(m_refresh);
    choices->addStretch();

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_panelToggle);
    layout->addLayout(choices);
    layout->addWidget(m_query);
    m_panel = panel;
    // The employee list is shown only when the chosen table needs an employee.
    m_employeeCaption->hide();
    m_employeeChoice->hide();
    return panel;
}

QWidget *AdminConsolePage::buildNavigationBar()
{
    auto *bar = new QWidget(this);
    struct ButtonOfBar {
        Navigation navigation;
        QStyle::StandardPixmap pixmap;
        std::initializer_list<const char *> themeNames;
        const char *hint;
    };
    // Ties each navigation value to its icon and tooltip; the hints are read as UTF-8 because of
    // the umlauts.
    const ButtonOfBar buttons[] = {
        {First, QStyle::SP_MediaSkipBackward, {"go-first"}, "Erster Datensatz"},
        {Previous, QStyle::SP_MediaSeekBackward, {"go-previous"}, "Vorheriger Datensatz"},
        {Next, QStyle::SP_MediaSeekForward, {"go-next"}, "Nächster Datensatz"},
        {Last, QStyle::SP_MediaSkipForward, {"go-last"}, "Letzter Datensatz"},
        {DeleteRow, QStyle::SP_TrashIcon, {"edit-delete"}, "Datensatz löschen"},
        {AppendRow, QStyle::SP_FileDialogNewFolder, {"list-add"}, "Datensatz anhängen"},
    };
    for (const ButtonOfBar &button : buttons)
        m_navigation[button.navigation] = Picture(button.pixmap, button.themeNames, QString::fromUtf8(button.hint), bar);
    m_recordField = new QLineEdit(bar);
    m_recordField->setObjectName(QStringLiteral("ConsoleRecordField"));
    // Only whole numbers up to 999999999; `recordFieldEntered` treats the text as a 1-based row
    // number.
    m_recordField->setValidator(new QIntValidator(0, 999999999, m_recordField));
    m_recordField->setFixedWidth(70);
    m_recordField->setAlignment(Qt::AlignRight);
    m_rowCount = new QLabel(QStringLiteral(" von 0"), bar);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_navigation[First]);
    layout->addWidget(m_navigation[Previous]);
    layout->addWidget(m_recordField);
    layout->addWidget(m_rowCount);
    layout->addWidget(m_navigation[Next]);
    layout->addWidget(m_navigation[Last]);
    layout->addSpacing(16);
    layout->addWidget(m_navigation[DeleteRow]);
    layout->addWidget(m_navigation[AppendRow]);
    layout->addStretch();
    return bar;
}

// ---- choices and refresh ----------------------------------------------------------

void AdminConsolePage::tableChosen(int index)
{
    // -1 means no entry is selected, as right after the build.
    if (index < 0)
        return;
    RunAction("001076000", kQueryFailed, [this, index] {
        const auto choice = ConsoleChoice(index);
        m_console.chooseTable(choice);
        // Clearing and refilling the employee list emits index changes; `employeeChosen` ignores
        // them while this flag is set, so no query runs for them.
        m_filling = true;
        m_employeeChoice->clear();
        for (const ConsoleEmployee &employee : m_console.employees())
            m_employeeChoice->addItem(employee.name);
        // No employee is preselected; the user must pick one before `employeeChosen` acts.
        m_employeeChoice->setCurrentIndex(-1);
        m_filling = false;
        m_employeeCaption->setVisible(ChoiceNeedsEmployee(choice));
        m_employeeChoice->setVisible(ChoiceNeedsEmployee(choice));
        m_query->setPlainText(m_console.queryText());
        showLogGrid(ChoiceShowsLog(choice));
        showModels();
    });
}

void AdminConsolePage::employeeChosen(int index)
{
    // The index is the position in the list, which was filled in the order of
    // `m_console.employees()`.
    if (m_filling || index < 0)
        return;
    RunAction("001000000", kQueryFailed, [this, index] {
        m_console.chooseEmployee(index);
        m_query->setPlainText(m_console.queryText());
        showModels();
    });
}

void AdminConsolePage::refreshClicked()
{
    RunAction("001047000", kQueryFailed, [this] {
        // An empty or blank query does nothing.
        if (m_query->toPlainText().trimmed().isEmpty())
            return;
        // When the database refuses the edited row, the refresh is skipped so the edit stays in
        // the grid.
        if (!storePendingRow())
            return;
        m_console.refresh(m_query->toPlainText());
        showModels();
    });
}

void AdminConsolePage::showLogGrid(bool log)
{
    m_grids->setCurrentWidget(log ? m_logGrid : m_tableGrid);
}

void AdminConsolePage::showModels()
{
    QAbstractItemModel *table = m_console.tableModel();
    // A new model comes with a new selection model, so the row-change connection is made only when
    // the model actually changes.
    if (m_tableGrid->model() != table) {
        m_tableGrid->setModel(table);
        if (table)
            connect(m_tableGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this](const QModelIndex &current) { rowChosen(current.row()); });
    }
    m_tableGrid->setEditTriggers(m_console.tableIsEditable() ? kEditTriggers
                                                             : QAbstractItemView::NoEditTriggers);
    if (table) {
        m_tableGrid->resizeColumnsToContents();
        // Making the first row current sets the record field to 1 and also reaches `rowChosen`
        // through the selection model.
        if (table->rowCount() > 0)
            m_tableGrid->setCurrentIndex(table->index(0, 0));
    }
    QAbstractItemModel *log = m_console.logModel();
    if (m_logGrid->model() != log)
        m_logGrid->setModel(log);
    if (log) {
        static const QStringList captions = {QStringLiteral("Änderung am:"), QStringLiteral("Änderung durch:"),
                                             QStringLiteral("Änderung bei:"), QStringLiteral("durchgeführte Änderungen:")};
        // Position i of the list holds the model column for caption i and for visual position i;
        // for example, {3, 0, -1, 5} shows column 3 first as "Änderung am:", then column 0, skips
        // the third caption and puts column 5 fourth. Columns missing from the list are hidden.
        const QList<int> shown = AdminConsole::LogColumnsShown(*log);
        for (int column = 0; column < log->columnCount(); ++column)
            m_logGrid->setColumnHidden(column, !shown.contains(column));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown[i] >= 0) {
                log->setHeaderData(shown[i], Qt::Horizontal, captions[i]);
                m_logGrid->horizontalHeader()->moveSection(m_logGrid->horizontalHeader()->visualIndex(shown[i]), int(i));
            }
        }
        m_logGrid->resizeColumnsToContents();
        m_logGrid->resizeRowsToContents();
    }
    // Delete and append follow the same editability as the table grid's edit triggers.
    for (Navigation editing : {DeleteRow, AppendRow})
        m_navigation[editing]->setEnabled(m_console.tableIsEditable());
    showRecordNumber();
}

// ---- navigation ---------------------------------------------------------------------

QTableView *AdminConsolePage::shownGrid() const
{
    // Uses the console's log flag to pick the grid, not the stacked widget's current page.
    return m_console.showsLog() ? m_logGrid : m_tableGrid;
}

void AdminConsolePage::navigate(Navigation navigation)
{
    RunAction("001000000", navigation == DeleteRow ? kDeleteFailed : kStoreFailed, [this, navigation] {
        QTableView *grid = shownGrid();
        // With no current row, -1: Previous then asks for -2 and Next for 0, and `goToRow` clamps
        // both to the first row.
        const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
        switch (navigation) {
        case First: goToRow(0); return;
        case Previous: goToRow(current - 1); return;
        case Next: goToRow(current + 1); return;
        case Last: goToRow(grid->model() ? grid->model()->rowCount() - 1 : -1); return;
        case DeleteRow:
            // Deleting needs the table grid, a current row and an editable table.
            if (m_console.showsLog() || current < 0 || !m_console.tableIsEditable())
                return;
            if (!messages().question(QStringLiteral("Sicherheitsabfrage!"),
                                     QStringLiteral("Soll der ausgewählte Datensatz wirklich gelöscht werden?")))
                return;
            m_console.deleteRow(current);
            m_tableGrid->resizeColumnsToContents();
            // Keeps the cursor at the same position or at the new last row: deleting row 4 of 5
            // leaves 4 rows, so min(4, 3) = 3. When the table is now empty, -1 is passed and
            // `goToRow` returns at once.
            goToRow(std::min(current, m_console.tableRowCount() - 1));
            return;
        case AppendRow: {
            if (m_console.showsLog() || !storePendingRow())
                return;
            // A negative row means nothing was appended; otherwise the new row's first cell opens
            // for editing.
            const int row = m_console.appendRow();
            if (row < 0)
                return;
            const QModelIndex cell = m_tableGrid->model()->index(row, 0);
            m_tableGrid->setCurrentIndex(cell);
            m_tableGrid->edit(cell);
            showRecordNumber();
            return;
        }
        case NavigationCount: return;
        }
    });
}

void AdminConsolePage::goToRow(int row)
{
    QTableView *grid = shownGrid();
    // Nothing to move to in an empty or missing model.
    if (!grid->model() || grid->model()->rowCount() == 0)
        return;
    // Only the table grid has rows in editing; the log grid moves without storing.
    if (grid == m_tableGrid && !storePendingRow())
        return;
    const int target = std::clamp(row, 0, grid->model()->rowCount() - 1);
    // Keeps the current column so moving between rows doesn't jump back to the first cell.
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    grid->setCurrentIndex(grid->model()->index(target, column));
    showRecordNumber();
}

void AdminConsolePage::recordFieldEntered()
{
    RunAction("001000000", kStoreFailed, [this] {
        if (m_console.showsLog())
            return;
        QTableView *grid = m_tableGrid;
        if (!grid->model())
            return;
        // The field is 1-based: "7" becomes row 6, clamped to the last row; an empty field gives
        // 0, then -1, then row 0.
        const int row = m_recordField->text().toInt() - 1;
        if (storePendingRow())
            grid->setCurrentIndex(grid->model()->index(std::clamp(row, 0, std::max(0, grid->model()->rowCount() - 1)), 0));
        showRecordNumber();
    });
}

void AdminConsolePage::showRecordNumber()
{
    const QModelIndex current = m_tableGrid->currentIndex();
    // The field is 1-based and empty when no row is current.
    m_recordField->setText(current.isValid() ? QString::number(current.row() + 1) : QString());
    // The count always comes from the console's table, even while the log is shown.
    m_rowCount->setText(QStringLiteral(" von ") + QString::number(m_console.tableRowCount()));
}

// Stores the row in editing; a refusal of the database is shown and the
// edit stays in the grid.
bool AdminConsolePage::storePendingRow()
{
    if (!m_console.hasPendingRow())
        return true;
    // The current row is taken before storing and made current again afterwards, in the first
    // column, when it is still within the row count.
    const int row = m_tableGrid->currentIndex().row();
    if (!m_console.storePendingRow()) {
        messages().error(QStringLiteral("Fehler:"), kStoreFailed + QStringLiteral("\r\n") + m_console.storeError());
        return false;
    }
    if (row >= 0 && m_tableGrid->model() && row < m_tableGrid->model()->rowCount())
        m_tableGrid->setCurrentIndex(m_tableGrid->model()->index(row, 0));
    return true;
}

// Another row of the table grid became current: a row left in editing is
// stored once the move is done.
void AdminConsolePage::rowChosen(int row)
{
    showRecordNumber();
    if (!m_console.hasPendingRow())
        return;
    // The target row is captured now; after the store it is made current again if still in range,
    // and the pending check is repeated because the row may have been stored in the meantime.
    QTimer::singleShot(0, this, [this, row] {
        RunAction("001000000", kStoreFailed, [this, row] {
            if (m_console.hasPendingRow() && storePendingRow() && m_tableGrid->model() && row >= 0 &&
                row < m_tableGrid->model()->rowCount())
                m_tableGrid->setCurrentIndex(m_tableGrid->model()->index(row, 0));
            showRecordNumber();
        });
    });
}

void AdminConsolePage::panelToggled(bool expanded)
{
    RunGuarded("001000000", [this, expanded] {
        m_panelToggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        // Hides every direct child widget of the panel except the toggle, so a collapsed panel
        // shows only its caption.
        for (QWidget *part : m_panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (part != m_panelToggle)
                part->setVisible(expanded);
        // Handle 1 lies between the panel and the grids; hiding it stops the collapsed panel from
        // being dragged open.
        m_splitter->handle(1)->setVisible(expanded);
        if (expanded)
            m_query->setFocus();
        const int index = m_tableChoice->currentIndex();
        // The employee widgets come back only when expanded and the chosen entry is an employee
        // table; with no choice (-1) they stay hidden.
        const bool employeeTable = index >= 0 && ChoiceIsEmployeeTable(ConsoleChoice(index));
        m_employeeCaption->setVisible(expanded && employeeTable);
        m_employeeChoice->setVisible(expanded && employeeTable);
    });
}
