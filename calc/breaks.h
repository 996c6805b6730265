#pragma once

#include "calc/day_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>

// Breaks booked inside the working blocks of a day: the checks of opening the
// break list and of the break dialog ("Pause:"), the day's break total
// `PDauer` and the audit lines of adding, changing and deleting a break.
//
// Break times are date-time values (fractions of a day). A time of 0 counts
// as not set, just like a value that is missing in the database.

inline const QString kBreakErrorTitle = QStringLiteral("Fehler!");
inline const QString kNoWorkingTimeForBreaksMessage =
    QStringLiteral("Es können keine Pausen erfasst werden, wenn noch keine Arbeitszeit erfasst wurde!");
inline const QString kNoBreaksOnAbsenceMessage =
    QStringLiteral("Es können keine Pausen bei Abwesenheiten erfasst werden!");
inline const QString kBreakEndsBeforeStartMessage =
    QStringLiteral("Sie können nicht die Pause beginnen nachdem Sie bereits beendet wurde!");
inline const QString kBreakStartOutsideMessage =
    QStringLiteral("Der Beginn der Pause liegt nicht innerhalb der eingegebenen Arbeitszeit!");
inline const QString kBreakEndOutsideMessage =
    QStringLiteral("Das Ende der Pause liegt nicht innerhalb der eingegebenen Arbeitszeit!");
inline const QString kBreakSpansBlocksMessage =
    QStringLiteral("Der Beginn und das Ende der Pause liegen in verschiedenen Eingabebereichen!");
inline const QString kDeleteBreakTitle = QStringLiteral("Löschen?");
inline const QString kDeleteBreakQuestion = QStringLiteral("Soll die Pause wirklich gelöscht werden?");

bool IsBreakTimeSet(const std::optional<double> &value);

// One row of `Pausen` as far as the checks and the audit need it.
struct BreakRecord {
    std::optional<double> pVon;    // `PVon`, start as a time of day
    std::optional<double> pBis;    // `PBis`, end as a time of day
    std::optional<double> pGesamt; // `PGesamt`, length
    std::optional<QString> bemerkung;

    friend bool operator==(const BreakRecord &, const BreakRecord &) = default;
};

// --- Opening the break list ---------------------------------------------------

// Start and end of one working block as times of day; 0 = not set.
struct BlockLimit {
    double start = 0;
    double end = 0;
};

// Morning, afternoon and evening block.
using BlockLimits = std::array<BlockLimit, 3>;

// The six block limits of a day row. An empty start or end, a single blank, the
// holiday marker "F" in the morning start and a half-day absence code ("U½")
// in any start count as 0. Any other text that is no time of day throws
// ConversionError.
BlockLimits BlockLimitsOfDay(const DayRow &row);

struct BreakListOpening {
    QString refusal; // the text of the error dialog; empty when the list may open
    BlockLimits limits{};
};

// Whether the break list of the day may open and, if so, the block limits
// the break dialog checks against.
BreakListOpening OpenBreakList(const DayRow &row);

// "Pausen vom 03.02.2014:"
QString BreakListCaption(const QDate &day);

// The total label of the break list: `PDauer` as HH.MM, "00.00" when empty.
QString BreakTotalLabel(const std::optional<double> &pDauer);

// --- Break total ----------------------------------------------------------------

struct BreakTotal {
    QString label;
    std::optional<double> pDauer; // empty when the sum shows as "00.00"
};

// Sums `PGesamt` of the day's breaks.
BreakTotal BreakTotalOfDay(const QList<BreakRecord> &breaks);

// --- Break dialog ("Pause:") ------------------------------------------------------

enum class BreakField { None, Start, End };

struct BreakRefusal {
    QString text;
    BreakField focus = BreakField::None;

    friend bool operator==(const BreakRefusal &, const BreakRefusal &) = default;
};

struct BreakFieldCheck {
    QString startText; // normalised, empty when rejected
    QString endText;
    BreakRecord record;
    std::optional<BreakRefusal> refusal;
};

// The check run on leaving the start or end field and first on saving.
// Normalises both texts with NormalizeTimeInput (a rejected time shows
// "Keine Zeit" and empties its field), takes `PVon` and `PBis` from the fields
// (an empty field leaves the time unset) and sets `PGesamt` = `PBis` − `PVon`
// when both are set; an end before the start is refused and leaves the
// length unset.
BreakFieldCheck CheckBreakFields(const QString &startText, const QString &endText, const BreakRecord &record);

// 1, 2 or 3 for the block (morning, afternoon, evening) that holds the time
// strictly between its start and end; a later block wins. 0 when none does.
int BlockContaining(double timeOfDay, const BlockLimits &limits);

// The checks of saving, after the field check: start inside a block, end
// inside a block, both in the same block.
std::optional<BreakRefusal> CheckBreakPlacement(const BreakRecord &record, const BlockLimits &limits);

// The text a start or end field gets when it is entered empty: the start gets
// the current time, the end a copy of the start (if any).
QString BreakFieldTextOnEnter(BreakField field, const QString &startText, const QString &endText,
                              const QTime &now);

// --- Audit lines (log type 2) -------------------------------------------------------

// A time of day or length as hours.minutes.seconds, e.g. "12.30.00".
QString BreakTimeWithSeconds(const std::optional<double> &value);

QStringList BreakAddedLines(const QDate &day, const BreakRecord &added);
QStringList BreakChangedLines(const QDate &day, const BreakRecord &before, const BreakRecord &after);
QStringList BreakDeletedLines(const BreakRecord &deleted);
