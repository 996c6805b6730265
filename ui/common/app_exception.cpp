/*
 * A central error handler for exceptions that event handlers did not catch. AppException
 * classifies each exception by its AppError kind and message, then shows a message box, writes a
 * row to the error journal, closes the main window, or some of these. The running program supplies
 * its main connection, window closer, clock and computer name once through
 * InstallAppExceptionHandler, and every call reads them from one static context. RunGuarded,
 * ExecPrepared and GuardedApplication::notify catch exceptions around a body, a dialog's
 * preparation and any event delivery, and pass them to AppException.
 */
#include "ui/common/app_exception.h"

#include "session/error_journal.h"
#include "core/app_error.h"
#include "core/location_code.h"
#include "core/user_messages.h"
#include "store/sql_connection.h"

#include <QDebug>
#include <QDialog>
#include <stdexcept>

namespace {

// While the handler runs this is the current location code; the code from before is kept in
// recordedCode for the journal.
const QString kHandlerLocation = QStringLiteral("001000000");

const QString kConnectionLostTitle = QStringLiteral("Datenbankfehler!");
const QString kConnectionLostText = QStringLiteral(
    "Es konnte keine Verbindung mit dem SQL-Server aufgebaut werden. Bitte wenden Sie sich an  Ihren "
    "Systemadministrator.\r\n\r\nDas Programm wird automatisch geschlossen.");
const QString kAccountLockedTitle = QStringLiteral("Konto gesperrt!");
const QString kAccountLockedText = QStringLiteral(
    "Das angesprochene Konto ist momentan gesperrt und kann nicht für die Anmeldung verwendet werden.\r\n\r\nBitte "
    "wenden Sie sich an  Ihren Systemadministrator.");
const QString kDatabaseLogonTitle = QStringLiteral("Datenbank Anmeldefehler!");
const QString kDatabaseLogonText = QStringLiteral(
    "Es ist ein Fehler bei der Datenbankanmeldung aufgetreten!Bitte wenden Sie sich an  Ihren Systemadministrator.");
const QString kFailedActionTitle = QStringLiteral("Fehler:");
const QString kDamagedFileTitle = QStringLiteral("Datenbankfehler!");
const QString kProgramEnds = QStringLiteral("\r\n\r\nDas Programm wird automatisch geschlossen.");

AppExceptionContext &Context()
{
    // Created on first use, so the handler also works before InstallAppExceptionHandler; each
    // member it uses is checked, and empty ones are skipped or replaced.
    static AppExceptionContext context;
    return context;
}

AppError::Kind KindOf(const std::exception &error)
{
    const auto *appError = dynamic_cast<const AppError *>(&error);
    // Any exception that is not an AppError counts as General and is described by its what() text,
    // read as UTF-8.
    return appError ? appError->kind() : AppError::Kind::General;
}

QString MessageOf(const std::exception &error)
{
    const auto *appError = dynamic_cast<const AppError *>(&error);
    return appError ? appError->message() : QString::fromUtf8(error.what());
}

void CloseMainWindow()
{
    if (Context().closeMainWindow)
        Context().closeMainWindow();
}

// The journal row is written on the main connection when one is open; the
// failure to write it is only logged, the handler must not throw.
void RecordError(const QString &locationCode, const QString &message)
{
    const AppExceptionContext &context = Context();
    SqlConnection *main = context.mainConnection ? context.mainConnection() : nullptr;
    if (!main || !main->isOpen()) {
        qWarning().noquote() << "Fehler ohne Datenbankverbindung:" << locationCode << message;
        return;
    }
    // Without the context functions, the row gets ComputerName and the system clock.
    const QString computer = context.computerName ? context.computerName() : ComputerName();
    const QDateTime now = context.now ? context.now() : QDateTime::currentDateTime();
    try {
        AppendErrorRow(*main, MakeErrorRow(locationCode, message, now, computer));
    } catch (const std::exception &journalError) {
        qWarning().noquote() << "Fehler kann nicht protokolliert werden:" << locationCode << message << "-"
                             << QString::fromUtf8(journalError.what());
    }
}

void HandleUnknownException()
{
    // A throw of unknown type becomes a runtime_error, which then takes the General path like any
    // non-AppError.
    AppException(std::runtime_error("Unbekannter Fehler"));
}

} // namespace

void InstallAppExceptionHandler(AppExceptionContext context)
{
    Context() = std::move(context);
}

void AppException(const std::exception &error)
{
    // Must be read before SetLocationCode overwrites it, so the journal names the failed action's
    // code, not the handler's.
    const QString recordedCode = CurrentLocationCode();
    SetLocationCode(kHandlerLocation);
    const QString message = MessageOf(error);
    // The catch-all around the whole switch keeps the handler from throwing when a message box or
    // the window closer throws; such a failure is only logged.
    try {
        switch (ClassifyError(KindOf(error), message)) {
        case ErrorTreatment::ConnectionLost:
            messages().error(kConnectionLostTitle, kConnectionLostText);
            CloseMainWindow();
            return;
        case ErrorTreatment::AccountLocked:
            messages().error(kAccountLockedTitle, kAccountLockedText);
            // A locked account is only reported; the program goes on.
            return;
        case ErrorTreatment::DatabaseLogon:
            messages().error(kDatabaseLogonTitle, kDatabaseLogonText);
            CloseMainWindow();
            return;
        case ErrorTreatment::ShowAndRecord:
            messages().error(kFailedActionTitle, message);
            RecordError(recordedCode, message);
            return;
        case ErrorTreatment::Show:
            messages().error(kFailedActionTitle, message);
            return;
        case ErrorTreatment::DamagedFile:
            messages().error(kDamagedFileTitle, message);
            RecordError(recordedCode, message);
            return;
        case ErrorTreatment::DamagedMainFile:
            messages().error(kDamagedFileTitle, message + kProgramEnds);
            CloseMainWindow();
            return;
        case ErrorTreatment::Record:
            RecordError(recordedCode, message);
            return;
        }
    } catch (...) {
        qWarning().noquote() << "Fehler im zentralen Fehlerbehandler:" << recordedCode << message;
    }
}

bool RunGuarded(const char *locationCode, const std::function<void()> &body)
{
    // The code is set before the body runs, so an error from inside it is recorded under this
    // code. False follows both a std::exception and a throw of any other type.
    SetLocationCode(QString::fromLatin1(locationCode));
    try {
        body();
        return true;
    } catch (const std::exception &error) {
        AppException(error);
    } catch (...) {
        HandleUnknownException();
    }
    return false;
}

int ExecPrepared(const char *locationCode, QDialog &dialog, const std::function<void()> &prepare)
{
    if (!RunGuarded(locationCode, prepare))
        return QDialog::Rejected;
    // exec itself runs outside RunGuarded.
    return dialog.exec();
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        AppException(error);
    } catch (...) {
        HandleUnknownException();
    }
    // After an exception has been reported, the event counts as not handled.
    return false;
}
