/*
 * Checks how surcharge definitions become audit lines, list items and refusal messages. Each
 * change case builds two copies of the same evening definition and lets an edit lambda change one
 * or both. It then compares the complete line list from SurchargeChangedLines, so unchanged flags
 * and values are checked along with changed ones. Two plain tests cover the item built by
 * SurchargeItemOf, the edit refusal for standard lists and the limit on how many surcharges a list
 * can be assigned.
 */
#include "calc/surcharge_definitions.h"

#include <gtest/gtest.h>

namespace {

// Base definition shared by every case: Monday to Friday, 20.00 to 23.00, surcharge 50, id 7. The
// item test relies on the id 7.
SurchargeDefinition Evening()
{
    SurchargeDefinition evening;
    evening.id = 7;
    evening.Bezeichnung = QStringLiteral("Abend");
    // Index 0 is Monday and index 6 is Sunday, the same order as the flag lines in
    // kUnchangedFlags.
    evening.days = {true, true, true, true, true, false, false};
    evening.Von = QStringLiteral("20.00");
    evening.Bis = QStringLiteral("23.00");
    evening.Aufschlag = QStringLiteral("50");
    return evening;
}

// The eight flag lines expected when Evening is compared with itself: seven weekdays, then Ganz.
// Feier gets no line. Cases replace single entries by slicing this list with mid().
const QStringList kUnchangedFlags = {
    QStringLiteral("Montag:     True -> True"),    QStringLiteral("Dienstag:   True -> True"),
    QStringLiteral("Mittwoch:   True -> True"),    QStringLiteral("Donnerstag: True -> True"),
    QStringLiteral("Freitag:    True -> True"),    QStringLiteral("Samstag:    False -> False"),
    QStringLiteral("Sonntag:    False -> False"),  QStringLiteral("Ganz:       False -> False"),
};

// The name is shown by PrintTo when a case fails. The edit receives both copies, so a case can
// change the old side, the new side or both.
struct ChangeCase {
    const char *name;
    std::function<void(SurchargeDefinition &before, SurchargeDefinition &after)> edit;
    QStringList expected;
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SurchargeChangedLinesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SurchargeChangedLinesTest, NameLineRenamingFlagsWindowAndPercentage)
{
    SurchargeDefinition before = Evening();
    SurchargeDefinition after = Evening();
    // The edit runs after both copies exist, so each case only states how they differ.
    GetParam().edit(before, after);
    EXPECT_EQ(SurchargeChangedLines(before, after), GetParam().expected);
}

// Head, then the flag lines, then Von, Bis and Aufschlag in that order. The renaming case builds
// its list by hand because the renaming line sits between the head and the flags.
QStringList Lines(const QString &head, const QStringList &flags, const QString &von, const QString &bis,
                  const QString &percentage)
{
    return QStringList{head} + flags + QStringList{von, bis, percentage};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurchargeChangedLinesTest,
    ::testing::Values(
        ChangeCase{"nothing changed: every flag and value line all the same",
                   [](SurchargeDefinition &, SurchargeDefinition &) {},
                   Lines(QStringLiteral("Aufschlag \"Abend\" angepasst."), kUnchangedFlags,
                         QStringLiteral("Von: 20.00 -> 20.00"), QStringLiteral("Bis: 23.00 -> 23.00"),
                         QStringLiteral("Aufschlag: 50 -> 50"))},
        ChangeCase{"renamed: named by the new name, then the renaming",
                   [](SurchargeDefinition &, SurchargeDefinition &after) { after.Bezeichnung = QStringLiteral("Spät"); },
                   QStringList{QStringLiteral("Aufschlag \"Spät\" angepasst."), QStringLiteral("Bezeichung: Abend -> Spät")} +
                       kUnchangedFlags +
                       QStringList{QStringLiteral("Von: 20.00 -> 20.00"), QStringLiteral("Bis: 23.00 -> 23.00"),
                                   QStringLiteral("Aufschlag: 50 -> 50")}},
        ChangeCase{"a window where there was none, the holiday flag not listed",
                   [](SurchargeDefinition &before, SurchargeDefinition &after) {
                       // An empty old window still produces its Von and Bis lines, with nothing
                       // before the arrow.
                       before.Von.clear();
                       before.Bis.clear();
                       // Feier changes here but adds no line. Only the Ganz line changes from
                       // False to True.
                       after.Feier = true;
                       after.Ganz = true;
                   },
                   Lines(QStringLiteral("Aufschlag \"Abend\" angepasst."),
                         kUnchangedFlags.mid(0, 7) + QStringList{QStringLiteral("Ganz:       False -> True")},
                         QStringLiteral("Von:   -> 20.00"), QStringLiteral("Bis:   -> 23.00"),
                         QStringLiteral("Aufschlag: 50 -> 50"))},
        ChangeCase{"window and percentage removed: their lines stay empty",
                   [](SurchargeDefinition &, SurchargeDefinition &after) {
                       // When the new side is empty, the expected Von, Bis and Aufschlag entries
                       // are empty strings, not arrow lines.
                       after.Von.clear();
                       after.Bis.clear();
                       after.Aufschlag.clear();
                       // Sunday changes, so the sixth slice keeps Monday to Saturday, a new
                       // Sonntag line follows, and index 7 keeps the unchanged Ganz line.
                       after.days[6] = true;
                   },
                   Lines(QStringLiteral("Aufschlag \"Abend\" angepasst."),
                         kUnchangedFlags.mid(0, 6) +
                             QStringList{QStringLiteral("Sonntag:    False -> True"), kUnchangedFlags[7]},
                         QString(), QString(), QString())}),
    [](const auto &info) { return std::to_string(info.index); });

// The days text quotes each set day in week order with no separator, and the holiday flag adds
// "Feier" last. Whole-day and holiday flags are carried as booleans, and the times and percentage
// are copied as text.
TEST(SurchargeDefinitionTest, TheLoadedItemQuotesTheSetDaysAndHolidayInTheirOrder)
{
    SurchargeDefinition weekend = Evening();
    weekend.days = {false, false, false, false, false, true, true};
    weekend.Feier = true;
    weekend.Ganz = true;
    const SurchargeItem item = SurchargeItemOf(weekend);
    EXPECT_EQ(item.id, 7);
    EXPECT_EQ(item.days, QStringLiteral("\"Sa\"\"So\"\"Feier\""));
    EXPECT_TRUE(item.holiday);
    EXPECT_TRUE(item.wholeDay);
    EXPECT_EQ(item.from, QStringLiteral("20.00"));
    EXPECT_EQ(item.till, QStringLiteral("23.00"));
    EXPECT_EQ(item.percentage, QStringLiteral("50"));
}

TEST(SurchargeDefinitionTest, OnlyStandardListsAreRefusedForEditingAndOnlyFullListsForAssigning)
{
    // The Standard list gets both a title and a text. An entry with id 0 and an empty name is
    // refused too, and list 2 named "Nacht" is not.
    EXPECT_EQ(RefuseSurchargeListEdit({1, QStringLiteral("Standard")}),
              (SurchargeMessage{QStringLiteral("Bearbeitungsfehler:"),
                                QStringLiteral("Eine Standardliste kann nicht bearbeitet werden!")}));
    EXPECT_EQ(RefuseSurchargeListEdit({0, QString()}).has_value(), true);
    EXPECT_EQ(RefuseSurchargeListEdit({2, QStringLiteral("Nacht")}), std::nullopt);

    // One below kMaxSurchargeAssignments is still allowed, and reaching the limit is refused with
    // a message that quotes 100.
    EXPECT_EQ(RefuseSurchargeAssignment(kMaxSurchargeAssignments - 1), std::nullopt);
    const auto full = RefuseSurchargeAssignment(kMaxSurchargeAssignments);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->text, QStringLiteral("Einer Aufschlagsliste können höchstens 100 Aufschläge zugeordnet werden!"));
}

} // namespace
