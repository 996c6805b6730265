#pragma once

#include "calc/edit_limits.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Permissions;
class SqlConnection;
struct Session;
struct SessionSettings;

// The organisation's settings as the dialog "Sonstige Einstellungen" edits
// them: the columns of the one row of `config` that have a control.

enum class ConfigValueType { Text, Integer, Flag };

struct ConfigColumn {
    const char *name;
    ConfigValueType type;
};

// The edited columns in the order of the row.
const QList<ConfigColumn> &SettingsDialogColumns();

// Values by column name: a QString, an int or a bool by the column's type;
// an invalid QVariant for an empty (NULL) value.
using ConfigValues = QVariantMap;

// The edited columns of the first row of `config`. Throws AppError when the
// row is missing.
ConfigValues ReadSettingsRow(SqlConnection &main);

// The values to store. A column keeps its stored value unless its control
// was changed in the dialog (`shown` is what the controls showed when the
// dialog opened, `current` what they show now). `authentication` and
// `complexpassword` are always taken from the controls, so an older
// `authentication` 0 is stored as 2.
ConfigValues EditedSettings(const ConfigValues &stored, const ConfigValues &shown, const ConfigValues &current);

// "Einstellungen wurden geändert." and one line per changed column, in row
// order: "config" + column + ": " + old + " -> " + new, where integers are
// decimal, truth values "True" or "False", texts as they are and an empty
// value " ".
QStringList SettingsChangedLines(const ConfigValues &before, const ConfigValues &after);

// What the main window must follow at once after a save.
struct SettingsEffects {
    bool autologoffChanged = false; // the idle timer takes session.settings.autologoff
    bool coloursChanged = false;    // the entry grid takes the colours
    // The edit limits that changed, replacing those of the session.
    std::optional<int> rueckw, grrueckw, rueckm, frrueckm;

    EditLimits applyTo(EditLimits limits) const;
};

// The in-memory settings after `saved` was stored over `stored`: the values
// of the changed edit limits, thresholds (also in minutes), leave carry-over
// limit, idle minutes and colours; the check boxes' flags and the style;
// then authentication, strict rule and minimum length as stored.
SettingsEffects ApplySavedSettings(SessionSettings &memory, const ConfigValues &stored, const ConfigValues &saved);

// "&Speichern": stores the changed columns of `EditedSettings` and writes the
// audit entry (log type 1, also when nothing changed) in one transaction,
// then refreshes `session.settings`. Needs the right for "&Sonstige Einst.";
// database errors are thrown as AppError.
SettingsEffects SaveSettings(Session &session, const Permissions &permissions, const ConfigValues &stored,
                             const ConfigValues &shown, const ConfigValues &current);

// Leaving "Phase Gelb ab:" or "Phase Rot ab:": the typed threshold completed
// ("8" → "08.00", "12,5" → "12.50"). Thresholds are balances, so 24 hours
// and more are fine ("40" → "40.00"); a text that is no HH.MM duration shows
// "Keine Zeit" and gives the empty text.
QString NormalizePhaseThreshold(const QString &typed);
