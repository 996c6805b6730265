/*
 * Decides how an error that reached the central handler is treated, and builds and writes its row
 * in the Errors table. ClassifyError checks the error's kind first and only then searches its
 * message text. MakeErrorRow formats the time and cuts each field to its column width.
 * AppendErrorRow inserts that row through the main connection.
 */
#include "session/error_journal.h"

#include "store/sql_connection.h"

#include <QSysInfo>

ErrorTreatment ClassifyError(AppError::Kind kind, const QString &message)
{
    switch (kind) {
    case AppError::Kind::Busy:
    case AppError::Kind::Refused: return ErrorTreatment::ShowAndRecord;
    case AppError::Kind::AccessDenied:
    case AppError::Kind::Conflict: return ErrorTreatment::Show;
    case AppError::Kind::DamagedFile: return ErrorTreatment::DamagedFile;
    case AppError::Kind::DamagedMainFile: return ErrorTreatment::DamagedMainFile;
    default: break;
    }
    // Reached only for kinds the switch left alone, so a Busy or Refused error whose text mentions
    // ConnectionOpen is still shown and recorded, not treated as a lost connection.
    if (kind == AppError::Kind::Connection || message.contains(QLatin1String("ConnectionOpen")))
        return ErrorTreatment::ConnectionLost;
    if (message.contains(QLatin1String("gesperrt")) && message.contains(QLatin1String("Konto")))
        return ErrorTreatment::AccountLocked;
    if (kind == AppError::Kind::DatabaseLogon ||
        message.contains(QStringLiteral("Fehler bei der Anmeldung für den Benutzer")))
        return ErrorTreatment::DatabaseLogon;
    return ErrorTreatment::Record;
}

ErrorRow MakeErrorRow(const QString &locationCode, const QString &message, const QDateTime &now,
                      const QString &computerName)
{
    // The location code and message are joined before the cut, so a longer code leaves less room
    // for the message. For example, "X1" and "boom" give "X1   boom".
    return {now.date().toString(QStringLiteral("dd.MM.yyyy")), now.time().toString(QStringLiteral("HH.mm.ss")),
            computerName.left(15), (locationCode + QStringLiteral("   ") + message).left(kErrorTextLength)};
}

QString ComputerName()
{
    // Cut to the same 15 characters that MakeErrorRow applies again.
    return QSysInfo::machineHostName().left(15);
}

void AppendErrorRow(SqlConnection &main, const ErrorRow &row)
{
    // The values are bound in the order of the listed columns.
    main.exec(QStringLiteral("Insert into Errors (Datum, Uhrzeit, CPName, Fehler) values (?, ?, ?, ?)"),
              {row.Datum, row.Uhrzeit, row.CPName, row.Fehler});
}
