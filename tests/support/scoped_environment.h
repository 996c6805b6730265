#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Sets (or, given nothing, unsets) an environment variable for as long as it
// lives and restores the old value afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::optional<QString> &value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ScopedEnvironment(const char *name, const QByteArray &value) : ScopedEnvironment(name, QString::fromLocal8Bit(value)) {}
    ScopedEnvironment(const char *name, const char *value) : ScopedEnvironment(name, QString::fromUtf8(value)) {}
    ~ScopedEnvironment()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};
