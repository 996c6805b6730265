#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

// One of the 14 absence types, as the day computation reads it.
struct AbsenceType {
    QString name;          // the type's name (for lists and reports)
    QString code;          // `<k>kuerzel`: one character; empty = the slot is unused
    bool credited = false; // `<k>berechnung`: the absence counts as worked time
    bool listed = false;   // `<k>anzeigepos` = 1 (slots 3 to 14): shown in the absence summaries

    bool operator==(const AbsenceType &) const = default;
};

// The absence types in slot order 1 to 14 (`LoadAbsenceTypes`).
struct AbsenceTypes {
    static constexpr int kSlotCount = 14;
    std::array<AbsenceType, kSlotCount> bySlot; // slot 1 first

    // Slot k counted from 1, as the columns `<k>kuerzel` and `<k>berechnung` count.
    AbsenceType &slot(int k) { return bySlot.at(static_cast<std::size_t>(k - 1)); }
    const AbsenceType &slot(int k) const { return bySlot.at(static_cast<std::size_t>(k - 1)); }

    bool operator==(const AbsenceTypes &) const = default;
};

// The slots 3 to 14, which the absence-type dialog edits; slots 1 and 2 come
// with the installation and stay as they are.
inline constexpr int kFirstEditableAbsenceSlot = 3;

// The slots from 3 to 14 whose name is not empty, in slot order: the optional
// absence columns of the group overview, each identified by its slot number.
QList<int> GroupOverviewAbsenceSlots(const AbsenceTypes &types);

// Why a shortcut of the slots 3 to 14 cannot work: a digit, ".", ",", "+",
// "½" or the holiday marker "F" would make typed times ambiguous, and a
// letter used by another slot (in any case) would leave one type
// unreachable. Empty names and empty shortcuts are fine.
struct AbsenceCodeRefusal {
    int slot = 0; // the slot whose shortcut is refused
    QString title;
    QString text;

    bool operator==(const AbsenceCodeRefusal &) const = default;
};
// The first refusal in slot order, or nothing when every shortcut can work.
// Of two slots with the same letter the later one is refused.
std::optional<AbsenceCodeRefusal> RefuseAbsenceCodes(const AbsenceTypes &types);
