#pragma once

#include "store/connection_settings.h"

#include <QString>
#include <QStringList>

// Databases and users that a test creates on the MariaDB test server
// (VELKOR_TEST_MYSQL) through the program itself; dropped again when the
// object goes.
class ServerObjects
{
public:
    explicit ServerObjects(ConnectionSettings server) : m_server(std::move(server)) {}
    ~ServerObjects();
    ServerObjects(const ServerObjects &) = delete;
    ServerObjects &operator=(const ServerObjects &) = delete;

    // A new name ("<prefix><pid>_<n>") that is dropped at the end, as
    // database or as user ('name'@'%').
    QString databaseName();
    QString userName();

    bool hasDatabase(const QString &name) const;
    bool hasUser(const QString &name) const;
    // Number of rows of a table in a database on the server.
    int rowCount(const QString &database, const QString &table) const;
    // The tables of a database.
    QStringList tables(const QString &database) const;

    const ConnectionSettings &server() const { return m_server; }

private:
    QVariant firstValue(const QString &sql, const QVariantList &values) const;

    ConnectionSettings m_server;
    QStringList m_databases;
    QStringList m_users;
};
