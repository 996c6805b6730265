#pragma once

#include "store/connection_settings.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// A scratch database for a benchmark: an embedded file in a temporary folder,
// or a new schema on the MariaDB server named by VELKOR_TEST_MYSQL.
class BenchDatabase
{
public:
    enum class Engine { Sqlite, MariaDb };
    explicit BenchDatabase(Engine engine);
    ~BenchDatabase();
    bool available() const { return m_available; }
    const ConnectionSettings &settings() const { return m_settings; }

private:
    Engine m_engine;
    bool m_available = false;
    ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
};

class TDM;

// Fills the database with the shipped schema and its initial records and
// opens the data module on it (the embedded kind in the folder's "db/").
void OpenWithShippedSchema(const BenchDatabase &database, TDM &tdm);

// Databases a benchmark keeps in a static between runs close before the
// application object ends, while Qt's SQL drivers are still loaded: the
// main program runs every registered release after the last benchmark.
void ReleaseAtBenchEnd(std::function<void()> release);
void RunBenchEndReleases();
