#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts of the kind list of the setup tool.
inline const QString kKindAccess = QStringLiteral("MSAccess");
inline const QString kKindSqlServer = QStringLiteral("MSSQL");
inline const QString kKindMySql = QStringLiteral("MySQL");
inline const QString kKindSqlite = QStringLiteral("SQLite");

// What the command line of the setup tool names. The same tool serves
// several programs of one family: the key names the settings file, the
// selections the kinds offered, the folder value where the embedded kind's
// folder is kept.
struct SetupOptions {
    QStringList offeredKinds;        // "/DBSELECTIONS:<v>"; none without it
    QString keyName;                 // "/REGKEY:<name>"; empty: the family's own key
    QString databaseFolderValueName; // "/DBPATH:<name>"; empty: the key's default value
};

// Every argument is searched for "/DBSELECTIONS:", "/REGKEY:" and "/DBPATH:"
// anywhere and without regard to case; the value is the argument without as
// many leading characters as the switch has, as typed. A later argument with
// the same switch wins. A selection that is no number offers no kind.
SetupOptions ParseSetupCommandLine(const QStringList &arguments);

// The kinds offered for the selection number v, in this order: "SQLite" when
// v >= 4 (then v - 4), "MySQL" when v >= 2 (then v - 2), "MSSQL" when v >= 1
// (then v - 1), "MSAccess" when nothing remains.
QStringList OfferedKinds(int selections);

// The key of the main program and its folder value.
inline const QString kVelkorKeyName = QStringLiteral("Velkor6");
inline const QString kVelkorFolderValueName = QStringLiteral("DBPath600");
