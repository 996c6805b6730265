#pragma once

#include "calc/absence_types.h"

#include <QString>

class SqlConnection;

// Reads the 14 slots of the one row of Tastaturkuerzel.
AbsenceTypes LoadAbsenceTypes(SqlConnection &main);

// The characters the entry grid accepts: digits, "," "." "+" and every code
// in small and capital letters.
QString AllowedEntryCharacters(const AbsenceTypes &types);
