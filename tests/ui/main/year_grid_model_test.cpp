/*
 * Checks how YearGridModel turns a list of settlement rows into a read-only grid of seven
 * captioned columns. It covers the label in the first column, the stored text in the others, which
 * cells are drawn red and the alternating row backgrounds. Each fixture test loads the same five
 * weekly rows through setRows in the constructor. The kYearRow to kPaidOut constants name the
 * positions in that list, so WeeklyYearList and the constants must change together. The helpers
 * text and isRed read the display and foreground roles of one cell, and the red rules run as one
 * parameterised suite over the same fixture.
 */
#include "ui/main/year_grid_model.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

// The carry-over row holds its amount in both Zeit and KStand, so a negative carry-over can be
// checked in the deviation column as well as the balance column.
SettlementRow YearRow(const QString &carryOver)
{
    SettlementRow row;
    row.Jahr = 2025;
    row.Zeit = carryOver;
    row.KStand = carryOver;
    row.erledigt = true;
    return row;
}

// Only a closed week gets an entered time, while every week carries the agreed time "39.00"; the
// open week 3 later shows that the model hides the agreed time of an open row.
SettlementRow WeekRow(int week, bool closed, const QString &deviation, const QString &balance)
{
    SettlementRow row;
    row.Jahr = 2025;
    row.Woche = week;
    row.erledigt = closed;
    row.Zeit = deviation;
    row.KStand = balance;
    row.getArbeitszeit = closed ? QStringLiteral("38.00") : QString();
    row.Abrechnungszeit = QStringLiteral("39.00");
    return row;
}

// Woche and Monat both hold kPaidOutPosition, so the row is labelled as the paid-out row under
// either settlement kind. Its balance has no minus sign and its reason contains a dash, which the
// red-text cases use to show that only certain cells of this row turn red.
SettlementRow PaidOutRow(const QString &paidOut)
{
    SettlementRow row;
    row.Jahr = 2025;
    row.Woche = kPaidOutPosition;
    row.Monat = kPaidOutPosition;
    row.Zeit = paidOut;
    row.KStand = QStringLiteral("03.00");
    row.Begruendung = QStringLiteral("Auszahlung - Dezember");
    return row;
}

// Year row, week 1 closed with a negative deviation, week 2 closed with a
// positive deviation but a negative balance, week 3 open, paid-out row.
QList<SettlementRow> WeeklyYearList()
{
    // Week 2 pairs a positive deviation with a negative balance, so the two columns must be judged
    // separately; its reason contains " - " to show that a dash inside text is not read as a
    // negative number.
    SettlementRow week2 = WeekRow(2, true, QStringLiteral("02.00"), QStringLiteral("-00.30"));
    week2.Begruendung = QStringLiteral("Messe - Aufbau");
    week2.Vermerk = QStringLiteral("geprüft");
    return {YearRow(QStringLiteral("-01.30")), WeekRow(1, true, QStringLiteral("-01.00"), QStringLiteral("-02.30")),
            week2, WeekRow(3, false, QString(), QString()), PaidOutRow(QStringLiteral("05.00"))};
}

// Indices into WeeklyYearList in its order: carry-over, weeks 1 to 3, paid-out row.
constexpr int kYearRow = 0, kWeek1 = 1, kWeek2 = 2, kWeek3 = 3, kPaidOut = 4;

class YearGridModelTest : public ::testing::Test
{
protected:
    YearGridModelTest() { model.setRows(WeeklyYearList(), SettlementKind::Weekly); }

    // Reads the display role; an empty QVariant gives an empty string, which is how an empty cell
    // is tested.
    QString text(int row, int column) const { return model.data(model.index(row, column)).toString(); }
    // A cell without a foreground role counts as not red, so the check works for cells the model
    // leaves uncoloured.
    bool isRed(int row, int column) const
    {
        const QVariant foreground = model.data(model.index(row, column), Qt::ForegroundRole);
        return foreground.isValid() && foreground.value<QColor>() == QColor(Qt::red);
    }

    YearGridModel model;
};

// The loop follows columnCount, so an added or dropped column fails this test through the list
// length.
TEST_F(YearGridModelTest, HeaderCaptions)
{
    QStringList captions;
    for (int column = 0; column < model.columnCount(); ++column)
        captions << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Woche", "vereinb. Arbeitszeit", "eingetr. Arbeitszeit", "Abweichung",
                                     "Kontostand", QStringLiteral("Begründung"), "Vermerk"}));
}

TEST_F(YearGridModelTest, ShowsLabelsAgreedTimeAndStoredColumns)
{
    ASSERT_EQ(model.rowCount(), 5);
    const QStringList expectedLabels = {QStringLiteral("Übertrag"), "1", "2", "3", "./. Ausb."};
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(text(row, YearWeekColumn), expectedLabels[row]) << "row " << row;

    // Both weeks store the agreed time "39.00", but only the closed week 1 shows it; the open week
    // 3 shows an empty cell.
    EXPECT_EQ(text(kWeek1, YearAgreedTimeColumn), QStringLiteral("39.00")); // closed
    EXPECT_EQ(text(kWeek3, YearAgreedTimeColumn), QString());               // open
    EXPECT_EQ(text(kWeek1, YearEnteredTimeColumn), QStringLiteral("38.00"));
    EXPECT_EQ(text(kWeek1, YearDeviationColumn), QStringLiteral("-01.00"));
    EXPECT_EQ(text(kWeek2, YearBalanceColumn), QStringLiteral("-00.30"));
    EXPECT_EQ(text(kWeek2, YearReasonColumn), QStringLiteral("Messe - Aufbau"));
    EXPECT_EQ(text(kWeek2, YearNoteColumn), QStringLiteral("geprüft"));
    // The paid-out amount is checked through row(), which returns the stored SettlementRow instead
    // of the displayed text.
    EXPECT_EQ(model.row(kPaidOut).Zeit, QStringLiteral("05.00"));
}

// Under the monthly kind the first column shows Monat: a row with Monat 3 and no Woche is labelled
// "3". The call also shows that kind() keeps the kind passed to setRows.
TEST(YearGridModelMonthly, LabelsAreMonthNumbers)
{
    SettlementRow march;
    march.Monat = 3;
    YearGridModel model;
    model.setRows({YearRow(QString()), march}, SettlementKind::Monthly);
    EXPECT_EQ(model.data(model.index(1, YearWeekColumn)).toString(), QStringLiteral("3"));
    EXPECT_EQ(model.kind(), SettlementKind::Monthly);
}

// One red-text expectation: the cell given by row and column, and whether its foreground must be
// red. The name becomes the test's suffix.
struct RedTextCase {
    const char *name;
    int row;
    int column;
    bool red;
};

// GoogleTest calls this to print a parameter, so a failing case is reported by its name instead of
// as raw bytes.
void PrintTo(const RedTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class YearGridRedTextTest : public YearGridModelTest, public ::testing::WithParamInterface<RedTextCase>
{
};

TEST_P(YearGridRedTextTest, TextIsRedByTheRules)
{
    EXPECT_EQ(isRed(GetParam().row, GetParam().column), GetParam().red);
}

// Expected results: minus-signed deviations, balances and the negative carry-over are red, while
// the labels of ordinary rows and dashes inside reason text are not. In the paid-out row the label
// and the deviation "05.00" are red although the deviation has no minus sign, while its balance
// and reason are not. The lambda turns each case name into the test name, so names must stay
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, YearGridRedTextTest,
    ::testing::Values(RedTextCase{"NegativeDeviation", kWeek1, YearDeviationColumn, true},
                      RedTextCase{"NegativeBalance", kWeek1, YearBalanceColumn, true},
                      RedTextCase{"PositiveDeviation", kWeek2, YearDeviationColumn, false},
                      RedTextCase{"NegativeBalanceBesidePositiveDeviation", kWeek2, YearBalanceColumn, true},
                      RedTextCase{"NegativeCarryOver", kYearRow, YearDeviationColumn, true},
                      RedTextCase{"CarryOverLabel", kYearRow, YearWeekColumn, false},
                      RedTextCase{"WeekLabel", kWeek1, YearWeekColumn, false},
                      RedTextCase{"DashInReasonIsNoNumber", kWeek2, YearReasonColumn, false},
                      RedTextCase{"PaidOutLabel", kPaidOut, YearWeekColumn, true},
                      RedTextCase{"PaidOutDeviation", kPaidOut, YearDeviationColumn, true},
                      RedTextCase{"PaidOutBalanceWithoutDash", kPaidOut, YearBalanceColumn, false},
                      RedTextCase{"PaidOutReasonWithDash", kPaidOut, YearReasonColumn, false}),
    [](const ::testing::TestParamInfo<RedTextCase> &info) { return std::string(info.param.name); });

TEST_F(YearGridModelTest, RowsAlternateTheirBackgroundBesideTheLabel)
{
    // Row 0 takes the first colour and row 1 the second, so the colours are counted from the top
    // row, carry-over included.
    const QColor odd(249, 255, 225);
    const QColor even(223, 235, 255);
    for (int row = 0; row < model.rowCount(); ++row) {
        // The label column never gets a background; only the columns from YearAgreedTimeColumn to
        // the last one alternate.
        EXPECT_FALSE(model.data(model.index(row, YearWeekColumn), Qt::BackgroundRole).isValid()) << "row " << row;
        const QColor expected = row % 2 == 0 ? odd : even;
        for (int column = YearAgreedTimeColumn; column < YearGridColumnCount; ++column) {
            EXPECT_EQ(model.data(model.index(row, column), Qt::BackgroundRole).value<QColor>(), expected)
                << "row " << row << " column " << column;
        }
    }
}

// Week 1 is closed and has values in every column; even so no cell of it is editable.
TEST_F(YearGridModelTest, RowsAreReadOnly)
{
    for (int column = 0; column < YearGridColumnCount; ++column)
        EXPECT_FALSE(model.flags(model.index(kWeek1, column)) & Qt::ItemIsEditable);
}

} // namespace
