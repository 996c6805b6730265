/*
 * Builds the texts of audit entries: person names, change lines, field values and the changes
 * text, whose lines each end in CR LF. FittedAuditChangesText shrinks the changes text to a byte
 * budget by searching for one common cut length for the longest lines. MakeAuditEntry packs the
 * values of a Log row without fitting them.
 */
#include "session/audit_log_text.h"

#include <QDateTime>

QString AuditPersonName(const QString &nachname, const QString &vorname)
{
    return nachname + QStringLiteral(", ") + vorname;
}

QString AuditChangesText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

namespace {

// The first bytes of a UTF-8 text, not cutting a character apart.
QString Utf8Prefix(const QByteArray &utf8, qsizetype bytes)
{
    qsizetype end = std::min(bytes, utf8.size());
    // UTF-8 continuation bytes have the top bits 10, so stepping back over them makes the cut fall
    // before a character's first byte; "ä" is two bytes, and a cut after its first byte moves back
    // before it.
    while (end > 0 && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.left(end));
}

// Bytes of all lines when every line longer than `cap` is cut to it and marked.
qsizetype FittedSize(const QList<QByteArray> &lines, qsizetype cap, qsizetype markerBytes)
{
    qsizetype total = 0;
    for (const QByteArray &line : lines)
        total += (line.size() > cap ? cap + markerBytes : line.size()) + 2;
    return total;
}

} // namespace

QString FittedAuditChangesText(const QStringList &lines, qsizetype maxBytes)
{
    const QString whole = AuditChangesText(lines);
    // No limit, or the whole text already fits, so it is returned unchanged.
    if (maxBytes <= 0 || whole.toUtf8().size() <= maxBytes)
        return whole;
    QList<QByteArray> utf8;
    qsizetype longest = 0;
    for (const QString &line : lines) {
        utf8.append(line.toUtf8());
        longest = std::max(longest, utf8.back().size());
    }
    const qsizetype markerBytes = kShortenedLineMarker.toUtf8().size();
    // The longest common length that fits.
    qsizetype low = 0, high = longest;
    while (low < high) {
        // Rounding up makes low = middle always advance, so the loop ends. FittedSize grows with
        // the cut length, which makes the search valid. Example with marker size m = 15 and a
        // budget of 80: lines of 100 and 20 bytes (124 in all) give cut 41, since 41 + 15 + 2 + 20
        // + 2 = 80 and cut 42 would need 81.
        const qsizetype middle = (low + high + 1) / 2;
        if (FittedSize(utf8, middle, markerBytes) <= maxBytes)
            low = middle;
        else
            high = middle - 1;
    }
    // Even a cut of 0 is too long when every line's marker and CR LF exceed the budget. The whole
    // text is then cut to the budget less one marker, and a single marker ends it.
    if (FittedSize(utf8, low, markerBytes) > maxBytes)
        return Utf8Prefix(whole.toUtf8(), maxBytes - markerBytes) + kShortenedLineMarker;
    QString text;
    for (const QByteArray &line : utf8) {
        if (line.size() > low)
            text += Utf8Prefix(line, low) + kShortenedLineMarker;
        else
            text += QString::fromUtf8(line);
        text += QStringLiteral("\r\n");
    }
    return text;
}

AuditEntry MakeAuditEntry(AuditLogType type, const AuditPerson &actingUser, const QStringList &lines,
                          const AuditPerson &affectedEmployee)
{
    AuditEntry entry;
    entry.logType = static_cast<int>(type);
    entry.loguserid = actingUser.id;
    entry.logusername = actingUser.name;
    // Not fitted here; WriteLogEntries stores the text as it is.
    entry.logchanges = AuditChangesText(lines);
    entry.changeduserid = affectedEmployee.id;
    entry.changedusername = affectedEmployee.name;
    return entry;
}

QString AuditChangeLine(const QString &label, const QString &oldText, const QString &newText)
{
    return label + QStringLiteral(": ") + oldText + QStringLiteral(" -> ") + newText;
}

QString AuditDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString AuditValueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Truth values are written as the English words.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return AuditDateText(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm.ss"));
    // Other types, such as floating-point numbers, give an empty text.
    default:
        return {};
    }
}
