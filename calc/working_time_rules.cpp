/*
 * Turns one rule row, given as a column map, into WorkingTimeRules, builds the start-up rules from
 * four settings texts, and checks which rule time texts cannot be parsed. The column helpers all
 * go through column() and isEmptyValue(), so a missing, null, blank or unreadable value gives the
 * default the caller passes, and that default matches the struct's initial value.
 * MiddayMinimumSeconds and UnusableRuleValues then work on the parsed texts, and
 * UnusableRuleValuesMessage turns the labels into the one message the day computation shows.
 */
#include "calc/working_time_rules.h"

#include "calc/time_values.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>

namespace {

// A linear scan with a case-insensitive key match, so "minpause" finds "MinPause". If two keys
// differ only in case, the first in the map's sorted key order wins. With no match the result is
// an invalid QVariant, which isEmptyValue treats as empty.
QVariant column(const QVariantMap &columns, const QString &name)
{
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool isEmptyValue(const QVariant &value)
{
    // Whitespace-only text also counts as empty, so "  " gives the default just like NULL.
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

QString textColumn(const QVariantMap &columns, const QString &name)
{
    const QVariant value = column(columns, name);
    return isEmptyValue(value) ? QString() : value.toString();
}

int integerColumn(const QVariantMap &columns, const QString &name, int whenEmpty)
{
    const QVariant value = column(columns, name);
    if (isEmptyValue(value))
        return whenEmpty;
    bool ok = false;
    // The text form is trimmed before parsing, so " 3 " gives 3, while "2.5" or "x" fails and
    // gives whenEmpty.
    const int result = value.toString().trimmed().toInt(&ok);
    return ok ? result : whenEmpty;
}

bool booleanColumn(const QVariantMap &columns, const QString &name, bool whenEmpty)
{
    const QVariant value = column(columns, name);
    if (isEmptyValue(value))
        return whenEmpty;
    const QString text = value.toString().trimmed();
    // Accepts "true" or "false" in any case, or an integer where any non-zero value is true: "-1"
    // gives true, "0" false, and "yes" falls back to whenEmpty.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : whenEmpty;
}

// A time of day or short duration as a date-time value; 0 when empty or unreadable.
double dateTimeColumn(const QVariantMap &columns, const QString &name)
{
    const QVariant value = column(columns, name);
    // An unreadable value gives 0 through value_or, the same as an empty one, so callers cannot
    // tell the two apart.
    return isEmptyValue(value) ? 0 : StoredDateTimeValue(value).value_or(0);
}

} // namespace

WorkingTimeRules WorkingTimeRules::fromColumns(const QVariantMap &columns)
{
    WorkingTimeRules rules;
    // Each default passed here equals the struct's initial value, so an empty column and a missing
    // column read the same.
    rules.Veranstaltungszeile = booleanColumn(columns, QStringLiteral("Veranstaltungszeile"), true);
    rules.MaxTagesstunden = textColumn(columns, QStringLiteral("MaxTagesstunden"));
    rules.MaxAction = integerColumn(columns, QStringLiteral("MaxAction"), 2);
    rules.MinPause = textColumn(columns, QStringLiteral("MinPause"));
    rules.MinPauseabends = dateTimeColumn(columns, QStringLiteral("MinPauseabends"));
    rules.MaxMinSchwanger = textColumn(columns, QStringLiteral("MaxMinSchwanger"));
    rules.maxBlockeingabe = textColumn(columns, QStringLiteral("maxBlockeingabe"));
    rules.BeginnGrenzzeit = textColumn(columns, QStringLiteral("BeginnGrenzzeit"));
    rules.EndeGrenzzeit = textColumn(columns, QStringLiteral("EndeGrenzzeit"));
    rules.Grenzzeitaction = integerColumn(columns, QStringLiteral("Grenzzeitaction"), 2);
    rules.firstminsumme = dateTimeColumn(columns, QStringLiteral("firstminsumme"));
    rules.firstminpause = dateTimeColumn(columns, QStringLiteral("firstminpause"));
    rules.secminsumme = dateTimeColumn(columns, QStringLiteral("secminsumme"));
    rules.secminpause = dateTimeColumn(columns, QStringLiteral("secminpause"));
    return rules;
}

WorkingTimeRules WorkingTimeRules::fromSettings(const QString &mittag, const QString &maxh, const QString &mszeit,
                                                const QString &maxblock)
{
    // Only these four texts are set; every other member keeps its struct default.
    WorkingTimeRules rules;
    rules.MinPause = mittag;
    rules.MaxTagesstunden = maxh;
    rules.MaxMinSchwanger = mszeit;
    rules.maxBlockeingabe = maxblock;
    return rules;
}

std::optional<int> MiddayMinimumSeconds(QStringView MinPause)
{
    constexpr qsizetype kLongest = 8; // "HH.MM.SS" would already fail with ".00" appended
    if (MinPause.isEmpty() || MinPause.size() > kLongest)
        return std::nullopt;
    // The buffer holds at most kLongest units plus ".00", and the size check above guarantees the
    // copy fits. For example, "00.30" becomes "00.30.00" and "1" becomes "1.00" before parsing.
    char16_t withSeconds[kLongest + 3];
    std::copy(MinPause.utf16(), MinPause.utf16() + MinPause.size(), withSeconds);
    std::copy_n(u".00", 3, withSeconds + MinPause.size());
    return TimeOfDaySeconds(QStringView(withSeconds, MinPause.size() + 3));
}

QStringList UnusableRuleValues(const WorkingTimeRules &rules)
{
    QStringList labels;
    // A required value is listed when value() gives no time, even when it is empty. An optional
    // one is listed only when it is set and unparseable, so an empty MinPause is not listed but an
    // empty BeginnGrenzzeit is.
    const auto unusable = [&labels](const auto &value, bool required, const char *label) {
        if ((required || !value.isEmpty()) && !value.value())
            labels << QString::fromUtf8(label);
    };
    // The order of these calls fixes the order of the labels in the message.
    unusable(rules.BeginnGrenzzeit, true, "Beginn Grenzzeit");
    unusable(rules.EndeGrenzzeit, true, "Ende Grenzzeit");
    unusable(rules.maxBlockeingabe, true, "Max. Blockeingabe");
    unusable(rules.MinPause, false, "Mindestlänge Pause Mittags");
    unusable(rules.MaxTagesstunden, false, "Max. Tagesstunden");
    return labels;
}

QString UnusableRuleValuesMessage(const QStringList &labels)
{
    // The labels fill %1 joined by ", ".
    return QStringLiteral("Die Zeitdefinition des Mitarbeiters ist unvollständig oder fehlerhaft (%1). "
                          "Diese Regeln werden nicht angewendet, bis die Zeitdefinition ergänzt ist.")
        .arg(labels.join(QStringLiteral(", ")));
}
