/*
 * Creates and drops the databases each test runs on. For SQLite, this is a temporary folder
 * holding a newly made database file. For MariaDB, it is a uniquely named schema on the server
 * named by VELKOR_TEST_MYSQL. The server settings are parsed from that variable whenever needed.
 * onServer runs one statement on a short-lived connection that chooses no schema, which creating
 * and dropping schemas require.
 */
#include "tests/support/scratch_database.h"

#include "store/sql_connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

ConnectionSettings mariaDbServerFromEnvironment(bool &configured)
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::MySql;
    const QString configuration = qEnvironmentVariable("VELKOR_TEST_MYSQL");
    // Any non-empty value counts as configured, even one that sets no known key.
    configured = !configuration.isEmpty();
    // Keys are trimmed and compared without case, and values keep everything after the first '='.
    // For example, "server=db:3306;user=t;password=a=b" gives the password "a=b". Unknown keys are
    // ignored.
    for (const QString &part : configuration.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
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

QString uniqueSchemaName()
{
    static std::atomic<int> counter{0};
    // Combines the process id, a per-process counter and a random number, for example
    // velkor_t4242_0_123456, so parallel test processes do not collide.
    return QStringLiteral("velkor_t%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter++)
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// Runs one statement on the server without choosing a schema.
bool onServer(const ConnectionSettings &server, const QString &sql, QString &error)
{
    SqlConnection admin(QStringLiteral("scratch_admin"));
    try {
        admin.open(server);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    QSqlQuery query(admin.database());
    if (!query.exec(sql)) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

std::optional<ConnectionSettings> TestMariaDbServer()
{
    bool configured = false;
    const ConnectionSettings server = mariaDbServerFromEnvironment(configured);
    if (!configured)
        return std::nullopt;
    return server;
}

std::vector<TestEngine> AllTestEngines()
{
    return {TestEngine::Sqlite, TestEngine::MariaDb};
}

std::string TestEngineName(TestEngine engine)
{
    return engine == TestEngine::Sqlite ? "SQLite" : "MariaDB";
}

ScratchDatabase::ScratchDatabase(TestEngine engine) : m_engine(engine)
{
    if (engine == TestEngine::Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings.kind = DatabaseKind::Access;
        // The trailing slash is needed because the file name is appended directly to
        // databaseFolder.
        m_settings.databaseFolder = m_dir->path() + QLatin1Char('/');
        SqlConnection creator(QStringLiteral("scratch_create"));
        creator.open(m_settings, m_settings.databaseFolder + QStringLiteral("verwaltung.mdb"), true);
        return;
    }
    bool configured = false;
    ConnectionSettings server = mariaDbServerFromEnvironment(configured);
    if (!configured) {
        m_unavailable = QStringLiteral("VELKOR_TEST_MYSQL names no MariaDB server");
        return;
    }
    const QString schema = uniqueSchemaName();
    QString error;
    if (!onServer(server, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(schema), error)) {
        m_unavailable = QStringLiteral("MariaDB server not usable: ") + error;
        return;
    }
    // The settings are filled only after the schema exists. On failure m_unavailable is set, so
    // the destructor drops nothing.
    m_settings = server;
    m_settings.databaseName = schema;
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_engine == TestEngine::MariaDb && m_unavailable.isEmpty() && !m_settings.databaseName.isEmpty()) {
        ConnectionSettings server = m_settings;
        // The schema name is cleared so the dropping connection does not choose the schema it
        // removes.
        server.databaseName.clear();
        QString error;
        onServer(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_settings.databaseName), error);
    }
}

bool ScratchDatabase::mustFailWhenUnavailable() const
{
    // Only the exact value "true" turns a missing engine into a failure; any other value skips the
    // test.
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString ScratchDatabase::folder() const
{
    // Empty for MariaDB, which has no temporary folder.
    return m_dir ? m_dir->path() + QLatin1Char('/') : QString();
}
