/*
 * Opens the data module's four named connections on the main database or, for the Access kind, on
 * files in the database folder. open() gives the folder a trailing separator once, so every file
 * path built later is the folder plus a file name. openOnMainDatabase passes the main file for
 * Access and no file for the servers. openEmployeeData and openAdminEmployeeFile move DataCon or
 * con_1 onto an employee's file after employeeFile has checked the logon name.
 */
#include "store/tdm.h"

#include "core/app_error.h"

#include <QDir>

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

TDM::TDM() = default;

void TDM::open(const ConnectionSettings &settings)
{
    // Closing first lets open() run again with new settings.
    close();
    m_settings = settings;
    m_settings.databaseFolder = WithTrailingSeparator(settings.databaseFolder);
    openOnMainDatabase(m_verwcon);
    if (m_settings.kind != DatabaseKind::Access)
        openOnMainDatabase(m_dataCon);
}

void TDM::close()
{
    m_con1.close();
    m_conCalc.close();
    m_dataCon.close();
    m_verwcon.close();
}

void TDM::openOnMainDatabase(SqlConnection &connection)
{
    connection.open(m_settings, m_settings.kind == DatabaseKind::Access ? mainDatabaseFile() : QString());
}

QString TDM::mainDatabaseFile() const
{
    return m_settings.databaseFolder + QLatin1String(kMainDatabaseFileName);
}

QString TDM::templateFile() const
{
    return m_settings.databaseFolder + QLatin1String(kTemplateFileName);
}

QString TDM::employeeFile(const QString &logonName) const
{
    const QString problem = LogonNameFileProblem(logonName);
    if (!problem.isEmpty())
        throw AppError(AppError::Kind::Refused, problem);
    return m_settings.databaseFolder + logonName + QStringLiteral(".mdb");
}

void TDM::openEmployeeData(const QString &logonName)
{
    if (m_settings.kind != DatabaseKind::Access) {
        if (!m_dataCon.isOpen())
            openOnMainDatabase(m_dataCon);
        return;
    }
    const QString file = employeeFile(logonName);
    // DataCon is already on this employee's file, so nothing is reopened.
    if (m_dataCon.isOpen() && m_dataCon.file() == file)
        return;
    m_dataCon.open(m_settings, file);
    try {
        m_dataCon.requireTables();
    } catch (...) {
        m_dataCon.close();
        throw;
    }
}

void TDM::openAdminEmployeeFile(const QString &logonName)
{
    if (m_settings.kind != DatabaseKind::Access)
        return;
    m_con1.open(m_settings, employeeFile(logonName));
    m_con1.requireTables();
}

void TDM::openCalcConnection()
{
    openOnMainDatabase(m_conCalc);
}
