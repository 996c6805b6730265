#include "store/engine.h"

#include <QRegularExpression>
#include <QSqlDriver>

namespace {

// Host and port from "host", "host:port" or "host,port" (SQL Server style).
struct HostPort {
    QString host;
    int port = 0;
};

HostPort splitHostPort(const QString &server)
{
    const qsizetype separator = server.lastIndexOf(QRegularExpression(QStringLiteral("[:,]")));
    if (separator > 0) {
        bool ok = false;
        const int port = server.mid(separator + 1).trimmed().toInt(&ok);
        if (ok)
            return {server.left(separator).trimmed(), port};
    }
    return {server.trimmed(), 0};
}

bool mentionsExistingInGerman(const QString &message)
{
    return message.contains(QLatin1String("bereits")) && message.contains(QLatin1String("vorhanden"));
}

class SqliteEngine final : public Engine
{
public:
    QString qtDriverName() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase &db, const ConnectionSettings &, const QString &file) const override
    {
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }

    // The embedded engine takes the Access column texts with four changes:
    // an AUTOINCREMENT column becomes SQLite's integer primary key, MEMO
    // becomes TEXT, a varchar column compares a-z without regard to case (as
    // the other engines' text columns do, so a lookup by logon name is one
    // indexed equality), and ADD PRIMARY KEY becomes a unique index (SQLite
    // cannot add a key to an existing table).
    QString translate(const QString &statement) const override
    {
        const QString head = statement.trimmed().left(6).toUpper();
        if (head != QLatin1String("CREATE") && head != QLatin1String("ALTER "))
            return statement;
        static const QRegularExpression addPrimaryKey(
            QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\S+)\s+ADD\s+PRIMARY\s+KEY\s*\(([^)]*)\)\s*;?\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto key = addPrimaryKey.match(statement.simplified());
        if (key.hasMatch()) {
            QString table = key.captured(1);
            QString index = QStringLiteral("pk_") + table;
            index.remove(QRegularExpression(QStringLiteral(R"([\[\]"`])")));
            return QStringLiteral("CREATE UNIQUE INDEX [%1] ON %2 (%3)").arg(index, table, key.captured(2));
        }
        QString text = statement;
        static const QRegularExpression autoincrement(QStringLiteral(R"(\s+AUTOINCREMENT\s*)"),
                                                      QRegularExpression::CaseInsensitiveOption);
        text.replace(autoincrement, QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT "));
        static const QRegularExpression memo(QStringLiteral(R"(\bMEMO\b)"), QRegularExpression::CaseInsensitiveOption);
        text.replace(memo, QStringLiteral("TEXT"));
        static const QRegularExpression varchar(QStringLiteral(R"(\bvarchar\s*(\(\s*\d+\s*\)))"),
                                                QRegularExpression::CaseInsensitiveOption);
        text.replace(varchar, QStringLiteral("varchar\\1 COLLATE NOCASE"));
        return text;
    }

    QString beginExclusiveStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString acquireNamedLockStatement(int) const override { return {}; }
    QString releaseNamedLockStatement() const override { return {}; }

    QString quotedName(const QString &name) const override { return QStringLiteral("[%1]").arg(name); }

    QString updateFirstRowStatement(const QString &table, const QString &column) const override
    {
        return QStringLiteral("Update %1 set %2=? where rowid=(select min(rowid) from %1)").arg(table, column);
    }

    bool reportsExistingObject(const QSqlError &error) const override
    {
        const QString message = error.databaseText();
        return message.contains(QLatin1String("already exists")) ||
               message.contains(QLatin1String("duplicate column name")) || mentionsExistingInGerman(message);
    }

    bool reportsLogonFailure(const QSqlError &) const override { return false; }
};

class MariaDbEngine final : public Engine
{
public:
    QString qtDriverName() const override { return QStringLiteral("QMYSQL"); }

    void configure(QSqlDatabase &db, const ConnectionSettings &settings, const QString &) const override
    {
        QStringList options;
        if (settings.server.startsWith(QLatin1Char('/'))) {
            db.setHostName(QStringLiteral("localhost"));
            options << QStringLiteral("UNIX_SOCKET=") + settings.server;
        } else {
            const HostPort hostPort = splitHostPort(settings.server);
            db.setHostName(hostPort.host);
            if (hostPort.port > 0)
                db.setPort(hostPort.port);
        }
        db.setDatabaseName(settings.databaseName);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10");
        // An update reports the rows it found, changed or not, as the other engines do.
        options << QStringLiteral("CLIENT_FOUND_ROWS=1");
        db.setConnectOptions(options.join(QLatin1Char(';')));
    }

    QString acquireNamedLockStatement(int waitSeconds) const override
    {
        return QStringLiteral("SELECT GET_LOCK(?, %1)").arg(waitSeconds);
    }
    QString releaseNamedLockStatement() const override { return QStringLiteral("SELECT RELEASE_LOCK(?)"); }

    QString quotedName(const QString &name) const override { return QStringLiteral("`%1`").arg(name); }

    QString updateFirstRowStatement(const QString &table, const QString &column) const override
    {
        return QStringLiteral("Update %1 set %2=? limit 1").arg(table, column);
    }

    bool reportsExistingObject(const QSqlError &error) const override
    {
        static const QStringList existing = {QStringLiteral("1050"), QStringLiteral("1060"), QStringLiteral("1061"),
                                             QStringLiteral("1068")};
        return existing.contains(error.nativeErrorCode()) || mentionsExistingInGerman(error.databaseText());
    }

    bool reportsLogonFailure(const QSqlError &error) const override
    {
        return error.nativeErrorCode() == QLatin1String("1045") || error.nativeErrorCode() == QLatin1String("1044");
    }
};

class SqlServerEngine final : public Engine
{
public:
    QString qtDriverName() const override { return QStringLiteral("QODBC"); }

    void configure(QSqlDatabase &db, const ConnectionSettings &settings, const QString &) const override
    {
        const HostPort hostPort = splitHostPort(settings.server);
        QString connection = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;").arg(OdbcConnectionValue(hostPort.host));
        connection += QStringLiteral("PORT=%1;").arg(hostPort.port > 0 ? hostPort.port : 1433);
        connection += QStringLiteral("DATABASE=%1;").arg(OdbcConnectionValue(settings.databaseName));
        // Without a user name the server is asked to accept the account of
        // the person running the program (Kerberos through FreeTDS).
        if (settings.user.isEmpty())
            connection += QStringLiteral("Trusted_Connection=Yes;");
        else
            connection += QStringLiteral("UID=%1;PWD=%2;").arg(OdbcConnectionValue(settings.user),
                                                                OdbcConnectionValue(settings.password));
        connection += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
        db.setDatabaseName(connection);
    }

    QString acquireNamedLockStatement(int waitSeconds) const override
    {
        return QStringLiteral("DECLARE @result int; EXEC @result = sp_getapplock @Resource = ?, "
                              "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = %1; "
                              "SELECT CASE WHEN @result >= 0 THEN 1 ELSE 0 END")
            .arg(waitSeconds * 1000);
    }
    QString releaseNamedLockStatement() const override
    {
        return QStringLiteral("EXEC sp_releaseapplock @Resource = ?, @LockOwner = 'Session'");
    }

    QString quotedName(const QString &name) const override { return QStringLiteral("[%1]").arg(name); }

    QString updateFirstRowStatement(const QString &table, const QString &column) const override
    {
        return QStringLiteral("Update top (1) %1 set %2=?").arg(table, column);
    }

    bool reportsExistingObject(const QSqlError &error) const override
    {
        static const QStringList existing = {QStringLiteral("2714"), QStringLiteral("2705"), QStringLiteral("1779"),
                                             QStringLiteral("1913")};
        const QString text = error.databaseText() + QLatin1Char(' ') + error.nativeErrorCode();
        for (const QString &code : existing)
            if (error.nativeErrorCode().contains(code) || text.contains(QStringLiteral("Msg ") + code))
                return true;
        return mentionsExistingInGerman(error.databaseText());
    }

    bool reportsLogonFailure(const QSqlError &error) const override
    {
        return error.nativeErrorCode().contains(QLatin1String("18456")) ||
               error.databaseText().contains(QLatin1String("Login failed"));
    }
};

} // namespace

std::unique_ptr<Engine> EngineForKind(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Access: return std::make_unique<SqliteEngine>();
    case DatabaseKind::MySql: return std::make_unique<MariaDbEngine>();
    case DatabaseKind::SqlServer:
    case DatabaseKind::SqlServerPerEmployee: return std::make_unique<SqlServerEngine>();
    }
    return std::make_unique<SqliteEngine>();
}

QString OdbcConnectionValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}
