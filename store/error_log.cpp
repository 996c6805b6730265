/*
 * Builds timestamped error lines and reads and rewrites a plain-text log of them. A caller reads
 * the old lines, appends its own and writes the whole list back.
 */
#include "store/error_log.h"

#include <QFile>
#include <QSaveFile>

QString ErrorLogLine(const QDateTime &now, const QString &error)
{
    return now.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(": ") + error;
}

QStringList ReadErrorLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Text that ends in a newline splits into a trailing empty element. Dropping it keeps a read
    // followed by a write from adding a blank line each time.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteErrorLog(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous log in
    // place.
    return file.commit();
}
