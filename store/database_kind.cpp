/*
 * Converts between the stored kind numbers 0 to 3 and DatabaseKind; any other number gives no
 * kind.
 */
#include "store/database_kind.h"

std::optional<DatabaseKind> DatabaseKindFromNumber(int number)
{
    switch (number) {
    case 0: return DatabaseKind::Access;
    case 1: return DatabaseKind::SqlServer;
    case 2: return DatabaseKind::MySql;
    case 3: return DatabaseKind::SqlServerPerEmployee;
    default: return std::nullopt;
    }
}

int DatabaseKindNumber(DatabaseKind kind)
{
    return static_cast<int>(kind);
}
