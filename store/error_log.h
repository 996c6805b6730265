#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// "error.log": the failures of a schema update or a database creation, one
// line each, kept as a text file that later runs extend.

// "<date time>: <error>".
QString ErrorLogLine(const QDateTime &now, const QString &error);

// The lines of an existing log; none when the file is missing or unreadable.
QStringList ReadErrorLog(const QString &path);

// Replaces the file with the lines (UTF-8, one per line). False when it
// cannot be written.
bool WriteErrorLog(const QString &path, const QStringList &lines);
