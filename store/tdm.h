#pragma once

#include "store/connection_settings.h"
#include "store/employee_data.h"
#include "store/sql_connection.h"

#include <QString>

// The data module: the four connections of the program and where each
// employee's data lives for the configured database kind.
class TDM
{
public:
    TDM();

    // Opens verwcon on the main database (kind 0: "verwaltung.mdb" in the
    // database folder; otherwise the server) and DataCon beside it for the
    // server kinds. Throws AppError(Connection/DatabaseLogon).
    void open(const ConnectionSettings &settings);
    void close();

    const ConnectionSettings &settings() const { return m_settings; }
    DatabaseKind kind() const { return m_settings.kind; }

    SqlConnection &verwcon() { return m_verwcon; }
    SqlConnection &DataCon() { return m_dataCon; }
    SqlConnection &con_calc() { return m_conCalc; }
    SqlConnection &con_1() { return m_con1; }

    // Makes DataCon reach the given employee's day entries, settlements and
    // breaks: in kind 0 it is reopened on the employee's file, otherwise it
    // stays on the main database. Throws AppError for a logon name that
    // cannot name a file.
    void openEmployeeData(const QString &logonName);
    // Opens con_1 on an employee's file (kind 0 only).
    void openAdminEmployeeFile(const QString &logonName);
    // Reopens con_calc on the main database.
    void openCalcConnection();

    // The connection that holds a logical per-employee table. On the servers
    // every table is reached through verwcon, so that one change and its
    // audit entry share one transaction; DataCon serves the embedded kind's
    // employee file.
    SqlConnection &connectionFor(ConnectionRole role)
    {
        return role == ConnectionRole::Main || m_settings.kind != DatabaseKind::Access ? m_verwcon : m_dataCon;
    }
    EmployeeData employeeData(int employeeId) const { return EmployeeData(m_settings.kind, employeeId); }

    // Files of the embedded kind.
    QString mainDatabaseFile() const;
    QString templateFile() const;
    QString employeeFile(const QString &logonName) const;

private:
    void openOnMainDatabase(SqlConnection &connection);

    ConnectionSettings m_settings;
    SqlConnection m_verwcon{QStringLiteral("verwcon")};
    SqlConnection m_dataCon{QStringLiteral("DataCon")};
    SqlConnection m_conCalc{QStringLiteral("con_calc")};
    SqlConnection m_con1{QStringLiteral("con_1")};
};

// The database folder with a trailing separator.
QString WithTrailingSeparator(const QString &folder);
