/*
 * Finds the machine and user settings files through environment variables and the XDG base
 * directory folders. It also wraps one QSettings INI file so that names match without regard to
 * case. Every lookup goes through storedSpellings, which lists the matching keys with the exact
 * spelling first. Reads use the first of these; writes keep it and remove the other spellings.
 * Every write ends in flush, which creates a missing file with restricted rights before QSettings
 * syncs into it.
 */
#include "store/settings_file.h"

#include "store/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The slashes on both sides let it sit directly between a base folder and a file name.
const QString kOrganisationFolder = QStringLiteral("/Fennick-Net/");

// The absolute folders of $XDG_CONFIG_DIRS, else /etc/xdg.
QStringList SystemConfigFolders()
{
    QStringList folders;
    // SkipEmptyParts drops "::" and trailing colons, and relative entries are skipped. For example
    // "/etc/xdg:rel::/opt/x" gives /etc/xdg and /opt/x.
    for (const QString &folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    // The default is used both when the variable is unset and when every entry was discarded.
    return folders.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : folders;
}

} // namespace

QString UserConfigFolder()
{
    const QString named = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable gives an empty string, which is not absolute, so it falls back too.
    return QDir::isAbsolutePath(named) ? named : QDir::homePath() + QStringLiteral("/.config");
}

QStringList MachineSettingsCandidates()
{
    // The user's file comes first, so it wins over system-wide ones. Its file name differs from
    // the one UserSettingsFilePath uses in the same folder, so machine and user settings never
    // share a file.
    QStringList candidates{UserConfigFolder() + kOrganisationFolder + QStringLiteral("Velkor6-machine.conf")};
    for (const QString &folder : SystemConfigFolders())
        candidates << folder + kOrganisationFolder + QStringLiteral("Velkor6.conf");
    return candidates;
}

QString MachineSettingsFilePath()
{
    const QString named = qEnvironmentVariable("VELKOR_MACHINE_SETTINGS");
    if (!named.isEmpty())
        return named;
    const QStringList candidates = MachineSettingsCandidates();
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
    // first() is the user's file, which always heads the list.
    return candidates.first();
}

QString UserSettingsFilePath()
{
    const QString named = qEnvironmentVariable("VELKOR_USER_SETTINGS");
    return named.isEmpty() ? UserConfigFolder() + kOrganisationFolder + QStringLiteral("Velkor6.conf") : named;
}

SettingsFile::SettingsFile(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

SettingsFile::~SettingsFile() = default;

QString SettingsFile::path() const
{
    return m_settings->fileName();
}

QStringList SettingsFile::storedSpellings(const QString &name) const
{
    QStringList spellings;
    // Only the keys childKeys returns at the current top level are compared; keys inside groups
    // are not searched.
    for (const QString &key : m_settings->childKeys()) {
        // Prepending keeps the exact spelling first: with "Max" and "MAX" stored, asking for "MAX"
        // gives MAX, Max.
        if (key == name)
            spellings.prepend(key);
        else if (key.compare(name, Qt::CaseInsensitive) == 0)
            spellings.append(key);
    }
    return spellings;
}

std::optional<QString> SettingsFile::value(const QString &name) const
{
    const QStringList spellings = storedSpellings(name);
    if (spellings.isEmpty())
        return std::nullopt;
    // When several spellings exist, the first of the list is read.
    const QVariant stored = m_settings->value(spellings.first());
    // An unquoted "host,1433" is read by the INI parser as a list of two.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

QString SettingsFile::text(const QString &name) const
{
    return value(name).value_or(QString());
}

std::optional<int> SettingsFile::integer(const QString &name) const
{
    const std::optional<QString> stored = value(name);
    if (!stored)
        return std::nullopt;
    bool isNumber = false;
    // Trimming lets " 42 " read as 42. Text like "4x" or an empty value gives nothing rather than
    // 0.
    const int number = stored->trimmed().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return number;
}

bool SettingsFile::setValue(const QString &name, const QString &value)
{
    QStringList spellings = storedSpellings(name);
    // The spelling already in the file is kept. Writing "SERVER" over a stored "Server" updates
    // "Server" and removes any other spelling.
    const QString key = spellings.isEmpty() ? name : spellings.takeFirst();
    // Other spellings of the same name would otherwise shadow or be shadowed.
    for (const QString &duplicate : spellings)
        m_settings->remove(duplicate);
    m_settings->setValue(key, value);
    return flush();
}

bool SettingsFile::setInteger(const QString &name, int value)
{
    return setValue(name, QString::number(value));
}

bool SettingsFile::remove(const QString &name)
{
    // Every spelling is removed, so no other case variant can surface afterwards.
    for (const QString &key : storedSpellings(name))
        m_settings->remove(key);
    return flush();
}

// Connection values and the stored passwords are nobody else's business: a
// new file is created for the owner and the group before anything is
// written into it (later writes keep its mode).
bool SettingsFile::flush()
{
    const QString path = m_settings->fileName();
    // Only a missing file is created and restricted; an existing one keeps whatever mode it has.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // When the empty file cannot be created, the sync below meets the same problem and its
        // status decides the result.
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
            RestrictSettingsFile(path);
        }
    }
    m_settings->sync();
    // After sync, the status reports a file that could not be written, such as one without write
    // rights.
    return m_settings->status() == QSettings::NoError;
}
