#pragma once

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <cstddef>
#include <optional>

// Reads the columns of one row by name (any case); empty columns give the
// stated defaults.
class RecordReader
{
public:
    explicit RecordReader(QSqlRecord record) : m_record(std::move(record)) {}

    bool isEmpty(const QString &column) const
    {
        const QVariant v = value(column);
        return v.isNull() || v.toString().trimmed().isEmpty();
    }
    QString text(const QString &column) const { return isEmpty(column) ? QString() : value(column).toString(); }
    std::optional<QString> optionalText(const QString &column) const
    {
        const QVariant v = value(column);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    }
    int number(const QString &column, int whenEmpty = 0) const
    {
        return isEmpty(column) ? whenEmpty : value(column).toInt();
    }
    bool flag(const QString &column) const { return !isEmpty(column) && value(column).toBool(); }
    std::optional<bool> optionalFlag(const QString &column) const
    {
        return value(column).isNull() ? std::nullopt : std::optional<bool>(value(column).toBool());
    }
    std::optional<QDateTime> dateTime(const QString &column) const
    {
        if (isEmpty(column))
            return std::nullopt;
        const QVariant v = value(column);
        const QDateTime result = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        return result.isValid() ? std::optional<QDateTime>(result) : std::nullopt;
    }
    QVariantMap columns() const
    {
        QVariantMap map;
        for (int i = 0; i < m_record.count(); ++i)
            map.insert(m_record.fieldName(i), m_record.value(i));
        return map;
    }

private:
    QVariant value(const QString &column) const { return m_record.value(column); }

    QSqlRecord m_record;
};

// The positions of named columns (any case) in a result, looked up once per
// result instead of by name on every row: some drivers build the whole
// record again for each value read by name.
template <std::size_t N>
class ColumnPositions
{
public:
    ColumnPositions(const QSqlRecord &record, const std::array<const char *, N> &names)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_positions[i] = record.indexOf(QLatin1String(names[i]));
    }

    // The value of column `column` (an index into the names) of the row the
    // query stands on; invalid when the result has no such column.
    QVariant value(const QSqlQuery &query, std::size_t column) const
    {
        const int position = m_positions[column];
        return position < 0 ? QVariant() : query.value(position);
    }

private:
    std::array<int, N> m_positions{};
};
