#pragma once

#include "store/connection_settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <memory>

// What an engine error means for the program.
enum class DatabaseFailure {
    Other,      // unexpected: recorded in the error journal
    Busy,       // a lock not granted in time or a deadlock: the work may run again
    TooLong,    // a value longer than its column holds
    Duplicate,  // a unique key refused a second row
    Damaged,    // the database file is no database or is damaged
    Connection, // the connection to the server broke off
};

// What differs between the engines behind the database kinds: the Qt driver,
// how a connection is opened, the statements the engine needs translated and
// how it reports that an object exists already.
class Engine
{
public:
    virtual ~Engine() = default;

    virtual QString qtDriverName() const = 0;
    // Sets database name, host, credentials and options on a fresh connection.
    // `file` is the database file for the embedded engine (ignored otherwise).
    virtual void configure(QSqlDatabase &db, const ConnectionSettings &settings, const QString &file) const = 0;
    // A statement written for this kind's dialect, made runnable on the engine.
    virtual QString translate(const QString &statement) const { return statement; }
    // Statements run once on every new connection.
    virtual QStringList sessionStatements() const { return {}; }
    // Serialising writers across programs. The embedded engine locks the
    // whole file for writing at the start of every write transaction
    // (beginWriteStatement; empty: the driver's own start); the servers take
    // a lock named by one bound value that is held by the session (the
    // acquire statement's first value is 1 when taken) and released again.
    // Empty where the engine has none.
    virtual QString beginWriteStatement() const { return {}; }
    virtual QString acquireNamedLockStatement(int waitSeconds) const = 0;
    virtual QString releaseNamedLockStatement() const = 0;
    // A read that locks the rows it finds until the transaction ends: the
    // hint follows the table name, the tail ends the statement. Both empty
    // where the write transaction locks the whole file already.
    virtual QString rowLockHint() const { return {}; }
    virtual QString rowLockTail() const { return {}; }
    // Bytes a memo column holds (MEMO/NTEXT of the schema files); 0 when
    // there is no limit worth minding.
    virtual qsizetype memoCapacityBytes() const { return 0; }
    // Values one insert of many rows binds at most. Every engine takes 999
    // (the embedded engine's oldest limit; SQL Server takes at most 1000
    // rows and 2100 values); each statement spares the servers a round trip.
    virtual qsizetype mostValuesPerInsert() const { return 999; }
    // "Update <table> set <column>=?" limited to the table's first row.
    virtual QString updateFirstRowStatement(const QString &table, const QString &column) const = 0;
    // Every index of the database's tables, one row each: table, index name
    // (the primary key included where the engine names it).
    virtual QString indexNamesStatement() const = 0;
    // A column name of the schema written so that the engine takes it as a
    // name also where it begins with a digit (`3bez`). Only for names of the
    // program's own lists, never for typed text.
    virtual QString quotedName(const QString &name) const = 0;
    // True when the error says the table, column, index or key exists already.
    virtual bool reportsExistingObject(const QSqlError &error) const = 0;
    // True when the error says the server refused the credentials.
    virtual bool reportsLogonFailure(const QSqlError &error) const = 0;
    // What an error of a statement means.
    virtual DatabaseFailure classify(const QSqlError &error) const = 0;
};

// kind 0 → SQLite files, kind 2 → MariaDB/MySQL, kinds 1 and 3 → SQL Server over ODBC.
std::unique_ptr<Engine> EngineForKind(DatabaseKind kind);

// Quoting of a value inside an ODBC connection string ({…} with } doubled).
QString OdbcConnectionValue(const QString &value);
