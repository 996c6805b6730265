/*
 * Creates and removes the scratch databases of the benchmarks and keeps the releases run at the
 * end. For SQLite the constructor makes a temporary folder and opens verwaltung.mdb in it. For
 * MariaDB it reads the server from VELKOR_TEST_MYSQL and creates a schema named after the process,
 * which the destructor drops again. OpenWithShippedSchema then lays the shipped schema into either
 * kind and opens TDM on it.
 */
#include "bench/bench_databases.h"

#include "store/database_creation.h"
#include "store/schema_description.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QCoreApplication>
#include <vector>

namespace {

ConnectionSettings serverFromEnvironment()
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::MySql;
    // The variable holds semicolon-separated key=value pairs; keys are trimmed and compared
    // case-insensitively, the value is everything after the first '=', and unknown keys are
    // ignored, so "Server=db;password=a=b" gives server "db" and password "a=b".
    for (const QString &part : qEnvironmentVariable("VELKOR_TEST_MYSQL").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("server"))
            settings.server = value;
        else if (key == QLatin1String("user"))
            settings.user = value;
        else if (key == QLatin1String("password"))
            settings.password = value;
    }
    return settings;
}

void onServer(const ConnectionSettings &server, const QString &sql)
{
    // A connection with its own name, so that it does not replace any connection the benchmark
    // already uses.
    SqlConnection admin(QStringLiteral("bench_admin"));
    admin.open(server);
    admin.exec(sql);
}

} // namespace

BenchDatabase::BenchDatabase(Engine engine) : m_engine(engine)
{
    if (engine == Engine::Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings.kind = DatabaseKind::Access;
        m_settings.databaseFolder = m_dir->path() + QLatin1Char('/');
        SqlConnection creator(QStringLiteral("bench_create"));
        creator.open(m_settings, m_settings.databaseFolder + QStringLiteral("verwaltung.mdb"), true);
        m_available = true;
        return;
    }
    // Without the variable m_available stays false and the MariaDB benchmarks skip themselves.
    if (qEnvironmentVariableIsEmpty("VELKOR_TEST_MYSQL"))
        return;
    const ConnectionSettings server = serverFromEnvironment();
    // The process id keeps concurrent benchmark processes apart, for example velkor_bench_4321.
    const QString schema = QStringLiteral("velkor_bench_%1").arg(QCoreApplication::applicationPid());
    onServer(server, QStringLiteral("CREATE DATABASE %1").arg(schema));
    m_settings = server;
    m_settings.databaseName = schema;
    m_available = true;
}

BenchDatabase::~BenchDatabase()
{
    if (m_engine == Engine::MariaDb && m_available) {
        // The drop runs on a copy without the database name, so the connection does not open the
        // schema that it removes.
        ConnectionSettings server = m_settings;
        server.databaseName.clear();
        onServer(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_settings.databaseName));
    }
}

void OpenWithShippedSchema(const BenchDatabase &database, TDM &tdm)
{
    ConnectionSettings settings = database.settings();
    const QString conf = DefaultConfFolder();
    if (settings.kind == DatabaseKind::Access) {
        // The embedded files go into the "db/" subfolder of the temporary folder.
        settings.databaseFolder += QStringLiteral("db/");
        CreateEmbeddedDatabase({settings.databaseFolder, conf, QStringLiteral("-")});
        tdm.open(settings);
        return;
    }
    tdm.open(settings);
    // Server kinds are opened first and then get their tables from the description in
    // database.ini.
    CreateDescribedTables(tdm.verwcon(), ReadDatabaseDescription(conf + QStringLiteral("database.ini")), conf);
}

namespace {

std::vector<std::function<void()>> &BenchEndReleases()
{
    // A function-local static exists before first use, so ReleaseAtBenchEnd works even when it is
    // called from other files' static initialisers.
    static std::vector<std::function<void()>> releases;
    return releases;
}

} // namespace

void ReleaseAtBenchEnd(std::function<void()> release)
{
    BenchEndReleases().push_back(std::move(release));
}

void RunBenchEndReleases()
{
    // Runs in reverse order of registration, so a later release goes before one it may depend on;
    // the clear makes a second call do nothing.
    for (auto it = BenchEndReleases().rbegin(); it != BenchEndReleases().rend(); ++it)
        (*it)();
    BenchEndReleases().clear();
}
