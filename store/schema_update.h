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
};

// Applies conf/Update<version>.ini to the open database: new tables, columns
// and keys (embedded kind only; tables placed in the employee files are
// changed in the template and in every employee's file, in that order), then
// the value assignments and new records, and records the version when no
// statement failed. Otherwise writes "error.log" and leaves the version as it
// was, so the update is offered again at the next start. Errors in the
// assignments or records are thrown (AppError) and record nothing.
SchemaUpdateResult UpdateSchema(TDM &tdm, int version, const QString &confFolder,
                                const QDateTime &now = QDateTime::currentDateTime());
