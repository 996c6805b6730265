#pragma once

#include "store/database_kind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDM;

inline constexpr int kCurrentSchemaVersion = 600;

// The highest recorded schema version ("Select * From DBVersion order by
// dbversion desc"); 0 when no version is recorded.
double DatabaseSchemaVersion(TDM &tdm);
// An older database is brought up to date, except in kind 3.
bool SchemaUpdateNeeded(double version, DatabaseKind kind);

struct SchemaUpdateResult {
    bool failed = false;
    QStringList errorLines;   // "<date time>: <error>" per failed statement
    QString errorLogPath;     // where "error.log" was written on failure
    QStringList mergedDuplicates; // one line per row deleted before a unique index (MergeDuplicateRows)
};

// Applies conf/Update<version>.ini to the open database: new tables, columns
// and keys (embedded kind only; tables placed in the employee files are
// changed in the template and in every employee's file, in that order), the
// declared indexes as UpdateIndexes adds them, then
// the value assignments and new records, and records the version when no
// statement failed. Otherwise writes "error.log" and leaves the version as it
// was, so the update is offered again at the next start. Errors in the
// assignments or records are thrown (AppError) and record nothing.
SchemaUpdateResult UpdateSchema(TDM &tdm, int version, const QString &confFolder,
                                const QDateTime &now = QDateTime::currentDateTime());

// Adds the indexes declared in conf/Update<current version>.ini that the
// database lacks, in every kind and whatever its version, where the tables
// live (PlaceIndexes: the main database, the embedded kind's template and
// employee files, kind 3's tables of every employee). An index that exists
// by its name is left alone, so a second run changes nothing; before a
// unique index is built, duplicates are merged as declared (the deleted rows
// are listed in mergedDuplicates). Failures are collected as in
// UpdateSchema and written to "error.log"; the other indexes are still added.
SchemaUpdateResult UpdateIndexes(TDM &tdm, const QString &confFolder,
                                 const QDateTime &now = QDateTime::currentDateTime());
