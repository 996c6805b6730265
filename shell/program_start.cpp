/*
 * Runs the program's start: German locale and translations, then the connection settings, with a
 * chance to pick the main database file. FirstShow connects, brings the schema up to date and
 * loads the settings row and absence types into the session. FirstShow closes before connecting
 * when the embedded file is still missing. Duplicate rows deleted and index failures from schema
 * work go to the error journal, split over rows so that nothing is cut.
 */
#include "shell/program_start.h"

#include "staff/absence_type_loader.h"
#include "session/error_journal.h"
#include "session/session.h"
#include "core/location_code.h"
#include "core/user_messages.h"
#include "store/machine_settings.h"
#include "store/schema_update.h"
#include "store/settings_file.h"
#include "store/tdm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString kMissingDatabaseTitle = QStringLiteral("Datenbankfehler:");
const QString kMissingDatabaseText =
    QStringLiteral("Der hinterlegte Datenbankpfad stimmt nicht!\r\nBitte legen Sie den Datenbankpfad fest.");
const QString kNoRightsTitle = QStringLiteral("Berechtigungsfehler!");
const QString kNoRightsText = QStringLiteral("Sie haben leider keine Berechtigungen diese Änderung durchzuführen!\r\n"
                                             "Bitte wenden Sie sich an Ihren Systemadministrator.");
const QString kUpdateQuestion = QStringLiteral(
    "Die vorliegende Datenbank muss an die Verison 6.00 angepasst werden. Soll diese durchgeführt werden? (Bitte "
    "sichern Sie die Daten vor der Aktualisierung!)");

// A line longer than one Errors row holds goes on in further rows, so that
// no deleted value is cut off.
QStringList errorRowTexts(const QString &line, qsizetype room)
{
    const QString goesOn = QStringLiteral("(Fortsetzung) ");
    // Example: with room 40, a 90-character line fills three rows: characters 0-39, then
    // "(Fortsetzung) " with 40-65, then with 66-89. room must exceed the 14-character prefix, or
    // from never advances.
    QStringList texts{line.left(room)};
    for (qsizetype from = room; from < line.size(); from += room - goesOn.size())
        texts << goesOn + line.mid(from, room - goesOn.size());
    return texts;
}

// Rows deleted before a unique key and failures of adding an index go into
// the error journal.
void recordInErrorJournal(TDM &tdm, const QStringList &lines)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString location = CurrentLocationCode();
    // The fixed part of a row is measured by building one with empty text, so room is what
    // kErrorTextLength leaves for the line.
    const qsizetype prefix = MakeErrorRow(location, QString(), now, ComputerName()).Fehler.size();
    for (const QString &line : lines) {
        for (const QString &text : errorRowTexts(line, kErrorTextLength - prefix))
            AppendErrorRow(tdm.verwcon(), MakeErrorRow(location, text, now, ComputerName()));
    }
}

// The update question and the update itself; false when the user says no.
// A database that needs no update still gets the declared indexes it lacks,
// without a question: they change no data but duplicates that a unique key
// forbids, and those are recorded in the error journal.
bool checkdb(TDM &tdm, const QString &confFolder)
{
    const double version = DatabaseSchemaVersion(tdm);
    // With no update due, missing indexes are still added without a question, and both their
    // merged duplicates and their error lines are journaled.
    if (!SchemaUpdateNeeded(version, tdm.kind())) {
        const SchemaUpdateResult indexes = UpdateIndexes(tdm, confFolder);
        recordInErrorJournal(tdm, indexes.mergedDuplicates + indexes.errorLines);
        return true;
    }
    if (!messages().question(QStringLiteral("Bestätigung:"), kUpdateQuestion))
        return false;
    const SchemaUpdateResult result = UpdateSchema(tdm, kCurrentSchemaVersion, confFolder);
    // After a full update only the merged duplicates are journaled; a failure is shown as a
    // message and the start still goes on.
    recordInErrorJournal(tdm, result.mergedDuplicates);
    if (result.failed)
        messages().error(QStringLiteral("Fehler:"),
                         QStringLiteral("Es ist ein Fehler aufgetreten, bitte sehen Sie im Error-Log nach!"));
    else
        messages().information(QStringLiteral("Information:"), QStringLiteral("Datenbank erfolgreich angepasst!"));
    return true;
}

} // namespace

void UseGermanDateFormats()
{
    qputenv("LC_TIME", "de_DE.UTF-8");
}

bool InstallGermanLanguage(QCoreApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The application owns the translator; after a failed load it was never installed, so it is
    // deleted here.
    auto *translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool MainDatabaseMissing(const ConnectionSettings &settings)
{
    // Only the Access kind has a file to look for; every other kind counts as present.
    return settings.kind == DatabaseKind::Access &&
           !QFileInfo::exists(settings.databaseFolder + QLatin1String(kMainDatabaseFileName));
}

ConnectionSettings ReadStartSettings(StartEnvironment &environment)
{
    // Error rows written from here on carry this location code through CurrentLocationCode.
    SetLocationCode(QStringLiteral("001062000"));
    ConnectionSettings settings = ReadConnectionSettings(*environment.machine);
    if (!MainDatabaseMissing(settings))
        return settings;
    // Declining, having no chooser or cancelling returns the settings as read, still pointing at
    // the missing file.
    if (!messages().question(kMissingDatabaseTitle, kMissingDatabaseText) || !environment.chooseMainDatabaseFile)
        return settings;
    const QString chosen = environment.chooseMainDatabaseFile();
    if (chosen.isEmpty())
        return settings;
    settings.databaseFolder = WithTrailingSeparator(QFileInfo(chosen).absolutePath());
    // A failed write is reported, but the chosen folder is still used for this run.
    if (!WriteDatabaseFolder(*environment.machine, settings.databaseFolder))
        messages().error(kNoRightsTitle, kNoRightsText);
    return settings;
}

StartResult FirstShow(Session &session, TDM &tdm, const ConnectionSettings &settings, const QString &confFolder)
{
    SetLocationCode(QStringLiteral("001065000"));
    if (MainDatabaseMissing(settings))
        return StartResult::Close;
    SetLocationCode(QStringLiteral("001065001"));
    tdm.open(settings);
    tdm.verwcon().requireTables();
    session.tdm = &tdm;
    // A refused update ends the start before the settings and absence types are loaded.
    if (!checkdb(tdm, confFolder))
        return StartResult::Close;
    SetLocationCode(QStringLiteral("001065002"));
    session.settings = LoadSessionSettings(tdm.verwcon());
    SetLocationCode(QStringLiteral("001065004"));
    session.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
    return StartResult::Ready;
}
