/*
 * Reads and writes rights profiles in the rights table and builds their audit lines. A row maps to
 * a RightsProfile through ID, Title, one column per PermissionDescriptions entry and two optional
 * limits. ValueColumns and ValuesOf walk the same list in the same order, so each bound value
 * meets its column. Add, Change and Remove check the Rights permission, then write the row and its
 * audit entry in one transaction. LoadPermissions combines the user's role, a stored profile when
 * the role lies above kHighestFixedRole, and limits from the session settings.
 */
#include "shell/rights_store.h"

#include "session/audit_log.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Empty columns stay empty; a limit column holds an integer.
std::optional<int> OptionalInt(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

QVariant BindableInt(const std::optional<int> &value)
{
    // A typed int null rather than an untyped one, so a missing limit binds as NULL to the integer
    // column.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

// Column names are matched without regard to case (QSqlRecord does so).
RightsProfile ProfileFromRow(const QSqlQuery &query)
{
    // Each permission is read by the column name its description gives; a NULL flag reads as
    // false.
    const QSqlRecord row = query.record();
    RightsProfile profile;
    profile.ID = row.value(QStringLiteral("ID")).toInt();
    profile.Title = row.value(QStringLiteral("Title")).toString();
    for (const PermissionDescription &description : PermissionDescriptions())
        profile.setGranted(description.permission, row.value(QString::fromLatin1(description.column)).toBool());
    profile.editweeks = OptionalInt(row.value(QStringLiteral("editweeks")));
    profile.editmonths = OptionalInt(row.value(QStringLiteral("editmonths")));
    return profile;
}

QStringList PermissionColumns()
{
    QStringList columns;
    for (const PermissionDescription &description : PermissionDescriptions())
        columns << QString::fromLatin1(description.column);
    return columns;
}

// Title, the twenty permissions and the two limits, in this order.
QStringList ValueColumns()
{
    // ValuesOf must yield values in this same order; a column added here without its value there
    // shifts every following binding.
    return QStringList{QStringLiteral("Title")} + PermissionColumns()
           + QStringList{QStringLiteral("editweeks"), QStringLiteral("editmonths")};
}

QVariantList ValuesOf(const RightsProfile &profile)
{
    QVariantList values{profile.Title};
    for (const PermissionDescription &description : PermissionDescriptions())
        values << profile.grants(description.permission);
    values << BindableInt(profile.editweeks) << BindableInt(profile.editmonths);
    return values;
}

int NextProfileId(SqlConnection &main)
{
    QSqlQuery query = main.exec(QStringLiteral("Select max(ID) from rights"));
    const QVariant highest = FirstValue(query);
    // IDs up to kHighestFixedRole are reserved: an empty table gives kHighestFixedRole + 1, and
    // with the highest row at 12 above that bound the next ID is 13.
    return std::max(highest.isNull() ? 0 : highest.toInt(), kHighestFixedRole) + 1;
}

int InsertWithNextId(SqlConnection &main, const RightsProfile &profile)
{
    const int id = NextProfileId(main);
    const QStringList columns = QStringList{QStringLiteral("ID")} + ValueColumns();
    QStringList placeholders;
    // One placeholder per column, ID included; ID also leads the bound values.
    for (qsizetype i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral("?");
    main.exec(QStringLiteral("Insert into rights (%1) values (%2)").arg(columns.join(QStringLiteral(", ")),
                                                                         placeholders.join(QStringLiteral(", "))),
              QVariantList{id} + ValuesOf(profile));
    return id;
}

// An empty value shows as " " in the audit lines.
QString RightsValueText(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString LimitText(const std::optional<int> &limit)
{
    return limit ? QString::number(*limit) : QString();
}

void AppendChange(QStringList &lines, const char *fieldName, const QString &before, const QString &after)
{
    if (before == after)
        return;
    lines << AuditChangeLine(QString::fromLatin1(fieldName), RightsValueText(before), RightsValueText(after));
}

QString Quoted(const QString &title)
{
    return QLatin1Char('"') + title + QLatin1Char('"');
}

} // namespace

QList<RightsProfile> ListRightsProfiles(SqlConnection &main)
{
    // Fixed roles are left out; only profiles above kHighestFixedRole are listed, ordered by ID.
    QSqlQuery query = main.exec(QStringLiteral("Select * From rights where id>? order by ID"), {kHighestFixedRole});
    QList<RightsProfile> profiles;
    while (query.next())
        profiles << ProfileFromRow(query);
    return profiles;
}

std::optional<RightsProfile> ReadRightsProfile(SqlConnection &main, int id)
{
    QSqlQuery query = main.exec(QStringLiteral("Select * From rights where id=?"), {id});
    if (!query.next())
        return std::nullopt;
    return ProfileFromRow(query);
}

int InsertRightsProfile(SqlConnection &main, const RightsProfile &profile)
{
    // Reading the highest ID and inserting run in one transaction.
    TransactionGuard transaction(main);
    const int id = InsertWithNextId(main, profile);
    transaction.commit();
    return id;
}

void UpdateRightsProfile(SqlConnection &main, const RightsProfile &profile)
{
    QStringList assignments;
    for (const QString &column : ValueColumns())
        assignments << column + QStringLiteral("=?");
    // ID is bound last, matching the trailing where clause.
    main.exec(QStringLiteral("Update rights set %1 where ID=?").arg(assignments.join(QStringLiteral(", "))),
              ValuesOf(profile) + QVariantList{profile.ID});
}

void DeleteRightsProfile(SqlConnection &main, int id)
{
    main.exec(QStringLiteral("Delete from rights where ID=?"), {id});
}

QStringList RightsCreatedLines(const RightsProfile &profile)
{
    return {QStringLiteral("Rechte ") + Quoted(profile.Title) + QStringLiteral(" wurden neu erstellt.")};
}

QStringList RightsDeletedLines(const RightsProfile &profile)
{
    return {QStringLiteral("Rechte ") + Quoted(profile.Title) + QStringLiteral(" wurden gelöscht.")};
}

QStringList RightsChangedLines(const RightsProfile &before, const RightsProfile &after)
{
    QStringList lines{QStringLiteral("Änderungen an den Rechten ") + Quoted(after.Title)
                      + QStringLiteral(" wurden geändert.")};
    // Only the title and the two limits are compared; an unset limit becomes an empty text and
    // then shows as " ".
    AppendChange(lines, "qry_rightsTitle", before.Title, after.Title);
    AppendChange(lines, "qry_rightseditweeks", LimitText(before.editweeks), LimitText(after.editweeks));
    AppendChange(lines, "qry_rightseditmonths", LimitText(before.editmonths), LimitText(after.editmonths));
    return lines;
}

int AddRightsProfile(Session &session, const Permissions &permissions, const RightsProfile &profile)
{
    RequirePermission(permissions, Command::Rights);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    const int id = InsertWithNextId(main, profile);
    WriteLogEntry(session, AuditLogType::Settings, RightsCreatedLines(profile));
    transaction.commit();
    return id;
}

void ChangeRightsProfile(Session &session, const Permissions &permissions, const RightsProfile &before,
                         const RightsProfile &after)
{
    RequirePermission(permissions, Command::Rights);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    UpdateRightsProfile(main, after);
    WriteLogEntry(session, AuditLogType::Settings, RightsChangedLines(before, after));
    transaction.commit();
}

void RemoveRightsProfile(Session &session, const Permissions &permissions, const RightsProfile &profile)
{
    RequirePermission(permissions, Command::Rights);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    // The entry is written before the delete, while the profile still exists; both are committed
    // together.
    WriteLogEntry(session, AuditLogType::Settings, RightsDeletedLines(profile));
    DeleteRightsProfile(main, profile.ID);
    transaction.commit();
}

EditLimits EditLimitsFromSettings(const SessionSettings &settings)
{
    return {settings.rueckw, settings.grrueckw, settings.rueckm, settings.frrueckm};
}

Permissions LoadPermissions(SqlConnection &main, const LoggedOnUser &user, const SessionSettings &settings)
{
    std::optional<RightsProfile> profile;
    // Fixed roles read no row and get no profile, and a role whose row no longer exists gets none
    // either.
    if (user.Rechte > kHighestFixedRole)
        profile = ReadRightsProfile(main, user.Rechte);
    return Permissions::ForSession({user.Rechte, user.directoryLogon}, profile, EditLimitsFromSettings(settings));
}
