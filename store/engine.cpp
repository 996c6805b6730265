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

// The error's native code among the given ones.
bool HasCode(const QSqlError &error, std::initializer_list<const char *> codes)
{
    const QString native = error.nativeErrorCode().trimmed();
    for (const char *code : codes)
        if (native == QLatin1String(code))
            return true;
    return false;
}

bool Mentions(const QSqlError &error, std::initializer_list<const char *> texts)
{
    const QString message = error.databaseText() + QLatin1Char(' ') + error.driverText();
    for (const char *text : texts)
        if (message.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    return false;
}

class SqliteEngine final : public Engine
{
public:
    QString qtDriverName() const override { return QStringLiteral("QSQLITE"); }

    // The driver looks up the name of every bound value by a linear scan of
    // the statement's parameters, so a statement of many values costs their
    // square: a few rows per statement, which spares no round trip here
    // anyway.
    qsizetype mostValuesPerInsert() const override { return 64; }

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

    // Every write transaction takes the file's write lock at its start and
    // waits for it (busy timeout), instead of failing later when a read
    // transaction would have to become a write transaction.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString acquireNamedLockStatement(int) const override { return {}; }
    QString releaseNamedLockStatement() const override { return {}; }

    QString quotedName(const QString &name) const override { return QStringLiteral("[%1]").arg(name); }

    QString updateFirstRowStatement(const QString &table, const QString &column) const override
    {
        return QStringLiteral("Update %1 set %2=? where rowid=(select min(rowid) from %1)").arg(table, column);
    }

    QString indexNamesStatement() const override
    {
        return QStringLiteral("Select tbl_name, name from sqlite_master where type='index'");
    }

    bool reportsExistingObject(const QSqlError &error) const override
    {
        const QString message = error.databaseText();
        return message.contains(QLatin1String("already exists")) ||
               message.contains(QLatin1String("duplicate column name")) || mentionsExistingInGerman(message);
    }

    bool reportsLogonFailure(const QSqlError &) const override { return false; }

    // Result codes SQLITE_BUSY 5, SQLITE_LOCKED 6, SQLITE_CORRUPT 11,
    // SQLITE_TOOBIG 18, SQLITE_CONSTRAINT 19, SQLITE_NOTADB 26 and their
    // extended forms; the texts where the driver passes no code.
    DatabaseFailure classify(const QSqlError &error) const override
    {
        bool numeric = false;
        const int code = error.nativeErrorCode().trimmed().toInt(&numeric) & 0xff;
        if ((numeric && (code == 5 || code == 6)) || Mentions(error, {"database is locked", "database table is locked"}))
            return DatabaseFailure::Busy;
        if ((numeric && (code == 11 || code == 26)) ||
            Mentions(error, {"file is not a database", "disk image is malformed", "file is encrypted"}))
            return DatabaseFailure::Damaged;
        if ((numeric && code == 18) || Mentions(error, {"string or blob too big"}))
            return DatabaseFailure::TooLong;
        if (Mentions(error, {"UNIQUE constraint failed"}))
            return DatabaseFailure::Duplicate;
        return DatabaseFailure::Other;
    }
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

    // A row lock another program holds is waited for 10 seconds, not the
    // server's 50: the work is then tried again and the person told.
    QStringList sessionStatements() const override
    {
        return {QStringLiteral("SET SESSION innodb_lock_wait_timeout = 10")};
    }

    QString rowLockTail() const override { return QStringLiteral("FOR UPDATE"); }

    // The schema's memo columns are TEXT.
    qsizetype memoCapacityBytes() const override { return 65535; }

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

    QString indexNamesStatement() const override
    {
        return QStringLiteral("Select distinct table_name, index_name from information_schema.statistics "
                              "where table_schema=database()");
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

    // ER_LOCK_DEADLOCK 1213, ER_LOCK_WAIT_TIMEOUT 1205, ER_DATA_TOO_LONG
    // 1406, ER_DUP_ENTRY 1062, and the client's lost-connection codes.
    DatabaseFailure classify(const QSqlError &error) const override
    {
        if (HasCode(error, {"1213", "1205"}))
            return DatabaseFailure::Busy;
        if (HasCode(error, {"1406"}))
            return DatabaseFailure::TooLong;
        if (HasCode(error, {"1062"}))
            return DatabaseFailure::Duplicate;
        if (HasCode(error, {"2006", "2013", "2055"}))
            return DatabaseFailure::Connection;
        return DatabaseFailure::Other;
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

    QString rowLockHint() const override { return QStringLiteral("WITH (UPDLOCK, ROWLOCK)"); }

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

    QString indexNamesStatement() const override
    {
        return QStringLiteral("Select object_name(object_id), name from sys.indexes "
                              "where name is not null and objectproperty(object_id, 'IsUserTable')=1");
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

    // 1205 deadlock victim, 1222 lock request time-out, 8152 and 2628 string
    // truncated, 2627 and 2601 duplicate key; ODBC reports them in the text.
    DatabaseFailure classify(const QSqlError &error) const override
    {
        const auto names = [&error](std::initializer_list<const char *> codes) {
            for (const char *code : codes)
                if (error.nativeErrorCode().contains(QLatin1String(code)) ||
                    error.databaseText().contains(QStringLiteral("Msg ") + QLatin1String(code)))
                    return true;
            return false;
        };
        if (names({"1205", "1222"}))
            return DatabaseFailure::Busy;
        if (names({"8152", "2628"}))
            return DatabaseFailure::TooLong;
        if (names({"2627", "2601"}))
            return DatabaseFailure::Duplicate;
        if (HasCode(error, {"08S01"}))
            return DatabaseFailure::Connection;
        return DatabaseFailure::Other;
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
