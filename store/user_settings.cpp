/*
 * Reads and writes the user's window layout and design number through SettingsFile's integer
 * accessors. Reading starts from a default-constructed UserSettings, so each key that yields no
 * integer keeps its default. Writing chains the setInteger calls with &&, so the first failed
 * write stops the rest and the function returns false.
 */
#include "store/user_settings.h"

#include "store/settings_file.h"

UserSettings ReadUserSettings(const SettingsFile &user)
{
    const UserSettings defaults;
    UserSettings settings;
    settings.design = user.integer(QStringLiteral("Design")).value_or(defaults.design);
    settings.normalGeometry = QRect(user.integer(QStringLiteral("left")).value_or(defaults.normalGeometry.left()),
                                    user.integer(QStringLiteral("top")).value_or(defaults.normalGeometry.top()),
                                    user.integer(QStringLiteral("width")).value_or(defaults.normalGeometry.width()),
                                    user.integer(QStringLiteral("height")).value_or(defaults.normalGeometry.height()));
    // Only the value 1 means maximised; a missing key or any other number gives false.
    settings.maximised = user.integer(QStringLiteral("max")).value_or(0) == 1;
    for (const char *name : {"left", "top", "width", "height", "max"})
        settings.layoutStored = settings.layoutStored || user.value(QString::fromLatin1(name)).has_value();
    return settings;
}

bool WriteWindowLayout(SettingsFile &user, const QRect &normalGeometry, bool maximised)
{
    if (maximised)
        return user.setInteger(QStringLiteral("max"), 1);
    return user.setInteger(QStringLiteral("MAX"), 0)
           && user.setInteger(QStringLiteral("LEFT"), normalGeometry.left())
           && user.setInteger(QStringLiteral("TOP"), normalGeometry.top())
           && user.setInteger(QStringLiteral("WIDTH"), normalGeometry.width())
           && user.setInteger(QStringLiteral("HEIGHT"), normalGeometry.height());
}

bool IsOfferedDesign(int design)
{
    // 18 numbers pass, the default 15 among them.
    return design >= 1 && design <= 20 && design != 9 && design != 17;
}

bool WriteDesign(SettingsFile &user, int design)
{
    if (!IsOfferedDesign(design))
        return false;
    return user.setInteger(QStringLiteral("Design"), design);
}
