/*
 * Builds the fixed inputs the report tests print: a header, the day rows of one short week, and
 * the settlement rows of a weekly and of a monthly year. Each function builds new values on every
 * call, so a test may change what it gets without affecting other tests. The `monthly` flag
 * switches only the two period words of the header; the date range and the "KW: 12" label stay
 * those of week 12 in both cases.
 */
#pragma once

#include "calc/time_values.h"
#include "reports/printed_reports.h"

#include <QDateTime>

// The values the report tests print: employee Muster, Max, weekly with
// 40.00, shown in week 12 of 2026, printed on 20 March 2026 at 14.05.

inline const QDateTime kPrintedAt(QDate(2026, 3, 20), QTime(14, 5));

inline ReportHeader SampleHeader(bool monthly = false)
{
    ReportHeader header;
    header.Nachname = QStringLiteral("Muster");
    header.Vorname = QStringLiteral("Max");
    header.Arbeitszeitraum = monthly ? QStringLiteral("monatlich") : QStringLiteral("wöchentlich");
    header.Arbeitszeit = QStringLiteral("40.00");
    header.AnzeigeAbrechnung = monthly ? QStringLiteral("Monat") : QStringLiteral("Woche");
    header.Datumszeitraum = DateRangeText(QDate(2026, 3, 16), QDate(2026, 3, 22));
    header.Zeitraum = QStringLiteral("KW: 12");
    return header;
}

// Week 12 of 2026: 37 h 5 min against 40 h.
inline QList<ReportDayRow> SampleShortWeek()
{
    // Empty entries mark Saturday and Sunday, which keep only their number and date and no times.
    // The five totals add up to the 37 h 5 min named above.
    const QStringList totals{"07.30", "07.30", "07.15", "07.20", "07.30", "", ""};
    const QStringList names{"Mo-16.3.2026", "Di-17.3.2026", "Mi-18.3.2026", "Do-19.3.2026",
                            "Fr-20.3.2026", "Sa-21.3.2026", "So-22.3.2026"};
    QList<ReportDayRow> rows;
    for (int i = 0; i < 7; ++i) {
        ReportDayRow row;
        row.lfdnr = i + 1;
        row.Datum = names[i];
        if (!totals[i].isEmpty()) {
            row.vvon = QStringLiteral("08.00");
            row.vbis = QStringLiteral("12.00");
            row.vges = QStringLiteral("04.00");
            row.nvon = QStringLiteral("12.30");
            row.nbis = QStringLiteral("16.00");
            // The afternoon share is the day total minus the 240 minutes of the 08.00 to 12.00
            // morning, so "07.15" leaves 195 minutes.
            row.nges = MinutesToTime(TimeToMinutes(totals[i]) - 240);
            row.tges = totals[i];
            row.Soll = QStringLiteral("08.00");
        }
        rows.append(row);
    }
    return rows;
}

// A weekly year: the carry-over, weeks 1 to 11 closed, the paid-out row.
inline QList<SettlementRow> SampleWeeklyYear()
{
    QList<SettlementRow> rows;
    SettlementRow carry;
    carry.Jahr = 2026;
    carry.Zeit = QStringLiteral("03.00");
    carry.KStand = QStringLiteral("03.00");
    carry.erledigt = true;
    rows.append(carry);
    // Rows are created for all 53 possible weeks, but only weeks 1 to 11 are closed with values;
    // later weeks hold just year and week.
    for (int week = 1; week <= 53; ++week) {
        SettlementRow row;
        row.Jahr = 2026;
        row.Woche = week;
        if (week <= 11) {
            row.erledigt = true;
            row.Abrechnungszeit = QStringLiteral("40.00");
            row.getArbeitszeit = QStringLiteral("41.00");
            row.Zeit = QStringLiteral("01.00");
            // Each closed week adds 01.00 to the 03.00 carry-over, so week 1 gives "04.00" and
            // week 11 gives "14.00". The two-digit, zero-padded argument keeps the hh.mm form.
            row.KStand = QStringLiteral("%1.00").arg(3 + week, 2, 10, QLatin1Char('0'));
        }
        if (week == 7)
            row.Begruendung = QStringLiteral("Inventur");
        rows.append(row);
    }
    SettlementRow paidOut;
    paidOut.Jahr = 2026;
    // The paid-out row is placed by setting both Woche and Monat to kPaidOutPosition, so it is
    // found whether the year is read by week or by month.
    paidOut.Woche = paidOut.Monat = kPaidOutPosition;
    paidOut.Zeit = QStringLiteral("05.00");
    rows.append(paidOut);
    return rows;
}

// Twelve month rows of 2026 that hold only year and month, with no times and no closing mark.
inline QList<SettlementRow> SampleMonthlyYear()
{
    QList<SettlementRow> rows;
    for (int month = 1; month <= 12; ++month) {
        SettlementRow row;
        row.Jahr = 2026;
        row.Monat = month;
        rows.append(row);
    }
    return rows;
}

