/*
 * Builds the day computation's surcharge item from a stored definition, along with the German
 * texts of the surcharge maintenance dialogs: refusals, delete confirmations and audit lines. The
 * refusal functions return nothing when the action may go ahead, so a caller shows a message only
 * when one comes back. The audit builders return lists whose lines a caller writes in order; a
 * line built from a missing value is an empty string that still keeps its place.
 */
#include "calc/surcharge_definitions.h"

namespace {

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString FlagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// label + old + " -> " + new; empty when a value is missing.
QString ChangeLine(const QString &label, const QString &oldText, const QString &newText)
{
    // A rename or percentage line needs both sides; without one the line is empty rather than
    // showing a bare arrow.
    if (oldText.isEmpty() || newText.isEmpty())
        return {};
    return label + oldText + QStringLiteral(" -> ") + newText;
}

// A window limit: "Von: 20.00 -> 21.00", or "Von:   -> 21.00" when there was
// no old value; empty without a new value.
QString WindowLine(const QString &name, const QString &oldText, const QString &newText)
{
    // A window line needs only the new value, since a window may be set where none was: an empty
    // old value and a new 21.00 give "Von:   -> 21.00".
    if (newText.isEmpty())
        return {};
    if (oldText.isEmpty())
        return name + QStringLiteral(":   -> ") + newText;
    return name + QStringLiteral(": ") + oldText + QStringLiteral(" -> ") + newText;
}

} // namespace

SurchargeItem SurchargeItemOf(const SurchargeDefinition &definition)
{
    SurchargeItem item;
    item.id = definition.id;
    // The item's days text is built from the seven day flags together with the holiday flag; the
    // window limits and percentage are passed on as their texts.
    item.days = SurchargeItem::DaysText(definition.days, definition.Feier);
    item.holiday = definition.Feier;
    item.wholeDay = definition.Ganz;
    item.from = definition.Von;
    item.till = definition.Bis;
    item.percentage = definition.Aufschlag;
    return item;
}

std::optional<SurchargeMessage> RefuseSurchargeListEdit(const SurchargeList &list)
{
    // Only standard lists, those with an id below 2, are refused; any other list may be edited.
    if (!list.isStandard())
        return std::nullopt;
    return SurchargeMessage{QStringLiteral("Bearbeitungsfehler:"),
                            QStringLiteral("Eine Standardliste kann nicht bearbeitet werden!")};
}

std::optional<SurchargeMessage> RefuseSurchargeAssignment(int assignedCount)
{
    // Refuses once the list already holds the maximum: 99 assignments still allow one more, 100 do
    // not.
    if (assignedCount < kMaxSurchargeAssignments)
        return std::nullopt;
    return SurchargeMessage{QStringLiteral("Bearbeitungsfehler:"),
                            QStringLiteral("Einer Aufschlagsliste können höchstens %1 Aufschläge zugeordnet werden!")
                                .arg(kMaxSurchargeAssignments)};
}

SurchargeMessage ConfirmSurchargeListDelete(const QString &listName)
{
    return {QStringLiteral("Bestätigung:"),
            QStringLiteral("Soll der Aufschlag ") + Quoted(listName) + QStringLiteral(" wirklich gelöscht werden?\"")};
}

SurchargeMessage ConfirmSurchargeDelete(const QString &surchargeName)
{
    return {QStringLiteral("Bestätigung:"),
            QStringLiteral("Soll der Aufschlag ") + Quoted(surchargeName) +
                QStringLiteral(" wirklich gelöscht werden?\"\r\nEs werden alle Zurodnungen des Aufschlages gelöscht!")};
}

QStringList SurchargeListDeletedLines(const QString &listName)
{
    return {QStringLiteral("Aufschlagsliste ") + Quoted(listName) + QStringLiteral(" wurde gelöscht.")};
}

QStringList SurchargeDeletedLines(const QString &surchargeName)
{
    return {QStringLiteral("Aufschlag ") + Quoted(surchargeName) + QStringLiteral(" wurde gelöscht.")};
}

QStringList SurchargeAssignedLines(const QString &surchargeName, const QString &listName)
{
    return {QStringLiteral("Aufschlagszuordnung"),
            QStringLiteral("Der Aufschlag ") + Quoted(surchargeName) + QStringLiteral(" wurde der Aufschlagsliste ") +
                Quoted(listName) + QStringLiteral(" zugeordnet.")};
}

QStringList SurchargeUnassignedLines(const QString &surchargeName, const QString &listName)
{
    return {QStringLiteral("Löschung Aufschlagszuordnung"),
            QStringLiteral("Der Aufschlag ") + Quoted(surchargeName) + QStringLiteral(" wurde aus der Aufschlagsliste ") +
                Quoted(listName) + QStringLiteral(" entfernt.")};
}

QStringList SurchargeAddedLines(const SurchargeDefinition &added)
{
    return {QStringLiteral("Aufschlag ") + Quoted(added.Bezeichnung) + QStringLiteral(" wurde hinzugefügt.")};
}

QStringList SurchargeChangedLines(const SurchargeDefinition &before, const SurchargeDefinition &after)
{
    static const char *const dayLabels[7] = {"Montag:     ", "Dienstag:   ", "Mittwoch:   ", "Donnerstag: ",
                                             "Freitag:    ", "Samstag:    ", "Sonntag:    "};
    // The name line uses the new name; the rename line follows only when the name changed.
    QStringList lines{QStringLiteral("Aufschlag ") + Quoted(after.Bezeichnung) + QStringLiteral(" angepasst.")};
    if (before.Bezeichnung != after.Bezeichnung)
        lines << ChangeLine(QStringLiteral("Bezeichung: "), before.Bezeichnung, after.Bezeichnung);
    // All seven day lines and the Ganz line are written whether or not the flag changed, and the
    // labels are padded so that the True/False values line up.
    for (std::size_t day = 0; day < 7; ++day)
        lines << QLatin1String(dayLabels[day]) + FlagText(before.days[day]) + QStringLiteral(" -> ") +
                     FlagText(after.days[day]);
    lines << QStringLiteral("Ganz:       ") + FlagText(before.Ganz) + QStringLiteral(" -> ") + FlagText(after.Ganz);
    lines << WindowLine(QStringLiteral("Von"), before.Von, after.Von);
    lines << WindowLine(QStringLiteral("Bis"), before.Bis, after.Bis);
    // The percentage line is written even when unchanged, for example "Aufschlag: 20 -> 20"; it
    // stays empty only when either text is missing.
    lines << ChangeLine(QStringLiteral("Aufschlag: "), before.Aufschlag, after.Aufschlag);
    return lines;
}
