// The statements that run per logon, per day-row save and per period are
// each served by an index: recorded as the engine ran them while an
// employee logs on, shows the week, saves a day and closes the week among
// many other employees, and planned by the engine itself (EXPLAIN).
#include "accounts/account_row_store.h"
#include "accounts/closing_service.h"
#include "accounts/periods.h"
#include "accounts/period_service.h"
#include "entries/day_entry_service.h"
#include "shell/logon_service.h"
#include "shell/passwords.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/query_plans.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));
const QString kPassword = QStringLiteral("Richtig-42");
constexpr int kOtherEmployees = 40;
constexpr int kYear = 2026;

// The tables that grow with the employees; the small ones (settings,
// rules, lists, groups) may be read whole.
const QStringList kTablesThatGrow{QStringLiteral("Benutzer"),     QStringLiteral("Eingabedaten"),
                                  QStringLiteral("Abrechnung"),   QStringLiteral("Daten"),
                                  QStringLiteral("Pausen"),       QStringLiteral("Wochenplaene"),
                                  QStringLiteral("Gruppenzuordnung"), QStringLiteral("Ausbezahlt")};

bool Grows(const QString &table)
{
    for (const QString &name : kTablesThatGrow)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class HotQueryPlanTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        for (int n = 1; n <= kOtherEmployees; ++n)
            addOtherEmployee(n);
        employeeId = addEmployee(QStringLiteral("mmueller"));
        if (GetParam() == TestEngine::MariaDb)
            tdm.verwcon().exec(QStringLiteral("ANALYZE TABLE ") + kTablesThatGrow.join(QStringLiteral(", ")));
        settings = tdm.settings();
        tdm.close();
    }

    int insertEmployeeRow(const QString &userid, const QString &password)
    {
        tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, allgroups, "
                                          "newpass, password, PWDate, logoncount, Arbeitszeit, Mo, Di, Mi, Do, Fr, "
                                          "cMo, cDi, cMi, cDo, cFr, gruppe, arbeitszeitl, aufschlagl, feiertagl, "
                                          "Abrechnungsart) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                           {userid, QStringLiteral("Müller"), QStringLiteral("Maria"), 0, false, password, QString(),
                            kNow, 0, QStringLiteral("40.00"), QStringLiteral("08.00"), QStringLiteral("08.00"),
                            QStringLiteral("08.00"), QStringLiteral("08.00"), QStringLiteral("08.00"), true, true,
                            true, true, true, 1, 1, 1, 1, 0});
        QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
        const int employee = FirstValue(id).toInt();
        if (GetParam() == TestEngine::Sqlite)
            EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
        return employee;
    }

    int addEmployee(const QString &userid) { return insertEmployeeRow(userid, StrongPasswordHash(kPassword)); }

    // Another employee with a year of rows in the shared tables, so that a
    // query without an index would have to read them.
    void addOtherEmployee(int n)
    {
        const int id = insertEmployeeRow(QStringLiteral("andere%1").arg(n), QString());
        const EmployeeData data = tdm.employeeData(id);
        QList<QVariantMap> days, settlements, breaks;
        for (int week = 1; week <= 52; ++week) {
            for (int day = 1; day <= 7; ++day) {
                const QDate date = QDate(kYear, 1, 1).addDays((week - 1) * 7 + day - 1);
                days.append({{QStringLiteral("Tag"), date.dayOfYear()}, {QStringLiteral("KTag"), date.day()},
                             {QStringLiteral("KWoche"), week}, {QStringLiteral("KMonat"), date.month()},
                             {QStringLiteral("KJahr"), kYear}, {QStringLiteral("AJahr"), kYear}});
                breaks.append({{QStringLiteral("PDatum"), QDateTime(date, QTime(0, 0))}});
            }
            settlements.append({{QStringLiteral("Woche"), week}, {QStringLiteral("Monat"), 0},
                                {QStringLiteral("Jahr"), kYear}, {QStringLiteral("erledigt"), false}});
        }
        tdm.verwcon().exec(QStringLiteral("Insert into Daten (Jahr, uid, Gesamt) values (?, ?, ?)"),
                           {kYear, id, QStringLiteral("00.00")});
        tdm.verwcon().exec(QStringLiteral("Insert into Wochenplaene (UID, Bezeichnung) values (?, ?)"),
                           {id, QStringLiteral("Plan")});
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppenzuordnung (UserID, GRPID) values (?, ?)"), {id, 1});
        if (GetParam() == TestEngine::Sqlite)
            return; // the embedded kind keeps these rows in the employee's own file
        TransactionGuard transaction(tdm.verwcon());
        tdm.verwcon().execBatch(data.insertMany(EmployeeTable::DayEntries, days));
        tdm.verwcon().execBatch(data.insertMany(EmployeeTable::Settlements, settlements));
        tdm.verwcon().execBatch(data.insertMany(EmployeeTable::Breaks, breaks));
        transaction.commit();
    }

    // Logon, the week of today (its year created on the way), a saved day
    // row, its breaks as the break dialog reads them and the closed week, as
    // the main window runs them.
    void workAsTheEmployee()
    {
        session.tdm = &tdm;
        session.now = [] { return kNow; };
        session.settings.authentication = 2;
        LogonService logon(session, {QStringLiteral("ldap://127.0.0.1:1"), QStringLiteral("uid=%1,dc=test"), {}});
        ASSERT_TRUE(logon.logOn(QStringLiteral("MMUELLER"), kPassword).loggedOn()) << recorded.texts().join(' ').toStdString();

        EntryViewRequest request;
        request.employee = ReadAccountEmployee(tdm, employeeId);
        request.period = PeriodContaining(kNow.date(), SettlementKind::Weekly);
        request.rights = 2;
        request.now = kNow;
        RefreshEntryView(tdm, request);
        const EntryView shown = RefreshEntryView(tdm, request);
        ASSERT_FALSE(shown.dayRows.isEmpty());

        DayRow typed = shown.dayRows.front();
        typed.vvon = QStringLiteral("8");
        typed.vbis = QStringLiteral("16");
        SaveDayRow(session, shown.dayRows.front(), typed, 0);
        LoadDayBreaks(session, typed.date());

        const EntryView saved = RefreshEntryView(tdm, request);
        const PeriodClosingResult closed = CloseShownPeriod(
            tdm, {request.employee, request.period,
                  {request.period.name(), saved.totals.actual, saved.settlement.targetTime, saved.totals.difference},
                  {}});
        ASSERT_FALSE(closed.refusal.has_value());
    }

    std::unique_ptr<ScratchDatabase> scratch;
    ConnectionSettings settings;
    TDM tdm;
    Session session;
    RecordingMessages recorded;
    int employeeId = 0;
};

TEST_P(HotQueryPlanTest, EveryStatementOnAGrowingTableUsesAnIndex)
{
    // The embedded engine traces the connections opened after the capture
    // starts; the server logs the statements of the open connections.
    std::unique_ptr<StatementCapture> capture;
    const auto startCapture = [&] {
        capture = std::make_unique<StatementCapture>(GetParam(),
                                                     std::vector<SqlConnection *>{&tdm.verwcon(), &tdm.DataCon()});
    };
    if (GetParam() == TestEngine::Sqlite)
        startCapture();
    tdm.open(settings);
    if (GetParam() == TestEngine::MariaDb)
        startCapture();
    if (!capture->unavailableReason().isEmpty())
        GTEST_SKIP() << capture->unavailableReason().toStdString();

    workAsTheEmployee();
    const std::vector<RanStatement> ran = capture->finish();

    int planned = 0;
    QSet<QString> tablesSeen;
    for (const RanStatement &statement : ran) {
        for (const TableAccess &access : PlanOf(GetParam(), tdm.verwcon(), statement)) {
            if (!Grows(access.table))
                continue;
            ++planned;
            tablesSeen.insert(access.table.toLower());
            EXPECT_FALSE(access.scan) << access.table.toStdString() << " read whole by\n  "
                                      << statement.sql.toStdString() << "\n  " << access.plan.toStdString();
        }
    }
    // The flow reached the tables it is meant to exercise.
    for (const char *table : {"benutzer", "eingabedaten", "abrechnung", "daten", "pausen", "wochenplaene"})
        EXPECT_TRUE(tablesSeen.contains(QString::fromLatin1(table))) << table;
    EXPECT_GT(planned, 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, HotQueryPlanTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
