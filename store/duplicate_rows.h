#pragma once

#include "store/schema_description.h"

#include <QString>
#include <QStringList>

class SqlConnection;

// Brings the rows of the index's table to one per value of its columns, as
// its description says (IndexDescription::mergesDuplicates), before the
// unique index is built: of each key held more than once the first row is
// kept — by the lowest value of keptFirstBy, else in the order the table
// returns them, as the program's readers take the first row they find — and
// the others are deleted, each key in one transaction. Keys with an empty
// (NULL) column are left alone: the unique index does not compare them.
// Returns one German line per deleted row for the error journal: table,
// employee, key, the kept and the deleted row and the deleted row's values
// that differ from the kept one. Nothing happens for other indexes.
QStringList MergeDuplicateRows(SqlConnection &connection, const IndexDescription &index);
