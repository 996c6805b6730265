/*
 * Turns the employee form into database columns and checks it before saving. EmployeeRecordColumns
 * gives every stored field as a named, typed column in a fixed order. EmployeeChangedLines
 * compares two such lists index by index to build the audit lines. CheckEmployeeForm runs the
 * refusals in form order and returns the first one, with the field to focus. The rest gives
 * defaults for a new record, the dialog's role choices and group-control states, and display texts
 * for roles, phases and federal states.
 */
#include "staff/employee_record.h"

#include "accounts/period_targets.h"
#include "accounts/year_layout.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "session/audit_log_text.h"

#include <array>

namespace {

QVariant TextValue(const QString &text)
{
    // An empty text becomes a typed null, so the column is written as NULL rather than "".
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant OptionalTextValue(const std::optional<QString> &text)
{
    // An unset optional is treated like an empty text and becomes NULL.
    return TextValue(text.value_or(QString()));
}

// The audit text of a column value: NULL as one blank, integers in decimal,
// truth values "True"/"False", texts as they are, dates as the empty text.
QString AuditText(const EmployeeColumn &column)
{
    // Null is tested before the kind, so a null value of any kind is shown as one blank.
    if (column.value.isNull())
        return QStringLiteral(" ");
    switch (column.kind) {
    case EmployeeColumnKind::Text: return column.value.toString();
    case EmployeeColumnKind::Integer: return QString::number(column.value.toLongLong());
    case EmployeeColumnKind::Bit: return column.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Dates appear as empty text in audit lines, although SameValue still notices a changed date.
    case EmployeeColumnKind::DateTime: return {};
    }
    return {};
}

bool SameValue(const EmployeeColumn &a, const EmployeeColumn &b)
{
    // Two nulls are equal, and a null never equals a value.
    if (a.value.isNull() || b.value.isNull())
        return a.value.isNull() == b.value.isNull();
    // Uses the first column's kind only; both columns come from the same position of
    // EmployeeRecordColumns, so their kinds match.
    switch (a.kind) {
    case EmployeeColumnKind::Text: return a.value.toString() == b.value.toString();
    case EmployeeColumnKind::Integer: return a.value.toLongLong() == b.value.toLongLong();
    case EmployeeColumnKind::Bit: return a.value.toBool() == b.value.toBool();
    case EmployeeColumnKind::DateTime: return a.value.toDateTime() == b.value.toDateTime();
    }
    return false;
}

// Indexed by the same day number as dayTargets, with Montag at 0.
const std::array<const char *, kDaysPerWeek> kWeekdayNames{"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                                          "Freitag", "Samstag",  "Sonntag"};

QString NoTimeMessage(const QString &field, const QString &text)
{
    return field + QStringLiteral(" \"") + text +
           QStringLiteral("\" ist keine gültige Zeitangabe. Bitte geben Sie die Zeit als HH.MM ein.");
}

bool IsNumberText(const QString &text)
{
    // Only ConversionError means "not a number"; any other exception passes on to the caller.
    try {
        DecimalFromText(text);
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

std::optional<EmployeeFormRefusal> CheckTimeFields(const EmployeeForm &form)
{
    const EmployeeRecord &r = form.record;
    // CheckEmployeeForm has already refused an empty weekly time, so the text here is not empty.
    const QString weekly = r.standard.weeklyTime.value_or(QString());
    if (!IsDurationText(weekly))
        return EmployeeFormRefusal{NoTimeMessage(QStringLiteral("Die Arbeitszeit"), weekly), EmployeeField::Arbeitszeit};
    // The weekly time is spread over the working days, so at least one must be chosen.
    if (WorkingDayCount(r.standard.workingDays) == 0)
        return EmployeeFormRefusal{QStringLiteral("Es ist kein Arbeitstag ausgewählt. Bitte wählen Sie mindestens "
                                                  "einen Arbeitstag, auf den sich die Arbeitszeit verteilt."),
                                   EmployeeField::WorkingDays};
    for (int day = 0; day < kDaysPerWeek; ++day) {
        const QString target = r.standard.dayTargets[std::size_t(day)].value_or(QString());
        // An empty day target is allowed; only filled ones must be durations.
        if (!target.isEmpty() && !IsDurationText(target))
            return EmployeeFormRefusal{
                NoTimeMessage(QStringLiteral("Die Sollzeit am ") + QString::fromUtf8(kWeekdayNames[std::size_t(day)]),
                              target),
                EmployeeField::DayTarget};
    }
    // The optional duration fields, each with its label and the field to focus; an empty text
    // passes.
    const std::array<std::tuple<const char *, const QString *, EmployeeField>, 3> others{
        {{"Der maximale Übertrag", &r.maxueber, EmployeeField::MaximumCarryOver},
         {"Der automatische Übertrag", &r.autoueber, EmployeeField::AutomaticCarryOver},
         {"Der Übertrag aus dem Vorjahr", &form.carryOverPreviousYear, EmployeeField::CarryOverPreviousYear}}};
    for (const auto &[field, text, focus] : others)
        if (!text->isEmpty() && !IsDurationText(*text))
            return EmployeeFormRefusal{NoTimeMessage(QString::fromUtf8(field), *text), focus};
    return std::nullopt;
}

std::optional<EmployeeFormRefusal> CheckVacation(const EmployeeForm &form)
{
    // The vacation fields are checked only when their panel is shown.
    if (!form.vacationPanelShown)
        return std::nullopt;
    if (form.record.Urlaubstage.isEmpty())
        return EmployeeFormRefusal{QStringLiteral("Urlaub fehlt!"), EmployeeField::Urlaubstage};
    // The number check covers all three texts, but every refusal focuses the Urlaubstage field.
    for (const QString *days : {&form.record.Urlaubstage, &form.vacationThisYear, &form.vacationPreviousYear})
        if (!days->isEmpty() && !IsNumberText(*days))
            return EmployeeFormRefusal{QStringLiteral("Die Urlaubstage \"") + *days +
                                           QStringLiteral("\" sind keine gültige Zahl."),
                                       EmployeeField::Urlaubstage};
    return std::nullopt;
}

std::optional<EmployeeFormRefusal> CheckPassword(const EmployeeForm &form)
{
    // The password is checked only when the security panel is shown; a mismatch focuses the
    // password field.
    if (!form.securityPanelShown)
        return std::nullopt;
    if (form.password.isEmpty())
        return EmployeeFormRefusal{QStringLiteral("Passwort fehlt!"), EmployeeField::Password};
    if (form.confirmation.isEmpty())
        return EmployeeFormRefusal{QStringLiteral("Passwortbestätigung fehlt!"), EmployeeField::Confirmation};
    if (form.password != form.confirmation)
        return EmployeeFormRefusal{QStringLiteral("Passwörter stimmen nicht überein!"), EmployeeField::Password};
    return std::nullopt;
}

} // namespace

QList<EmployeeColumn> EmployeeRecordColumns(const EmployeeRecord &r)
{
    using K = EmployeeColumnKind;
    // The order of this list is the order of the audit lines, and EmployeeChangedLines pairs
    // columns by index.
    QList<EmployeeColumn> columns{
        {QStringLiteral("userid"), K::Text, TextValue(r.userid)},
        {QStringLiteral("nachname"), K::Text, TextValue(r.nachname)},
        {QStringLiteral("vorname"), K::Text, TextValue(r.vorname)},
        {QStringLiteral("abteilung"), K::Text, TextValue(r.abteilung)},
        {QStringLiteral("zweigstelle"), K::Text, TextValue(r.zweigstelle)},
        {QStringLiteral("telefon"), K::Text, TextValue(r.telefon)},
        {QStringLiteral("strasse"), K::Text, TextValue(r.strasse)},
        {QStringLiteral("ort"), K::Text, TextValue(r.ort)},
        {QStringLiteral("plz"), K::Text, TextValue(r.plz)},
        {QStringLiteral("Anrede"), K::Text, TextValue(r.Anrede)},
        {QStringLiteral("email"), K::Text, TextValue(r.email)},
        {QStringLiteral("Bundesland"), K::Integer, r.Bundesland},
        {QStringLiteral("Eintrittsdatum"), K::DateTime,
         r.Eintrittsdatum ? QVariant(*r.Eintrittsdatum) : QVariant(QMetaType::fromType<QDateTime>())},
        {QStringLiteral("gruppe"), K::Integer, r.gruppe ? QVariant(*r.gruppe) : QVariant(QMetaType::fromType<int>())},
        {QStringLiteral("Rechte"), K::Integer, r.Rechte},
        {QStringLiteral("allgroups"), K::Bit, r.allgroups},
        {QStringLiteral("Arbeitszeit"), K::Text, OptionalTextValue(r.standard.weeklyTime)},
    };
    // The day-target columns and then the working-day columns follow day order 0 to 6.
    for (int day = 0; day < kDaysPerWeek; ++day)
        columns.append({QString::fromLatin1(kEmployeeTargetColumns[std::size_t(day)]), K::Text,
                        OptionalTextValue(r.standard.dayTargets[std::size_t(day)])});
    // An unset working day is written as false, not NULL.
    for (int day = 0; day < kDaysPerWeek; ++day)
        columns.append({QString::fromLatin1(kEmployeeWorkingDayColumns[std::size_t(day)]), K::Bit,
                        r.standard.workingDays[std::size_t(day)].value_or(false)});
    columns.append({QStringLiteral("Abrechnungsart"), K::Integer, r.Abrechnungsart});
    columns.append({QStringLiteral("maxueber"), K::Text, TextValue(r.maxueber)});
    columns.append({QStringLiteral("autoueber"), K::Text, TextValue(r.autoueber)});
    columns.append({QStringLiteral("Urlaubstage"), K::Text, TextValue(r.Urlaubstage)});
    columns.append({QStringLiteral("MinSchw"), K::Bit, r.MinSchw});
    columns.append({QStringLiteral("arbeitszeitl"), K::Integer, r.arbeitszeitl});
    columns.append({QStringLiteral("aufschlagl"), K::Integer, r.aufschlagl});
    columns.append({QStringLiteral("feiertagl"), K::Integer, r.feiertagl});
    return columns;
}

EmployeeRecord NewEmployeeRecord(int defaultHolidayList, const QDateTime &now)
{
    EmployeeRecord record;
    for (int day = 0; day < kDaysPerWeek; ++day)
        record.standard.workingDays[std::size_t(day)] = day < 5;
    record.aufschlagl = 1;
    record.arbeitszeitl = 1;
    record.feiertagl = defaultHolidayList;
    record.Eintrittsdatum = now;
    record.MinSchw = false;
    record.allgroups = false;
    return record;
}

QList<RoleChoice> RoleChoices(const QList<ProfileTitle> &profilesByTitle)
{
    // The fixed roles come first, then the profiles in the order given, and Admin last.
    QList<RoleChoice> choices{{QStringLiteral("Mitarbeiter"), kEmployeeRole},
                              {QStringLiteral("Gruppenverwalter"), kGroupManagerRole}};
    for (const ProfileTitle &profile : profilesByTitle)
        choices.append({profile.title, profile.id});
    choices.append({QStringLiteral("Admin"), kAdministratorRole});
    return choices;
}

bool ManagesGroups(int rechte)
{
    // Every role other than employee and administrator manages groups, including profile roles.
    return rechte != kEmployeeRole && rechte != kAdministratorRole;
}

GroupControls GroupControlsFor(int rechte, bool allGroupsChecked, bool mayGrantRoles)
{
    GroupControls controls;
    // A plain employee gets both clear flags set and no other field changed.
    if (rechte == kEmployeeRole) {
        controls.clearGroups = true;
        controls.clearAllGroups = true;
        return controls;
    }
    controls.groupsEnabled = true;
    // An administrator may pick groups but not add, remove or use "all groups", and the all-groups
    // choice is cleared.
    controls.addRemoveEnabled = rechte != kAdministratorRole;
    controls.allGroupsEnabled = rechte != kAdministratorRole;
    controls.clearAllGroups = rechte == kAdministratorRole;
    // A checked "all groups" turns off the group list and clears it.
    if (allGroupsChecked && controls.allGroupsEnabled) {
        controls.groupsEnabled = false;
        controls.addRemoveEnabled = false;
        controls.clearGroups = true;
    }
    // Applied last, so a user without the right to grant roles can never add, remove or set "all
    // groups".
    if (!mayGrantRoles) {
        controls.addRemoveEnabled = false;
        controls.allGroupsEnabled = false;
    }
    return controls;
}

std::optional<EmployeeFormRefusal> CheckEmployeeForm(const EmployeeForm &form)
{
    const EmployeeRecord &r = form.record;
    // The checks run in this order, and the first refusal wins.
    if (r.userid.isEmpty())
        return EmployeeFormRefusal{QStringLiteral("UserID fehlt!"), EmployeeField::UserId};
    if (r.nachname.isEmpty())
        return EmployeeFormRefusal{QStringLiteral("Nachname fehlt!"), EmployeeField::Nachname};
    if (r.vorname.isEmpty())
        return EmployeeFormRefusal{QStringLiteral("Vorname fehlt!"), EmployeeField::Vorname};
    if (r.standard.weeklyTime.value_or(QString()).isEmpty())
        return EmployeeFormRefusal{QStringLiteral("Arbeitszeit fehlt!"), EmployeeField::Arbeitszeit};
    if (auto refusal = CheckTimeFields(form))
        return refusal;
    if (auto refusal = CheckVacation(form))
        return refusal;
    if (!r.gruppe)
        return EmployeeFormRefusal{QStringLiteral("Es wurden keine Gruppe definiert!"), EmployeeField::None};
    // A group-managing role needs at least one managed group unless allgroups is set.
    if (ManagesGroups(r.Rechte) && form.managedGroups.isEmpty() && !r.allgroups)
        return EmployeeFormRefusal{QStringLiteral("Es muss mindestens eine Gruppe bei den Rechten zugeordnet sein!"),
                                   EmployeeField::None};
    // The password check comes last, after every data field passed.
    return CheckPassword(form);
}

EmployeeChangeNotes ChangeNotesOf(const EmployeeRecord &before, const EmployeeRecord &after)
{
    EmployeeChangeNotes notes;
    // An unset and an empty weekly time count as the same.
    notes.weeklyTime = before.standard.weeklyTime.value_or(QString()) != after.standard.weeklyTime.value_or(QString());
    for (int day = 0; day < kDaysPerWeek; ++day)
        if (before.standard.dayTargets[std::size_t(day)].value_or(QString()) !=
            after.standard.dayTargets[std::size_t(day)].value_or(QString()))
            notes.dayTargets = true;
    notes.holidayList = before.feiertagl != after.feiertagl;
    return notes;
}

QStringList EmployeeChangedLines(const EmployeeRecord &before, const EmployeeRecord &after)
{
    QStringList lines{QStringLiteral("Miterbeiterdaten wurden geändert.")};
    const QList<EmployeeColumn> old = EmployeeRecordColumns(before);
    const QList<EmployeeColumn> now = EmployeeRecordColumns(after);
    // Both lists come from EmployeeRecordColumns, so they have the same length and column order.
    for (qsizetype i = 0; i < old.size(); ++i)
        if (!SameValue(old[i], now[i]))
            lines << AuditChangeLine(old[i].name, AuditText(old[i]), AuditText(now[i]));
    return lines;
}

const QStringList &FederalStateNames()
{
    // Built once; the sixteen names are followed by one empty entry.
    static const QStringList names{
        QStringLiteral("Baden-Würtenberg"), QStringLiteral("Bayern"),     QStringLiteral("Berlin"),
        QStringLiteral("Brandenburg"),      QStringLiteral("Bremen"),     QStringLiteral("Hamburg"),
        QStringLiteral("Hessen"),           QStringLiteral("Mecklenburg-Vorpommern"),
        QStringLiteral("Niedersachsen"),    QStringLiteral("Nordrhein-Westfalen"),
        QStringLiteral("Rheinland-Pfalz"),  QStringLiteral("Saarland"),   QStringLiteral("Sachsen"),
        QStringLiteral("Sachsen-Anhalt"),   QStringLiteral("Schleswig-Holstein"),
        QStringLiteral("Thüringen"),        QString()};
    return names;
}

QString RoleAbbreviation(int rechte)
{
    switch (rechte) {
    case kEmployeeRole: return QStringLiteral("MA");
    case kGroupManagerRole: return QStringLiteral("GV");
    case kAdministratorRole: return QStringLiteral("AD");
    // Profile roles have no abbreviation, so EmployeeFullNameField adds no parentheses.
    default: return {};
    }
}

QString PhaseName(int phase)
{
    switch (phase) {
    // Phases 0 and 1 are both shown as "Grün"; any other unlisted phase gives empty text.
    case 0:
    case 1: return QStringLiteral("Grün");
    case 2: return QStringLiteral("Gelb");
    case 3: return QStringLiteral("Rot");
    default: return {};
    }
}

QString EmployeeFullNameField(const QString &nachname, const QString &vorname, int rechte)
{
    const QString name = nachname + QStringLiteral(", ") + vorname;
    const QString role = RoleAbbreviation(rechte);
    // For example "Berg", "Anna" and the group-manager role give "Berg, Anna (GV)".
    return role.isEmpty() ? name : name + QStringLiteral(" (") + role + QLatin1Char(')');
}

QString PhaseNameField(int phase, bool showPhases)
{
    // When phases are hidden, the field is empty whatever the phase.
    return showPhases ? PhaseName(phase) : QString();
}
