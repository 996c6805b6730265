// Many programs on one database: worker processes (velkor_stress_worker) save
// day rows, close periods, create years and generate demo data through the
// real services at the same moment, or are killed in the middle. Afterwards
// the database holds no duplicated row, no silently lost save, one audit
// entry per change and balances that a recalculation from scratch confirms.
// About a minute of child processes: they run only under CI=true or
// VELKOR_STRESS=1.

#include "accounts/closing_service.h"
#include "accounts/period_service.h"
#include "accounts/year_layout.h"
#include "accounts/year_service.h"
#include "session/audit_log.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/accounts/account_service_fixture.h"
#include "tests/stress/stress_setup.h"
#include "tests/support/child_database.h"
#include "tests/support/test_session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

namespace {

// Each value must match exactly: CI must be "true" and VELKOR_STRESS must be "1". Any other value
// skips the tests in SetUp.
bool StressTestsWanted()
{
    return qEnvironmentVariable("CI") == QLatin1String("true") || qEnvironmentVariable("VELKOR_STRESS") == QLatin1String("1");
}

// Eight workers with forty operations each give 320 operation lines, which the first test checks.
// The static_assert keeps the per-worker count within kStressMaxOperations.
constexpr int kWorkers = 8;
constexpr int kOperationsPerWorker = 40;
static_assert(kOperationsPerWorker <= kStressMaxOperations);

// What one worker printed, line by line.
struct WorkerLog {
    QStringList lines;
    // Stays -1 when the worker did not end normally, for example when it crashed or was killed.
    int exitCode = -1;

    // Compares the whole first space-separated word, so "saved" matches only lines whose first
    // word is exactly "saved". Each match is returned split on single spaces, so field 0 is the
    // word itself.
    QList<QStringList> linesStartingWith(const QString &word) const
    {
        QList<QStringList> found;
        for (const QString &line : lines)
            if (line.section(u' ', 0, 0) == word)
                found.append(line.split(u' '));
        return found;
    }
};

// A save a worker was told was stored: the row, its date, the end time it
// read and the end time it wrote.
struct AcceptedSave {
    int uid = 0;
    int lfdnr = 0;
    QString date;
    // The end time before the write and the end time written. Stored rows with an empty end time
    // are compared as "-".
    QString shown;
    QString written;
};

// The operations of all workers, sorted by outcome.
struct Outcomes {
    QList<AcceptedSave> saves;
    std::map<std::tuple<int, QString, int>, int> periodChanges; // (uid, closed|reopened, week) → count
    std::map<int, int> yearsWritten;                             // uid → creations that wrote the year
    int yearsFound = 0;                                          // creations that found the year there
    std::map<QString, int> refused;                              // "save Conflict" → count
    // Lines starting with "failed", plus one entry per worker that did not exit with code 0.
    QStringList failures;
    int operations = 0;

    int refusedTotal() const
    {
        int total = 0;
        for (const auto &[kind, count] : refused)
            total += count;
        return total;
    }
};

// Reads the fields by position: "saved uid lfdnr date shown written", "closed" or "reopened" with
// uid and week, "year uid year flag", and "refused" followed by two words. A year flag of "1"
// counts as written; any other flag counts as found.
Outcomes OutcomesOf(const QList<WorkerLog> &logs)
{
    Outcomes outcomes;
    for (const WorkerLog &log : logs) {
        for (const QStringList &save : log.linesStartingWith(QStringLiteral("saved")))
            outcomes.saves.append({save[1].toInt(), save[2].toInt(), save[3], save[4], save[5]});
        for (const QString &word : {QStringLiteral("closed"), QStringLiteral("reopened")})
            for (const QStringList &change : log.linesStartingWith(word))
                ++outcomes.periodChanges[{change[1].toInt(), word, change[2].toInt()}];
        for (const QStringList &year : log.linesStartingWith(QStringLiteral("year"))) {
            // Only the flag "1" counts as the creation that wrote the year; every other value
            // means the year was already there.
            if (year[3] == QLatin1String("1"))
                ++outcomes.yearsWritten[year[1].toInt()];
            else
                ++outcomes.yearsFound;
        }
        for (const QStringList &refusal : log.linesStartingWith(QStringLiteral("refused")))
            ++outcomes.refused[refusal[1] + QLatin1Char(' ') + refusal[2]];
        // Failures are matched with startsWith, not by the first word as the other outcomes are.
        for (const QString &line : log.lines)
            if (line.startsWith(QLatin1String("failed")))
                outcomes.failures.append(line);
        // Counts the lines of all six kinds, so a worker that printed fewer lines than operations
        // shows up in the total check.
        outcomes.operations += int(log.linesStartingWith(QStringLiteral("saved")).size() +
                                   log.linesStartingWith(QStringLiteral("closed")).size() +
                                   log.linesStartingWith(QStringLiteral("reopened")).size() +
                                   log.linesStartingWith(QStringLiteral("year")).size() +
                                   log.linesStartingWith(QStringLiteral("refused")).size() +
                                   log.linesStartingWith(QStringLiteral("failed")).size());
        if (log.exitCode != 0)
            outcomes.failures.append(QStringLiteral("worker ended with %1").arg(log.exitCode));
    }
    return outcomes;
}

// Accepted saves that were overwritten without anyone having seen them: the
// value they wrote neither stands in the row now nor was the value another
// accepted save read before writing.
// Rows are keyed by employee and `lfdnr` (each employee file of the embedded
// kind counts its own).
using RowKey = std::pair<int, int>;

// A save counts as lost when its written value is not stored now and no other save read it.
// Example for one row: A reads "-" and writes "08:00", then B reads "08:00" and writes "09:00",
// and "09:00" is stored. B stands, and A was seen by B, so nothing is lost.
int SilentlyLostSaves(const QList<AcceptedSave> &saves, const std::map<RowKey, QString> &storedEndByRow)
{
    std::map<RowKey, QStringList> readByRow;
    for (const AcceptedSave &save : saves)
        readByRow[{save.uid, save.lfdnr}].append(save.shown);
    int lost = 0;
    for (const AcceptedSave &save : saves) {
        const RowKey row{save.uid, save.lfdnr};
        const auto stored = storedEndByRow.find(row);
        const bool standsInRow = stored != storedEndByRow.end() && stored->second == save.written;
        if (!standsInRow && !readByRow[row].contains(save.written)) {
            ++lost;
            std::cout << "lost: employee " << save.uid << " row " << save.lfdnr << " wrote " << save.written.toStdString()
                      << ", stored " << (stored != storedEndByRow.end() ? stored->second.toStdString() : "-") << '\n';
        }
    }
    // Two accepted saves that read the same value: one overwrote the other.
    for (const auto &[row, read] : readByRow)
        lost += int(read.size() - QSet<QString>(read.begin(), read.end()).size());
    return lost;
}

// The keys of `Abrechnung` (uid, year, week, month) held by more than one row,
// counted once per surplus row.
int DuplicatedSettlementRows(const QList<SettlementRow> &rows)
{
    std::map<std::tuple<int, int, int, int>, int> byKey;
    for (const SettlementRow &row : rows)
        ++byKey[{row.uid, row.Jahr, row.Woche, row.Monat}];
    // Example: three rows with the same uid, year, week and month add 2 to the surplus, while a
    // unique key adds 0.
    int surplus = 0;
    for (const auto &[key, count] : byKey)
        surplus += count - 1;
    return surplus;
}

QStringList Lines(const QString &changes)
{
    // Splits on LF with an optional CR before it, so CRLF audit texts give lines without a
    // trailing CR. The expression is built once and reused.
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    return changes.split(lineEnd);
}

QString FirstLine(const QString &changes)
{
    return Lines(changes).value(0);
}

class ManyClientsTest : public AccountServiceTest
{
public:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so no database is prepared when the stress tests
        // are not wanted.
        if (!StressTestsWanted())
            GTEST_SKIP() << "Starts many worker processes on one database (about a minute): only under CI=true or VELKOR_STRESS=1.";
        AccountServiceTest::SetUp();
        // The seed is printed because the same number goes to every worker in the first test and
        // also drives the kill delays.
        std::cout << "[ figures  ] random seed " << m_seed << '\n';
    }

protected:
    QProcessEnvironment workerEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Children start from the test's environment plus the connection data for the same
        // database.
        PassDatabaseToChildren(environment, tdm);
        return environment;
    }

    std::unique_ptr<QProcess> startWorker(const QStringList &arguments) const
    {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessEnvironment(workerEnvironment());
        // The workers' stderr goes straight to the test's output, while stdout stays buffered for
        // the outcome lines.
        worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // VELKOR_STRESS_WORKER_PROGRAM names another build's worker, to measure
        // an older version of the services against the same checks.
        const QString program = qEnvironmentVariable("VELKOR_STRESS_WORKER_PROGRAM", QStringLiteral(VELKOR_STRESS_WORKER));
        worker->start(program, arguments);
        // EXPECT rather than ASSERT, so the process object is still returned. Later waits then
        // simply find it not running.
        EXPECT_TRUE(worker->waitForStarted()) << worker->errorString().toStdString();
        return worker;
    }

    static void waitForLine(QProcess &worker, const QString &line)
    {
        QElapsedTimer waited;
        waited.start();
        // peek reads up to 1 MiB of unread output without consuming it, so finish() still gets
        // every line. The wait stops at 60 seconds, or earlier once the process has ended without
        // new output. On a timeout the function returns without error, and the caller goes on.
        while (!worker.peek(1 << 20).contains((line + QLatin1Char('\n')).toUtf8()) && waited.elapsed() < 60000)
            if (!worker.waitForReadyRead(1000) && worker.state() == QProcess::NotRunning)
                return;
    }

    static WorkerLog finish(QProcess &worker)
    {
        // Waits up to 240 seconds. Empty lines are dropped, so a trailing newline adds no empty
        // entry.
        EXPECT_TRUE(worker.state() == QProcess::NotRunning || worker.waitForFinished(240000));
        WorkerLog log;
        log.lines = QString::fromUtf8(worker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        log.exitCode = worker.exitStatus() == QProcess::NormalExit ? worker.exitCode() : -1;
        return log;
    }

    // Starts a worker, lets it work `delayMs` after it opened the database,
    // then kills it (SIGKILL). True when it had finished before.
    bool runAndKill(const QStringList &arguments, int delayMs, WorkerLog *log = nullptr)
    {
        const std::unique_ptr<QProcess> worker = startWorker(arguments);
        waitForLine(*worker, QStringLiteral("ready"));
        // The delay counts from the "ready" line, not from the process start.
        const bool finished = worker->state() == QProcess::NotRunning || worker->waitForFinished(delayMs);
        if (!finished)
            worker->kill();
        // Waits until the killed process is really gone before its output is read and the database
        // is inspected.
        worker->waitForFinished(30000);
        if (log)
            log->lines = QString::fromUtf8(worker->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // True only when the worker ended before the delay and exited with code 0.
        return finished && worker->exitCode() == 0;
    }

    // Milliseconds the worker needs from opening the database to its end.
    int timeOfWholeRun(const QStringList &arguments, WorkerLog &log)
    {
        const std::unique_ptr<QProcess> worker = startWorker(arguments);
        waitForLine(*worker, QStringLiteral("ready"));
        QElapsedTimer work;
        // The timer starts after "ready", so start-up and opening the database are excluded. The
        // result is the upper bound for the random kill delays.
        work.start();
        log = finish(*worker);
        return int(work.elapsed());
    }

    // bounded(n + 1) gives a value from 0 to upToMs inclusive, so a kill can come at once or at
    // the very end.
    int randomDelay(int upToMs) { return int(m_random.bounded(upToMs + 1)); }

    // Skips the first `first` rows in the order ReadLogRows returns them.
    QList<LogRow> logRowsSince(int first) { return ReadLogRows(tdm).mid(first); }

    int logEntriesWhere(const std::function<bool(const LogRow &)> &match)
    {
        int count = 0;
        for (const LogRow &row : ReadLogRows(tdm))
            count += match(row) ? 1 : 0;
        return count;
    }

    int yearCreationEntries(const AccountEmployee &employee, int year)
    {
        // The employee is matched by the "UserID: " and "Jahr: " lines of the text, not by
        // changeduserid.
        return logEntriesWhere([&](const LogRow &row) {
            const QStringList lines = Lines(row.logchanges);
            return lines.value(0) == QStringLiteral("Erstelle Jahresübersicht") &&
                   lines.contains(QStringLiteral("UserID: ") + employee.userid) &&
                   lines.contains(QStringLiteral("Jahr: %1").arg(year));
        });
    }

    int periodEntries(const AccountEmployee &employee, const QString &firstLine)
    {
        return logEntriesWhere(
            [&](const LogRow &row) { return row.changeduserid == employee.id && FirstLine(row.logchanges) == firstLine; });
    }

    int dayRowsOf(const AccountEmployee &employee, int year)
    {
        return countRows(employee, EmployeeTable::DayEntries, QStringLiteral("AJahr=:j"), {{QStringLiteral("j"), year}});
    }

    int settlementRowsOf(const AccountEmployee &employee, int year)
    {
        return countRows(employee, EmployeeTable::Settlements, QStringLiteral("Jahr=:j"), {{QStringLiteral("j"), year}});
    }

    int yearRecordsOf(const AccountEmployee &employee, int year)
    {
        return countRows(employee, EmployeeTable::YearData, QStringLiteral("Jahr=:j"), {{QStringLiteral("j"), year}});
    }

    // A year as year creation leaves it: every day and event row, every
    // week and month row and the year row, and one year record.
    void expectWholeYear(const AccountEmployee &employee, int year)
    {
        // Example for a year of 52 ISO weeks: 416 day rows at eight per week, and 65 settlement
        // rows for 52 weeks, 12 months and the year row.
        const int weeks = IsoWeeksInYear(year);
        EXPECT_EQ(dayRowsOf(employee, year), weeks * 8) << employee.userid.toStdString() << ' ' << year;
        EXPECT_EQ(settlementRowsOf(employee, year), weeks + 12 + 1) << employee.userid.toStdString() << ' ' << year;
        EXPECT_EQ(yearRecordsOf(employee, year), 1) << employee.userid.toStdString() << ' ' << year;
    }

    // Every balance the account holds: the running balances of the year's
    // settlement rows, the next year's year row, the year record and the
    // employee record.
    QStringList storedBalances(const AccountEmployee &employee, int year)
    {
        QStringList balances;
        // One string per stored value, so a failed comparison names the row that differs.
        for (const SettlementRow &row : settlementRowsOfYear(employee, year))
            balances << QStringLiteral("%1/%2/%3: %4 %5 %6")
                            .arg(row.Jahr)
                            .arg(row.Woche)
                            .arg(row.Monat)
                            .arg(row.KStand, row.Zeit)
                            .arg(row.erledigt);
        // Of the next year, only the year row is compared.
        for (const SettlementRow &row : settlementRowsOfYear(employee, year + 1))
            if (row.isYearRow())
                balances << QStringLiteral("year row %1: %2 %3").arg(row.Jahr).arg(row.KStand, row.Zeit);
        // A missing year record compares as a default YearRecord.
        const YearRecord record = yearRecord(employee, year).value_or(YearRecord{});
        balances << QStringLiteral("Daten: %1 %2 %3").arg(record.Gesamt, record.Uebertrag).arg(record.Phase);
        const auto [balance, phase] = employeeBalance(employee);
        balances << QStringLiteral("Benutzer: %1 %2").arg(balance).arg(phase);
        return balances;
    }

    // The balances as stored compared with a recalculation from scratch.
    void expectBalancesOfARecalculation(const AccountEmployee &employee, int year)
    {
        const QStringList before = storedBalances(employee, year);
        const SessionSettings settings = LoadSessionSettings(tdm.verwcon());
        // The recalculation overwrites the stored balances, so any value that differs from one
        // computed from scratch shows as a difference between the two lists.
        RecalcAccount(tdm, employee.id, year, StressAccountSettings(settings).thresholds);
        EXPECT_EQ(before, storedBalances(employee, year)) << employee.userid.toStdString();
    }

    // According to the checks below, only the server kinds write the change and its audit entry in
    // one transaction. The embedded kind is allowed a change without its entry.
    bool oneTransactionWithTheAudit() const { return tdm.kind() != DatabaseKind::Access; }

    quint32 m_seed = QRandomGenerator::global()->generate();
    // Declared after m_seed, so m_seed is already set when the generator is initialised from it.
    QRandomGenerator m_random{m_seed};
};

void PrintFigures(const std::string &what, const std::map<std::string, long long> &figures)
{
    // The figures print in the map's order, which is by name, not in the order the caller lists
    // them.
    std::cout << "[ figures  ] " << what << ':';
    for (const auto &[name, value] : figures)
        std::cout << ' ' << name << '=' << value;
    std::cout << std::endl;
}

// ------------------------------------------------------------ all at once

TEST_P(ManyClientsTest, SavingClosingAndCreatingYearsAtOnceLosesAndDuplicatesNothing)
{
    // Each employee gets the year created before the workers start, so the workers act on rows
    // that already exist.
    const QList<AccountEmployee> staff{addEmployee(QStringLiteral("anna")), addEmployee(QStringLiteral("bert")),
                                       addEmployee(QStringLiteral("cleo"))};
    QStringList ids;
    for (const AccountEmployee &employee : staff) {
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee, kStressYear)).written);
        ids << QString::number(employee.id);
    }
    // Log rows from the setup above are excluded from the audit checks.
    const int firstNewLogRow = int(ReadLogRows(tdm).size());

    QTemporaryDir barrierFolder;
    // Every worker receives this path. The file is created only after all workers have printed
    // "ready", so their operations start together.
    const QString barrier = barrierFolder.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.push_back(startWorker({QStringLiteral("stress"), QString::number(i), QString::number(m_seed),
                                       QString::number(kOperationsPerWorker), ids.join(u','), barrier}));
    for (const auto &worker : workers)
        waitForLine(*worker, QStringLiteral("ready"));
    QFile go(barrier);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QList<WorkerLog> logs;
    for (const auto &worker : workers)
        logs.append(finish(*worker));
    const Outcomes outcomes = OutcomesOf(logs);

    // Every failure was one the person is shown (a conflict or a busy lock).
    EXPECT_TRUE(outcomes.failures.isEmpty()) << outcomes.failures.join(u'\n').toStdString();
    // Each operation must end in exactly one outcome line of the six kinds.
    EXPECT_EQ(outcomes.operations, kWorkers * kOperationsPerWorker);

    // Nothing duplicated: one year record per year, one settlement row per
    // year, week and month; the next year whole where it was created.
    int duplicated = 0;
    for (const AccountEmployee &employee : staff) {
        QList<SettlementRow> rows = settlementRowsOfYear(employee, kStressYear);
        rows += settlementRowsOfYear(employee, kStressYear + 1);
        duplicated += DuplicatedSettlementRows(rows);
        for (int year : {kStressYear, kStressYear + 1})
            duplicated += std::max(0, yearRecordsOf(employee, year) - 1);
        // No more than one worker may be told it wrote the next year for any one employee.
        EXPECT_LE(outcomes.yearsWritten.count(employee.id) ? outcomes.yearsWritten.at(employee.id) : 0, 1);
        if (outcomes.yearsWritten.count(employee.id))
            expectWholeYear(employee, kStressYear + 1);
    }
    EXPECT_EQ(duplicated, 0);

    // Nothing lost without a word: every accepted save stands in its row or
    // was read by the accepted save that followed it.
    std::map<RowKey, QString> storedEnd;
    for (const AccountEmployee &employee : staff)
        for (const DayRow &row : dayRowsOfYear(employee, kStressYear))
            storedEnd[{employee.id, row.lfdnr}] = row.vbis.isEmpty() ? QStringLiteral("-") : row.vbis;
    const int lost = SilentlyLostSaves(outcomes.saves, storedEnd);
    EXPECT_EQ(lost, 0);

    // One audit entry per accepted change, none without one.
    const QList<LogRow> entries = logRowsSince(firstNewLogRow);
    QStringList auditedSaves, acceptedSaves, auditedPeriods, acceptedPeriods;
    int auditedYears = 0;
    for (const LogRow &entry : entries) {
        const QString first = FirstLine(entry.logchanges);
        if (first.startsWith(QLatin1String("Zeiterfassung am ")))
            auditedSaves << QStringLiteral("%1 %2").arg(entry.changeduserid).arg(first.mid(17, 10));
        else if (first.startsWith(QLatin1String("Zeitraum \"KW: ")))
            auditedPeriods << QStringLiteral("%1 closed %2").arg(entry.changeduserid).arg(first.section(u'"', 1, 1));
        else if (first.startsWith(QLatin1String("Abschluss des Zeitraums \"KW: ")))
            auditedPeriods << QStringLiteral("%1 reopened %2").arg(entry.changeduserid).arg(first.section(u'"', 1, 1));
        else if (first == QStringLiteral("Erstelle Jahresübersicht"))
            ++auditedYears;
        else
            ADD_FAILURE() << "an audit entry of no accepted change: " << entry.logchanges.toStdString();
    }
    for (const AcceptedSave &save : outcomes.saves)
        acceptedSaves << QStringLiteral("%1 %2").arg(save.uid).arg(QDate::fromString(save.date, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")));
    for (const auto &[key, count] : outcomes.periodChanges)
        for (int i = 0; i < count; ++i)
            acceptedPeriods << QStringLiteral("%1 %2 KW: %3").arg(std::get<0>(key)).arg(std::get<1>(key)).arg(std::get<2>(key));
    // Sorting makes the comparisons below ignore order while still counting repeats.
    auditedSaves.sort();
    acceptedSaves.sort();
    auditedPeriods.sort();
    acceptedPeriods.sort();
    EXPECT_EQ(auditedSaves, acceptedSaves);
    EXPECT_EQ(auditedPeriods, acceptedPeriods);
    int yearsWritten = 0;
    for (const auto &[uid, count] : outcomes.yearsWritten)
        yearsWritten += count;
    EXPECT_EQ(auditedYears, yearsWritten);
    // Every new entry must fall into one of the three audited kinds.
    EXPECT_EQ(int(entries.size()), int(auditedSaves.size() + auditedPeriods.size()) + auditedYears);

    // The balances are those of a recalculation from scratch.
    for (const AccountEmployee &employee : staff)
        expectBalancesOfARecalculation(employee, kStressYear);

    PrintFigures(TestEngineName(GetParam()) + " many clients",
                 {{"processes", kWorkers},
                  {"operations", outcomes.operations},
                  {"saves accepted", outcomes.saves.size()},
                  {"closings and reopenings accepted", int(acceptedPeriods.size())},
                  {"years created", yearsWritten},
                  {"years found created", outcomes.yearsFound},
                  {"errors shown", outcomes.refusedTotal()},
                  {"errors not shown", outcomes.failures.size()},
                  {"rows lost", lost},
                  {"rows duplicated", duplicated}});
    for (const auto &[kind, count] : outcomes.refused)
        std::cout << "[ figures  ]   shown: " << kind.toStdString() << ' ' << count << '\n';
}

// ------------------------------------------------------------- killed

TEST_P(ManyClientsTest, AYearCreationKilledAnywhereIsCompletedByTheNextStart)
{
    const AccountEmployee kyra = addEmployee(QStringLiteral("kyra"));
    constexpr int kFirstYear = 2030;
    constexpr int kKills = 20;
    WorkerLog whole;
    const int duration = timeOfWholeRun({QStringLiteral("year"), QString::number(kyra.id), QString::number(kFirstYear)}, whole);
    // A whole run ends with the line "year <id> <year> 1", meaning this run wrote the year.
    ASSERT_TRUE(whole.lines.contains(QStringLiteral("year %1 %2 1").arg(kyra.id).arg(kFirstYear)))
        << whole.lines.join(u'\n').toStdString();
    expectWholeYear(kyra, kFirstYear);

    int killedWhileWriting = 0, orphanEntries = 0, halfYears = 0;
    // Each later year is killed once, at a random moment up to the length of a whole run.
    for (int year = kFirstYear + 1; year <= kFirstYear + kKills; ++year) {
        const bool finished = runAndKill({QStringLiteral("year"), QString::number(kyra.id), QString::number(year)},
                                         randomDelay(duration));
        const int weeks = IsoWeeksInYear(year);
        const int days = dayRowsOf(kyra, year);
        // A week has eight day rows, and a year has one settlement row per week plus 13 more.
        const bool rowsWhole = days == weeks * 8 && settlementRowsOf(kyra, year) == weeks + 13;
        killedWhileWriting += finished ? 0 : 1;
        // A killed creation leaves either no day rows or all of them, never part of the year.
        EXPECT_TRUE(days == 0 || rowsWhole) << year << ": " << days << " day rows";
        EXPECT_LE(yearRecordsOf(kyra, year), 1);
        // The audit entry exists only with its year (the servers: one transaction).
        const int entries = yearCreationEntries(kyra, year);
        if (oneTransactionWithTheAudit()) {
            // On the servers the entry and the year record appear together with the rows or not at
            // all.
            EXPECT_EQ(entries, rowsWhole ? 1 : 0) << year;
            EXPECT_EQ(yearRecordsOf(kyra, year), rowsWhole ? 1 : 0) << year;
        } else {
            EXPECT_LE(entries, rowsWhole ? 1 : 0) << year;
        }
        // An entry counts as an orphan when it exists without its rows.
        orphanEntries += entries > (rowsWhole ? 1 : 0) ? 1 : 0;
        halfYears += yearRecordsOf(kyra, year) == 1 && !rowsWhole ? 1 : 0;

        // The next start shows a week of the year: the missing year is made whole.
        EntryViewRequest request;
        request.employee = ReadAccountEmployee(tdm, kyra.id);
        request.period = PeriodContaining(MondayOfIsoWeek(year, 10), SettlementKind::Weekly);
        request.rights = kRightsAdministrator;
        request.now = QDateTime(QDate(year, 3, 4), QTime(9, 0));
        // Writes the creation's audit entry the way the next start would.
        request.creationAudit = [&](const AuditLines &audit) {
            WriteLogEntry(tdm.verwcon(), audit.logType, 1, QStringLiteral("Administrator, Jörg"), audit.lines, 0, {});
        };
        const EntryView view = RefreshEntryView(tdm, request);
        // A creation is reported exactly when the killed run had not left the rows whole.
        EXPECT_EQ(view.creation.has_value(), !rowsWhole) << year;
        expectWholeYear(kyra, year);
        EXPECT_LE(yearCreationEntries(kyra, year), 1) << year;
    }
    EXPECT_EQ(orphanEntries, 0);
    PrintFigures(TestEngineName(GetParam()) + " killed year creation",
                 {{"processes killed", kKills},
                  {"killed while writing", killedWhileWriting},
                  {"years left without rows (completed by the next start)", halfYears},
                  {"orphan audit entries", orphanEntries}});
}

TEST_P(ManyClientsTest, AClosingKilledAnywhereLeavesNoHalfChange)
{
    const AccountEmployee lena = addEmployee(QStringLiteral("lena"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(lena, kStressYear)).written);
    constexpr int kWeek = 20;
    constexpr int kKills = 10;
    const QString closed = QStringLiteral("Zeitraum \"KW: %1\" wurde abgeschlossen.").arg(kWeek);
    const QString reopened = QStringLiteral("Abschluss des Zeitraums \"KW: %1\" wurde zurückgezogen.").arg(kWeek);
    const Period period = PeriodContaining(MondayOfIsoWeek(kStressYear, kWeek), SettlementKind::Weekly);

    int unmatched = 0, duplicated = 0, changes = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        WorkerLog log;
        // Each kill comes between 100 and 800 milliseconds after the worker is ready.
        runAndKill({QStringLiteral("close"), QString::number(lena.id), QString::number(kWeek)}, 100 + randomDelay(700), &log);
        for (const QString &line : log.lines) {
            EXPECT_FALSE(line.startsWith(QLatin1String("failed"))) << line.toStdString();
            changes += line.startsWith(QLatin1String("closed")) || line.startsWith(QLatin1String("reopened")) ? 1 : 0;
        }
        QList<SettlementRow> rows = settlementRowsOfYear(lena, kStressYear) + settlementRowsOfYear(lena, kStressYear + 1);
        duplicated += DuplicatedSettlementRows(rows);
        EXPECT_EQ(settlementRowsOf(lena, kStressYear), IsoWeeksInYear(kStressYear) + 13);
        EXPECT_LE(yearRecordsOf(lena, kStressYear + 1), 1);
        if (oneTransactionWithTheAudit()) {
            // Closings minus reopenings logged is what the row shows.
            tdm.openEmployeeData(lena.userid);
            const bool isClosed = ReadPeriodSettlementRow(tdm, lena, period).value_or(SettlementRow{}).erledigt;
            // Example: closed, reopened, then closed gives 2 − 1 = 1, so the row must show it as
            // closed.
            const int logged = periodEntries(lena, closed) - periodEntries(lena, reopened);
            EXPECT_EQ(logged, isClosed ? 1 : 0) << "after kill " << kill;
            unmatched += logged != (isClosed ? 1 : 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(duplicated, 0);
    // The servers commit the row, the balances and the audit entry at once.
    if (oneTransactionWithTheAudit())
        expectBalancesOfARecalculation(lena, kStressYear);
    PrintFigures(TestEngineName(GetParam()) + " killed closing",
                 {{"processes killed", kKills},
                  {"closings and reopenings done", changes},
                  {"audit entries without their change or changes without entry", unmatched},
                  {"rows duplicated", duplicated}});
}

// The end time the last audit entry of a day row's saves names, or none.
std::optional<QString> LastAuditedEnd(const QList<LogRow> &entries, int employeeId, const QDate &day)
{
    // The date is given in dd.MM.yyyy form, as the audit text writes it.
    const QString first = QStringLiteral("Zeiterfassung am ") + day.toString(QStringLiteral("dd.MM.yyyy"));
    std::optional<QString> end;
    for (const LogRow &entry : entries) {
        const QStringList lines = Lines(entry.logchanges);
        if (entry.changeduserid != employeeId || !lines.value(0).startsWith(first))
            continue;
        // Later entries and later lines replace earlier ones. "vbis: 08:00 -> 09:00" gives 09:00,
        // and "vbis: 09:00" gives 09:00 too. The prefix is matched without regard to case.
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("vbis: "), Qt::CaseInsensitive))
                end = line.contains(QLatin1String(" -> ")) ? line.section(QStringLiteral(" -> "), 1) : line.mid(6);
    }
    return end;
}

TEST_P(ManyClientsTest, ADaySaveKilledAnywhereLeavesNoAuditEntryWithoutItsChange)
{
    const AccountEmployee mia = addEmployee(QStringLiteral("mia"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(mia, kStressYear)).written);
    constexpr int kKills = 10;
    // Each round passes its own number, and round 0 is the whole run that measures the duration.
    const auto saving = [&](int round) {
        return QStringList{QStringLiteral("save"), QString::number(mia.id), QString::number(round)};
    };
    WorkerLog whole;
    const int duration = timeOfWholeRun(saving(0), whole);
    int saves = int(whole.linesStartingWith(QStringLiteral("saved")).size()), orphanEntries = 0, killedWhileWriting = 0;
    QSet<QString> changesWithoutEntry;
    for (int round = 1; round <= kKills; ++round) {
        WorkerLog log;
        killedWhileWriting += runAndKill(saving(round), randomDelay(duration), &log) ? 0 : 1;
        for (const QString &line : log.lines) {
            EXPECT_FALSE(line.startsWith(QLatin1String("failed"))) << line.toStdString();
            saves += line.startsWith(QLatin1String("saved")) ? 1 : 0;
        }
        const QList<LogRow> entries = ReadLogRows(tdm);
        for (const DayRow &row : dayRowsOfYear(mia, kStressYear)) {
            // Only the stress week is checked, and its event rows are skipped.
            if (row.KWoche != kStressWeek || row.isEventRow())
                continue;
            const std::optional<QString> audited = LastAuditedEnd(entries, mia.id, row.date());
            // With no entry at all, the compared value is an empty string, so an untouched empty
            // row passes.
            if (audited.value_or(QString()) == row.vbis)
                continue;
            // The embedded kind writes the entry after the row: a kill between
            // leaves a change without its entry, never an entry without its change.
            const bool entryOfTheStoredValueMissing =
                !oneTransactionWithTheAudit() &&
                std::none_of(entries.begin(), entries.end(), [&](const LogRow &entry) {
                    // Searches every entry for the stored value as " -> value" or as ": value"
                    // followed by CRLF.
                    return entry.logchanges.contains(QStringLiteral(" -> ") + row.vbis) ||
                           entry.logchanges.contains(QStringLiteral(": ") + row.vbis + QStringLiteral("\r\n"));
                });
            if (entryOfTheStoredValueMissing) {
                changesWithoutEntry.insert(row.vbis);
                continue;
            }
            // The row disagrees with its last entry, and this is not the allowed case of an entry
            // still to come, so the entry has no matching change.
            ++orphanEntries;
            ADD_FAILURE() << row.date().toString(Qt::ISODate).toStdString() << ": stored end "
                          << row.vbis.toStdString() << ", last audit entry names "
                          << audited.value_or(QStringLiteral("none")).toStdString();
        }
    }
    EXPECT_GT(saves, 0);
    PrintFigures(TestEngineName(GetParam()) + " killed day saves",
                 {{"processes killed", kKills},
                  {"killed while writing", killedWhileWriting},
                  {"saves done", saves},
                  {"audit entries without their change", orphanEntries},
                  {"changes without entry (embedded kind, entry written after)", changesWithoutEntry.size()}});
}

TEST_P(ManyClientsTest, DemoDataKilledAnywhereIsCompletedByTheNextRun)
{
    constexpr int kEmployees = 6;
    constexpr int kKills = 8;
    // The worker receives the mode, the number of employees, "1" and a logon prefix.
    const auto demoRun = [](const QString &prefix) {
        return QStringList{QStringLiteral("demo"), QString::number(kEmployees), QStringLiteral("1"), prefix};
    };
    // A whole run of another series tells how long generating takes.
    WorkerLog probe;
    // The probe uses its own prefix, so its employees do not mix with the killed series.
    const int duration = timeOfWholeRun(demoRun(QStringLiteral("probe")), probe);
    ASSERT_TRUE(probe.lines.contains(QStringLiteral("done"))) << probe.lines.join(u'\n').toStdString();

    // Each series is killed once at a random moment and then run again.
    int killedWhileWriting = 0, orphanEntries = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // The series are named demoa to demoh, one per kill.
        const QString prefix = QStringLiteral("demo") + QChar(u'a' + kill);
        killedWhileWriting += runAndKill(demoRun(prefix), randomDelay(duration)) ? 0 : 1;
        WorkerLog again;
        timeOfWholeRun(demoRun(prefix), again);
        EXPECT_TRUE(again.lines.contains(QStringLiteral("done"))) << again.lines.join(u'\n').toStdString();

        // Builds the same request as the worker, so DemoLogonName gives the same logon names.
        DemoDataRequest request = StressDemoRequest({}, kEmployees, 1);
        request.logonPrefix = prefix;
        for (int number = 1; number <= kEmployees; ++number) {
            const QString userid = DemoLogonName(request, number);
            QSqlQuery found = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
            ASSERT_TRUE(found.next()) << userid.toStdString();
            const int id = found.value(0).toInt();
            // A second row with the same logon name would mean the rerun created the employee
            // twice.
            EXPECT_FALSE(found.next()) << userid.toStdString() << " twice";
            // Releases the result set before further queries run on the main connection.
            found.finish();
            const AccountEmployee employee = ReadAccountEmployee(tdm, id);
            expectWholeYear(employee, kStressYear);
            const int entries = logEntriesWhere([&](const LogRow &row) {
                return row.changeduserid == employee.id &&
                       FirstLine(row.logchanges) == QStringLiteral("Erstelle Jahresübersicht");
            });
            if (oneTransactionWithTheAudit())
                EXPECT_EQ(entries, 1) << userid.toStdString();
            // Extra creation entries beyond one per employee count as orphans on every kind.
            orphanEntries += std::max(0, entries - 1);
        }
    }
    PrintFigures(TestEngineName(GetParam()) + " killed demo data",
                 {{"processes killed", kKills},
                  {"milliseconds of a whole run", duration},
                  {"killed while writing", killedWhileWriting},
                  {"orphan audit entries", orphanEntries}});
}

// One instance of each stress test per engine from AllTestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, ManyClientsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
