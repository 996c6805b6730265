#pragma once

#include "accounts/account_rows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Paid-out overtime: the entries of table `Ausbezahlt`, their sum and the
// year's paid-out row of the settlements, which the balance subtracts.

// One row of `Ausbezahlt`.
struct PaidOutEntry {
    int ID = 0; // 0 for an entry not stored yet
    std::optional<QDateTime> Datum;
    QString EingetragenVon; // logon name of the user who entered it
    QString Ausbezahlt;     // the hours paid out, time text
    int Jahr = 0;           // account year the payout is booked to
    QString Bemerkung;
    int uid = 0;

    friend bool operator==(const PaidOutEntry &, const PaidOutEntry &) = default;
};

// `SumPaidOutOvertime`: the amounts that are not empty, added as minutes, as
// time text ("00.00" for none). Throws ConversionError for an amount that is
// no time text.
QString SumPaidOutOvertime(const QList<PaidOutEntry> &entries);

// The paid-out row of an employee's year holding the total.
SettlementRow PaidOutRow(int employeeId, int year, const QString &total);
inline const QString kPaidOutRowReason = QStringLiteral("Ausbezahlte Überstunden.");

// Why an amount (as typed and normalised) cannot be stored: it must be a time
// text, e.g. 08.00 or 07.50; an empty amount counts as nothing paid out.
std::optional<QString> PaidOutAmountProblem(const QString &amount);

// The audit lines of adding, changing and deleting an entry (log type 3).
QStringList PaidOutAddedLines(const PaidOutEntry &entry);
QStringList PaidOutChangedLines(const PaidOutEntry &before, const PaidOutEntry &after);
QStringList PaidOutDeletedLines(const PaidOutEntry &entry);

inline const QString kDeletePaidOutTitle = QStringLiteral("Bestätigung:");
inline const QString kDeletePaidOutQuestion = QStringLiteral("Soll der gewählte Eintrag wirklich gelöscht werden?");
