/*
 * Reads the edited columns of the `config` row into typed QVariants, merges them with what the
 * dialog's controls show, stores the changed ones with an audit entry, and copies the result into
 * the session's in-memory settings. SettingsDialogColumns fixes the column list and order that
 * every pass walks, so reading, merging, audit lines and updates all see the same columns.
 * SaveSettings needs its steps in this order: permission check, EditedSettings, one update per
 * changed column plus the log entry inside one transaction, and only after the commit
 * ApplySavedSettings, whose SettingsEffects tell the caller what to refresh.
 * NormalizePhaseThreshold stands apart and checks a typed threshold.
 */
#include "shell/settings_service.h"

#include "calc/time_values.h"
#include "core/app_error.h"
#include "core/user_messages.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

using Type = ConfigValueType;

// These two columns skip the changed-control test in EditedSettings, so their control value is
// stored even when the user never touched it.
const QString kAlwaysFromControls[] = {QStringLiteral("authentication"), QStringLiteral("complexpassword")};

// A NULL column is an invalid QVariant, and so is a blank number.
QVariant TypedValue(Type type, const RecordReader &row, const QString &column)
{
    // A NULL column gives nullopt and so an invalid QVariant; for Integer and Flag a blank or
    // whitespace-only text is invalid too, while a Text column keeps "" as an empty string.
    const std::optional<QString> raw = row.optionalText(column);
    if (!raw || (type != Type::Text && raw->trimmed().isEmpty()))
        return {};
    // Integer and Flag values are read again through RecordReader rather than converted from
    // `raw`; the return after the switch covers a type outside the three cases.
    switch (type) {
    case Type::Text: return *raw;
    case Type::Integer: return row.number(column);
    case Type::Flag: return row.flag(column);
    }
    return {};
}

// A value as the change lines write it; an empty value is one blank.
QString LineValue(const QVariant &value)
{
    // An empty value becomes one blank, so a line from NULL to "08.00" reads "configgelb:   ->
    // 08.00" rather than showing nothing before the arrow.
    const QString text = AuditValueText(value);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// A column missing from a map reads as an invalid QVariant, the same as a NULL value, so it counts
// as unchanged against NULL.
bool Changed(const ConfigValues &before, const ConfigValues &after, const QString &column)
{
    return before.value(column) != after.value(column);
}

// An unchanged column gives nullopt so the caller keeps its own value; a column changed to NULL
// gives 0, because toInt on an invalid QVariant yields 0.
std::optional<int> ChangedNumber(const ConfigValues &stored, const ConfigValues &saved, const QString &column)
{
    if (!Changed(stored, saved, column))
        return std::nullopt;
    return saved.value(column).toInt();
}

// A changed text: the in-memory value and whether it changed.
bool TakeChangedText(QString &memory, const ConfigValues &stored, const ConfigValues &saved, const QString &column)
{
    // Leaves `memory` untouched when the column is unchanged; the return value lets callers tie
    // follow-up work, such as minutes or the colour flag, to a real change.
    if (!Changed(stored, saved, column))
        return false;
    memory = saved.value(column).toString();
    return true;
}

} // namespace

const QList<ConfigColumn> &SettingsDialogColumns()
{
    // Built once on first use; this order is the order of the audit lines and of the updates.
    static const QList<ConfigColumn> columns = {
        {"gelb", Type::Text},           {"rot", Type::Text},
        {"umaxueber", Type::Text},      {"colorsum", Type::Text},
        {"colorsat", Type::Text},       {"colorsun", Type::Text},
        {"colorfeier", Type::Text},     {"colorworkday", Type::Text},
        {"colorveranst", Type::Text},   {"authdomain", Type::Text},
        {"rueckw", Type::Integer},      {"grrueckw", Type::Integer},
        {"rueckm", Type::Integer},      {"frrueckm", Type::Integer},
        {"autologoff", Type::Integer},  {"stdstyle", Type::Integer},
        {"maxpasswordlength", Type::Integer}, {"maxpasswordage", Type::Integer},
        {"authentication", Type::Integer},    {"maxlogon", Type::Integer},
        {"rundungen", Type::Flag},      {"showphasen", Type::Flag},
        {"blockueber", Type::Flag},     {"autopause", Type::Flag},
        {"showabwesenheiten", Type::Flag}, {"complexpassword", Type::Flag},
        {"zusDaten", Type::Flag},
    };
    return columns;
}

ConfigValues ReadSettingsRow(SqlConnection &main)
{
    // Only the first row is used; a table without rows is reported as a database error before any
    // value is read.
    QSqlQuery query = main.exec(QStringLiteral("Select * From config"));
    if (!query.next())
        throw AppError(AppError::Kind::Database, QStringLiteral("Die Tabelle config enthält keine Einstellungen."));
    const RecordReader row(query.record());
    ConfigValues values;
    // Only the listed columns enter the map, each typed by its ConfigColumn type, so the other
    // columns of the row never reach the dialog or the save.
    for (const ConfigColumn &column : SettingsDialogColumns()) {
        const QString name = QString::fromLatin1(column.name);
        values.insert(name, TypedValue(column.type, row, name));
    }
    return values;
}

ConfigValues EditedSettings(const ConfigValues &stored, const ConfigValues &shown, const ConfigValues &current)
{
    ConfigValues edited;
    for (const ConfigColumn &column : SettingsDialogColumns()) {
        const QString name = QString::fromLatin1(column.name);
        // For the other columns an untouched control keeps the stored value even when the shown
        // value differs from it, e.g. stored NULL, shown "" and current "" keeps NULL.
        const bool fromControl = std::find(std::begin(kAlwaysFromControls), std::end(kAlwaysFromControls), name) !=
                                 std::end(kAlwaysFromControls);
        edited.insert(name, fromControl || Changed(shown, current, name) ? current.value(name) : stored.value(name));
    }
    return edited;
}

QStringList SettingsChangedLines(const ConfigValues &before, const ConfigValues &after)
{
    // This heading always comes first, so the audit entry has at least one line even when no
    // column changed.
    QStringList lines{QStringLiteral("Einstellungen wurden geändert.")};
    for (const ConfigColumn &column : SettingsDialogColumns()) {
        const QString name = QString::fromLatin1(column.name);
        if (Changed(before, after, name))
            lines << QStringLiteral("config") + name + QStringLiteral(": ") + LineValue(before.value(name)) +
                         QStringLiteral(" -> ") + LineValue(after.value(name));
    }
    return lines;
}

EditLimits SettingsEffects::applyTo(EditLimits limits) const
{
    // Each limit is replaced only when the save changed it; the others keep the values passed in.
    limits.weeksForEmployees = rueckw.value_or(limits.weeksForEmployees);
    limits.weeksForOthers = grrueckw.value_or(limits.weeksForOthers);
    limits.monthsForEmployees = rueckm.value_or(limits.monthsForEmployees);
    limits.monthsForOthers = frrueckm.value_or(limits.monthsForOthers);
    return limits;
}

SettingsEffects ApplySavedSettings(SessionSettings &memory, const ConfigValues &stored, const ConfigValues &saved)
{
    SettingsEffects effects;
    const auto flag = [&saved](const char *column) { return saved.value(QString::fromLatin1(column)).toBool(); };
    const auto number = [&saved](const char *column) { return saved.value(QString::fromLatin1(column)).toInt(); };

    // Flags, style and the password settings are copied from `saved` without regard to change,
    // while limits, thresholds, `umaxueber`, `autologoff` and colours are copied only when they
    // changed.
    memory.zusDaten = flag("zusDaten");
    // Each changed limit goes both into the effects, for applyTo, and into the session's own copy.
    effects.rueckw = ChangedNumber(stored, saved, QStringLiteral("rueckw"));
    effects.grrueckw = ChangedNumber(stored, saved, QStringLiteral("grrueckw"));
    effects.rueckm = ChangedNumber(stored, saved, QStringLiteral("rueckm"));
    effects.frrueckm = ChangedNumber(stored, saved, QStringLiteral("frrueckm"));
    memory.rueckw = effects.rueckw.value_or(memory.rueckw);
    memory.grrueckw = effects.grrueckw.value_or(memory.grrueckw);
    memory.rueckm = effects.rueckm.value_or(memory.rueckm);
    memory.frrueckm = effects.frrueckm.value_or(memory.frrueckm);
    // The minute value is recomputed only when the threshold text changed, so both stay in step.
    if (TakeChangedText(memory.gelb, stored, saved, QStringLiteral("gelb")))
        memory.yellowFromMinutes = TimeToMinutes(memory.gelb);
    if (TakeChangedText(memory.rot, stored, saved, QStringLiteral("rot")))
        memory.redFromMinutes = TimeToMinutes(memory.rot);
    TakeChangedText(memory.umaxueber, stored, saved, QStringLiteral("umaxueber"));
    // autologoffChanged marks only a real change of the idle minutes.
    if (const std::optional<int> autologoff = ChangedNumber(stored, saved, QStringLiteral("autologoff"))) {
        memory.autologoff = *autologoff;
        effects.autologoffChanged = true;
    }

    memory.showphasen = flag("showphasen");
    memory.rundungen = flag("rundungen");
    memory.autopause = flag("autopause");
    memory.blockueber = flag("blockueber");
    memory.showabwesenheiten = flag("showabwesenheiten");
    memory.stdstyle = number("stdstyle");

    const std::pair<const char *, QString *> colours[] = {
        {"colorsum", &memory.colorsum},       {"colorsun", &memory.colorsun},
        {"colorsat", &memory.colorsat},       {"colorfeier", &memory.colorfeier},
        {"colorworkday", &memory.colorworkday}, {"colorveranst", &memory.colorveranst},
    };
    // `|=` evaluates TakeChangedText for every colour, so all six are copied even after the first
    // change has set the flag.
    for (const auto &[column, colour] : colours)
        effects.coloursChanged |= TakeChangedText(*colour, stored, saved, QString::fromLatin1(column));

    memory.authentication = number("authentication");
    memory.complexpassword = flag("complexpassword");
    memory.maxpasswordlength = number("maxpasswordlength");
    return effects;
}

SettingsEffects SaveSettings(Session &session, const Permissions &permissions, const ConfigValues &stored,
                             const ConfigValues &shown, const ConfigValues &current)
{
    // Throws before anything is read or written when the right is missing.
    RequirePermission(permissions, Command::OtherSettings);
    const ConfigValues saved = EditedSettings(stored, shown, current);
    SqlConnection &main = session.tdm->verwcon();
    // The column updates and the log entry share this transaction and are committed only after all
    // of them have succeeded.
    TransactionGuard transaction(main);
    for (const ConfigColumn &column : SettingsDialogColumns()) {
        const QString name = QString::fromLatin1(column.name);
        if (Changed(stored, saved, name))
            main.exec(main.engine().updateFirstRowStatement(QStringLiteral("config"), name), {saved.value(name)});
    }
    WriteLogEntry(session, AuditLogType::Settings, SettingsChangedLines(stored, saved));
    transaction.commit();
    // The in-memory settings change only after the commit, so a save that throws leaves
    // session.settings as it was.
    return ApplySavedSettings(session.settings, stored, saved);
}

QString NormalizePhaseThreshold(const QString &typed)
{
    const QString normalised = NormalizeTimeInput(typed, true);
    // At least two hour digits, a dot and minutes 00 to 59: "40.00" matches, "8.00" and "12.75" do
    // not.
    static const QRegularExpression duration(QStringLiteral("^[0-9]{2,}\\.[0-5][0-9]$"));
    // An empty result passes unchanged, so a cleared field stays empty without an error message.
    if (normalised.isEmpty() || duration.match(normalised).hasMatch())
        return normalised;
    messages().error(QStringLiteral("Fehler:"), QStringLiteral("Keine Zeit"));
    return {};
}

