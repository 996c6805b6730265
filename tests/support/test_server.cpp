/*
 * Tracks the databases and users a test creates on the MariaDB test server and drops them in the
 * destructor through a fresh admin connection. Each name joins a prefix, the process id and a
 * counter, so parallel test processes and repeated calls get distinct names. Each query helper
 * opens its own admin connection on the stored server settings, reads its result and lets the
 * connection go at the end of the call.
 */
#include "tests/support/test_server.h"

#include "store/sql_connection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <atomic>

namespace {

QString UniqueName(const char *prefix)
{
    // Static and atomic, so every call in this process gets a new number, and both prefixes share
    // one sequence.
    static std::atomic<int> counter{0};
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(counter++);
}

} // namespace

ServerObjects::~ServerObjects()
{
    SqlConnection admin(QStringLiteral("server_objects_drop"));
    // Swallowing exceptions here keeps them out of the destructor, where an escaping exception
    // would end the program.
    try {
        admin.open(m_server);
        QString error;
        for (const QString &name : m_databases)
            admin.tryStatement({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)}, error);
        for (const QString &name : m_users)
            admin.tryStatement({QStringLiteral("DROP USER IF EXISTS `%1`@'%'").arg(name)}, error);
    } catch (const std::exception &) {
        // The server is gone; nothing is left to drop.
    }
}

QString ServerObjects::databaseName()
{
    m_databases << UniqueName("lwdb");
    return m_databases.back();
}

QString ServerObjects::userName()
{
    m_users << UniqueName("lwu");
    return m_users.back();
}

QVariant ServerObjects::firstValue(const QString &sql, const QVariantList &values) const
{
    SqlConnection admin(QStringLiteral("server_objects_query"));
    admin.open(m_server);
    QSqlQuery query = admin.exec(sql, values);
    return FirstValue(query);
}

bool ServerObjects::hasDatabase(const QString &name) const
{
    return firstValue(QStringLiteral("Select count(*) From information_schema.SCHEMATA where SCHEMA_NAME=?"), {name})
               .toInt() > 0;
}

bool ServerObjects::hasUser(const QString &name) const
{
    return firstValue(QStringLiteral("Select count(*) From mysql.user where User=?"), {name}).toInt() > 0;
}

// Database and table names are pasted in backquoted, because bound placeholders cannot stand for
// identifiers.
int ServerObjects::rowCount(const QString &database, const QString &table) const
{
    return firstValue(QStringLiteral("Select count(*) From `%1`.`%2`").arg(database, table), {}).toInt();
}

QStringList ServerObjects::tables(const QString &database) const
{
    SqlConnection admin(QStringLiteral("server_objects_query"));
    admin.open(m_server);
    QSqlQuery query =
        admin.exec(QStringLiteral("Select TABLE_NAME From information_schema.TABLES where TABLE_SCHEMA=? order by 1"),
                   {database});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}
