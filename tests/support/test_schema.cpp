/*
 * Gives tests the shipped conf folder and fills a scratch database from it. The embedded engine
 * gets a new database built in a "db/" subfolder by the embedded creator. Other engines are opened
 * first, then get the described tables and the administrator password.
 */
#include "tests/support/test_schema.h"

#include "store/database_creation.h"
#include "store/tdm.h"

QString TestConfFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("VELKOR_CONF_DIR");
    // The trailing separator lets callers append file names such as database.ini directly.
    return WithTrailingSeparator(fromEnvironment.isEmpty() ? QStringLiteral(VELKOR_SOURCE_DIR "/conf") : fromEnvironment);
}

void OpenWithShippedSchema(const ScratchDatabase &scratch, TDM &tdm, const QString &adminPasswordHash)
{
    if (scratch.engine() == TestEngine::Sqlite) {
        // The scratch folder holds an empty main file; the creator wants a fresh folder.
        const QString folder = scratch.folder() + QStringLiteral("db/");
        CreateEmbeddedDatabase({folder, TestConfFolder(), adminPasswordHash});
        ConnectionSettings settings = scratch.settings();
        settings.databaseFolder = folder;
        tdm.open(settings);
        return;
    }
    tdm.open(scratch.settings());
    CreateDescribedTables(tdm.verwcon(), ReadDatabaseDescription(TestConfFolder() + QStringLiteral("database.ini")),
                          TestConfFolder());
    SetInitialAdministratorPassword(tdm.verwcon(), adminPasswordHash);
}
