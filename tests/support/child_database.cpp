/*
 * Hands a test's scratch database from a parent process to the child processes it starts, through
 * three environment variables. PassDatabaseToChildren writes them into the child's environment,
 * and DatabaseOfParent, run in the child, rebuilds connection settings from them.
 */
#include "tests/support/child_database.h"

#include "store/tdm.h"
#include "tests/support/scratch_database.h"

void PassDatabaseToChildren(QProcessEnvironment &environment, const TDM &tdm)
{
    environment.insert(QStringLiteral("VELKOR_CHILD_KIND"), tdm.kind() == DatabaseKind::Access ? "0" : "2");
    environment.insert(QStringLiteral("VELKOR_CHILD_FOLDER"), tdm.settings().databaseFolder);
    environment.insert(QStringLiteral("VELKOR_CHILD_DATABASE"), tdm.settings().databaseName);
}

ConnectionSettings DatabaseOfParent()
{
    // Any value other than "0", an unset variable included, takes the MariaDB branch. The server,
    // user and password then come from VELKOR_TEST_MYSQL, not from the parent.
    if (qEnvironmentVariable("VELKOR_CHILD_KIND") == QLatin1String("0")) {
        ConnectionSettings settings;
        settings.kind = DatabaseKind::Access;
        settings.databaseFolder = qEnvironmentVariable("VELKOR_CHILD_FOLDER");
        return settings;
    }
    ConnectionSettings settings = TestMariaDbServer().value_or(ConnectionSettings{});
    settings.kind = DatabaseKind::MySql;
    settings.databaseName = qEnvironmentVariable("VELKOR_CHILD_DATABASE");
    return settings;
}
