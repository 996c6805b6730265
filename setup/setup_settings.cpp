/*
 * Reads and writes the setup tool's settings in one key file. The kind is stored as a number under
 * DBSource and translated through a fixed table of numbers and texts. Each server engine has its
 * own set of value names, and SQL Server also has an older set that is read when its own value is
 * empty. Passwords are unprotected on reading and protected before writing. Saving writes DBSource
 * first and then the chosen kind's values in order, stopping at the first write that fails.
 */
#include "setup/setup_settings.h"

#include "setup/setup_options.h"
#include "store/secret_box.h"
#include "store/settings_file.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>
#include <vector>

namespace {

const QString kKindValueName = QStringLiteral("DBSource");

// The names of one set of server values in the key.
struct ServerValueNames {
    QString server;
    QString database;
    QString user;
    QString password;
};

const ServerValueNames kSqlServerNames{QStringLiteral("MSSQLServer"), QStringLiteral("MSSQLDBName"),
                                       QStringLiteral("MSSQLDBUser"), QStringLiteral("MSSQLDBPass")};
const ServerValueNames kOlderSqlServerNames{QStringLiteral("DBSQLServer"), QStringLiteral("DBName"),
                                            QStringLiteral("DBUser"), QStringLiteral("DBPass")};
const ServerValueNames kMySqlNames{QStringLiteral("MySQLServer"), QStringLiteral("MySQLDBName"),
                                   QStringLiteral("MySQLDBUser"), QStringLiteral("MySQLDBPass")};

struct KindNumber {
    int number;
    // A reference to the shared kind text, not a copy of it.
    const QString &text;
};

// Number 3 and any other unlisted number have no kind, so KindText returns an empty text for them.
const std::array<KindNumber, 4> kKindNumbers{{
    {0, kKindAccess},
    {1, kKindSqlServer},
    {2, kKindMySql},
    {4, kKindSqlite},
}};

QString KindText(int number)
{
    for (const KindNumber &kind : kKindNumbers)
        if (kind.number == number)
            return kind.text;
    return {};
}

QString FolderValueName(const QString &named)
{
    return named.isEmpty() ? kDefaultValueName : named;
}

// The own value, or the older one when the own value is empty.
QString TextWithFallback(const SettingsFile &key, const QString &own, const QString &older)
{
    const QString text = key.text(own);
    return text.isEmpty() ? key.text(older) : text;
}

ServerFields ReadServerFields(const SettingsFile &key, const ServerValueNames &names,
                              const ServerValueNames *fallback)
{
    // The pointer to member picks the same field from the own names and the older names. The
    // password is read with the same fallback and then unprotected.
    auto read = [&](const QString ServerValueNames::*name) {
        return fallback ? TextWithFallback(key, names.*name, fallback->*name) : key.text(names.*name);
    };
    return {read(&ServerValueNames::server), read(&ServerValueNames::database), read(&ServerValueNames::user),
            UnprotectSecret(read(&ServerValueNames::password))};
}

// The values of the chosen kind in the order they are written, passwords
// already protected.
using NamedValues = std::vector<std::pair<QString, QString>>;

NamedValues ServerValues(const ServerValueNames &names, const ServerFields &fields)
{
    return {{names.server, fields.server},
            {names.database, fields.database},
            {names.user, fields.user},
            {names.password, ProtectSecret(fields.password)}};
}

// The number of "DBSource" for a kind that has settings of its own.
std::optional<int> KindNumberWithSettings(const QString &kindText)
{
    // SQLite is left out, so choosing it, an empty text or an unknown kind saves nothing.
    for (const KindNumber &kind : kKindNumbers)
        if (kind.text == kindText && kind.text != kKindSqlite)
            return kind.number;
    return std::nullopt;
}

} // namespace

QString SetupSettingsFilePath(const QString &keyName)
{
    // Example with a machine file /a/b/main.conf: kVelkorKeyName returns that file, an empty key
    // returns /a/b.conf, and key Abc returns /a/b/Abc.conf.
    const QString velkorFile = MachineSettingsFilePath();
    if (keyName == kVelkorKeyName)
        return velkorFile;
    const QString folder = QFileInfo(velkorFile).absolutePath();
    if (keyName.isEmpty())
        return folder + QStringLiteral(".conf");
    return QDir(folder).filePath(keyName + QStringLiteral(".conf"));
}

QString KeyNameProblem(const QString &keyName)
{
    // Separators, the names . and .., and a NUL character are refused, so the key stays one file
    // name inside the settings folder.
    const bool leavesFolder = keyName.contains(QLatin1Char('/')) || keyName.contains(QLatin1Char('\\')) ||
                              keyName == QLatin1String(".") || keyName == QLatin1String("..") ||
                              keyName.contains(QChar(0));
    if (!leavesFolder)
        return {};
    return QStringLiteral("Der Schlüsselname \"%1\" ist ungültig: er darf weder \"/\" noch \"\\\" enthalten.")
        .arg(keyName);
}

SetupFields ReadSetupFields(const SettingsFile &key, const QString &folderValueName)
{
    SetupFields fields;
    // A missing DBSource reads as 0, the MSAccess kind; an unlisted number gives an empty kind
    // text.
    fields.kindText = KindText(key.integer(kKindValueName).value_or(0));
    fields.databaseFolder = key.text(FolderValueName(folderValueName));
    // SQL Server values fall back to the older names; MySQL values have no fallback.
    fields.sqlServer = ReadServerFields(key, kSqlServerNames, &kOlderSqlServerNames);
    fields.mySql = ReadServerFields(key, kMySqlNames, nullptr);
    return fields;
}

SaveResult SaveSetupFields(SettingsFile &key, const QString &kindText, const SetupFields &fields,
                           const QString &folderValueName)
{
    const std::optional<int> number = KindNumberWithSettings(kindText);
    if (!number)
        return {SaveOutcome::NothingToSave, {}};
    NamedValues values;
    // Number 0 writes only the database folder value. Number 1 writes the SQL Server set under its
    // own names, never the older ones. Any other number, 2 here, writes the MySQL set.
    if (*number == 0)
        values = {{FolderValueName(folderValueName), fields.databaseFolder}};
    else if (*number == 1)
        values = ServerValues(kSqlServerNames, fields.sqlServer);
    else
        values = ServerValues(kMySqlNames, fields.mySql);

    // A failed DBSource write is reported as missing rights, and nothing else is written. A later
    // failure names its value, and the values before it stay written.
    if (!key.setInteger(kKindValueName, *number))
        return {SaveOutcome::NoRights, kKindValueName};
    for (const auto &[name, value] : values)
        if (!key.setValue(name, value))
            return {SaveOutcome::ValueNotWritten, name};
    return {SaveOutcome::Saved, {}};
}

QString BrowseFilter(const QString &keyName)
{
    // A listed key yields its file name as "file (file)"; any other key, including an empty one,
    // gets an empty text.
    static const std::array<std::pair<const char *, const char *>, 5> kFilters{{
        {"Velkor", "Verwaltung.mdb"},
        {"QXPlanboard", "QXPBoard.mdb"},
        {"QXKontrakt", "QXKontrakt.mdb"},
        {"QXAbsentia", "QXAbsentia.mdb"},
        {"QXOpera", "qxopdata.mdb"},
    }};
    for (const auto &[key, file] : kFilters)
        if (keyName == QLatin1String(key))
            return QStringLiteral("%1 (%1)").arg(QLatin1String(file));
    return {};
}

QString NothingToSaveMessage(const QString &kindText)
{
    // An empty kind text asks the user to choose a kind; any other text names the kind that has no
    // settings.
    if (kindText.isEmpty())
        return QStringLiteral("Bitte wählen Sie eine Datenbankart aus; es wurde nichts gespeichert.");
    return QStringLiteral("Für \"%1\" gibt es keine Verbindungseinstellungen; es wurde nichts gespeichert.")
        .arg(kindText);
}

QString ValueNotWrittenMessage(const QString &valueName, const QString &file)
{
    return QStringLiteral("Der Wert \"%1\" konnte nicht in \"%2\" geschrieben werden.").arg(valueName, file);
}
