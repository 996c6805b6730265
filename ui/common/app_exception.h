#pragma once

#include <QApplication>
#include <QDateTime>

#include <exception>
#include <functional>

class SqlConnection;

// What the central handler needs from the running program.
struct AppExceptionContext {
    // The main database connection (verwcon); null or closed while none is open.
    std::function<SqlConnection *()> mainConnection;
    // Closes the main window, which ends the program.
    std::function<void()> closeMainWindow;
    // The clock of the Errors row.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The computer name of the Errors row.
    std::function<QString()> computerName;
};

// Installs the context for AppException (replacing any earlier one).
void InstallAppExceptionHandler(AppExceptionContext context);

// The handler of every error that no event handler caught. It records the
// current location code first and then sets its own, "001000000". Then:
//  - no connection to the server: "Datenbankfehler!" and the program ends;
//  - a locked database account: "Konto gesperrt!", nothing else;
//  - the database refused the logon: "Datenbank Anmeldefehler!" and the
//    program ends;
//  - an action the person started failed (a lock another program held past
//    every retry, a text too long for its column): "Fehler:" with the
//    message saying what did not happen and what to do, and an Errors row;
//  - refused for lack of rights, or the data changed meanwhile: "Fehler:"
//    with the message, nothing recorded;
//  - an employee's database file missing or damaged: "Datenbankfehler!"
//    naming the file, and an Errors row; the main file damaged: the same
//    message, then the program ends;
//  - anything else: a row in Errors with the recorded code, three blanks and
//    the message; nothing is shown and the program goes on.
// It never throws.
void AppException(const std::exception &error);

// Runs an event handler's body: sets its location code first and hands any
// exception that escapes the body to AppException, so that none crosses the
// event loop. True when the body ran to its end.
bool RunGuarded(const char *locationCode, const std::function<void()> &body);

// The application object of velkor: an exception that still escapes an
// event handler (one not wrapped in RunGuarded) reaches AppException here
// instead of ending the program.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

class QDialog;
// Shows `dialog` modally once `prepare` (filling it from the database) has
// run guarded; Rejected without showing when the preparation failed.
int ExecPrepared(const char *locationCode, QDialog &dialog, const std::function<void()> &prepare);
