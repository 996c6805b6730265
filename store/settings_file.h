#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The machine file (database kind and connection) and the user file (window
// layout, design) in place of the two registry keys.
//
// The machine file is looked for where a user expects it: the file named by
// VELKOR_MACHINE_SETTINGS; otherwise the first that exists of
// "Fennick-Net/Velkor6-machine.conf" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) and "Fennick-Net/Velkor6.conf" in each
// system configuration folder ($XDG_CONFIG_DIRS, else /etc/xdg). When none
// exists, the user's file: the start script and --create-database write
// there, so the program started any other way finds what they wrote.
QString MachineSettingsFilePath();
// The user's configuration folder: $XDG_CONFIG_HOME, unless it is empty or
// relative (which the base directory rules ignore), else ~/.config.
QString UserConfigFolder();
// Every place looked at for the machine file, in the order of the search.
QStringList MachineSettingsCandidates();
// VELKOR_USER_SETTINGS, else "Fennick-Net/Velkor6.conf" in the user's
// configuration folder.
QString UserSettingsFilePath();

// One INI file of string values whose names are matched without regard to
// case, as the registry does. A name written once as "MAX" and later asked
// for as "max" is the same value; a write keeps the spelling already in the
// file.
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path);
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    QString path() const;

    // The stored text, or nothing when no name matches.
    std::optional<QString> value(const QString &name) const;
    // The stored text, or the empty text.
    QString text(const QString &name) const;
    // The stored decimal integer, or nothing when missing or not a number.
    std::optional<int> integer(const QString &name) const;

    // Writes the value and flushes the file; false when the file cannot be
    // written (for example no rights on a system-wide file).
    bool setValue(const QString &name, const QString &value);
    bool setInteger(const QString &name, int value);
    bool remove(const QString &name);

private:
    // Every stored spelling of the name, the exact one first.
    QStringList storedSpellings(const QString &name) const;
    bool flush();

    std::unique_ptr<QSettings> m_settings;
};
