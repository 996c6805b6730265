#pragma once

#include "calc/surcharges.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The surcharges as the administrator defines them: one row of
// `Aufschlaege`, the lists they are grouped in, the texts of their audit
// entries and the refusals of the maintenance dialog.

// One row of `Aufschlaege`.
struct SurchargeDefinition {
    int id = 0;                 // `ID`
    QString Bezeichnung;
    std::array<bool, 7> days{}; // `Mo` … `So`, Monday first
    bool Feier = false;         // applies on holidays
    bool Ganz = false;          // the whole day instead of the window
    QString Von;                // window start, time of day
    QString Bis;                // window end, time of day
    QString Aufschlag;          // percentage, a whole number as text

    bool operator==(const SurchargeDefinition &) const = default;
};

// The loaded item the day computation credits for one assignment of the
// definition.
SurchargeItem SurchargeItemOf(const SurchargeDefinition &definition);

// One row of `Aufschlagliste`. Lists with an `ID` below 2 are standard lists.
struct SurchargeList {
    int id = 0;
    QString bezeichnung;

    bool isStandard() const { return id < 2; }
    bool operator==(const SurchargeList &) const = default;
};

// One row of `Aufschlagzuordnung` with the name of its surcharge (empty
// when the surcharge no longer exists).
struct SurchargeAssignment {
    int id = 0;
    int aufliste = 0;
    int aufschlag = 0;
    QString Bezeichnung;

    bool operator==(const SurchargeAssignment &) const = default;
};

// A list holds at most this many assignments: the loaded items of an
// employee have always had room for 100.
inline constexpr int kMaxSurchargeAssignments = 100;

// The title and text of a message box of the surcharge dialogs.
struct SurchargeMessage {
    QString title;
    QString text;

    bool operator==(const SurchargeMessage &) const = default;
};

// "&Bearbeiten" on a standard list.
std::optional<SurchargeMessage> RefuseSurchargeListEdit(const SurchargeList &list);
// "<" on a list that already holds kMaxSurchargeAssignments assignments.
std::optional<SurchargeMessage> RefuseSurchargeAssignment(int assignedCount);

// The Yes/No questions before deleting a list and a surcharge.
SurchargeMessage ConfirmSurchargeListDelete(const QString &listName);
SurchargeMessage ConfirmSurchargeDelete(const QString &surchargeName);

// Audit lines (log type 1).
QStringList SurchargeListDeletedLines(const QString &listName);
QStringList SurchargeDeletedLines(const QString &surchargeName);
QStringList SurchargeAssignedLines(const QString &surchargeName, const QString &listName);
QStringList SurchargeUnassignedLines(const QString &surchargeName, const QString &listName);
// "&OK" of the dialog "Aufschlag" for a new surcharge.
QStringList SurchargeAddedLines(const SurchargeDefinition &added);
// "&OK" of the dialog "Aufschlag" for a changed surcharge: the name line,
// the renaming, one line per day flag and `Ganz` (the holiday flag is not
// listed), then `Von`, `Bis` and `Aufschlag`. A line that lacks a value it
// needs stays empty.
QStringList SurchargeChangedLines(const SurchargeDefinition &before, const SurchargeDefinition &after);
