/*
 * A table model for the year page, with one row per SettlementRow and the seven captioned columns.
 * Cell texts come from the row's fields and from the period label for the settlement kind.
 * Background, red text and alignment come from free functions, which can also be used without the
 * model. setRows replaces the whole list through a model reset.
 */
#include "ui/main/year_grid_model.h"

#include "accounts/periods.h"

#include <array>

namespace {

// Indexed by column number, so the order must match the column constants. Any missing initializers
// would leave empty captions.
const std::array<QString, YearGridColumnCount> kCaptions = {
    QStringLiteral("Woche"),
    QStringLiteral("vereinb. Arbeitszeit"),
    QStringLiteral("eingetr. Arbeitszeit"),
    QStringLiteral("Abweichung"),
    QStringLiteral("Kontostand"),
    QStringLiteral("Begründung"),
    QStringLiteral("Vermerk"),
};

const QColor kOddRowBackground(249, 255, 225);
const QColor kEvenRowBackground(223, 235, 255);
const QColor kRedText(Qt::red);
const QString kPaidOutLabel = QStringLiteral("./. Ausb.");

// Columns up to and including the balance column, which in caption order are the week, both times,
// the deviation and the balance, are centred.
bool IsTimeColumn(int column)
{
    return column <= YearBalanceColumn;
}

} // namespace

QString YearGridCaption(int column)
{
    // Out-of-range columns get an empty caption.
    return column >= 0 && column < YearGridColumnCount ? kCaptions[column] : QString();
}

QColor AlternatingRowBackground(int row)
{
    // The first data row is the grid's row 1, an odd row.
    return row % 2 == 0 ? kOddRowBackground : kEvenRowBackground;
}

QColor YearGridBackground(int row, int column)
{
    // The week column gets no background, so the view keeps its default.
    if (column == YearWeekColumn)
        return {};
    return AlternatingRowBackground(row);
}

// A paid-out row ("./. Ausb.") turns its week and deviation red. Otherwise the deviation and the
// balance are red whenever their text contains a minus, for example a balance of "-2:30".
bool YearGridTextIsRed(int column, const QString &periodLabel, const QString &text)
{
    const bool paidOutRow = periodLabel == kPaidOutLabel;
    switch (column) {
    case YearWeekColumn:
        return paidOutRow;
    case YearDeviationColumn:
        return paidOutRow || text.contains(QLatin1Char('-'));
    case YearBalanceColumn:
        return text.contains(QLatin1Char('-'));
    default:
        return false;
    }
}

YearGridModel::YearGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// The list is assigned inside the reset, so attached views drop their old rows and reread
// everything.
void YearGridModel::setRows(const QList<SettlementRow> &yearList, SettlementKind kind)
{
    beginResetModel();
    m_rows = yearList;
    m_kind = kind;
    endResetModel();
}

const SettlementRow &YearGridModel::row(int index) const
{
    return m_rows.at(index);
}

SettlementKind YearGridModel::kind() const
{
    return m_kind;
}

QString YearGridModel::cellText(int row, int column) const
{
    const SettlementRow &settlement = m_rows.at(row);
    switch (column) {
    case YearWeekColumn:
        return PeriodLabel(settlement, m_kind);
    case YearAgreedTimeColumn:
        return AgreedTimeShown(settlement);
    case YearEnteredTimeColumn:
        return settlement.getArbeitszeit;
    case YearDeviationColumn:
        return settlement.Zeit;
    case YearBalanceColumn:
        return settlement.KStand;
    case YearReasonColumn:
        return settlement.Begruendung;
    case YearNoteColumn:
        return settlement.Vermerk;
    default:
        return {};
    }
}

int YearGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int YearGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : YearGridColumnCount;
}

QVariant YearGridModel::data(const QModelIndex &index, int role) const
{
    // Rows past the list's end give no data.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::BackgroundRole: {
        const QColor colour = YearGridBackground(row, column);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
        // Paid-out detection compares the week column's label, so it depends on PeriodLabel
        // producing exactly that text.
        if (YearGridTextIsRed(column, cellText(row, YearWeekColumn), cellText(row, column)))
            return kRedText;
        return {};
    case Qt::TextAlignmentRole:
        // Alignment is returned as an int; time columns are centred and the text columns are
        // left-aligned.
        return IsTimeColumn(column) ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant YearGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return YearGridCaption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags YearGridModel::flags(const QModelIndex &index) const
{
    // Cells can be enabled and selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
