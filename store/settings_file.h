#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The machine file (database kind and connection) and the user file (window
// layout, design) in place of the two registry keys.
// VELKOR_MACHINE_SETTINGS / VELKOR_USER_SETTINGS name other files.
QString MachineSettingsFilePath();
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
