/*
 * Tests the entry grid model, its delegate and its view together on one week of day rows (ISO week
 * 1 of 2025) followed by an event row. The colour tests build colours from session settings before
 * setting the rows, then read Qt::BackgroundRole per cell. The text and row tests read
 * Qt::DisplayRole and helper roles. The editing tests follow one pending row: setData collects
 * edits, and commitRow, revertRow, replaceRow or setRows ends them. The typing tests send key
 * events to the shown view so that the delegate maps keys through TypedEntryText and reports Enter
 * and row changes through saveRequested and breaksRequested.
 */
#include "ui/main/entry_grid_delegate.h"
#include "ui/main/entry_grid_model.h"
#include "ui/main/entry_grid_view.h"
#include "session/session_settings.h"
#include "calc/time_values.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Column positions in the model, which has 14 columns (0 to 13). Column 7 has no constant here;
// the editability test lists it as a literal between kNvon and kAvon.
constexpr int kVvon = 3, kVbis = 4, kVges = 5, kNvon = 6, kNges = 8, kAvon = 9, kAbis = 10, kAges = 11;
constexpr int kPDauer = 12, kTges = 13;
constexpr int kMarker = 0, kDatum = 1, kNote = 2;

// Builds a day row for a calendar date: lfdnr is reused as Tag, AJahr is fixed at 2025, and KWoche
// comes from QDate::weekNumber, so 30.12.2024 gets week 1.
DayRow DayRowOn(int lfdnr, const QDate &date)
{
    DayRow row;
    row.lfdnr = lfdnr;
    row.KWoche = date.weekNumber();
    row.AJahr = 2025;
    row.Tag = lfdnr;
    row.KTag = date.day();
    row.KMonat = date.month();
    row.KJahr = date.year();
    return row;
}

// The event row is marked by Tag = kEventRowTag instead of a day number and has no KTag. The model
// shows "Veranst." in its date column.
DayRow EventRow(int lfdnr)
{
    DayRow row;
    row.lfdnr = lfdnr;
    row.KWoche = 1;
    row.AJahr = 2025;
    row.Tag = kEventRowTag;
    row.KMonat = 1;
    row.KJahr = 2025;
    return row;
}

// ISO week 1 of 2025: Monday 30.12.2024 to Sunday 5.1.2025, then the event row.
QList<DayRow> Week1Of2025()
{
    QList<DayRow> rows;
    const QDate monday(2024, 12, 30);
    // Monday to Sunday get lfdnr 101 to 107 and the event row gets 108, which is what
    // RowOfDateFindsTheDayRow and EditsCollectInTheRowInEditing check.
    for (int i = 0; i < 7; ++i)
        rows << DayRowOn(101 + i, monday.addDays(i));
    rows << EventRow(108);
    return rows;
}

// Indices into Week1Of2025: Monday 30.12.2024 is row 0, Saturday 4.1.2025 is row 5, Sunday
// 5.1.2025 is row 6, and the event row is row 7.
constexpr int kMondayRow = 0, kSaturdayRow = 5, kSundayRow = 6, kEventRow = 7;

// Gives every colour setting a distinct value, so each expected background shows which rule chose
// it.
SessionSettings ShippedColours()
{
    SessionSettings settings;
    settings.colorsum = QStringLiteral("#FFF2CC");
    settings.colorsat = QStringLiteral("#E8F0FE");
    settings.colorsun = QStringLiteral("#D6E4FC");
    settings.colorfeier = QStringLiteral("#FCE4E4");
    settings.colorworkday = QStringLiteral("#FFFFFF");
    settings.colorveranst = QStringLiteral("#E6F4EA");
    return settings;
}

// Returns the background as upper-case #RRGGBB so it compares equal to the settings strings. It
// returns an empty string when the model gives no background, which means the view keeps its own
// colour.
QString BackgroundName(const EntryGridModel &model, int row, int column)
{
    const QVariant background = model.data(model.index(row, column), Qt::BackgroundRole);
    return background.isValid() ? background.value<QColor>().name(QColor::HexRgb).toUpper() : QString();
}

// --- Colours -------------------------------------------------------------------

struct ColourCase {
    // name labels the case in test names and output. row gets vvon written into it, colorfeier
    // replaces the holiday colour from ShippedColours, and column is the cell that is read.
    const char *name;
    int row;
    QString vvon;
    QString colorfeier;
    int column;
    QString expected; // empty: the grid's own colour
};

// Lets gtest print the case by its name instead of dumping its bytes.
void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntryGridColourTest : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(EntryGridColourTest, CellBackgroundFollowsTheRowAndColumnRules)
{
    const ColourCase &c = GetParam();
    SessionSettings settings = ShippedColours();
    settings.colorfeier = c.colorfeier;
    QList<DayRow> rows = Week1Of2025();
    // Only vvon is set. An "F" alone in it makes the day a holiday for the colour rules.
    rows[c.row].vvon = c.vvon;

    EntryGridModel model;
    model.setColours(EntryGridColoursFrom(settings));
    model.setRows(rows);

    EXPECT_EQ(BackgroundName(model, c.row, c.column), c.expected);
}

// Rules shown by these cases: the sum columns kVges, kAges and kTges always take colorsum, and the
// date and marker columns get no background. The event row keeps its own colour even with "F". A
// holiday needs vvon to be exactly "F" ("F½" stays a workday) and colorfeier must be a usable
// colour other than black, so "0", "" or "#000000" fall back to the Saturday colour on a Saturday.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryGridColourTest,
    ::testing::Values(
        ColourCase{"SaturdayHolidayTakesHolidayColour", kSaturdayRow, "F", "#FCE4E4", kVvon, "#FCE4E4"},
        ColourCase{"SaturdayHolidayColoursWholeRow", kSaturdayRow, "F", "#FCE4E4", kPDauer, "#FCE4E4"},
        ColourCase{"SaturdayHolidayWithFeier0IsSaturday", kSaturdayRow, "F", "0", kVvon, "#E8F0FE"},
        ColourCase{"SaturdayHolidayWithoutFeierIsSaturday", kSaturdayRow, "F", "", kVbis, "#E8F0FE"},
        ColourCase{"SaturdayHolidayWithBlackFeierIsSaturday", kSaturdayRow, "F", "#000000", kVvon, "#E8F0FE"},
        ColourCase{"PlainSaturday", kSaturdayRow, "", "#FCE4E4", kNote, "#E8F0FE"},
        ColourCase{"Sunday", kSundayRow, "", "#FCE4E4", kAbis, "#D6E4FC"},
        ColourCase{"WorkdayHoliday", kMondayRow, "F", "#FCE4E4", kAvon, "#FCE4E4"},
        ColourCase{"HolidayMarkerMustBeWholeCell", kMondayRow, "F½", "#FCE4E4", kVvon, "#FFFFFF"},
        ColourCase{"Workday", kMondayRow, "08.00", "#FCE4E4", kNvon, "#FFFFFF"},
        ColourCase{"EventRowBeforeHoliday", kEventRow, "F", "#FCE4E4", kVvon, "#E6F4EA"},
        ColourCase{"SumColumnOnSaturday", kSaturdayRow, "F", "#FCE4E4", kVges, "#FFF2CC"},
        ColourCase{"SumColumnOnEventRow", kEventRow, "", "#FCE4E4", kAges, "#FFF2CC"},
        ColourCase{"DaySumColumn", kMondayRow, "", "#FCE4E4", kTges, "#FFF2CC"},
        ColourCase{"DateColumnKeepsGridColour", kSaturdayRow, "F", "#FCE4E4", kDatum, ""},
        ColourCase{"MarkerColumnKeepsGridColour", kSundayRow, "", "#FCE4E4", kMarker, ""}),
    [](const ::testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

// Text that QColor cannot read gives no background at all rather than black, while a colour name
// such as "yellow" is read as #FFFF00.
TEST(EntryGridColours, UnreadableColourTextLeavesTheGridColour)
{
    SessionSettings settings = ShippedColours();
    settings.colorworkday = QStringLiteral("keine Farbe");
    settings.colorsat = QStringLiteral("yellow");
    EntryGridModel model;
    model.setColours(EntryGridColoursFrom(settings));
    model.setRows(Week1Of2025());

    EXPECT_EQ(BackgroundName(model, kMondayRow, kVvon), QString());
    EXPECT_EQ(BackgroundName(model, kSaturdayRow, kVvon), QStringLiteral("#FFFF00"));
}

// --- Shown texts -----------------------------------------------------------------

TEST(EntryGridModelTexts, ShowsTheColumnsOfTheDayRow)
{
    QList<DayRow> rows = Week1Of2025();
    DayRow &monday = rows[kMondayRow];
    monday.vvon = QStringLiteral("08.00");
    monday.vbis = QStringLiteral("12.00");
    monday.vges = QStringLiteral("04.00");
    monday.nges = QStringLiteral("03.30");
    monday.tges = QStringLiteral("07.15");
    monday.PDauer = MinutesToDateTime(45);
    monday.Notiz = QStringLiteral("Arzt");

    EntryGridModel model;
    model.setRows(rows);

    ASSERT_EQ(model.rowCount(), 8);
    ASSERT_EQ(model.columnCount(), 14);
    const auto text = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };
    // Dates show the two-letter weekday and the day and month without leading zeros, as
    // "Sa-4.1.2025" shows.
    EXPECT_EQ(text(kMondayRow, kDatum), QStringLiteral("Mo-30.12.2024"));
    EXPECT_EQ(text(kSaturdayRow, kDatum), QStringLiteral("Sa-4.1.2025"));
    EXPECT_EQ(text(kEventRow, kDatum), QStringLiteral("Veranst."));
    EXPECT_EQ(text(kMondayRow, kVvon), QStringLiteral("08.00"));
    EXPECT_EQ(text(kMondayRow, kVbis), QStringLiteral("12.00"));
    EXPECT_EQ(text(kMondayRow, kVges), QStringLiteral("04.00"));
    EXPECT_EQ(text(kMondayRow, kNges), QStringLiteral("03.30"));
    EXPECT_EQ(text(kMondayRow, kTges), QStringLiteral("07.15"));
    // PDauer holds a duration built from minutes and is shown as hours.minutes, so 45 minutes
    // gives "00.45".
    EXPECT_EQ(text(kMondayRow, kPDauer), QStringLiteral("00.45"));
    EXPECT_EQ(text(kSundayRow, kPDauer), QString()); // no break booked
    // The note text itself is never shown in the cell. A non-empty Notiz only sets NoteMarkerRole
    // to 1 and gives a DecorationRole icon.
    EXPECT_EQ(text(kMondayRow, kNote), QString());
    EXPECT_EQ(text(kMondayRow, kMarker), QString());

    EXPECT_EQ(model.data(model.index(kMondayRow, kNote), EntryGridModel::NoteMarkerRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(kSundayRow, kNote), EntryGridModel::NoteMarkerRole).toInt(), 0);
    EXPECT_FALSE(model.data(model.index(kMondayRow, kNote), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.data(model.index(kSundayRow, kNote), Qt::DecorationRole).isValid());
}

TEST(EntryGridModelTexts, BreaksOfADayAndMoreAreHoursAndMinutes)
{
    QList<DayRow> rows = Week1Of2025();
    // 25 * 60 + 5 = 1505 minutes shows as "25.05", so the hours are not wrapped at 24.
    rows[kMondayRow].PDauer = MinutesToDateTime(25 * 60 + 5);
    EntryGridModel model;
    model.setRows(rows);
    EXPECT_EQ(model.data(model.index(kMondayRow, kPDauer)).toString(), QStringLiteral("25.05"));
}

TEST(EntryGridModelRows, RowOfDateFindsTheDayRow)
{
    EntryGridModel model;
    model.setRows(Week1Of2025());
    EXPECT_EQ(model.rowOfDate(QDate(2024, 12, 30)), kMondayRow);
    EXPECT_EQ(model.rowOfDate(QDate(2025, 1, 4)), kSaturdayRow);
    // rowOfDate returns -1 for a date outside the loaded rows and for an invalid QDate.
    EXPECT_EQ(model.rowOfDate(QDate(2025, 1, 6)), -1); // next week
    EXPECT_EQ(model.rowOfDate(QDate()), -1);
    EXPECT_EQ(model.row(kEventRow).lfdnr, 108);
}

// --- Editability --------------------------------------------------------------------

TEST(EntryGridEditability, OnlyBlockStartsAndEndsOfAnEditablePeriod)
{
    EntryGridModel model;
    model.setRows(Week1Of2025());
    // The six time columns are the only editable ones, on day rows and on the event row alike.
    // Every cell stays selectable even when the period is read-only.
    const QList<int> timeColumns = {kVvon, kVbis, kNvon, 7, kAvon, kAbis};

    for (const bool editable : {true, false}) {
        model.setEditable(editable);
        for (const int row : {kMondayRow, kEventRow}) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const bool expected = editable && timeColumns.contains(column);
                EXPECT_EQ(bool(model.flags(model.index(row, column)) & Qt::ItemIsEditable), expected)
                    << "editable " << editable << " row " << row << " column " << column;
                EXPECT_TRUE(model.flags(model.index(row, column)) & Qt::ItemIsSelectable);
            }
        }
    }
}

TEST(EntryGridEditability, ReadOnlyPeriodRefusesEdits)
{
    EntryGridModel model;
    model.setRows(Week1Of2025());
    model.setEditable(false);
    // A read-only period refuses setData outright, so no pending row is started and the shown text
    // stays empty.
    EXPECT_FALSE(model.setData(model.index(kMondayRow, kVvon), QStringLiteral("08.00")));
    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(model.data(model.index(kMondayRow, kVvon)).toString(), QString());
}

// --- Pending edits --------------------------------------------------------------------

class EntryGridPendingEditTest : public ::testing::Test
{
protected:
    EntryGridPendingEditTest()
    {
        // Each test starts with the week loaded and editing allowed, since setEditable(false)
        // makes setData fail.
        model.setRows(Week1Of2025());
        model.setEditable(true);
    }

    QString shown(int row, int column) const { return model.data(model.index(row, column)).toString(); }

    EntryGridModel model;
};

TEST_F(EntryGridPendingEditTest, EditsCollectInTheRowInEditing)
{
    int changed = 0;
    // Counts dataChanged signals: one per accepted setData.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));
    ASSERT_TRUE(model.setData(model.index(1, kVbis), QStringLiteral("16.5")));

    EXPECT_TRUE(model.hasPendingEdit());
    EXPECT_EQ(model.pendingRowIndex(), 1);
    EXPECT_EQ(model.pendingRow().lfdnr, 102);
    EXPECT_EQ(model.pendingRow().vvon, QStringLiteral("8"));
    EXPECT_EQ(model.pendingRow().vbis, QStringLiteral("16.5"));
    // Shown text comes from the pending row while row(1) still returns the stored row.
    EXPECT_EQ(shown(1, kVbis), QStringLiteral("16.5"));
    EXPECT_EQ(model.row(1).vbis, QString()); // stored row untouched
    EXPECT_EQ(changed, 2);

    // Another row cannot be edited while this one is in editing.
    EXPECT_FALSE(model.setData(model.index(2, kVvon), QStringLiteral("9")));
    EXPECT_EQ(shown(2, kVvon), QString());
    EXPECT_EQ(model.pendingRowIndex(), 1);
}

TEST_F(EntryGridPendingEditTest, TypingBackTheStoredTextLeavesNothingToSave)
{
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));
    // Setting the cell back to its stored text (empty here) removes the pending edit entirely,
    // which frees other rows for editing.
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QString()));
    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(model.pendingRowIndex(), -1);
    EXPECT_TRUE(model.setData(model.index(2, kVvon), QStringLiteral("9")));
    EXPECT_EQ(model.pendingRowIndex(), 2);
}

TEST_F(EntryGridPendingEditTest, RevertRestoresTheStoredRow)
{
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));
    model.revertRow();
    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(shown(1, kVvon), QString());
    // After revertRow, pendingRow() returns a default DayRow.
    EXPECT_EQ(model.pendingRow(), DayRow{});
}

TEST_F(EntryGridPendingEditTest, CommitShowsTheWrittenRow)
{
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));
    ASSERT_TRUE(model.setData(model.index(1, kVbis), QStringLiteral("16,5")));
    DayRow written = model.pendingRow();
    written.vvon = QStringLiteral("08.00");
    written.vbis = QStringLiteral("16.50");
    written.vges = QStringLiteral("08.50");
    written.tges = QStringLiteral("08.50");

    // commitRow accepts only a row whose lfdnr matches the row in editing, here 102. A row with
    // lfdnr 999 is refused and the edit stays pending.
    DayRow otherRow = written;
    otherRow.lfdnr = 999;
    EXPECT_FALSE(model.commitRow(otherRow));
    EXPECT_TRUE(model.hasPendingEdit());

    // The committed row replaces the stored row as given, including vges and tges supplied by the
    // caller, and is then shown.
    ASSERT_TRUE(model.commitRow(written));
    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(model.row(1), written);
    EXPECT_EQ(shown(1, kVges), QStringLiteral("08.50"));
    EXPECT_EQ(shown(1, kTges), QStringLiteral("08.50"));
    EXPECT_FALSE(model.commitRow(written)); // nothing in editing any more
}

TEST_F(EntryGridPendingEditTest, NewRowsAndReplacedRowsDropTheEdits)
{
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));
    DayRow withBreaks = model.row(1);
    withBreaks.PDauer = MinutesToDateTime(30);
    // replaceRow discards the pending edit: the typed "8" is lost while the new PDauer of 30
    // minutes shows as "00.30".
    model.replaceRow(1, withBreaks);
    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(shown(1, kPDauer), QStringLiteral("00.30"));
    EXPECT_EQ(shown(1, kVvon), QString());

    ASSERT_TRUE(model.setData(model.index(3, kAbis), QStringLiteral("22")));
    // Loading rows again with setRows also drops the pending edit.
    model.setRows(Week1Of2025());
    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(shown(3, kAbis), QString());
}

// --- Typing -----------------------------------------------------------------------------

const QString kAllowed = QStringLiteral("0123456789,.+fuFU");

// A typed character sequence and the text it should enter.
struct TypingCase {
    QString typed;
    QString entered;
};

void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << '"' << c.typed.toStdString() << "\" -> \"" << c.entered.toStdString() << '"';
}

class TypedEntryTextTest : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(TypedEntryTextTest, MapsAndFiltersTypedCharacters)
{
    // TypedEntryText maps ',' to '.' and '+' to '½' and drops any character outside the allowed
    // set, so "16,5" becomes "16.5".
    EXPECT_EQ(TypedEntryText(GetParam().typed, kAllowed), GetParam().entered);
}

INSTANTIATE_TEST_SUITE_P(Characters, TypedEntryTextTest,
                         ::testing::Values(TypingCase{",", "."}, TypingCase{"+", QStringLiteral("½")},
                                           TypingCase{"7", "7"}, TypingCase{".", "."}, TypingCase{"u", "u"},
                                           TypingCase{"U", "U"}, TypingCase{"x", ""}, TypingCase{"K", ""},
                                           TypingCase{" ", ""}, TypingCase{"16,5", "16.5"},
                                           TypingCase{"U+", QStringLiteral("U½")}));

TEST(TypedEntryText, NothingIsAllowedWithoutAllowedCharacters)
{
    // With an empty allowed set every character is dropped, even those that would be mapped.
    EXPECT_EQ(TypedEntryText(QStringLiteral("8,+"), QString()), QString());
}

// The entry grid with model and delegate, shown offscreen, keys sent as the
// window system would send them.
class EntryGridTypingTest : public ::testing::Test
{
protected:
    EntryGridTypingTest()
    {
        // The model gets rows and editing first, then it is set on the view and the delegate is
        // attached. Showing the view and processing events lays out the view before any key is
        // sent.
        model.setRows(Week1Of2025());
        model.setEditable(true);
        view.setModel(&model);
        delegate.setAllowedCharacters(kAllowed);
        delegate.attachTo(&view);
        QObject::connect(&delegate, &EntryGridDelegate::saveRequested, [this](int row) { saves << row; });
        QObject::connect(&delegate, &EntryGridDelegate::breaksRequested, [this](int row) { breaks << row; });
        view.resize(900, 400);
        view.show();
        QApplication::processEvents();
    }

    static QKeyEvent KeyFor(const QString &text)
    {
        const QChar c = text.front();
        // Letters get their upper-case code as the key, as Qt key codes for letters are
        // upper-case, while the event text keeps the typed case ("u" stays "u").
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
    }

    // Finds the QLineEdit under the viewport, which exists only after the delegate has opened an
    // editor.
    QLineEdit *editor() const { return view.viewport()->findChild<QLineEdit *>(); }

    // The first character goes to the grid (it opens the editor), the rest
    // to the editor, which then has the focus.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press = KeyFor(QString(c));
            // The target is chosen per character: the view until an editor is visible, then the
            // editor.
            QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &view;
            QApplication::sendEvent(target, &press);
        }
    }

    void pressEnter(QWidget *target)
    {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Processes events so handling that runs after Enter has finished before the test checks
        // the model and the signals.
        QApplication::processEvents();
    }

    EntryGridModel model;
    EntryGridView view;
    EntryGridDelegate delegate;
    QList<int> saves;  // rows of saveRequested
    QList<int> breaks; // rows of breaksRequested
};

TEST_F(EntryGridTypingTest, CommaIsTypedAsPointAndEnterAsksToSaveTheRow)
{
    view.setCurrentIndex(model.index(1, kVbis));

    type(QStringLiteral("16,5"));
    ASSERT_NE(editor(), nullptr);
    // The comma is typed as a point before it reaches the editor.
    EXPECT_EQ(editor()->text(), QStringLiteral("16.5"));

    pressEnter(editor());
    // Enter writes the editor text into the pending row of row 1 and emits saveRequested(1) once.
    // It does not emit breaksRequested.
    EXPECT_EQ(model.pendingRowIndex(), 1);
    EXPECT_EQ(model.pendingRow().vbis, QStringLiteral("16.5"));
    EXPECT_EQ(saves, QList<int>{1});
    EXPECT_TRUE(breaks.isEmpty());
}

TEST_F(EntryGridTypingTest, PlusIsTypedAsHalfDayMarkAndOtherCharactersAreDropped)
{
    view.setCurrentIndex(model.index(2, kNvon));
    type(QStringLiteral("uxK+"));
    ASSERT_NE(editor(), nullptr);
    // "x" and "K" are not allowed and vanish, and '+' becomes '½', so "uxK+" enters "u½".
    EXPECT_EQ(editor()->text(), QStringLiteral("u½"));
    pressEnter(editor());
    EXPECT_EQ(model.pendingRow().nvon, QStringLiteral("u½"));
}

TEST_F(EntryGridTypingTest, ADisallowedKeyOpensNoEditor)
{
    view.setCurrentIndex(model.index(1, kVvon));
    type(QStringLiteral("x"));
    // A disallowed first key opens no editor, or leaves it hidden, and so starts no edit.
    EXPECT_TRUE(editor() == nullptr || !editor()->isVisible());
    EXPECT_FALSE(model.hasPendingEdit());
}

TEST_F(EntryGridTypingTest, EnterWithoutChangeSavesNothing)
{
    view.setCurrentIndex(model.index(1, kVvon));
    pressEnter(&view);
    // Enter on the grid with no pending row emits no saveRequested.
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(EntryGridTypingTest, EnterOnTheGridSavesTheRowInEditing)
{
    ASSERT_TRUE(model.setData(model.index(4, kAvon), QStringLiteral("18")));
    view.setCurrentIndex(model.index(4, kAbis));
    // Enter on the grid saves the row in editing, here row 4, even though the current cell kAbis
    // was not changed itself.
    pressEnter(&view);
    EXPECT_EQ(saves, QList<int>{4});
}

TEST_F(EntryGridTypingTest, EnterOnTheBreaksColumnAsksForTheBreaks)
{
    ASSERT_TRUE(model.setData(model.index(3, kVvon), QStringLiteral("8")));
    view.setCurrentIndex(model.index(3, kPDauer));
    // On the kPDauer column Enter emits breaksRequested for the row instead of saveRequested, even
    // with an edit pending.
    pressEnter(&view);
    EXPECT_EQ(breaks, QList<int>{3});
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(EntryGridTypingTest, LeavingAChangedRowAsksToSaveIt)
{
    // Acts as a saver: it commits the pending row with vvon rewritten, so the move to row 2 can
    // finish.
    QObject::connect(&delegate, &EntryGridDelegate::saveRequested, &model, [this](int row) {
        DayRow written = model.pendingRow();
        written.vvon = QStringLiteral("08.00");
        ASSERT_EQ(row, model.pendingRowIndex());
        model.commitRow(written);
    });
    view.setCurrentIndex(model.index(1, kVvon));
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));

    // Moving the cursor off the changed row emits saveRequested. Once the row is committed, the
    // cursor stays on row 2.
    view.setCurrentIndex(model.index(2, kVvon));
    QApplication::processEvents();

    EXPECT_FALSE(model.hasPendingEdit());
    EXPECT_EQ(model.row(1).vvon, QStringLiteral("08.00"));
    EXPECT_EQ(view.currentIndex().row(), 2);
}

TEST_F(EntryGridTypingTest, ARowThatCouldNotBeSavedKeepsTheCursor)
{
    view.setCurrentIndex(model.index(1, kVvon));
    ASSERT_TRUE(model.setData(model.index(1, kVvon), QStringLiteral("8")));

    // With no saveRequested handler to commit the row, the edit stays pending and the cursor
    // returns to row 1.
    view.setCurrentIndex(model.index(2, kVvon));
    QApplication::processEvents();

    EXPECT_EQ(saves, QList<int>{1}); // nobody saved it
    EXPECT_EQ(model.pendingRowIndex(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);
}

} // namespace

namespace {

// A row is typed cell by cell: Right at the end of the text moves on (past
// the sum column), Down leaves the row and asks to save it.
TEST_F(EntryGridTypingTest, ArrowKeysLeaveTheCellAndMoveOn)
{
    // Sends a bare arrow key to the visible editor or to the view and processes events so that the
    // cursor move finishes.
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &view;
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    };
    view.setCurrentIndex(model.index(1, kVvon));
    type(QStringLiteral("7,5"));
    // Right at the end of the text closes the cell into the pending row and moves to the next
    // cell.
    press(Qt::Key_Right);
    EXPECT_EQ(view.currentIndex().column(), kVbis);
    type(QStringLiteral("12"));
    press(Qt::Key_Right);
    // Moving right from kVbis skips kVges (column 5) and lands on kNvon (column 6).
    EXPECT_EQ(view.currentIndex().column(), kNvon); // the sum column is skipped
    EXPECT_EQ(model.pendingRow().vvon, QStringLiteral("7.5"));
    EXPECT_EQ(model.pendingRow().vbis, QStringLiteral("12"));
    EXPECT_TRUE(saves.isEmpty());
    // Leaving the row asks to save it (nothing stores it here, so the cursor
    // comes back to the row in editing).
    press(Qt::Key_Down);
    EXPECT_EQ(saves, QList<int>{1});
}

} // namespace
