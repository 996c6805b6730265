/*
 * Holds the day rows of the entry grid and shows at most one of them through an unsaved copy.
 * setData copies the stored row into m_pending, and shownRow returns that copy for the pending
 * index. The delegate looks at pendingRowIndex to decide on saving. commitRow or replaceRow put a
 * written row in place and clear the copy, while revertRow drops it. Cell texts come from DayRow
 * members through kTextFields, or from the calculated columns for the date. Background colours
 * come from the session settings through EntryGridColoursFrom and EntryCellBackground.
 */
#include "ui/main/entry_grid_model.h"

#include "ui/main/entry_grid_view.h"
#include "ui/common/icons.h"
#include "session/session_settings.h"
#include "calc/time_values.h"

#include <array>
#include <utility>

namespace {

// The text columns of a day row the grid shows, by field name.
using TextField = QString DayRow::*;
// Maps the field name of a column to the DayRow member holding its text. Columns not listed here,
// such as date, breaks and the markers, have no text member.
const std::array<std::pair<const char *, TextField>, 10> kTextFields = {{
    {"vvon", &DayRow::vvon},
    {"vbis", &DayRow::vbis},
    {"vges", &DayRow::vges},
    {"nvon", &DayRow::nvon},
    {"nbis", &DayRow::nbis},
    {"nges", &DayRow::nges},
    {"avon", &DayRow::avon},
    {"abis", &DayRow::abis},
    {"ages", &DayRow::ages},
    {"tges", &DayRow::tges},
}};

// An index outside EntryGridColumns gives an empty name, which matches no field.
QString FieldOfColumn(int column)
{
    const auto &columns = EntryGridColumns();
    return column >= 0 && column < columns.size() ? columns[column].field : QString();
}

TextField TextFieldOfColumn(int column)
{
    const QString field = FieldOfColumn(column);
    for (const auto &[name, member] : kTextFields) {
        if (field == QLatin1String(name))
            return member;
    }
    // Null for a column that is not a text field; cellText handles the date and breaks columns
    // before asking here.
    return nullptr;
}

const QString kDateField = QStringLiteral("Datum");
const QString kBreaksField = QStringLiteral("PDauer");
const QString kEventRowLabel = QStringLiteral("Veranst.");
const QString kHolidayMarker = QStringLiteral("F");
// Columns up to and including this one never get a background.
constexpr int kDateColumn = 1;

// `PDauer` is empty when no break is booked.
QString BreaksText(double PDauer)
{
    return PDauer > 0 ? DateTimeToTimeText(PDauer) : QString();
}

bool IsBlack(const QColor &colour)
{
    return colour.red() == 0 && colour.green() == 0 && colour.blue() == 0;
}

} // namespace

// Surrounding blanks are trimmed. An empty text gives an invalid colour, as does any text
// QColor::fromString cannot parse, and an invalid colour means no background.
QColor ColourFromSettingText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return QColor::fromString(trimmed);
}

EntryGridColours EntryGridColoursFrom(const SessionSettings &settings)
{
    EntryGridColours colours;
    colours.sum = ColourFromSettingText(settings.colorsum);
    colours.event = ColourFromSettingText(settings.colorveranst);
    colours.holiday = ColourFromSettingText(settings.colorfeier);
    // A black holiday colour counts as unset, so holiday rows fall back to the weekday colours.
    // For example, "#000000" behaves like an empty setting.
    if (colours.holiday.isValid() && IsBlack(colours.holiday))
        colours.holiday = QColor();
    colours.saturday = ColourFromSettingText(settings.colorsat);
    colours.sunday = ColourFromSettingText(settings.colorsun);
    colours.workday = ColourFromSettingText(settings.colorworkday);
    return colours;
}

// Checks run in priority order: sum column, event row, holiday (vvon "F" with a valid colour),
// then "Sa" or "So" in Datum, and otherwise workday. An event row whose vvon is "F" therefore gets
// the event colour. Any chosen colour may be invalid, and data turns an invalid colour into no
// background.
QColor EntryCellBackground(int column, const QString &Datum, const QString &vvon, const EntryGridColours &colours)
{
    if (column <= kDateColumn)
        return {};
    if (IsEntryGridSumColumn(column))
        return colours.sum;
    if (Datum == kEventRowLabel)
        return colours.event;
    if (vvon == kHolidayMarker && colours.holiday.isValid())
        return colours.holiday;
    if (Datum.contains(QLatin1String("Sa")))
        return colours.saturday;
    if (Datum.contains(QLatin1String("So")))
        return colours.sunday;
    return colours.workday;
}

// ---------------------------------------------------------------------------

EntryGridModel::EntryGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void EntryGridModel::setRows(const QList<DayRow> &rows)
{
    // The reset drops any pending edit, because its index would not fit the new rows.
    beginResetModel();
    m_rows = rows;
    m_pendingIndex = -1;
    m_pending = {};
    endResetModel();
}

const DayRow &EntryGridModel::row(int index) const
{
    return m_rows.at(index);
}

DayRowCalculatedColumns EntryGridModel::calculatedColumns(int index) const
{
    // The grid shows no target time, so the standard plan is not needed.
    return EingabenCalcFields(shownRow(index), WeekSchedule{});
}

// Linear search that computes the calculated columns of each row. Returns -1 for an invalid date
// or when no row has that date.
int EntryGridModel::rowOfDate(const QDate &day) const
{
    if (!day.isValid())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (calculatedColumns(i).realdate == day)
            return i;
    }
    return -1;
}

void EntryGridModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // All cells are reported as changed so that views ask again for the flags, which depend on
    // m_editable.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool EntryGridModel::isEditable() const
{
    return m_editable;
}

void EntryGridModel::setColours(const EntryGridColours &colours)
{
    m_colours = colours;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

const EntryGridColours &EntryGridModel::colours() const
{
    return m_colours;
}

bool EntryGridModel::hasPendingEdit() const
{
    return m_pendingIndex >= 0;
}

int EntryGridModel::pendingRowIndex() const
{
    return m_pendingIndex;
}

DayRow EntryGridModel::pendingRow() const
{
    // Returns an empty DayRow when nothing is pending.
    return hasPendingEdit() ? m_pending : DayRow{};
}

bool EntryGridModel::commitRow(const DayRow &written)
{
    // Accepted only while a row is pending and the written row has the lfdnr of the stored row at
    // that index. replaceRow then clears the pending copy.
    if (!hasPendingEdit() || written.lfdnr != m_rows.at(m_pendingIndex).lfdnr)
        return false;
    replaceRow(m_pendingIndex, written);
    return true;
}

void EntryGridModel::revertRow()
{
    if (!hasPendingEdit())
        return;
    const int index = m_pendingIndex;
    m_pendingIndex = -1;
    m_pending = {};
    // Once the copy is dropped, the row is repainted showing the stored values again.
    rowChanged(index);
}

void EntryGridModel::replaceRow(int index, const DayRow &written)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = written;
    // Replacing the pending row also ends its edit, so the written row is what the grid shows from
    // then on.
    if (index == m_pendingIndex) {
        m_pendingIndex = -1;
        m_pending = {};
    }
    rowChanged(index);
}

int EntryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EntryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(EntryGridColumns().size());
}

QVariant EntryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int column = index.column();
    // For the row being edited this is the pending copy, so typed values appear before they are
    // saved.
    const DayRow &shown = shownRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(shown, column);
    case Qt::BackgroundRole: {
        const QColor colour =
            EntryCellBackground(column, calculatedColumns(index.row()).Datum, shown.vvon, m_colours);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return column == kDateColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    case Qt::DecorationRole:
        // The icon appears only when PicNotiz is exactly 1. NoteMarkerRole hands over the raw
        // value for this column instead.
        if (column == EntryGridNoteColumn && calculatedColumns(index.row()).PicNotiz == 1)
            return noteIcon();
        return {};
    case NoteMarkerRole:
        return column == EntryGridNoteColumn ? QVariant(calculatedColumns(index.row()).PicNotiz) : QVariant();
    default:
        return {};
    }
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FieldOfColumn(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell takes an editor only in a time column, and only while editing is allowed.
    if (m_editable && IsEntryGridTimeColumn(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool EntryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int rowIndex = index.row();
    // Only one row can be pending at a time. Edits to any other row are refused until the pending
    // row is committed or reverted.
    if (hasPendingEdit() && m_pendingIndex != rowIndex)
        return false;

    DayRow edited = shownRow(rowIndex);
    edited.*TextFieldOfColumn(index.column()) = value.toString();
    // Example: changing a cell from a to b and back to a makes the row equal to the stored one
    // again, which ends the pending edit.
    if (edited == m_rows.at(rowIndex)) {
        // Typed back to what is stored: nothing left to save.
        m_pendingIndex = -1;
        m_pending = {};
    } else {
        m_pendingIndex = rowIndex;
        m_pending = edited;
    }
    rowChanged(rowIndex);
    return true;
}

const DayRow &EntryGridModel::shownRow(int index) const
{
    return index == m_pendingIndex ? m_pending : m_rows.at(index);
}

QString EntryGridModel::cellText(const DayRow &row, int column) const
{
    const QString field = FieldOfColumn(column);
    if (field == kDateField)
        return EingabenCalcFields(row, WeekSchedule{}).Datum;
    if (field == kBreaksField)
        return BreaksText(row.PDauer);
    if (const TextField member = TextFieldOfColumn(column))
        return row.*member;
    return {}; // row marker and note marker carry no text
}

void EntryGridModel::rowChanged(int index)
{
    // The whole row is reported, because vvon also decides the background of every cell in it.
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

const QIcon &EntryGridModel::noteIcon() const
{
    // The icon is built on first use and kept in the member for later calls.
    if (m_noteIcon.isNull())
        m_noteIcon = ThemeIcon({"document-edit", "accessories-text-editor", "text-x-generic"},
                               QStyle::SP_FileDialogDetailedView);
    return m_noteIcon;
}
