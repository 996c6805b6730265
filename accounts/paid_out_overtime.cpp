/*
 * Turns paid-out overtime entries into the values the accounts code needs: one summed time text, a
 * settlement row that holds that sum, a check of a typed amount, and the audit lines for adding,
 * changing and deleting an entry. The functions keep no state and touch no database. The service
 * builds the audit lines from the entries before it writes, and feeds the sum into PaidOutRow.
 */
#include "accounts/paid_out_overtime.h"

#include "calc/time_values.h"
#include "session/audit_log_text.h"

namespace {

// An entry without a date gives an empty text, so the audit line keeps its label with nothing
// after it.
QString DateText(const std::optional<QDateTime> &date)
{
    return date ? AuditDateText(date->date()) : QString();
}

} // namespace

QString SumPaidOutOvertime(const QList<PaidOutEntry> &entries)
{
    // Amounts are added as minutes and turned back into a time text only once at the end. Empty
    // amounts are skipped, so an entry without an amount adds nothing, and an empty list gives
    // MinutesToTime(0).
    int minutes = 0;
    for (const PaidOutEntry &entry : entries)
        if (!entry.Ausbezahlt.isEmpty())
            minutes += TimeToMinutes(entry.Ausbezahlt);
    return MinutesToTime(minutes);
}

SettlementRow PaidOutRow(int employeeId, int year, const QString &total)
{
    SettlementRow row;
    row.uid = employeeId;
    // Woche and Monat both hold the paid-out position instead of a real week or month; the row is
    // found again by these two columns together with the year.
    row.Woche = kPaidOutPosition;
    row.Monat = kPaidOutPosition;
    row.Jahr = year;
    row.Zeit = total;
    // KStand gets the same total as Zeit, and the row is stored already marked erledigt.
    row.KStand = total;
    row.erledigt = true;
    row.Begruendung = kPaidOutRowReason;
    return row;
}

std::optional<QString> PaidOutAmountProblem(const QString &amount)
{
    // An empty amount passes here, just as the sum skips it. Any other text must pass
    // IsDurationText, or the message quotes the text as typed.
    if (amount.isEmpty() || IsDurationText(amount))
        return std::nullopt;
    return QStringLiteral("Die Summe \"") + amount +
           QStringLiteral("\" ist keine gültige Zeitangabe. Bitte geben Sie die Stunden als HH.MM ein, zum Beispiel "
                          "08.00.");
}

QStringList PaidOutAddedLines(const PaidOutEntry &entry)
{
    QStringList lines{QStringLiteral("Ausbezahlte Überstunden wurden hinzugefügt."),
                      QStringLiteral("Datum der Auszahlung: ") + DateText(entry.Datum),
                      QStringLiteral("Summe: ") + entry.Ausbezahlt};
    if (!entry.Bemerkung.isEmpty())
        lines << QStringLiteral("Bemerkung: ") + entry.Bemerkung;
    return lines;
}

QStringList PaidOutChangedLines(const PaidOutEntry &before, const PaidOutEntry &after)
{
    const QString oldDate = DateText(before.Datum);
    const QString newDate = DateText(after.Datum);
    QStringList lines{QStringLiteral("Ausbezahlte Überstunden wurden angepasst.")};
    // The date and the sum always appear, as a change line when they differ and as a plain value
    // line otherwise. The remark appears only when it changed.
    lines << (oldDate != newDate ? AuditChangeLine(QStringLiteral("Datum der Auszahlung"), oldDate, newDate)
                                 : QStringLiteral("Datum der Auszahlung: ") + newDate);
    lines << (before.Ausbezahlt != after.Ausbezahlt
                  ? AuditChangeLine(QStringLiteral("Summe"), before.Ausbezahlt, after.Ausbezahlt)
                  : QStringLiteral("Summe: ") + after.Ausbezahlt);
    if (before.Bemerkung != after.Bemerkung)
        lines << AuditChangeLine(QStringLiteral("Bemerkung"), before.Bemerkung, after.Bemerkung);
    return lines;
}

QStringList PaidOutDeletedLines(const PaidOutEntry &entry)
{
    // Label and remark are two separate lines, so an empty remark still leaves the label line
    // followed by an empty line.
    return {QStringLiteral("Ausbezahlte Überstunden wurden gelöscht."),
            QStringLiteral("Summe:     ") + entry.Ausbezahlt,
            QStringLiteral("Datum:     ") + DateText(entry.Datum),
            QStringLiteral("Bemerkung: "),
            entry.Bemerkung};
}
