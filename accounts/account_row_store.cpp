#include "accounts/account_row_store.h"

#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QDateTime>
#include <QSqlRecord>

namespace {

const QStringList kDayRowTextColumns{QStringLiteral("vvon"), QStringLiteral("vbis"), QStringLiteral("vges"),
                                     QStringLiteral("nvon"), QStringLiteral("nbis"), QStringLiteral("nges"),
                                     QStringLiteral("avon"), QStringLiteral("abis"), QStringLiteral("ages"),
                                     QStringLiteral("tges")};

// Weekday columns of `Benutzer`, Sunday first like the weekday targets.
const std::array<const char *, 7> kWeekdayColumns{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

QString Text(const QSqlQuery &query, const char *column)
{
    return query.value(QString::fromLatin1(column)).toString();
}

int Integer(const QSqlQuery &query, const char *column)
{
    return query.value(QString::fromLatin1(column)).toInt();
}

std::optional<QDate> DateOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    QDate date = value.toDateTime().date();
    if (!date.isValid())
        date = value.toDate();
    if (!date.isValid())
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString *YearRecordText(YearRecord &record, const QString &column)
{
    static const QList<std::pair<QString, QString YearRecord::*>> texts{
        {QStringLiteral("Gesamt"), &YearRecord::Gesamt},       {QStringLiteral("Uebertrag"), &YearRecord::Uebertrag},
        {QStringLiteral("GenUeber"), &YearRecord::GenUeber},   {QStringLiteral("Bemerkung"), &YearRecord::Bemerkung},
        {QStringLiteral("UAnspruch"), &YearRecord::UAnspruch}, {QStringLiteral("VUrlaub"), &YearRecord::VUrlaub},
        {QStringLiteral("Urlaub"), &YearRecord::Urlaub}};
    for (const auto &[name, member] : texts)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return &(record.*member);
    for (int type = 3; type <= 14; ++type)
        if (AbsenceColumnName(type).compare(column, Qt::CaseInsensitive) == 0)
            return &record.Abw[type - 3];
    return nullptr;
}

// "a=:v_a, b=:v_b" with the values under the prefixed names, so that the
// assignments never share a placeholder with the condition.
QString Assignments(const QVariantMap &columns, QVariantMap &values)
{
    QStringList parts;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        const QString placeholder = QStringLiteral("v_") + it.key();
        parts << it.key() + QStringLiteral("=:") + placeholder;
        values.insert(placeholder, it.value());
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QVariant TextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

AccountEmployee ReadAccountEmployee(TDM &tdm, int employeeId)
{
    QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select * From Benutzer where id=?"), {employeeId});
    if (!query.next())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter mit der Nummer %1 ist nicht vorhanden.").arg(employeeId));
    AccountEmployee employee;
    employee.id = employeeId;
    employee.userid = Text(query, "userid");
    employee.nachname = Text(query, "nachname");
    employee.vorname = Text(query, "vorname");
    employee.Arbeitszeit = Text(query, "Arbeitszeit");
    employee.settlementKind = Integer(query, "Abrechnungsart") == 1 ? SettlementKind::Monthly : SettlementKind::Weekly;
    for (std::size_t day = 0; day < kWeekdayColumns.size(); ++day)
        employee.weekdayTargets[day] = Text(query, kWeekdayColumns[day]);
    employee.feiertagl = Integer(query, "feiertagl");
    employee.Urlaubstage = Text(query, "Urlaubstage");
    employee.maxueber = Text(query, "maxueber");
    employee.autoueber = Text(query, "autoueber");
    employee.Eintrittsdatum = DateOf(query.value(QStringLiteral("Eintrittsdatum")));
    const int rule = Integer(query, "arbeitszeitl");
    query.finish();

    QSqlQuery shown = tdm.verwcon().exec(QStringLiteral("Select Veranstaltungszeile from Zeitdefinitionen where ID=?"), {rule});
    employee.eventRowsShown = !shown.next() || shown.value(0).isNull() || shown.value(0).toBool();
    return employee;
}

YearCreationInput YearCreationInputOf(const AccountEmployee &employee, int year)
{
    YearCreationInput input;
    input.logonName = employee.userid;
    input.employeeId = employee.id;
    input.year = year;
    input.periodTarget = employee.Arbeitszeit;
    input.holidayListId = employee.feiertagl;
    input.weekdayTargets = employee.weekdayTargets;
    input.vacationEntitlement = employee.Urlaubstage;
    return input;
}

namespace {

// MariaDB lock names are server-wide and at most 64 characters long, so the
// schema is part of the name.
QString AccountLockName(const ConnectionSettings &settings, int employeeId)
{
    return QStringLiteral("velkor:%1:%2").arg(settings.databaseName.left(32)).arg(employeeId);
}

} // namespace

AccountLock::AccountLock(TDM &tdm, const EmployeeData &employee)
    : m_lock(ConnectionFor(tdm, employee, EmployeeTable::YearData), AccountLockName(tdm.settings(), employee.employeeId()))
{
}

SqlConnection &ConnectionFor(TDM &tdm, const EmployeeData &employee, EmployeeTable table)
{
    return tdm.connectionFor(employee.connection(table));
}

// ---------------------------------------------------------------- day rows

QVariantMap DayRowValues(const DayRow &row)
{
    QVariantMap values{{QStringLiteral("Tag"), row.Tag},
                       {QStringLiteral("KTag"), row.KTag ? QVariant(*row.KTag) : QVariant(QMetaType::fromType<int>())},
                       {QStringLiteral("KWoche"), row.KWoche},
                       {QStringLiteral("KMonat"), row.KMonat},
                       {QStringLiteral("KJahr"), row.KJahr},
                       {QStringLiteral("AJahr"), row.AJahr}};
    const std::array<const QString *, 10> texts{&row.vvon, &row.vbis, &row.vges, &row.nvon, &row.nbis,
                                                &row.nges, &row.avon, &row.abis, &row.ages, &row.tges};
    for (std::size_t i = 0; i < texts.size(); ++i)
        values.insert(kDayRowTextColumns[qsizetype(i)], TextOrNull(*texts[i]));
    return values;
}

DayRow DayRowOf(const QSqlQuery &query)
{
    DayRow row;
    row.lfdnr = Integer(query, "lfdnr");
    row.uid = Integer(query, "uid");
    row.Tag = Integer(query, "Tag");
    const QVariant day = query.value(QStringLiteral("KTag"));
    if (!day.isNull() && row.Tag != kEventRowTag)
        row.KTag = day.toInt();
    row.KWoche = Integer(query, "KWoche");
    row.KMonat = Integer(query, "KMonat");
    row.KJahr = Integer(query, "KJahr");
    row.AJahr = Integer(query, "AJahr");
    row.vvon = Text(query, "vvon");
    row.vbis = Text(query, "vbis");
    row.vges = Text(query, "vges");
    row.nvon = Text(query, "nvon");
    row.nbis = Text(query, "nbis");
    row.nges = Text(query, "nges");
    row.avon = Text(query, "avon");
    row.abis = Text(query, "abis");
    row.ages = Text(query, "ages");
    row.tges = Text(query, "tges");
    row.Notiz = Text(query, "Notiz");
    row.sonntag = Text(query, "sonntag");
    row.feiertag = Text(query, "feiertag");
    row.PDauer = StoredDateTimeValue(query.value(QStringLiteral("PDauer"))).value_or(0);
    return row;
}

QList<DayRow> ReadDayRows(SqlConnection &connection, const BoundQuery &query)
{
    QList<DayRow> rows;
    QSqlQuery result = connection.exec(query.sql, query.values);
    while (result.next())
        rows.append(DayRowOf(result));
    return rows;
}

BoundQuery DayRowsQuery(const EmployeeData &employee, const DayRowSelection &selection)
{
    QString condition = selection.yearColumn + QStringLiteral("=:year and ") + selection.periodColumn +
                        QStringLiteral("=:period");
    if (!selection.withEventRows)
        condition += QStringLiteral(" and Tag <> 500");
    return employee.select(EmployeeTable::DayEntries, condition,
                           {{QStringLiteral("year"), selection.year}, {QStringLiteral("period"), selection.period}},
                           QStringLiteral("Order by lfdnr"));
}

BoundQuery DayRowsOfAccountYearQuery(const EmployeeData &employee, int year)
{
    return employee.select(EmployeeTable::DayEntries, QStringLiteral("AJahr=:AJahr"), {{QStringLiteral("AJahr"), year}},
                           QStringLiteral("Order by lfdnr"));
}

BoundQuery DayRowsOfCalendarYearQuery(const EmployeeData &employee, int year, bool eventRowsShown)
{
    QString condition = QStringLiteral("KJahr=:KJahr");
    if (!eventRowsShown)
        condition += QStringLiteral(" and Tag <> 500");
    return employee.select(EmployeeTable::DayEntries, condition, {{QStringLiteral("KJahr"), year}},
                           QStringLiteral("Order by lfdnr"));
}

// --------------------------------------------------------- settlement rows

QVariantMap SettlementRowValues(const SettlementRow &row)
{
    return {{QStringLiteral("Woche"), row.Woche},
            {QStringLiteral("Monat"), row.Monat},
            {QStringLiteral("Jahr"), row.Jahr},
            {QStringLiteral("Zeit"), TextOrNull(row.Zeit)},
            {QStringLiteral("KStand"), TextOrNull(row.KStand)},
            {QStringLiteral("erledigt"), row.erledigt},
            {QStringLiteral("getArbeitszeit"), TextOrNull(row.getArbeitszeit)},
            {QStringLiteral("Abrechnungszeit"), TextOrNull(row.Abrechnungszeit)}};
}

SettlementRow SettlementRowOf(const QSqlQuery &query)
{
    SettlementRow row;
    row.ID = Integer(query, "ID");
    row.uid = Integer(query, "uid");
    row.Woche = Integer(query, "Woche");
    row.Monat = Integer(query, "Monat");
    row.Jahr = Integer(query, "Jahr");
    row.Zeit = Text(query, "Zeit");
    row.KStand = Text(query, "KStand");
    row.erledigt = query.value(QStringLiteral("erledigt")).toBool();
    row.getArbeitszeit = Text(query, "getArbeitszeit");
    row.Abrechnungszeit = Text(query, "Abrechnungszeit");
    row.WP = Text(query, "WP");
    row.Begruendung = Text(query, "Begruendung");
    row.Vermerk = Text(query, "Vermerk");
    return row;
}

QList<SettlementRow> ReadSettlementRows(SqlConnection &connection, const BoundQuery &query)
{
    QList<SettlementRow> rows;
    QSqlQuery result = connection.exec(query.sql, query.values);
    while (result.next())
        rows.append(SettlementRowOf(result));
    return rows;
}

BoundQuery SettlementRowsOfYearQuery(const EmployeeData &employee, int year)
{
    return employee.select(EmployeeTable::Settlements, QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}},
                           QStringLiteral("order by ID"));
}

BoundQuery YearListQuery(const EmployeeData &employee, int year, SettlementKind kind)
{
    const QVariantMap values{{QStringLiteral("Jahr"), year}};
    if (kind == SettlementKind::Weekly)
        return employee.select(EmployeeTable::Settlements, QStringLiteral("Jahr=:Jahr and (monat=60 or monat=0)"),
                               values, QStringLiteral("order by woche"));
    return employee.select(EmployeeTable::Settlements, QStringLiteral("Jahr=:Jahr and (woche=60 or Woche=0)"), values,
                           QStringLiteral("order by monat"));
}

namespace {

BoundQuery PeriodSettlementCondition(const Period &period)
{
    if (period.kind == SettlementKind::Weekly)
        return {QStringLiteral("Woche=:Woche and Jahr=:Jahr and monat=0"),
                {{QStringLiteral("Woche"), period.week}, {QStringLiteral("Jahr"), period.year}}};
    return {QStringLiteral("Monat=:Monat and Jahr=:Jahr and Woche=0"),
            {{QStringLiteral("Monat"), period.month}, {QStringLiteral("Jahr"), period.year}}};
}

} // namespace

BoundQuery PeriodSettlementRowQuery(const EmployeeData &employee, const Period &period)
{
    const BoundQuery condition = PeriodSettlementCondition(period);
    return employee.select(EmployeeTable::Settlements, condition.sql, condition.values);
}

BoundQuery LockedPeriodSettlementRowQuery(const SqlConnection &connection, const EmployeeData &employee,
                                          const Period &period)
{
    const BoundQuery condition = PeriodSettlementCondition(period);
    return employee.selectForUpdate(EmployeeTable::Settlements, condition.sql, condition.values,
                                    connection.engine().rowLockHint(), connection.engine().rowLockTail());
}

BoundQuery YearRowQuery(const EmployeeData &employee, int year)
{
    return employee.select(EmployeeTable::Settlements, QStringLiteral("woche=0 and monat=0 and jahr=:jahr"),
                           {{QStringLiteral("jahr"), year}}, QStringLiteral("order by ID"));
}

void UpdateSettlementRow(SqlConnection &connection, const EmployeeData &employee, int id, const QVariantMap &columns)
{
    QVariantMap values{{QStringLiteral("ID"), id}};
    const QString assignments = Assignments(columns, values);
    const BoundQuery update = employee.update(EmployeeTable::Settlements, assignments, QStringLiteral("ID=:ID"), values);
    connection.exec(update.sql, update.values);
}

void WriteYearRow(SqlConnection &connection, const EmployeeData &employee, const SettlementRow &row)
{
    const QList<SettlementRow> existing = ReadSettlementRows(connection, YearRowQuery(employee, row.Jahr));
    if (existing.isEmpty()) {
        const BoundQuery insert = employee.insert(EmployeeTable::Settlements, SettlementRowValues(row));
        connection.exec(insert.sql, insert.values);
        return;
    }
    UpdateSettlementRow(connection, employee, existing.first().ID,
                        {{QStringLiteral("Zeit"), TextOrNull(row.Zeit)},
                         {QStringLiteral("KStand"), TextOrNull(row.KStand)},
                         {QStringLiteral("erledigt"), row.erledigt}});
}

// ------------------------------------------------------------ year records

YearRecord YearRecordOf(const QSqlQuery &query)
{
    YearRecord record;
    record.uid = Integer(query, "uid");
    record.Jahr = Integer(query, "Jahr");
    record.Phase = Integer(query, "Phase");
    const QSqlRecord columns = query.record();
    for (int i = 0; i < columns.count(); ++i)
        if (QString *text = YearRecordText(record, columns.fieldName(i)))
            *text = query.value(i).toString();
    return record;
}

std::optional<YearRecord> ReadYearRecord(TDM &tdm, const EmployeeData &employee, int year)
{
    const BoundQuery select =
        employee.select(EmployeeTable::YearData, QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}});
    QSqlQuery query = ConnectionFor(tdm, employee, EmployeeTable::YearData).exec(select.sql, select.values);
    if (!query.next())
        return std::nullopt;
    return YearRecordOf(query);
}

QVariantMap YearRecordColumns(const YearRecord &record, const QStringList &columns)
{
    QVariantMap values;
    YearRecord copy = record;
    for (const QString &column : columns) {
        if (column.compare(QLatin1String("Phase"), Qt::CaseInsensitive) == 0)
            values.insert(column, record.Phase);
        else if (const QString *text = YearRecordText(copy, column))
            values.insert(column, TextOrNull(*text));
        else
            throw AppError(AppError::Kind::General, QStringLiteral("Unbekannte Spalte %1 der Jahresdaten").arg(column));
    }
    return values;
}

void WriteYearRecord(SqlConnection &verwcon, const EmployeeData &employee, int year, const QVariantMap &columns)
{
    const BoundQuery exists = employee.selectColumns(EmployeeTable::YearData, QStringLiteral("Jahr"),
                                                     QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}});
    QSqlQuery found = verwcon.exec(exists.sql, exists.values);
    const bool recordExists = found.next();
    found.finish();
    if (!recordExists) {
        QVariantMap values = columns;
        values.insert(QStringLiteral("Jahr"), year);
        const BoundQuery insert = employee.insert(EmployeeTable::YearData, values);
        verwcon.exec(insert.sql, insert.values);
        return;
    }
    if (columns.isEmpty())
        return;
    QVariantMap values{{QStringLiteral("Jahr"), year}};
    const QString assignments = Assignments(columns, values);
    const BoundQuery update = employee.update(EmployeeTable::YearData, assignments, QStringLiteral("Jahr=:Jahr"), values);
    verwcon.exec(update.sql, update.values);
}
