/*
 * Builds the common starting point of the account benchmarks. The constructor fills a
 * BenchDatabase with the shipped schema, inserts one employee row, reads it back as an
 * AccountEmployee and opens that employee's data. clear() empties the employee's account tables so
 * that a run can start from nothing, and BenchEngineOf turns the benchmark's first argument into
 * an engine.
 */
#pragma once

// A database with the shipped schema and one employee for the account
// benchmarks: the embedded kind on SQLite (employee file made from the
// template), kind 2 on MariaDB when VELKOR_TEST_MYSQL names a server.
#include "accounts/account_row_store.h"
#include "bench/bench_databases.h"
#include "store/database_creation.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QFile>
#include <benchmark/benchmark.h>

struct AccountBenchFixture {
    explicit AccountBenchFixture(BenchDatabase::Engine engine) : database(engine)
    {
        // Without a database, for example when no MariaDB server is named, tdm stays unopened and
        // employee stays default, so callers must check database.available() first.
        if (!database.available())
            return;
        OpenWithShippedSchema(database, tdm);
        tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, Arbeitszeit, Mo, Di, "
                                          "Mi, Do, Fr, feiertagl, Urlaubstage, Abrechnungsart, arbeitszeitl) values "
                                          "('bench', 'Bank', 'Berta', 0, '40.00', '08.00', '08.00', '08.00', '08.00', "
                                          "'08.00', 1, '30', 0, 1)"));
        // On the embedded kind each employee keeps data in a separate file, so the template is
        // copied to that file before openEmployeeData opens it.
        if (tdm.kind() == DatabaseKind::Access)
            QFile::copy(tdm.templateFile(), tdm.employeeFile(QStringLiteral("bench")));
        QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid='bench'"));
        // The id is read back because the insert leaves it to the database.
        employee = ReadAccountEmployee(tdm, FirstValue(id).toInt());
        tdm.openEmployeeData(employee.userid);
    }

    // Removes every account row of the employee.
    void clear()
    {
        const EmployeeData data = tdm.employeeData(employee.id);
        // An empty condition with no values removes every row of each table, and ConnectionFor
        // picks the connection that holds that table on this kind.
        for (EmployeeTable table : {EmployeeTable::DayEntries, EmployeeTable::Settlements, EmployeeTable::YearData}) {
            const BoundQuery remove = data.remove(table, QString(), {});
            ConnectionFor(tdm, data, table).exec(remove.sql, remove.values);
        }
    }

    static const char *label(BenchDatabase::Engine engine)
    {
        return engine == BenchDatabase::Engine::Sqlite ? "SQLite" : "MariaDB";
    }

    BenchDatabase database;
    TDM tdm;
    AccountEmployee employee;
};

inline BenchDatabase::Engine BenchEngineOf(const benchmark::State &state)
{
    // Argument 0 means SQLite and any other value means MariaDB.
    return state.range(0) == 0 ? BenchDatabase::Engine::Sqlite : BenchDatabase::Engine::MariaDb;
}
