#pragma once

#include <optional>

// Where the data lives and how an employee's rows are reached.
enum class DatabaseKind {
    Access = 0,               // embedded files: verwaltung.mdb + one file per employee
    SqlServer = 1,            // shared tables keyed by uid
    MySql = 2,                // shared tables keyed by uid
    SqlServerPerEmployee = 3, // tables ID<n>E/A/D/U per employee
};

std::optional<DatabaseKind> DatabaseKindFromNumber(int number);
int DatabaseKindNumber(DatabaseKind kind);
