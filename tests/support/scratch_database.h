#pragma once

#include "store/connection_settings.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engines store and service tests run against: SQLite always, MariaDB
// when VELKOR_TEST_MYSQL names a server ("server=<socket or host:port>;
// user=<name>;password=<secret>"). Under CI=true a missing server fails the
// test instead of skipping it.
enum class TestEngine { Sqlite, MariaDb };

std::vector<TestEngine> AllTestEngines();

// The MariaDB server named by VELKOR_TEST_MYSQL (no database chosen), or
// nothing when the variable names none.
std::optional<ConnectionSettings> TestMariaDbServer();
std::string TestEngineName(TestEngine engine);

// Name generator for INSTANTIATE_TEST_SUITE_P over TestEngine.
struct TestEngineNamer {
    template <class ParamInfo>
    std::string operator()(const ParamInfo &info) const
    {
        return TestEngineName(info.param);
    }
};

// A fresh, empty database of one engine for one test: a temporary folder
// with an empty "verwaltung.mdb" for SQLite, a new schema on the MariaDB
// server. Dropped again when the object goes.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(TestEngine engine);
    ~ScratchDatabase();

    // Empty when usable; otherwise why not (the caller skips or fails).
    const QString &unavailableReason() const { return m_unavailable; }
    bool mustFailWhenUnavailable() const;

    const ConnectionSettings &settings() const { return m_settings; }
    TestEngine engine() const { return m_engine; }
    QString folder() const;

private:
    TestEngine m_engine;
    ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_unavailable;
};

// Use in SetUp(): skips, or fails under CI, when the engine is not there.
#define VELKOR_REQUIRE_ENGINE(scratch)                                                                      \
    do {                                                                                                    \
        if (!(scratch).unavailableReason().isEmpty()) {                                                     \
            if ((scratch).mustFailWhenUnavailable())                                                        \
                FAIL() << (scratch).unavailableReason().toStdString();                                      \
            GTEST_SKIP() << (scratch).unavailableReason().toStdString();                                    \
        }                                                                                                   \
    } while (false)

// Use in SetUp() with TestMariaDbServer(): skips, or fails under CI, when
// VELKOR_TEST_MYSQL names no server.
#define VELKOR_REQUIRE_MARIADB_SERVER(server)                                                               \
    do {                                                                                                    \
        if (!(server)) {                                                                                    \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                        \
                FAIL() << "VELKOR_TEST_MYSQL names no MariaDB server";                                      \
            GTEST_SKIP() << "VELKOR_TEST_MYSQL names no MariaDB server";                                    \
        }                                                                                                   \
    } while (false)
