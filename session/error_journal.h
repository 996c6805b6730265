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
    ShowAndRecord,   // an action the person started failed: its message, and a row in Errors
    Show,            // refused for the person's rights or changed meanwhile: its message only
    DamagedFile,     // an employee file is missing or damaged: the message naming it, recorded
    DamagedMainFile, // the main file is damaged: the message naming it, then the program ends
    Record,          // unexpected: recorded silently in Errors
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

inline constexpr qsizetype kErrorTextLength = 255; // what Errors.Fehler holds

ErrorRow MakeErrorRow(const QString &locationCode, const QString &message, const QDateTime &now,
                      const QString &computerName);
QString ComputerName();
void AppendErrorRow(SqlConnection &main, const ErrorRow &row);
