#pragma once

#include "store/database_kind.h"
#include "store/schema_description.h"

#include <QString>
#include <QStringList>

class SqlConnection;

// Column texts of a field description "name|TYPE|size" per dialect.
QString AccessColumnText(const QString &fieldDescription);
QString getfieldstring(const QString &vfield);      // SQL Server
QString mySQLgetfieldstring(const QString &vfield); // MySQL
// The dialect of the kind: Access for 0, SQL Server for 1, MySQL for 2,
// nothing for 3 (whose tables are not built from field descriptions).
QString ColumnDefinition(DatabaseKind kind, const QString &fieldDescription);

// Statement forms, each a list of lines run as one command.
QStringList CreateTableStatement(const QString &table, const QString &firstColumnText);
QStringList SqlServerSetupCreateTableStatement(const QString &database, const QString &table,
                                               const QString &firstColumnText);
QStringList MySqlSetupCreateTableStatement(const QString &database, const QString &table,
                                           const QStringList &columnTexts);
QStringList AddColumnStatement(const QString &table, const QString &columnText);
QStringList AddPrimaryKeyStatement(const QString &table, const QString &keyColumns);
// "CREATE [UNIQUE ]INDEX <name> ON <table> (<columns>)" in the kind's dialect
// (names bracketed except for MySQL).
QStringList CreateIndexStatement(DatabaseKind kind, const IndexDescription &index);

// Runs a schema statement; a table, column or key that exists already is no
// failure. False with the engine's message otherwise.
bool ExecDDL(SqlConnection &connection, const QStringList &statement, QString &errorText);
// The setup tool's runner: every error is a failure.
bool execSQL(SqlConnection &connection, const QStringList &sl_sql, QString &sqlerrormsg);
