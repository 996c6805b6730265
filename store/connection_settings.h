#pragma once

#include "store/database_kind.h"

#include <QString>

// Everything needed to open the main database of one kind; read from the
// machine settings at start and written by the setup tool.
struct ConnectionSettings {
    DatabaseKind kind = DatabaseKind::Access;
    // Kind 0: folder of verwaltung.mdb, leer.mdb and the employee files,
    // always ending in a separator.
    QString databaseFolder;
    // Kinds 1-3: "host", "host:port", "host,port" or, for MariaDB, the path
    // of a local socket ("/run/mysqld/mysqld.sock").
    QString server;
    QString user;
    QString password;
    QString databaseName;
};

// File names of the embedded kind, kept from the file-based original.
inline constexpr const char *kMainDatabaseFileName = "verwaltung.mdb";
inline constexpr const char *kTemplateFileName = "leer.mdb";
