/*
 * Builds the shared state of the staff service tests. SetUp opens the scratch database with the
 * shipped schema and logs on user 1 as role 2 with all groups. The helpers build employee forms
 * and save them through SaveEmployee. Other helpers read back single query values and the audit
 * texts. The permissions are rebuilt only by logOnAs, so any switch of user must go through it.
 */
#include "tests/staff/staff_service_fixture.h"

#include "store/sql_connection.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QSqlQuery>

void StaffServiceTest::SetUp()
{
    VELKOR_REQUIRE_ENGINE(scratch);
    OpenWithShippedSchema(scratch, tdm);
    LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Anna"), kToday);
    session.user.userid = QStringLiteral("admin");
    logOnAs(1, 2, true);
    // The thresholds are in minutes: 20 * 60 = 1200 is 20 hours and 40 * 60 = 2400 is 40 hours.
    session.settings.yellowFromMinutes = 20 * 60;
    session.settings.redFromMinutes = 40 * 60;
    session.settings.umaxueber = QStringLiteral("-1");
    session.absenceTypes.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
}

void StaffServiceTest::logOnAs(int id, int rechte, bool allgroups)
{
    session.user.id = id;
    session.user.Rechte = rechte;
    session.user.allgroups = allgroups;
    // Permissions come from the role alone, with no extra limits, so session.user and permissions
    // stay in step only through this method.
    permissions = Permissions::ForSession({rechte, false}, std::nullopt, EditLimits{});
}

EmployeeForm StaffServiceTest::newEmployeeForm(const QString &userid, const QDate &entry)
{
    EmployeeForm form;
    form.record = NewEmployeeRecord(1, QDateTime(entry, QTime(0, 0)));
    form.record.userid = userid;
    form.record.nachname = QStringLiteral("Muster");
    form.record.vorname = userid;
    form.record.gruppe = 1;
    form.record.Urlaubstage = QStringLiteral("30");
    form.record.standard.weeklyTime = QStringLiteral("40.00");
    // Indexes 0 to 4 get 08.00 each, and 5 × 8.00 = 40.00 matches the weekly time; later days stay
    // empty.
    for (int day = 0; day < kDaysPerWeek; ++day)
        form.record.standard.dayTargets[std::size_t(day)] = day < 5 ? QStringLiteral("08.00") : QString();
    form.vacationThisYear = QStringLiteral("30");
    form.securityPanelShown = true;
    form.password = form.confirmation = QStringLiteral("geheim");
    return form;
}

EmployeeSaveRequest StaffServiceTest::newEmployeeRequest(const EmployeeForm &form)
{
    EmployeeSaveRequest request;
    request.form = form;
    request.displayYear = kDisplayYear;
    // The hash is a plain prefix, so "geheim" becomes "hash:geheim" and stored values can be
    // predicted in assertions.
    request.hashPassword = [](const QString &password) { return QStringLiteral("hash:") + password; };
    return request;
}

int StaffServiceTest::createEmployee(const EmployeeForm &form)
{
    const EmployeeSaveResult result = SaveEmployee(session, permissions, newEmployeeRequest(form));
    // A refusal is reported with its text, yet employeeId is still returned.
    EXPECT_FALSE(result.refusal) << (result.refusal ? result.refusal->text.toStdString() : std::string());
    return result.employeeId;
}

int StaffServiceTest::count(const QString &sql, const QVariantList &values)
{
    // A null or non-numeric first value yields 0.
    return value(sql, values).toInt();
}

QVariant StaffServiceTest::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = tdm.verwcon().exec(sql, values);
    return FirstValue(query);
}

QStringList StaffServiceTest::logChanges()
{
    QStringList changes;
    // The texts come in the order in which ReadLogRows yields the rows.
    for (const LogRow &row : ReadLogRows(tdm))
        changes << row.logchanges;
    return changes;
}
