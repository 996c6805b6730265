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

AuditEntry MakeAuditEntry(AuditLogType type, const AuditPerson &actingUser, const QStringList &lines,
                          const AuditPerson &affectedEmployee)
{
    AuditEntry entry;
    entry.logType = static_cast<int>(type);
    entry.loguserid = actingUser.id;
    entry.logusername = actingUser.name;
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
    default:
        return {};
    }
}
