#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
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
