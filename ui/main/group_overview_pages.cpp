/*
 * Provides the table models and page widgets of the two group overviews. GroupOverviewModel holds
 * rows of ready-made cell texts laid out by a list of columns, and always keeps at least one row;
 * an empty row stands for "no employees". OlderGroupOverviewModel works out its five cells from
 * employee records each time a cell is asked for. Both models colour rows alternately and paint
 * the phase column through PhaseCellColour. The widgets only build and lay out their controls and
 * hand them out through accessors; GroupOverviewView fills them and connects their signals.
 */
#include "ui/main/group_overview_pages.h"

#include "staff/employee_record.h"
#include "ui/common/icons.h"
#include "ui/main/year_grid_model.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bold default font, used for phase cells and for the overview's header.
QFont BoldFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

// Builds a read-only grid that selects one whole row at a time, with rows 22 pixels high and a
// bold horizontal header.
QTableView *OverviewGrid(const QString &name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setHighlightSections(false);
    QFont header = grid->horizontalHeader()->font();
    header.setBold(true);
    grid->horizontalHeader()->setFont(header);
    return grid;
}

QPushButton *RefreshButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Aktualisieren"), parent);
    // Passes the theme name and the style's reload icon to ThemeIcon; the style icon is the
    // fallback.
    button->setIcon(ThemeIcon({"view-refresh"}, QStyle::SP_BrowserReload));
    return button;
}

// Flat arrow button for stepping the year; with auto-raise, the frame is drawn only while the
// mouse is over it.
QToolButton *ArrowButton(const QString &name, Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    return button;
}

} // namespace

QColor PhaseCellColour(const QString &text)
{
    // Only these three exact texts match, and the comparison is case-sensitive, so "grün" gets the
    // invalid colour and no highlighting.
    if (text == QStringLiteral("Grün"))
        return QColor(0, 255, 0);
    if (text == QStringLiteral("Gelb"))
        return QColor(255, 255, 0);
    if (text == QStringLiteral("Rot"))
        return QColor(255, 0, 0);
    // A default QColor is invalid; callers test isValid() to decide whether a cell is a phase
    // cell.
    return {};
}

// ------------------------------------------------------------------ models

GroupOverviewModel::GroupOverviewModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Starts with a single empty row, so rowCount is 1 even before any columns or employees exist.
    m_rows = {QStringList()};
}

void GroupOverviewModel::setColumns(const QList<GroupOverviewColumn> &columns)
{
    // Changing the columns also drops the rows back to one empty row, because stored cells are
    // positional. Employees already listed must be loaded again afterwards, as followAbsenceTypes
    // does.
    beginResetModel();
    m_columns = columns;
    m_rows = {QStringList()};
    endResetModel();
}

int GroupOverviewModel::columnOf(const QString &header) const
{
    // Linear search by header text; the first match wins, and the result is -1 when no column has
    // that header.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].header == header)
            return int(i);
    return -1;
}

void GroupOverviewModel::clearRows()
{
    // An empty list makes setRows fall back to the single empty row.
    setRows({});
}

void GroupOverviewModel::setRows(const QList<QStringList> &rows)
{
    beginResetModel();
    // Keeps the at-least-one-row rule: a group with no employees shows one blank row, and its
    // employeeId is 0.
    m_rows = rows.isEmpty() ? QList<QStringList>{QStringList()} : rows;
    endResetModel();
}

QStringList GroupOverviewModel::rowCells(int row) const
{
    // A row index outside the list gives an empty list, which is then padded to all empty strings.
    // Rows longer than the column list come back unchanged.
    QStringList cells = m_rows.value(row);
    while (cells.size() < m_columns.size())
        cells << QString();
    return cells;
}

int GroupOverviewModel::employeeId(int row) const
{
    // Reads cell 0 as a number; the empty row, a missing row or non-numeric text each give 0.
    return m_rows.value(row).value(0).toInt();
}

int GroupOverviewModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: a valid parent index has no child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GroupOverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GroupOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // value() gives an empty string for a row or column past the stored cells, so short rows show
    // blanks.
    const QString text = m_rows.value(index.row()).value(index.column());
    // A cell counts as a phase cell only in column kPhaseColumn, and only when its text is "Grün",
    // "Gelb" or "Rot". Any other text in that column gets the normal row background.
    const bool phaseCell = index.column() == kPhaseColumn && PhaseCellColour(text).isValid();
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::BackgroundRole:
        return phaseCell ? PhaseCellColour(text) : AlternatingRowBackground(index.row());
    case Qt::ForegroundRole:
        // Text is black in every cell, whatever background was chosen.
        return QColor(Qt::black);
    case Qt::FontRole:
        // The empty QVariant leaves non-phase cells in the view's default font.
        return phaseCell ? QVariant(BoldFont()) : QVariant();
    default:
        return {};
    }
}

QVariant GroupOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only sections inside the column list get a caption; the range check keeps the index within
    // m_columns.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].header;
    // Bold font for every horizontal section, whatever its index.
    if (orientation == Qt::Horizontal && role == Qt::FontRole)
        return BoldFont();
    return QAbstractTableModel::headerData(section, orientation, role);
}

OlderGroupOverviewModel::OlderGroupOverviewModel(QObject *parent) : QAbstractTableModel(parent) {}

void OlderGroupOverviewModel::setEmployees(const QList<OlderOverviewEmployee> &employees, bool showPhases)
{
    // Replaces the whole list in one reset; showPhases is kept and passed to PhaseNameField when
    // phase cells are built.
    beginResetModel();
    m_employees = employees;
    m_showPhases = showPhases;
    endResetModel();
}

QString OlderGroupOverviewModel::cellText(int row, int column) const
{
    // A row outside the list gives an empty string, which data shows as a blank cell.
    if (row < 0 || row >= m_employees.size())
        return {};
    const OlderOverviewEmployee &employee = m_employees[row];
    switch (column) {
    // The name is built from surname, first name and rights by EmployeeFullNameField.
    case NameColumn: return EmployeeFullNameField(employee.nachname, employee.vorname, employee.Rechte);
    case GroupColumn: return employee.GruppenBezeichnung;
    case WorkingTimeColumn: return employee.Arbeitszeit;
    case BalanceColumn: return employee.KStand;
    // The phase text comes from PhaseNameField using m_showPhases; data then picks the cell colour
    // from that text.
    case PhaseColumn: return PhaseNameField(employee.Phase, m_showPhases);
    default: return {};
    }
}

int OlderGroupOverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_employees.size());
}

int OlderGroupOverviewModel::columnCount(const QModelIndex &parent) const
{
    // Always the five columns of Column, whatever the number of employees.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OlderGroupOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString text = cellText(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::BackgroundRole:
        // Same phase-colour rule as the overview, but the text is not made bold.
        if (index.column() == PhaseColumn && PhaseCellColour(text).isValid())
            return PhaseCellColour(text);
        return AlternatingRowBackground(index.row());
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant OlderGroupOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Captions in Column order; value() gives an empty string for any section past "Phase".
    static const QStringList captions{QStringLiteral("Name"), QStringLiteral("Gruppe"), QStringLiteral("Arbeitszeit"),
                                      QStringLiteral("Kontostand"), QStringLiteral("Phase")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ------------------------------------------------------------------- pages

GroupOverviewWidget::GroupOverviewWidget(QWidget *parent)
    : QWidget(parent), m_group(new QComboBox(this)), m_year(new QLineEdit(this)),
      m_previousYear(ArrowButton(QStringLiteral("OverviewYearPrevious"), Qt::LeftArrow, this)),
      m_nextYear(ArrowButton(QStringLiteral("OverviewYearNext"), Qt::RightArrow, this)), m_refresh(RefreshButton(this)),
      m_grid(OverviewGrid(QStringLiteral("grid_grpview"), this)), m_columnPanel(new QGroupBox(this)),
      m_columnList(new QListWidget(m_columnPanel))
{
    setObjectName(QStringLiteral("GroupOverviewWidget"));
    m_group->setObjectName(QStringLiteral("OverviewGroup"));
    m_group->setMinimumWidth(200);
    m_year->setObjectName(QStringLiteral("OverviewYear"));
    // The year field is a fixed 64 pixels wide, with centred text.
    m_year->setFixedWidth(64);
    m_year->setAlignment(Qt::AlignCenter);
    m_refresh->setObjectName(QStringLiteral("OverviewRefresh"));

    // Top bar: group choice, year-stepping controls and refresh button, pushed to the left by the
    // stretch.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(new QLabel(QStringLiteral("Gruppe:"), this));
    bar->addWidget(m_group);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Anzeigejahr:"), this));
    bar->addWidget(m_previousYear);
    bar->addWidget(m_year);
    bar->addWidget(m_nextYear);
    bar->addSpacing(8);
    bar->addWidget(m_refresh);
    bar->addStretch(1);

    m_columnPanel->setObjectName(QStringLiteral("ColumnPanel"));
    // m_columnPanel is declared as a QWidget, so this cast is needed to set the title; it was
    // created as a QGroupBox.
    static_cast<QGroupBox *>(m_columnPanel)->setTitle(QStringLiteral("zus. Daten:"));
    m_columnList->setObjectName(QStringLiteral("ColumnChoice"));
    auto *panelLayout = new QVBoxLayout(m_columnPanel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(m_columnList);
    m_columnPanel->setFixedWidth(180);
    // The panel starts hidden; enterPage shows it according to the zusDaten setting.
    m_columnPanel->hide();

    auto *content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    // The grid takes all extra width, while the panel keeps its fixed 180 pixels.
    content->addWidget(m_grid, 1);
    content->addWidget(m_columnPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    // The content gets stretch 1, so the bar keeps its natural height.
    layout->addLayout(content, 1);
}

OlderGroupOverviewWidget::OlderGroupOverviewWidget(QWidget *parent)
    : QWidget(parent), m_group(new QComboBox(this)), m_yearControls(new QWidget(this)), m_refresh(RefreshButton(this)),
      m_grid(OverviewGrid(QStringLiteral("DBAdvGrid3"), this))
{
    setObjectName(QStringLiteral("OlderGroupOverviewWidget"));
    m_group->setObjectName(QStringLiteral("OlderOverviewGroup"));
    m_group->setMinimumWidth(200);
    m_refresh->setObjectName(QStringLiteral("OlderOverviewRefresh"));

    auto *yearLayout = new QHBoxLayout(m_yearControls);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    yearLayout->addWidget(new QLabel(QStringLiteral("Anzeigejahr:"), m_yearControls));
    // This line edit is not kept in any member, and its container stays hidden; enterOlderPage
    // hides it again on every entry.
    yearLayout->addWidget(new QLineEdit(m_yearControls));
    m_yearControls->hide();

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(new QLabel(QStringLiteral("Gruppe:"), this));
    bar->addWidget(m_group);
    bar->addWidget(m_yearControls);
    bar->addSpacing(8);
    bar->addWidget(m_refresh);
    bar->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    // The grid sits below the bar and takes all the remaining height.
    layout->addWidget(m_grid, 1);
}
