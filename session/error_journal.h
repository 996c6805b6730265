#pragma once

#include "core/app_error.h"

#include <QDateTime>
#include <QString>

class SqlConnection;

// How the central handler treats an error that no handler caught.
enum class ErrorTreatment {
    ConnectionLost,  // message, then the program ends
    AccountLocked,   // message only, nothing recorded
    DatabaseLogon,   // message, then the program ends
    Record,          // recorded silently in Errors
};

ErrorTreatment ClassifyError(AppError::Kind kind, const QString &message);

// The values of one Errors row: date, time "HH.MM.SS", computer name (at
// most 15 characters) and location code + three blanks + message, cut to 255.
struct ErrorRow {
    QString Datum;
    QString Uhrzeit;
    QString CPName;
    QString Fehler;
};

ErrorRow MakeErrorRow(const QString &locationCode, const QString &message, const QDateTime &now,
                      const QString &computerName);
QString ComputerName();
void AppendErrorRow(SqlConnection &main, const ErrorRow &row);
