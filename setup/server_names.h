#pragma once

#include <QString>

// The two server engines on which the setup tool creates databases.
enum class ServerEngine { SqlServer, MySql };

// Names typed into the pages become identifiers of the statements that
// create the database, its login and its user. Only plain identifiers are
// accepted: the letters A-Z and a-z, the digits and "_", at most the
// engine's length (SQL Server 128; MySQL/MariaDB 64 for a database and 32
// for a user, the limit both servers share). The problem is a German
// message, or an empty text for a usable name.
QString DatabaseNameProblem(ServerEngine engine, const QString &name);
QString UserNameProblem(ServerEngine engine, const QString &name);

// An identifier quoted as the engine does: [name] with "]" doubled, or
// `name` with "`" doubled.
QString QuotedIdentifier(ServerEngine engine, const QString &name);

// A text as a string literal: '...' with "'" doubled; for MySQL a backslash
// is doubled as well, since it escapes there.
QString QuotedText(ServerEngine engine, const QString &text);
