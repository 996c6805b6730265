// Creates a MariaDB database with the shipped schema and points a machine
// settings file at it, for the measurements at scale (bench/scale.sh):
//   scale_database <machine settings file> <server socket> <schema> <user>
// The embedded kind needs no such tool: velkor --create-database.
#include "store/database_creation.h"
#include "store/settings_file.h"
#include "store/sql_connection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 5) {
        err << "Aufruf: scale_database <Maschineneinstellungen> <Server-Socket> <Schema> <Benutzer>\n";
        return 2;
    }
    const QString schema = arguments[3];
    if (schema.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")))) {
        err << "Der Schemaname darf nur Buchstaben, Ziffern und _ enthalten.\n";
        return 2;
    }
    ConnectionSettings settings;
    settings.kind = DatabaseKind::MySql;
    settings.server = arguments[2];
    settings.user = arguments[4];
    try {
        {
            SqlConnection server(QStringLiteral("scale_server"));
            server.open(settings);
            server.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(schema));
        }
        settings.databaseName = schema;
        SqlConnection main(QStringLiteral("scale_main"));
        main.open(settings);
        const QString conf = DefaultConfFolder();
        CreateDescribedTables(main, ReadDatabaseDescription(conf + QStringLiteral("database.ini")), conf);
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return 1;
    }
    SettingsFile machine(arguments[1]);
    const bool written = machine.setValue(QStringLiteral("DBSource"), QStringLiteral("2")) &&
                         machine.setValue(QStringLiteral("MySQLServer"), settings.server) &&
                         machine.setValue(QStringLiteral("MySQLDBUser"), settings.user) &&
                         machine.setValue(QStringLiteral("MySQLDBPass"), QString()) &&
                         machine.setValue(QStringLiteral("MySQLDBName"), schema);
    return written ? 0 : 1;
}
