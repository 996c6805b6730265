/*
 * Tests the check that refuses unusable absence codes, and the choice of absence slots for the
 * group overview. Installed() fills slots 1 to 8 with a name, a one-letter code and two flags, and
 * leaves the remaining slots default. Each code case changes one slot's name and code. It then
 * expects either no refusal, or a refusal for that slot titled "Eingabefehler:" whose text quotes
 * the typed code.
 */
#include "calc/absence_types.h"

#include <gtest/gtest.h>

namespace {

// The slots of a fresh installation: 1 "Feiertag" F, 2 "Urlaub" U, 3
// "Krankheit" K, 4 "Kind krank" B, 9 to 14 unused.
AbsenceTypes Installed()
{
    AbsenceTypes types;
    const char *const names[] = {"Feiertag", "Urlaub", "Krankheit", "Kind krank", "Schule/Fortbildung", "Dienstreise",
                                 "Sonderurlaub", "Zeitausgleich"};
    const char *const codes[] = {"F", "U", "K", "B", "S", "D", "O", "Z"};
    for (int slot = 1; slot <= 8; ++slot)
        types.slot(slot) = {QString::fromUtf8(names[slot - 1]), QString::fromLatin1(codes[slot - 1]), true, slot >= 3};
    return types;
}

struct CodeCase {
    const char *name;
    int slot;
    QString typedName;
    QString typedCode;
    int refusedSlot; // 0: accepted
};

// gtest uses this to print a case by its name in failure output.
void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefuseAbsenceCodesTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RefuseAbsenceCodesTest, OnlyLettersThatNoOtherSlotUsesAreAccepted)
{
    const CodeCase &c = GetParam();
    AbsenceTypes types = Installed();
    types.slot(c.slot).name = c.typedName;
    types.slot(c.slot).code = c.typedCode;
    const std::optional<AbsenceCodeRefusal> refusal = RefuseAbsenceCodes(types);
    if (c.refusedSlot == 0) {
        // The streamed text is built only when this fails, that is, when a refusal exists.
        EXPECT_EQ(refusal, std::nullopt) << refusal->text.toStdString();
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->slot, c.refusedSlot);
    EXPECT_EQ(refusal->title, QStringLiteral("Eingabefehler:"));
    EXPECT_TRUE(refusal->text.contains(QLatin1Char('"') + c.typedCode + QLatin1Char('"'))) << refusal->text.toStdString();
}

// A code is refused if it is a digit, a punctuation mark, the half-day sign, or any slot's letter
// in either case, even an unnamed slot's. An empty name or an empty code passes. Test names are
// the case indices.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefuseAbsenceCodesTest,
    ::testing::Values(CodeCase{"a new letter", 9, QStringLiteral("Kur"), QStringLiteral("R"), 0},
                      CodeCase{"an empty name with a letter", 10, QString(), QStringLiteral("Q"), 0},
                      CodeCase{"a name without a letter", 10, QStringLiteral("Sonstiges"), QString(), 0},
                      CodeCase{"a digit", 9, QStringLiteral("Kur"), QStringLiteral("5"), 9},
                      CodeCase{"the point", 9, QStringLiteral("Kur"), QStringLiteral("."), 9},
                      CodeCase{"the comma", 9, QStringLiteral("Kur"), QStringLiteral(","), 9},
                      CodeCase{"the plus", 9, QStringLiteral("Kur"), QStringLiteral("+"), 9},
                      CodeCase{"the half-day mark", 9, QStringLiteral("Kur"), QString(QChar(0x00BD)), 9},
                      CodeCase{"the holiday marker, small", 9, QStringLiteral("Kur"), QStringLiteral("f"), 9},
                      CodeCase{"the letter of slot 2", 12, QStringLiteral("Kur"), QStringLiteral("U"), 12},
                      CodeCase{"another slot's letter in the other case", 9, QStringLiteral("Kur"), QStringLiteral("k"), 9},
                      CodeCase{"an unnamed slot keeps its letter counted", 14, QString(), QStringLiteral("z"), 14}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(GroupOverviewAbsenceSlotsTest, NamedSlotsFromThreeOnInSlotOrder)
{
    AbsenceTypes types = Installed();
    types.slot(5).name.clear();
    types.slot(13).name = QStringLiteral("Kur");
    // Slots 1 and 2 are left out, slot 5 drops out because its name was cleared, and slot 13 joins
    // because it was named.
    EXPECT_EQ(GroupOverviewAbsenceSlots(types), (QList<int>{3, 4, 6, 7, 8, 13}));
}

} // namespace
