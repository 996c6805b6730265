#pragma once

#include "tests/support/scratch_database.h"

class TDM;

// The shipped conf folder: VELKOR_CONF_DIR (set by CTest) or the source tree's.
QString TestConfFolder();

// Fills a scratch database with the whole shipped schema and its initial
// records and opens the data module on it: the embedded kind as a new
// embedded database (verwaltung.mdb, leer.mdb, admin.mdb), MariaDB through
// the database description. The administrator's password hash is given.
void OpenWithShippedSchema(const ScratchDatabase &scratch, TDM &tdm, const QString &adminPasswordHash = QStringLiteral("x"));
