#pragma once

#include "session/audit_log_text.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

// A database with the shipped schema on one engine (the embedded kind on
// SQLite, kind 2 on MariaDB) and a session of the administrator "admin"
// (id 1, "Administrator, Jörg") with a fixed clock and the administrator's
// permissions.
class EngineSessionTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"),
                         QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        session.user.userid = QStringLiteral("admin");
        session.user.Rechte = kRightsAdministrator;
        permissions = Permissions::ForSession({kRightsAdministrator, false}, std::nullopt, EditLimits{});
        session.permissions = permissions;
        markLog();
    }

    SqlConnection &main() { return tdm.verwcon(); }

    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = main().exec(sql, values);
        return FirstValue(query);
    }

    // Later audit entries count as new.
    void markLog() { logBaseline = int(ReadLogRows(tdm).size()); }

    // The audit entries written since the test began or markLog().
    QList<LogRow> newLogRows() { return ReadLogRows(tdm).mid(logBaseline); }

    // The changes of the one entry written since the test began, checked to
    // be of `type`, by the administrator and about no employee.
    QString onlyNewEntry(AuditLogType type = AuditLogType::Settings)
    {
        const QList<LogRow> rows = newLogRows();
        EXPECT_EQ(rows.size(), 1);
        if (rows.size() != 1)
            return {};
        EXPECT_EQ(rows[0].LogType, int(type));
        EXPECT_EQ(rows[0].loguserid, 1);
        EXPECT_EQ(rows[0].logusername, QStringLiteral("Administrator, Jörg"));
        EXPECT_EQ(rows[0].changeduserid, 0);
        EXPECT_EQ(rows[0].changedusername, QString());
        return rows[0].logchanges;
    }

    // Permissions of a user without any right of the ribbon page "Optionen".
    static Permissions EmployeePermissions()
    {
        return Permissions::ForSession({kRightsEmployee, false}, std::nullopt, EditLimits{});
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
    int logBaseline = 0;
};
