// One client of the shared database for the stress and crash tests: opens
// the database its environment names, logs the administrator on and works
// through the real services, printing one line per operation for the parent
// test to check against what the database holds afterwards.
//
//   velkor_stress_worker stress <worker> <seed> <operations> <employee ids> <barrier>
//   velkor_stress_worker year <employee id> <year>
//   velkor_stress_worker close <employee id> <week>
//   velkor_stress_worker save <employee id> <round>
//   velkor_stress_worker demo <employees> <batch size> <logon prefix>
//
// The database is the parent test's (tests/support/child_database.h).
//
// Lines printed:
//   ready                                   the database is open, the work begins
//   saved <uid> <lfdnr> <date> <shown vbis> <written vbis>   an accepted day-row save
//   closed|reopened <uid> <week>            an accepted closing or reopening
//   year <uid> <year> <1 written|0 there>   a year creation
//   refused <operation> <Conflict|Busy> <message>   a failure the person is shown
//   failed <operation> <message>            anything else (the test fails)
//   done

#include "tests/stress/stress_setup.h"

#include "accounts/closing_service.h"
#include "accounts/demo_data.h"
#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "core/app_error.h"
#include "entries/day_entry_service.h"
#include "entries/employee_context.h"
#include "session/audit_log.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/child_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

void Print(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString OrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

class Worker
{
public:
    Worker()
    {
        m_tdm.open(DatabaseOfParent());
        m_session.tdm = &m_tdm;
        m_session.settings = LoadSessionSettings(m_tdm.verwcon());
        m_session.user.id = 1;
        m_session.user.userid = QStringLiteral("admin");
        m_session.user.nachname = QStringLiteral("Administrator");
        m_session.user.vorname = QStringLiteral("Jörg");
        m_session.user.Rechte = kStressAdministratorRole;
        m_session.permissions = Permissions::ForSession({kStressAdministratorRole, false}, std::nullopt, EditLimits{});
        m_accountSettings = StressAccountSettings(m_session.settings);
    }

    // Runs one operation; a failure the person would be shown is printed as
    // refused, any other as failed.
    template <class Operation>
    void guarded(const char *name, Operation &&operation)
    {
        try {
            operation();
        } catch (const AppError &error) {
            const bool shown = error.kind() == AppError::Kind::Conflict || error.kind() == AppError::Kind::Busy;
            const QString kind = error.kind() == AppError::Kind::Conflict ? QStringLiteral("Conflict")
                                                                         : QStringLiteral("Busy");
            QString message = error.message();
            message.replace(QLatin1Char('\n'), QLatin1Char(' '));
            Print(shown ? QStringLiteral("refused %1 %2 %3").arg(QLatin1String(name), kind, message)
                        : QStringLiteral("failed %1 %2").arg(QLatin1String(name), message));
        } catch (const std::exception &error) {
            Print(QStringLiteral("failed %1 %2").arg(QLatin1String(name), QString::fromLocal8Bit(error.what())));
        }
    }

    // Saves a new end time into a working day of the stress week, on the row
    // as this program read it.
    void saveDayRow(int employeeId, QRandomGenerator &random, const QString &newEnd)
    {
        showEmployee(employeeId);
        QList<DayRow> days;
        for (const DayRow &row : LoadDayRowsOfWeek(m_session, kStressYear, kStressWeek))
            if (!row.isEventRow() && row.date().dayOfWeek() <= kStressDaysPerWeek)
                days.append(row);
        const DayRow shown = days.at(random.bounded(int(days.size())));
        DayRow edited = shown;
        edited.vvon = QStringLiteral("08.00");
        edited.vbis = newEnd;
        const DayRowSaveResult result = SaveDayRow(m_session, shown, edited, 0);
        Print(QStringLiteral("saved %1 %2 %3 %4 %5")
                  .arg(employeeId)
                  .arg(shown.lfdnr)
                  .arg(shown.date().toString(Qt::ISODate), OrDash(shown.vbis), OrDash(result.written.vbis)));
    }

    // Closes the week when the row read shows it open, else reopens it.
    void closeOrReopen(int employeeId, int week, bool overtime)
    {
        const AccountEmployee employee = ReadAccountEmployee(m_tdm, employeeId);
        const Period period = PeriodContaining(MondayOfIsoWeek(kStressYear, week), SettlementKind::Weekly);
        m_tdm.openEmployeeData(employee.userid);
        const std::optional<SettlementRow> row = ReadPeriodSettlementRow(m_tdm, employee, period);
        if (!row)
            throw AppError(AppError::Kind::General, QStringLiteral("no settlement row of week %1").arg(week));
        PeriodClosingRequest request{employee, period,
                                     overtime ? ShownPeriodValues{period.name(), QStringLiteral("41.30"),
                                                                  QStringLiteral("40.00"), QStringLiteral("01.30")}
                                              : ShownPeriodValues{period.name(), QStringLiteral("38.00"),
                                                                  QStringLiteral("40.00"), QStringLiteral("-02.00")},
                                     m_accountSettings, row};
        const PeriodClosingResult result =
            row->erledigt ? ReopenShownPeriod(m_session, request) : CloseShownPeriod(m_session, request);
        if (result.refusal)
            throw AppError(AppError::Kind::General, result.refusal->text);
        Print(QStringLiteral("%1 %2 %3").arg(row->erledigt ? QStringLiteral("reopened") : QStringLiteral("closed"))
                  .arg(employeeId)
                  .arg(week));
    }

    void createYear(int employeeId, int year)
    {
        const AccountEmployee employee = ReadAccountEmployee(m_tdm, employeeId);
        const YearWriteResult result = CreateYear(m_tdm, YearCreationInputOf(employee, year), {},
                                                  [this](const AuditLines &audit) {
                                                      WriteLogEntry(m_session, AuditLogType(audit.logType), audit.lines);
                                                  });
        Print(QStringLiteral("year %1 %2 %3").arg(employeeId).arg(year).arg(result.written ? 1 : 0));
    }

    void fillDemoData(int employees, int batchSize, const QString &logonPrefix)
    {
        DemoDataRequest request = StressDemoRequest(m_accountSettings, employees, batchSize);
        request.logonPrefix = logonPrefix;
        request.audit = [this](const QList<DemoAudit> &audits) {
            QList<AuditEntry> entries;
            for (const DemoAudit &audit : audits)
                entries.append(MakeAuditEntry(AuditLogType(audit.lines.logType),
                                              {m_session.user.id, m_session.user.fullName()}, audit.lines.lines,
                                              {audit.employeeId, QString()}));
            WriteLogEntries(m_tdm.verwcon(), entries, m_session.now());
        };
        FillDemoData(m_tdm, request);
    }

private:
    void showEmployee(int employeeId)
    {
        if (m_session.shown.id == employeeId)
            return;
        const std::optional<ShownEmployee> shown = ReadEmployeeContextById(m_tdm.verwcon(), employeeId);
        if (!shown)
            throw AppError(AppError::Kind::General, QStringLiteral("no employee %1").arg(employeeId));
        m_session.shown = *shown;
    }

    TDM m_tdm;
    Session m_session;
    AccountSettings m_accountSettings;
};

void WaitForFile(const QString &path)
{
    while (!QFile::exists(path))
        QThread::msleep(1);
}

// Saves, closings and year creations in a random mix over the employees given.
void RunStress(Worker &worker, const QStringList &arguments)
{
    const int index = arguments.value(2).toInt();
    QRandomGenerator random(arguments.value(3).toUInt() + quint32(index));
    const int operations = arguments.value(4).toInt();
    QList<int> employees;
    for (const QString &id : arguments.value(5).split(u','))
        employees.append(id.toInt());
    Print(QStringLiteral("ready"));
    WaitForFile(arguments.value(6));
    for (int operation = 0; operation < operations; ++operation) {
        const int employee = employees.at(random.bounded(int(employees.size())));
        const int choice = random.bounded(10);
        if (choice < 6) {
            worker.guarded("save", [&] { worker.saveDayRow(employee, random, StressEndTime(index, operation)); });
        } else if (choice < 9) {
            const int week = kStressClosingWeeks.at(random.bounded(int(kStressClosingWeeks.size())));
            worker.guarded("close", [&] { worker.closeOrReopen(employee, week, index % 2 == 1); });
        } else {
            worker.guarded("year", [&] { worker.createYear(employee, kStressYear + 1); });
        }
    }
}

int Run(const QStringList &arguments)
{
    const QString mode = arguments.value(1);
    Worker worker;
    if (mode == QLatin1String("stress")) {
        RunStress(worker, arguments);
    } else if (mode == QLatin1String("year")) {
        Print(QStringLiteral("ready"));
        worker.guarded("year", [&] { worker.createYear(arguments.value(2).toInt(), arguments.value(3).toInt()); });
    } else if (mode == QLatin1String("close")) {
        Print(QStringLiteral("ready"));
        for (bool overtime = false;; overtime = !overtime) // until killed
            worker.guarded("close", [&] { worker.closeOrReopen(arguments.value(2).toInt(), arguments.value(3).toInt(), overtime); });
    } else if (mode == QLatin1String("save")) {
        Print(QStringLiteral("ready"));
        const int round = arguments.value(3).toInt();
        QRandomGenerator random{quint32(round)};
        for (int operation = 0; operation < kStressMaxOperations; ++operation)
            worker.guarded("save", [&] {
                worker.saveDayRow(arguments.value(2).toInt(), random, StressEndTime(round, operation));
            });
    } else if (mode == QLatin1String("demo")) {
        Print(QStringLiteral("ready"));
        worker.guarded("demo", [&] { worker.fillDemoData(arguments.value(2).toInt(), arguments.value(3).toInt(), arguments.value(4)); });
    } else {
        Print(QStringLiteral("failed arguments unknown mode ") + mode);
        return 2;
    }
    Print(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return Run(QCoreApplication::arguments());
    } catch (const AppError &error) {
        Print(QStringLiteral("failed open ") + error.message());
    } catch (const std::exception &error) {
        Print(QStringLiteral("failed open ") + QString::fromLocal8Bit(error.what()));
    }
    return 1;
}
