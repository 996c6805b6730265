/*
 * Runs the command-line actions that replace the login window: help, version, reports, creating an
 * embedded database and filling demonstration data. IsCommandLineAction tells the caller whether
 * any such option is present. RunCommandLineAction then picks one in fixed priority and returns
 * the exit code, or nothing when no action applies. Exit codes: 0 for success, 2 for wrong usage,
 * 1 for an AppError or unwritable settings.
 */
#include "app/command_line.h"

#include "app/report_command_line.h"
#include "accounts/demo_data.h"
#include "staff/absence_type_loader.h"
#include "session/audit_log.h"
#include "shell/passwords.h"
#include "session/session.h"
#include "session/session_settings.h"
#include "store/tdm.h"
#include "core/app_error.h"
#include "store/database_creation.h"
#include "store/machine_settings.h"
#include "store/settings_file.h"

#include <QDir>
#include <QTextStream>

namespace {

int createDatabase(const QString &folder)
{
    QTextStream err(stderr);
    // The administrator's initial password comes from the environment, not from an argument.
    const QString password = qEnvironmentVariable("VELKOR_ADMIN_PASSWORD");
    if (password.isEmpty()) {
        err << "Bitte das Anfangspasswort des Administrators in VELKOR_ADMIN_PASSWORD angeben.\n";
        return 2;
    }
    // An absolute path keeps the stored folder valid whatever the later working directory.
    const QString absolute = QDir(folder).absolutePath();
    try {
        CreateEmbeddedDatabase({absolute, DefaultConfFolder(), StrongPasswordHash(password)});
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    SettingsFile machine(MachineSettingsFilePath());
    // By now the database exists; when the machine settings (source "0" and the folder) cannot be
    // written, the message says the database was still created.
    if (!machine.setValue(QStringLiteral("DBSource"), QStringLiteral("0")) || !WriteDatabaseFolder(machine, absolute)) {
        err << "Die Datenbank wurde angelegt, aber die Einstellungen in \"" << machine.path()
            << "\" konnten nicht geschrieben werden.\n";
        return 1;
    }
    QTextStream(stdout) << "Datenbank angelegt in " << absolute << '\n';
    return 0;
}

constexpr int kMostDemoEmployees = 10000;

// Fills the configured database with demonstration employees and a year of
// entries, written by the administrator (id 1). Running it again after an
// interruption completes the series.
int fillDemoData(const QString &countText)
{
    QTextStream err(stderr);
    bool ok = false;
    // A missing argument arrives as an empty string, which fails toInt and gives exit code 2.
    const int count = countText.toInt(&ok);
    if (!ok || count < 1 || count > kMostDemoEmployees) {
        err << "Bitte eine Anzahl Mitarbeiter von 1 bis " << kMostDemoEmployees << " angeben.\n";
        return 2;
    }
    try {
        SettingsFile machine(MachineSettingsFilePath());
        TDM tdm;
        tdm.open(ReadConnectionSettings(machine));
        const SessionSettings settings = LoadSessionSettings(tdm.verwcon());
        Session session;
        session.tdm = &tdm;
        session.settings = settings;
        // Audit entries and demo data are written with the administrator as acting user.
        session.user.id = 1;
        session.user.nachname = QStringLiteral("Administrator");
        DemoDataRequest request;
        request.employees = count;
        request.year = QDate::currentDate().year();
        request.filledUntil = QDate::currentDate().addDays(-1);
        request.seed = 2026;
        request.settings.thresholds = {settings.yellowFromMinutes, settings.redFromMinutes};
        request.settings.absenceTypes = LoadAbsenceTypes(tdm.verwcon());
        request.settings.maximumVacationCarryOver = settings.umaxueber;
        // Each demo audit becomes an entry with the administrator as acting person and the
        // employee concerned, and all of them are written in one call.
        request.audit = [&session, &tdm](const QList<DemoAudit> &audits) {
            const AuditPerson acting{session.user.id, session.user.fullName()};
            QList<AuditEntry> entries;
            for (const DemoAudit &audit : audits)
                entries.append(MakeAuditEntry(static_cast<AuditLogType>(audit.lines.logType), acting, audit.lines.lines,
                                              {audit.employeeId, QString()}));
            WriteLogEntries(tdm.verwcon(), entries, session.now());
        };
        // "\r" rewrites the same stderr line; the newline comes only once done equals total, and
        // the flush shows each step at once.
        request.progress = [&err](int done, int total) {
            err << "\r" << done << " von " << total << " Mitarbeitern" << (done == total ? "\n" : "") << Qt::flush;
        };
        const DemoDataSummary summary = FillDemoData(tdm, request);
        QTextStream out(stdout);
        out << summary.employeeIds.size() << " Mitarbeiter mit " << summary.dayRowsFilled << " Tageseinträgen angelegt";
        if (summary.resumed > 0)
            out << ", " << summary.resumed << " waren schon vorhanden";
        out << ".\n";
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}

QString Usage()
{
    return QStringLiteral(
        "Aufruf: velkor [--quit-when-shown]\n"
        "        velkor --create-database <Ordner>   (Anfangspasswort in VELKOR_ADMIN_PASSWORD)\n"
        "        velkor --demo-data <Anzahl>\n"
        "        velkor --report <Bericht> …         (velkor --report ohne Angaben nennt die Berichte)\n"
        "        velkor --help | --version\n"
        "Ohne Angaben zeigt velkor die Anmeldung an der Datenbank der Maschineneinstellungen.\n");
}

bool AsksForHelp(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

} // namespace

bool IsCommandLineAction(const QStringList &arguments)
{
    // "--quit-when-shown" is not among these, so it leaves the normal window start to the caller.
    for (const char *option : {"--help", "-h", "--version", "--report", "--create-database", "--demo-data"})
        if (arguments.contains(QLatin1String(option)))
            return true;
    return false;
}

std::optional<int> RunCommandLineAction(const QStringList &arguments)
{
    // Help wins over every other option, then version, report, demo data and database creation:
    // "--demo-data 5 --help" only prints the usage.
    if (AsksForHelp(arguments)) {
        QTextStream(stdout) << Usage();
        return 0;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        QTextStream(stdout) << "velkor " << VELKOR_VERSION << '\n';
        return 0;
    }
    if (arguments.contains(QStringLiteral("--report")))
        return WriteReportFromCommandLine(arguments);
    const qsizetype demo = arguments.indexOf(QStringLiteral("--demo-data"));
    if (demo >= 0)
        return fillDemoData(arguments.value(demo + 1));
    const qsizetype create = arguments.indexOf(QStringLiteral("--create-database"));
    if (create < 0)
        return std::nullopt;
    // "--create-database" without a following folder is a usage error.
    if (create + 1 >= arguments.size()) {
        QTextStream(stderr) << "Aufruf: velkor --create-database <Ordner>\n";
        return 2;
    }
    return createDatabase(arguments.at(create + 1));
}
