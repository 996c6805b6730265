#pragma once

#include "setup/server_names.h"
#include "setup/setup_settings.h"
#include "store/connection_settings.h"
#include "store/schema_description.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// ---- Texts ----
inline const QString kCreationErrorTitle = QStringLiteral("Fehler:");
inline const QString kCreationInformationTitle = QStringLiteral("Information");
inline const QString kConnectionFailedMessage = QStringLiteral("Es konnte keine Verbindung zum Server aufgebaut werden!");
inline const QString kCreationFailedMessage =
    QStringLiteral("Es ist ein Fehler aufgetreten, bitte sehen Sie im Error-Log nach!");
inline const QString kCreatedMessage = QStringLiteral("Datenbank erfolgreich erstellt!");
inline const QString kEmptyDescriptionLogText = QStringLiteral("Database.ini Datei leer!");
inline const QString kErrorLogFileName = QStringLiteral("error.log");

// Why the initial password of the program's administrator (typed twice)
// cannot be used, or an empty text.
QString InitialPasswordProblem(const QString &password, const QString &confirmation);

// ---- A new database on a server ----

// What the pages of a server kind hold for a creation run.
struct ServerCreationRequest {
    ServerEngine engine = ServerEngine::MySql;
    // The connection page: server, the new database, its login/user and password.
    ServerFields target;
    // SQL Server only: connect with the account of the person running the tool.
    bool windowsAuthentication = false;
    // The administrator page: "Benutzername:"/"MySQL-Admin" and "Passwort:".
    QString administrator;
    QString administratorPassword;
    // The program's administrator (user "admin"), typed twice.
    QString initialPassword;
    QString initialPasswordConfirmation;
};

// The first reason the request must not run (database name, user name,
// initial password), as the message to show; nothing when it may run.
std::optional<QString> ServerCreationProblem(const ServerCreationRequest &request);

// The connection of the run: the page's server with the administrator's
// credentials, or with none under Windows authentication. No database.
ConnectionSettings AdministratorConnection(const ServerCreationRequest &request);

// One step of a creation run.
struct CreationStep {
    enum class Kind {
        Statements, // run one after another; the first that fails ends the step (as a batch does)
        Failure,    // a failure known before anything runs (empty description, missing data file)
        Notice,     // shown as an information, nothing run
    };
    Kind kind = Kind::Statements;
    std::vector<QStringList> statements;
    QString text; // of a failure or notice
    // The step creates this table.
    QString createsTable;
    // The step loads the initial records of this table; it runs only when
    // this run created the table, so a second run adds no row twice.
    QString loadsDataOf;
    // After its statements the step stores the initial administrator
    // password; it runs only when this run loaded the users' records.
    bool setsInitialPassword = false;
    // The step builds an index of this table; it runs only when this run
    // created the table.
    QString indexesTable;
};

// Every step of the run in order: the database, its login or user with its
// rights, each described table with its columns, key and initial records,
// the described indexes, and the administrator's initial password. `description` and the data
// files come from `confFolder`. The request must be free of problems.
std::vector<CreationStep> PlanServerCreation(const ServerCreationRequest &request,
                                             const DatabaseDescription &description, const QString &confFolder);

enum class CreationOutcome {
    Refused,          // a problem of the request; nothing ran
    ConnectionFailed, // no connection; nothing created
    Failed,           // at least one step failed; the others ran
    Created,
};

struct CreationResult {
    CreationOutcome outcome = CreationOutcome::Created;
    QString refusal;        // Refused: the message
    QStringList log;        // the log after the run (earlier runs first)
    QString errorLogPath;   // "error.log" in the tool's folder
    bool errorLogWritten = false;
};

using Clock = std::function<QDateTime()>;

// The creation run: loads the earlier log, connects, runs every step in
// order (a failure is logged with its time and the run goes on), and writes
// the log back to "error.log" in `toolFolder` when anything failed.
// `notify` shows the notices of the steps.
CreationResult CreateServerDatabase(const ServerCreationRequest &request, const QString &confFolder,
                                    const QString &toolFolder, const Clock &now,
                                    const std::function<void(const QString &)> &notify);

// The message of an unsuccessful run, or of a log that could not be written.
QString CreationFailureMessage(const CreationResult &result);

// ---- A new embedded database ----

// Creates the embedded database in `folder` as `velkor --create-database`
// does, with the initial administrator password typed twice. Throws AppError
// with the message to show.
void CreateEmbeddedSetupDatabase(const QString &folder, const QString &initialPassword,
                                 const QString &confirmation, const QString &confFolder);
