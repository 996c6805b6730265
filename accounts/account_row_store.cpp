/*
 * Maps the rows of the account tables to value structs and back, and builds the statements that
 * select, insert and update them through EmployeeData. Each statement is a BoundQuery, an SQL text
 * with named values, run as a kept statement of a SqlConnection. Readers call finish() when done,
 * so the statement no longer holds its result. Row readers look up column positions once per
 * result through ColumnPositions and an enum whose order matches a name array. Writers turn empty
 * texts into typed NULLs with TextOrNull, and updates give their values a v_ prefix to keep them
 * apart from the condition's.
 */
#include "accounts/account_row_store.h"

#include "calc/time_values.h"
#include "store/record_reader.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QDateTime>
#include <QSqlRecord>

namespace {

// The order must match DayRowTexts. DayRowValues and FilledDayRowTextColumns pair the two by
// index, so reordering one alone writes texts into the wrong columns.
const QStringList kDayRowTextColumns{QStringLiteral("vvon"), QStringLiteral("vbis"), QStringLiteral("vges"),
                                     QStringLiteral("nvon"), QStringLiteral("nbis"), QStringLiteral("nges"),
                                     QStringLiteral("avon"), QStringLiteral("abis"), QStringLiteral("ages"),
                                     QStringLiteral("tges")};

// Weekday columns of `Benutzer`, Sunday first like the weekday targets.
const std::array<const char *, 7> kWeekdayColumns{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

QString Text(const QSqlRecord &record, const char *column)
{
    return record.value(QLatin1String(column)).toString();
}

int Integer(const QSqlRecord &record, const char *column)
{
    return record.value(QLatin1String(column)).toInt();
}

// Tries a date-time first, then a date, then the first ten characters as an ISO date. A NULL, or a
// value none of these can read, gives no date.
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

// Every row of a query, on a statement the connection keeps, with the
// columns looked up once.
template <std::size_t N, class Row>
QList<Row> ReadRows(SqlConnection &connection, const BoundQuery &query, const std::array<const char *, N> &columns,
                    Row (*read)(const QSqlQuery &, const ColumnPositions<N> &))
{
    // Every column must be found through `at` before rows are read. finish() runs after the last
    // row, so the kept statement is released before the rows are returned.
    QList<Row> rows;
    QSqlQuery &result = connection.execKept(query.sql, query.values);
    const ColumnPositions<N> at(result.record(), columns);
    while (result.next())
        rows.append(read(result, at));
    result.finish();
    return rows;
}

// Column names match without regard to case. The absence columns of types 3 to 14 map to `Abw[0]`
// through `Abw[11]`. Any other column, such as `uid`, `Jahr` or `Phase`, gives nullptr, so callers
// can skip it or reject it.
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
    // QVariantMap iterates in key order, so the assignments come out sorted by column name. For
    // example, {Zeit: "1:00"} gives "Zeit=:v_Zeit", and "1:00" is stored under "v_Zeit".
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
    // The NULL is typed as a string, so the driver binds it like the texts of the same column.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

AccountEmployee ReadAccountEmployee(TDM &tdm, int employeeId)
{
    QSqlQuery &query = tdm.verwcon().execKept(QStringLiteral("Select * From Benutzer where id=?"), {employeeId});
    // The statement is finished before throwing, so a missing employee does not leave the kept
    // statement holding a result.
    if (!query.next()) {
        query.finish();
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter mit der Nummer %1 ist nicht vorhanden.").arg(employeeId));
    }
    // The row's values, read from one record rather than by name from the query.
    const QSqlRecord row = query.record();
    // The record is copied first, so the same connection can run the next query while the values
    // are still read from `row`.
    query.finish();
    AccountEmployee employee;
    employee.id = employeeId;
    employee.userid = Text(row, "userid");
    employee.nachname = Text(row, "nachname");
    employee.vorname = Text(row, "vorname");
    employee.Arbeitszeit = Text(row, "Arbeitszeit");
    // Only the value 1 means monthly; any other value, NULL included, means weekly.
    employee.settlementKind = Integer(row, "Abrechnungsart") == 1 ? SettlementKind::Monthly : SettlementKind::Weekly;
    for (std::size_t day = 0; day < kWeekdayColumns.size(); ++day)
        employee.weekdayTargets[day] = Text(row, kWeekdayColumns[day]);
    employee.feiertagl = Integer(row, "feiertagl");
    employee.Urlaubstage = Text(row, "Urlaubstage");
    employee.maxueber = Text(row, "maxueber");
    employee.autoueber = Text(row, "autoueber");
    employee.Eintrittsdatum = DateOf(row.value(QStringLiteral("Eintrittsdatum")));
    // `arbeitszeitl` is the key of the employee's row in `Zeitdefinitionen`, read right after.
    const int rule = Integer(row, "arbeitszeitl");

    QSqlQuery &shown =
        tdm.verwcon().execKept(QStringLiteral("Select Veranstaltungszeile from Zeitdefinitionen where ID=?"), {rule});
    // Event rows are shown when the rule row is missing or its column is NULL; otherwise the
    // column's truth value decides.
    employee.eventRowsShown = !shown.next() || shown.value(0).isNull() || shown.value(0).toBool();
    shown.finish();
    return employee;
}

// Copies the employee's logon name, target, holiday list, weekday targets and vacation days, and
// adds the year to create.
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
    // The name is a seven-character prefix, at most 32 characters of the database name, a colon
    // and the id. Even an id of 11 characters keeps it at 51 characters, within the server's limit
    // of 64.
    return QStringLiteral("velkor:%1:%2").arg(settings.databaseName.left(32)).arg(employeeId);
}

} // namespace

// The lock is taken on the connection of the year records, under a name made of the database and
// the employee id. Two employees therefore never share a lock, and the lock lasts as long as this
// object.
AccountLock::AccountLock(TDM &tdm, const EmployeeData &employee)
    : m_lock(ConnectionFor(tdm, employee, EmployeeTable::YearData), AccountLockName(tdm.settings(), employee.employeeId()))
{
}

SqlConnection &ConnectionFor(TDM &tdm, const EmployeeData &employee, EmployeeTable table)
{
    // EmployeeData picks which connection holds the table, and TDM resolves that choice to the
    // open connection.
    return tdm.connectionFor(employee.connection(table));
}

// ---------------------------------------------------------------- day rows

namespace {

std::array<const QString *, 10> DayRowTexts(const DayRow &row)
{
    // Same order as kDayRowTextColumns. The pointers refer into `row`, so they are valid only
    // while `row` lives.
    return {&row.vvon, &row.vbis, &row.vges, &row.nvon, &row.nbis, &row.nges, &row.avon, &row.abis, &row.ages, &row.tges};
}

} // namespace

QVariantMap DayRowValues(const DayRow &row)
{
    // Writes all ten text columns.
    return DayRowValues(row, kDayRowTextColumns);
}

QVariantMap DayRowValues(const DayRow &row, const QStringList &textColumns)
{
    // A day without `KTag` is written as an int-typed NULL rather than 0.
    QVariantMap values{{QStringLiteral("Tag"), row.Tag},
                       {QStringLiteral("KTag"), row.KTag ? QVariant(*row.KTag) : QVariant(QMetaType::fromType<int>())},
                       {QStringLiteral("KWoche"), row.KWoche},
                       {QStringLiteral("KMonat"), row.KMonat},
                       {QStringLiteral("KJahr"), row.KJahr},
                       {QStringLiteral("AJahr"), row.AJahr}};
    const std::array<const QString *, 10> texts = DayRowTexts(row);
    // A text column left out of `textColumns` is not put in the map at all, so the insert leaves
    // that column to the database.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (textColumns.contains(kDayRowTextColumns[qsizetype(i)]))
            values.insert(kDayRowTextColumns[qsizetype(i)], TextOrNull(*texts[i]));
    return values;
}

// A column is kept when at least one row has a text in it. With no rows, the list is empty, so
// DayRowValues(row, filled) leaves out only the columns that are empty in every row.
QStringList FilledDayRowTextColumns(const QList<DayRow> &rows)
{
    QStringList filled;
    for (qsizetype i = 0; i < kDayRowTextColumns.size(); ++i) {
        const auto holdsText = [i](const DayRow &row) { return !DayRowTexts(row)[std::size_t(i)]->isEmpty(); };
        if (std::any_of(rows.cbegin(), rows.cend(), holdsText))
            filled << kDayRowTextColumns[i];
    }
    return filled;
}

namespace {

// The columns of a day row that are read, and where a result holds them.
enum DayRowColumn : std::size_t {
    DayLfdnr, DayUid, DayTag, DayKTag, DayKWoche, DayKMonat, DayKJahr, DayAJahr, DayVvon, DayVbis, DayVges, DayNvon,
    DayNbis, DayNges, DayAvon, DayAbis, DayAges, DayTges, DayNotiz, DaySonntag, DayFeiertag, DayPDauer, DayColumnCount
};
constexpr std::array<const char *, DayColumnCount> kDayRowColumns{
    "lfdnr", "uid",  "Tag",  "KTag", "KWoche", "KMonat", "KJahr", "AJahr",   "vvon",     "vbis",  "vges",
    "nvon",  "nbis", "nges", "avon", "abis",   "ages",   "tges",  "Notiz",   "sonntag",  "feiertag", "PDauer"};
using DayRowPositions = ColumnPositions<DayColumnCount>;

DayRow ReadDayRow(const QSqlQuery &query, const DayRowPositions &at)
{
    const auto text = [&](DayRowColumn column) { return at.value(query, column).toString(); };
    DayRow row;
    row.lfdnr = at.value(query, DayLfdnr).toInt();
    row.uid = at.value(query, DayUid).toInt();
    row.Tag = at.value(query, DayTag).toInt();
    const QVariant day = at.value(query, DayKTag);
    // Event rows never get a `KTag`, even when the column holds a value.
    if (!day.isNull() && row.Tag != kEventRowTag)
        row.KTag = day.toInt();
    row.KWoche = at.value(query, DayKWoche).toInt();
    row.KMonat = at.value(query, DayKMonat).toInt();
    row.KJahr = at.value(query, DayKJahr).toInt();
    row.AJahr = at.value(query, DayAJahr).toInt();
    row.vvon = text(DayVvon);
    row.vbis = text(DayVbis);
    row.vges = text(DayVges);
    row.nvon = text(DayNvon);
    row.nbis = text(DayNbis);
    row.nges = text(DayNges);
    row.avon = text(DayAvon);
    row.abis = text(DayAbis);
    row.ages = text(DayAges);
    row.tges = text(DayTges);
    row.Notiz = text(DayNotiz);
    row.sonntag = text(DaySonntag);
    row.feiertag = text(DayFeiertag);
    // `PDauer` becomes 0 when StoredDateTimeValue yields no value.
    row.PDauer = StoredDateTimeValue(at.value(query, DayPDauer)).value_or(0);
    return row;
}

} // namespace

DayRow DayRowOf(const QSqlQuery &query)
{
    // Looks up the column positions anew on each call. That suits a single row; ReadDayRows looks
    // them up once for many rows.
    return ReadDayRow(query, DayRowPositions(query.record(), kDayRowColumns));
}

QList<DayRow> ReadDayRows(SqlConnection &connection, const BoundQuery &query)
{
    return ReadRows(connection, query, kDayRowColumns, ReadDayRow);
}

namespace {

// For example, `yearColumn` "KJahr" and `periodColumn` "KWoche" give "KJahr=:year and
// KWoche=:period". Rows with `Tag` 500 are added to the exclusion only when event rows are not
// wanted.
QString PeriodCondition(const DayRowSelection &selection)
{
    QString condition = selection.yearColumn + QStringLiteral("=:year and ") + selection.periodColumn +
                        QStringLiteral("=:period");
    if (!selection.withEventRows)
        condition += QStringLiteral(" and Tag <> 500");
    return condition;
}

QVariantMap PeriodValues(const DayRowSelection &selection)
{
    return {{QStringLiteral("year"), selection.year}, {QStringLiteral("period"), selection.period}};
}

} // namespace

BoundQuery DayRowsQuery(const EmployeeData &employee, const DayRowSelection &selection)
{
    return employee.select(EmployeeTable::DayEntries, PeriodCondition(selection), PeriodValues(selection),
                           QStringLiteral("Order by lfdnr"));
}

BoundQuery DayTotalsQuery(const EmployeeData &employee, const DayRowSelection &selection)
{
    return employee.selectColumns(EmployeeTable::DayEntries, QStringLiteral("lfdnr, tges"), PeriodCondition(selection),
                                  PeriodValues(selection), QStringLiteral("Order by lfdnr"));
}

// Reads by position: 0 is `lfdnr` and 1 is `tges`, in the order DayTotalsQuery selects them. All
// other fields of the row keep their defaults.
QList<DayRow> ReadDayTotals(SqlConnection &connection, const BoundQuery &query)
{
    QList<DayRow> rows;
    QSqlQuery &result = connection.execKept(query.sql, query.values);
    while (result.next()) {
        DayRow row;
        row.lfdnr = result.value(0).toInt();
        row.tges = result.value(1).toString();
        rows.append(std::move(row));
    }
    result.finish();
    return rows;
}

BoundQuery DayRowsOfAccountYearQuery(const EmployeeData &employee, int year)
{
    return employee.select(EmployeeTable::DayEntries, QStringLiteral("AJahr=:AJahr"), {{QStringLiteral("AJahr"), year}},
                           QStringLiteral("Order by lfdnr"));
}

// Rows with `Tag` 500 are excluded unless event rows are shown, as in PeriodCondition.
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
    // Empty texts become NULL. `uid`, `WP`, `Begruendung` and `Vermerk` are not among the values.
    return {{QStringLiteral("Woche"), row.Woche},
            {QStringLiteral("Monat"), row.Monat},
            {QStringLiteral("Jahr"), row.Jahr},
            {QStringLiteral("Zeit"), TextOrNull(row.Zeit)},
            {QStringLiteral("KStand"), TextOrNull(row.KStand)},
            {QStringLiteral("erledigt"), row.erledigt},
            {QStringLiteral("getArbeitszeit"), TextOrNull(row.getArbeitszeit)},
            {QStringLiteral("Abrechnungszeit"), TextOrNull(row.Abrechnungszeit)}};
}

namespace {

// The order must match kSettlementColumns, as with the day row columns.
enum SettlementColumn : std::size_t {
    SetID, SetUid, SetWoche, SetMonat, SetJahr, SetZeit, SetKStand, SetErledigt, SetGetArbeitszeit,
    SetAbrechnungszeit, SetWP, SetBegruendung, SetVermerk, SettlementColumnCount
};
constexpr std::array<const char *, SettlementColumnCount> kSettlementColumns{
    "ID",   "uid",    "Woche",    "Monat",          "Jahr",            "Zeit",       "KStand",
    "erledigt", "getArbeitszeit", "Abrechnungszeit", "WP", "Begruendung", "Vermerk"};
using SettlementPositions = ColumnPositions<SettlementColumnCount>;

SettlementRow ReadSettlementRow(const QSqlQuery &query, const SettlementPositions &at)
{
    const auto text = [&](SettlementColumn column) { return at.value(query, column).toString(); };
    SettlementRow row;
    row.ID = at.value(query, SetID).toInt();
    row.uid = at.value(query, SetUid).toInt();
    row.Woche = at.value(query, SetWoche).toInt();
    row.Monat = at.value(query, SetMonat).toInt();
    row.Jahr = at.value(query, SetJahr).toInt();
    row.Zeit = text(SetZeit);
    row.KStand = text(SetKStand);
    row.erledigt = at.value(query, SetErledigt).toBool();
    row.getArbeitszeit = text(SetGetArbeitszeit);
    row.Abrechnungszeit = text(SetAbrechnungszeit);
    row.WP = text(SetWP);
    row.Begruendung = text(SetBegruendung);
    row.Vermerk = text(SetVermerk);
    return row;
}

} // namespace

SettlementRow SettlementRowOf(const QSqlQuery &query)
{
    return ReadSettlementRow(query, SettlementPositions(query.record(), kSettlementColumns));
}

QList<SettlementRow> ReadSettlementRows(SqlConnection &connection, const BoundQuery &query)
{
    return ReadRows(connection, query, kSettlementColumns, ReadSettlementRow);
}

BoundQuery SettlementRowsOfYearQuery(const EmployeeData &employee, int year)
{
    return employee.select(EmployeeTable::Settlements, QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}},
                           QStringLiteral("order by ID"));
}

// Ordering by `woche` (weekly) or `monat` (monthly) puts the year row, whose period number is 0,
// first.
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

// A week row has `monat` 0 and a month row has `Woche` 0. This keeps a week and a month with the
// same number apart.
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

// The engine supplies the row-lock text before and after the condition, so the same query suits
// each database kind.
BoundQuery LockedPeriodSettlementRowQuery(const SqlConnection &connection, const EmployeeData &employee,
                                          const Period &period)
{
    const BoundQuery condition = PeriodSettlementCondition(period);
    return employee.selectForUpdate(EmployeeTable::Settlements, condition.sql, condition.values,
                                    connection.engine().rowLockHint(), connection.engine().rowLockTail());
}

// Ordered by `ID`, so that when a year has several year rows, the lowest `ID` comes first.
BoundQuery YearRowQuery(const EmployeeData &employee, int year)
{
    return employee.select(EmployeeTable::Settlements, QStringLiteral("woche=0 and monat=0 and jahr=:jahr"),
                           {{QStringLiteral("jahr"), year}}, QStringLiteral("order by ID"));
}

void UpdateSettlementRow(SqlConnection &connection, const EmployeeData &employee, int id, const QVariantMap &columns)
{
    // The key is bound as "ID" and the columns as "v_…", so a column named `ID` in `columns`
    // cannot take the condition's value.
    QVariantMap values{{QStringLiteral("ID"), id}};
    const QString assignments = Assignments(columns, values);
    const BoundQuery update = employee.update(EmployeeTable::Settlements, assignments, QStringLiteral("ID=:ID"), values);
    connection.execKept(update.sql, update.values);
}

void WriteYearRow(SqlConnection &connection, const EmployeeData &employee, const SettlementRow &row)
{
    // A year without a year row gets `row` inserted with all of SettlementRowValues. Otherwise
    // only `Zeit`, `KStand` and `erledigt` of the lowest-`ID` row change, and its other columns
    // stay as they are.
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
    // `uid`, `Jahr` and `Phase` are read by name. The text columns are found by walking every
    // field of the result, so a column the table lacks leaves its member empty.
    const QSqlRecord columns = query.record();
    YearRecord record;
    record.uid = Integer(columns, "uid");
    record.Jahr = Integer(columns, "Jahr");
    record.Phase = Integer(columns, "Phase");
    for (int i = 0; i < columns.count(); ++i)
        if (QString *text = YearRecordText(record, columns.fieldName(i)))
            *text = columns.value(i).toString();
    return record;
}

// Only the first matching record is read. No record gives an empty optional.
std::optional<YearRecord> ReadYearRecord(TDM &tdm, const EmployeeData &employee, int year)
{
    const BoundQuery select =
        employee.select(EmployeeTable::YearData, QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}});
    QSqlQuery &query = ConnectionFor(tdm, employee, EmployeeTable::YearData).execKept(select.sql, select.values);
    std::optional<YearRecord> record;
    if (query.next())
        record = YearRecordOf(query);
    query.finish();
    return record;
}

QVariantMap YearRecordColumns(const YearRecord &record, const QStringList &columns)
{
    QVariantMap values;
    // YearRecordText needs a record it can change, so the names are looked up in a copy. `Phase`
    // is handled first because it is an integer, not a text.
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
    QSqlQuery &found = verwcon.execKept(exists.sql, exists.values);
    const bool recordExists = found.next();
    found.finish();
    // A missing record is inserted with `columns` plus `Jahr`, even when `columns` is empty. An
    // existing record with no columns to write is left alone.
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
    verwcon.execKept(update.sql, update.values);
}
