#include "store/duplicate_rows.h"

#include "store/sql_connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString columnList(const QStringList &columns)
{
    return columns.join(QStringLiteral(", "));
}

// The key values held by more than one row; keys with a NULL are left out.
QList<QVariantList> duplicatedKeys(SqlConnection &connection, const IndexDescription &index)
{
    const QString columns = columnList(index.columns);
    QSqlQuery query = connection.exec(QStringLiteral("Select %1 From %2 group by %1 having count(*) > 1")
                                          .arg(columns, index.table));
    QList<QVariantList> keys;
    while (query.next()) {
        QVariantList key;
        bool complete = true;
        for (int i = 0; i < index.columns.size(); ++i) {
            key << query.value(i);
            complete = complete && !query.value(i).isNull();
        }
        if (complete)
            keys << key;
    }
    return keys;
}

QString keyCondition(const QStringList &columns)
{
    QStringList conditions;
    for (const QString &column : columns)
        conditions << column + QStringLiteral("=?");
    return conditions.join(QStringLiteral(" and "));
}

// The rows of one key in the order the program reads them, locked until the
// transaction ends where the engine locks rows.
QList<QSqlRecord> rowsOfKey(SqlConnection &connection, const IndexDescription &index, const QVariantList &key)
{
    const Engine &engine = connection.engine();
    QString sql = QStringLiteral("Select * From ") + index.table;
    if (!engine.rowLockHint().isEmpty())
        sql += QLatin1Char(' ') + engine.rowLockHint();
    sql += QStringLiteral(" where ") + keyCondition(index.columns);
    if (!index.keptFirstBy.isEmpty())
        sql += QStringLiteral(" order by ") + index.keptFirstBy;
    if (!engine.rowLockTail().isEmpty())
        sql += QLatin1Char(' ') + engine.rowLockTail();
    QSqlQuery query = connection.exec(sql, key);
    QList<QSqlRecord> rows;
    while (query.next())
        rows << query.record();
    return rows;
}

QString valueText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("leer") : value.toString();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// "uid=5 Jahr=2026 Woche=3 Monat=0": the employee first, also where the
// index leaves uid out because the table holds one employee's rows.
QString keyText(const IndexDescription &index, const QSqlRecord &row)
{
    QStringList parts;
    const bool uidInKey = index.columns.contains(QStringLiteral("uid"), Qt::CaseInsensitive);
    if (!uidInKey && row.contains(QStringLiteral("uid")))
        parts << QStringLiteral("uid=") + valueText(row.value(QStringLiteral("uid")));
    for (const QString &column : index.columns)
        parts << column + QLatin1Char('=') + valueText(row.value(column));
    return parts.join(QLatin1Char(' '));
}

QString rowName(const IndexDescription &index, const QSqlRecord &row, int position)
{
    if (index.keptFirstBy.isEmpty())
        return QStringLiteral("Zeile %1").arg(position + 1);
    return index.keptFirstBy + QLatin1Char(' ') + valueText(row.value(index.keptFirstBy));
}

// The deleted row's values that differ from the kept one (its name apart).
QString differences(const IndexDescription &index, const QSqlRecord &kept, const QSqlRecord &removed)
{
    QStringList changed;
    for (int i = 0; i < removed.count(); ++i) {
        const QString column = removed.fieldName(i);
        if (column.compare(index.keptFirstBy, Qt::CaseInsensitive) == 0)
            continue;
        if (!sameValue(kept.value(column), removed.value(i)))
            changed << column + QLatin1Char('=') + valueText(removed.value(i));
    }
    return changed.isEmpty() ? QStringLiteral("gleiche Werte") : changed.join(QStringLiteral(", "));
}

QString mergeNote(const IndexDescription &index, const QList<QSqlRecord> &rows, int removed)
{
    return QStringLiteral("Doppelte Zeile zusammengeführt: %1 %2, behalten %3, gelöscht %4 (%5)")
        .arg(index.table, keyText(index, rows.first()), rowName(index, rows.first(), 0),
             rowName(index, rows[removed], removed), differences(index, rows.first(), rows[removed]));
}

// Without a column to tell the rows apart, every row of the key goes and
// the kept one is written again with all its values.
void keepOnlyFirst(SqlConnection &connection, const IndexDescription &index, const QVariantList &key,
                   const QList<QSqlRecord> &rows)
{
    if (!index.keptFirstBy.isEmpty()) {
        for (qsizetype i = 1; i < rows.size(); ++i)
            connection.exec(QStringLiteral("Delete From %1 where %2=?").arg(index.table, index.keptFirstBy),
                            {rows[i].value(index.keptFirstBy)});
        return;
    }
    connection.exec(QStringLiteral("Delete From %1 where %2").arg(index.table, keyCondition(index.columns)), key);
    const QSqlRecord &kept = rows.first();
    QStringList columns;
    QStringList placeholders;
    QVariantList values;
    for (int i = 0; i < kept.count(); ++i) {
        columns << kept.fieldName(i);
        placeholders << QStringLiteral("?");
        values << kept.value(i);
    }
    connection.exec(QStringLiteral("Insert into %1 (%2) values (%3)")
                        .arg(index.table, columnList(columns), placeholders.join(QStringLiteral(", "))),
                    values);
}

} // namespace

QStringList MergeDuplicateRows(SqlConnection &connection, const IndexDescription &index)
{
    if (!index.unique || !index.mergesDuplicates || index.columns.isEmpty())
        return {};
    QStringList notes;
    for (const QVariantList &key : duplicatedKeys(connection, index)) {
        TransactionGuard transaction(connection);
        // Read again under the lock: another program may have merged the key meanwhile.
        const QList<QSqlRecord> rows = rowsOfKey(connection, index, key);
        if (rows.size() < 2)
            continue;
        keepOnlyFirst(connection, index, key, rows);
        transaction.commit();
        for (qsizetype i = 1; i < rows.size(); ++i)
            notes << mergeNote(index, rows, int(i));
    }
    return notes;
}
