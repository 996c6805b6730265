#pragma once

#include "store/connection_settings.h"

#include <QString>
#include <functional>

class QCoreApplication;
class SettingsFile;
class TDM;
struct Session;

// What the start needs from outside: the machine settings and, for a
// missing embedded database, a way to let the user choose "verwaltung.mdb".
struct StartEnvironment {
    SettingsFile *machine = nullptr;
    // Returns the chosen file, or an empty text when the user cancels.
    std::function<QString()> chooseMainDatabaseFile;
    QString confFolder;
};

// Before the application object exists: dates that Qt writes in the
// desktop's format (the file chooser's dates) are German as well (LC_TIME,
// unless LC_ALL names another locale for everything).
void UseGermanDateFormats();

// Qt's own texts (standard buttons, the file chooser, the date picker, the
// context menus) in German, from Qt's German translations, and German month
// and day names whatever the system locale. Numbers keep their own format.
// False when Qt's German translations are not installed.
bool InstallGermanLanguage(QCoreApplication &application);

// Creation of the main window: reads the connection settings and, for the
// embedded kind, asks for the folder when "verwaltung.mdb" is missing and
// stores the chosen folder as "DBPath600".
ConnectionSettings ReadStartSettings(StartEnvironment &environment);

// The embedded kind's main file is missing: the program closes without
// connecting.
bool MainDatabaseMissing(const ConnectionSettings &settings);

enum class StartResult { Ready, Close };

// First show: connects, checks the schema version (asking before an update),
// reads the settings row and the absence types into the session. Close means
// the program ends (missing database, update refused).
StartResult FirstShow(Session &session, TDM &tdm, const ConnectionSettings &settings, const QString &confFolder);
