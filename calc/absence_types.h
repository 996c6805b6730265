#pragma once

#include <QString>
#include <array>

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
