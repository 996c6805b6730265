#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// Kinds of audit entries (column `LogType` of table `Log`).
enum class AuditLogType {
    System = 0,       // logons, locks, views of another account, year creation
    Settings = 1,     // settings and master data
    Employee = 2,     // employee records, passwords, weekly plans, carry-over, breaks
    TimeEntry = 3,    // day rows, day notes, closing of periods, paid-out overtime
    AdminConsole = 99 // direct edits in the administration console
};

// A person in an audit entry: `Benutzer.id` and "Nachname, Vorname".
struct AuditPerson {
    int id = 0;
    QString name;
};

// "Nachname" + ", " + "Vorname".
QString AuditPersonName(const QString &nachname, const QString &vorname);

// The values of one row of `Log`, apart from `id` and `LogDateTime`, which
// the database and the writer's clock supply.
struct AuditEntry {
    int logType = 0;
    int loguserid = 0;
    QString logusername;
    QString logchanges;
    int changeduserid = 0;    // 0 when the entry concerns no employee
    QString changedusername;  // empty when the entry concerns no employee
};

// Every line followed by CR LF.
QString AuditChangesText(const QStringList &lines);

// Marks the end of a line that was shortened to fit the log.
inline const QString kShortenedLineMarker = QStringLiteral(" [… gekürzt]");

// The same text fitted into `maxBytes` bytes of UTF-8 (no limit when 0 or
// less): when it is longer, the longest lines are cut to one common length,
// each ending in kShortenedLineMarker; shorter lines stay whole.
QString FittedAuditChangesText(const QStringList &lines, qsizetype maxBytes);

// The row of an entry; without an affected employee pass the default person
// (id 0, empty name).
AuditEntry MakeAuditEntry(AuditLogType type, const AuditPerson &actingUser, const QStringList &lines,
                          const AuditPerson &affectedEmployee = {});

// label + ": " + old + " -> " + new.
QString AuditChangeLine(const QString &label, const QString &oldText, const QString &newText);

// A field value as audit lines show it: integers in decimal, truth values
// "True"/"False", texts as they are, date-times as "dd.MM.yyyy hh.mm.ss",
// dates as "dd.MM.yyyy". Empty for a missing value and for other types.
QString AuditValueText(const QVariant &value);

// A date in audit lines: "dd.MM.yyyy".
QString AuditDateText(const QDate &date);
