#pragma once

#include "calc/day_row.h"
#include "calc/edit_limits.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Plain values of the rows that the account logic reads and writes. Member
// names are the column names of the tables, so a store can map them one to
// one; nothing here knows about SQL.

// How an employee is settled (`Benutzer.Abrechnungsart`).

// `Woche` and `Monat` of the paid-out row; lies beyond every week and month.
constexpr int kPaidOutPosition = 60;

// One row of `Abrechnung` (or `ID<n>A`): week row, month row, year row or
// paid-out row.
struct SettlementRow {
    int ID = 0;
    int uid = 0;
    int Woche = 0;
    int Monat = 0;
    int Jahr = 0;
    QString Zeit;
    QString KStand;
    bool erledigt = false;
    QString getArbeitszeit;
    QString Abrechnungszeit;
    QString WP; // weekly plan id as text; empty or "0" = the standard target
    QString Begruendung;
    QString Vermerk;

    bool isYearRow() const { return Woche == 0 && Monat == 0; }
    bool isPaidOutRow() const { return Woche == kPaidOutPosition && Monat == kPaidOutPosition; }

    friend bool operator==(const SettlementRow &, const SettlementRow &) = default;
};

// The row of `Daten` (or `ID<n>D`) for one employee and year.
struct YearRecord {
    int uid = 0;
    int Jahr = 0;
    QString Gesamt;
    int Phase = 0;
    QString Uebertrag;
    QString GenUeber;
    QString Bemerkung;
    QString UAnspruch;
    QString VUrlaub;
    QString Urlaub;
    std::array<QString, 12> Abw; // Abw[0] is column Abw3, Abw[11] is Abw14

    friend bool operator==(const YearRecord &, const YearRecord &) = default;
};

// Column name of the year record that counts absence type 3 … 14.
inline QString AbsenceColumnName(int absenceType)
{
    return QStringLiteral("Abw") + QString::number(absenceType);
}

// Log type and lines of one audit entry; who acts and who is affected is
// added by the writer of the log.
struct AuditLines {
    int logType = 0;
    QStringList lines;

    friend bool operator==(const AuditLines &, const AuditLines &) = default;
};

// A message box to show: title and text.
struct UserNotice {
    QString title;
    QString text;

    friend bool operator==(const UserNotice &, const UserNotice &) = default;
};
