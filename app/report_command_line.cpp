/*
 * Writes one printed report as a PDF from the command line, without the main window.
 * WriteReportFromCommandLine reads the required options, opens the database from the machine
 * settings, loads the session settings and absence types, and logs the user on. BuildReport then
 * picks the report by its kind, loads its data under the user's permissions and returns the
 * document for the PDF writer. Console messages stay installed for the whole run, so messages from
 * the logon and the services become lines on standard error. A wrong call is a UsageError and ends
 * with code 2; refusals and failures are AppErrors and end with code 1.
 */
#include "app/report_command_line.h"

#include "accounts/account_row_store.h"
#include "core/app_error.h"
#include "core/user_messages.h"
#include "reports/printed_reports.h"
#include "session/permissions.h"
#include "session/session.h"
#include "session/session_settings.h"
#include "shell/directory_logon.h"
#include "shell/logon_service.h"
#include "shell/rights_store.h"
#include "staff/absence_type_loader.h"
#include "staff/account_view_notice.h"
#include "store/machine_settings.h"
#include "store/settings_file.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Messages of the logon and the services go to standard error.
class ConsoleMessages final : public UserMessages
{
public:
    void error(const QString &title, const QString &text) override { write(title, text); }
    void information(const QString &title, const QString &text) override { write(title, text); }
    void warning(const QString &title, const QString &text) override { write(title, text); }
    // No one can answer at the console, so every question is answered with no.
    bool question(const QString &title, const QString &text) override
    {
        write(title, text);
        return false;
    }

private:
    // Line breaks inside a message become spaces, so each message stays on one line: "A\r\nB" with
    // title T is written as "T A B".
    static void write(const QString &title, const QString &text)
    {
        QTextStream(stderr) << title << ' ' << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
    }
};

// Installs the console messages for its lifetime.
class ConsoleMessagesScope
{
public:
    // The destructor installs nullptr again, so the console messages are never left installed
    // after m_messages is gone.
    ConsoleMessagesScope() { installMessages(&m_messages); }
    ~ConsoleMessagesScope() { installMessages(nullptr); }

private:
    ConsoleMessages m_messages;
};

// A wrong call: the reason, then the usage.
struct UsageError {
    QString reason;
};

// Only the first occurrence of the name counts. A following word that starts with "--" is taken as
// the next option, not as a value: "--period --output x.pdf" is refused as a missing value for
// --period, as is --period given last.
std::optional<QString> Option(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QStringLiteral("--")))
        throw UsageError{QStringLiteral("Zu %1 fehlt der Wert.").arg(name)};
    return arguments.at(at + 1);
}

QString RequiredOption(const QStringList &arguments, const QString &name)
{
    const std::optional<QString> value = Option(arguments, name);
    if (!value)
        throw UsageError{QStringLiteral("%1 fehlt.").arg(name)};
    return *value;
}

// Only ISO dates pass: "2024-02-30" and "30.01.2024" both give an invalid date and a UsageError.
QDate DateOf(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw UsageError{QStringLiteral("\"%1\" ist kein Datum der Form JJJJ-MM-TT.").arg(text)};
    return date;
}

// toInt fails for anything that is not a whole number, and the year must also lie in 1900..9999,
// so "1899" and "abc" are both refused.
int YearOf(const QString &text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        throw UsageError{QStringLiteral("\"%1\" ist kein Jahr.").arg(text)};
    return year;
}

// Exactly one ".." is required: "2024-01-01..2024-01-31" gives the two date texts, while a single
// date or "a..b..c" is refused. Empty sides pass here and are refused by the parser of each side.
std::pair<QString, QString> RangeOf(const QString &text)
{
    const QStringList parts = text.split(QStringLiteral(".."));
    if (parts.size() != 2)
        throw UsageError{QStringLiteral("\"%1\" ist kein Bereich der Form VON..BIS.").arg(text)};
    return {parts[0], parts[1]};
}

// "50/2024" → week or month 50 of 2024.
std::pair<int, int> PeriodOfYear(const QString &text)
{
    // The number has one or two digits and is not range-checked here; the year has four digits and
    // still goes through YearOf, so "5/0999" is refused there.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw UsageError{QStringLiteral("\"%1\" ist keine Angabe der Form NUMMER/JAHR.").arg(text)};
    return {match.captured(1).toInt(), YearOf(match.captured(2))};
}

// The environment variable wins when it is set; otherwise only the first line of standard input is
// read, and anything after it is ignored.
QString ReadPassword()
{
    if (qEnvironmentVariableIsSet("VELKOR_PASSWORD"))
        return qEnvironmentVariable("VELKOR_PASSWORD");
    return QTextStream(stdin).readLine();
}

// The program's session for one report: connected, settings read, the user
// logged on and his permissions loaded.
struct ReportSession {
    // session.tdm is pointed at this member after construction, so the session is only usable
    // while this struct lives.
    TDM tdm;
    Session session;
    Permissions permissions;
    // The groups offered to this user at logon; GroupIdOf accepts only these, besides the
    // all-groups choice.
    QList<GroupChoice> groups;
};

bool LogOn(ReportSession &report, SettingsFile &machine, const QString &userId)
{
    Session &session = report.session;
    // The directory settings need the authentication domain from the session settings, which is
    // why those are loaded before the logon.
    LogonService logon(session, ReadDirectorySettings(machine, session.settings.authdomain));
    const LogonOutcome outcome = logon.logOn(userId, ReadPassword());
    if (!outcome.loggedOn())
        return false;
    if (outcome.passwordExpired) {
        // The expired password must be changed in the program first.
        logon.logOff();
        return false;
    }
    report.groups = outcome.groupChoices;
    // Permissions are read only after a successful logon, for the logged-on user, and every report
    // loader below gets them.
    report.permissions = LoadPermissions(report.tdm.verwcon(), session.user, session.settings);
    return true;
}

AccountEmployee EmployeeOf(ReportSession &report, const QString &logonName)
{
    QSqlQuery query =
        report.tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {logonName});
    if (!query.next())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter \"%1\" wurde nicht gefunden.").arg(logonName));
    const int id = query.value(0).toInt();
    // Access is checked before the view is written to the audit log, so a refused employee leaves
    // no viewing entry and the account is read only when allowed.
    RequireReportAccess(report.session, report.permissions, id);
    RecordForeignAccountView(report.session, ReadViewedEmployee(report.tdm.verwcon(), id), AuditLogType::System);
    return ReadAccountEmployee(report.tdm, id);
}

int GroupIdOf(const ReportSession &report, const QString &name)
{
    // "Alle" and the all-groups choice match in any letter case, so "alle" selects all groups too;
    // other names must match one of the user's own groups, also ignoring case.
    if (name.compare(QStringLiteral("Alle"), Qt::CaseInsensitive) == 0 ||
        name.compare(kAllGroupsChoice, Qt::CaseInsensitive) == 0)
        return kAllGroupsId;
    for (const GroupChoice &choice : report.groups)
        if (choice.name.compare(name, Qt::CaseInsensitive) == 0)
            return choice.id;
    throw AppError(AppError::Kind::AccessDenied,
                   QStringLiteral("Die Gruppe \"%1\" gibt es nicht oder sie gehört nicht zu Ihren Gruppen.").arg(name));
}

ReportDocument BuildReport(ReportSession &report, const QString &kind, const QStringList &arguments)
{
    Session &session = report.session;
    // The group overview needs no employee, so it is handled before any employee is looked up.
    if (kind == QLatin1String("gruppe")) {
        const QString group = Option(arguments, QStringLiteral("--group")).value_or(QStringLiteral("Alle"));
        const int groupId = GroupIdOf(report, group);
        const std::optional<QList<OlderOverviewEmployee>> employees =
            LoadOlderGroupOverview(session, report.permissions, groupId);
        // No result means the overview was refused under these permissions; it becomes
        // AccessDenied and exit code 1.
        if (!employees)
            throw AppError(AppError::Kind::AccessDenied,
                           QStringLiteral("Die Übersicht aller Gruppen steht nur Gruppenverwaltern und "
                                          "Administratoren zur Verfügung."));
        return GroupOverviewReport(groupId == kAllGroupsId ? QStringLiteral("Alle") : group, *employees,
                                   session.settings.showphasen);
    }
    // Without --employee the report is about the logged-on user.
    const QString logonName = Option(arguments, QStringLiteral("--employee")).value_or(session.user.userid);
    const std::optional<QString> period = Option(arguments, QStringLiteral("--period"));
    const AccountEmployee employee = EmployeeOf(report, logonName);
    // The current week or month by the employee's settlement kind. Its dates head every report
    // except zeitraum, and its year is the default for jahr.
    const Period today = PeriodContaining(session.today(), employee.settlementKind);
    if (kind == QLatin1String("zeitraum")) {
        // Here --period is one date, widened to the week or month that contains it, chosen by the
        // employee's settlement kind.
        const Period shown = PeriodContaining(period ? DateOf(*period) : session.today(), employee.settlementKind);
        const PeriodReportData data = LoadPeriodReport(session, report.permissions, employee, shown);
        return PeriodOverviewReport(ReportHeaderOf(employee, shown), data.rows, data.sums);
    }
    if (kind == QLatin1String("zeitraum-variabel") || kind == QLatin1String("vergleich")) {
        if (!period)
            throw UsageError{QStringLiteral("--period VON..BIS fehlt.")};
        const auto [fromText, toText] = RangeOf(*period);
        const QDate from = DateOf(fromText);
        const QDate to = DateOf(toText);
        const DateRangeReportData data = LoadDateRangeReport(session, report.permissions, employee, from, to);
        // Both kinds load the same data; the last flag turns the report into the target-actual
        // comparison for vergleich.
        return VariablePeriodReport(ReportHeaderOf(employee, today), from, to, data.rows, data.sums,
                                    kind == QLatin1String("vergleich"));
    }
    if (kind == QLatin1String("jahr")) {
        const int year = period ? YearOf(*period) : today.year;
        const YearReportData data = LoadYearReport(session, report.permissions, employee, year);
        return YearOverviewReport(ReportHeaderOf(employee, today), data.rows, employee.settlementKind, data.absences);
    }
    if (kind == QLatin1String("jahr-variabel")) {
        if (!period)
            throw UsageError{QStringLiteral("--period NUMMER/JAHR..NUMMER/JAHR fehlt.")};
        const auto [fromText, toText] = RangeOf(*period);
        const auto [fromPeriod, fromYear] = PeriodOfYear(fromText);
        const auto [toPeriod, toYear] = PeriodOfYear(toText);
        // "10/2024..3/2025" gives periods 10 of 2024 through 3 of 2025, weeks or months according
        // to the employee's settlement kind.
        const QList<SettlementRow> rows = LoadSettlementRange(session, report.permissions, employee,
                                                              {fromPeriod, fromYear, toPeriod, toYear});
        return VariableYearOverviewReport(ReportHeaderOf(employee, today), rows, employee.settlementKind);
    }
    throw UsageError{QStringLiteral("Unbekannter Bericht \"%1\".").arg(kind)};
}

} // namespace

QString ReportCommandLineUsage()
{
    return QStringLiteral(
        "Aufruf: velkor --report <Bericht> --user <Anmeldename> [--employee <Anmeldename>]\n"
        "               [--period <Zeitraum>] [--group <Gruppe>] --output <Datei.pdf>\n"
        "Berichte und Zeiträume:\n"
        "  zeitraum           Zeitraumübersicht der Woche oder des Monats mit dem Tag JJJJ-MM-TT (heute)\n"
        "  zeitraum-variabel  Zeitraumübersicht JJJJ-MM-TT..JJJJ-MM-TT\n"
        "  vergleich          Soll - Ist Vergleich JJJJ-MM-TT..JJJJ-MM-TT\n"
        "  jahr               Jahresübersicht mit Abwesenheiten des Jahres JJJJ (dieses Jahr)\n"
        "  jahr-variabel      Jahresübersicht von Woche oder Monat NUMMER/JAHR..NUMMER/JAHR\n"
        "  gruppe             Gruppenübersicht der Gruppe (--group, ohne Angabe alle Gruppen)\n"
        "Das Passwort steht in VELKOR_PASSWORD oder in der ersten Zeile der Standardeingabe.\n");
}

int WriteReportFromCommandLine(const QStringList &arguments)
{
    QTextStream err(stderr);
    // Lives until the function returns, so messages from every step, the logon included, go to
    // standard error.
    ConsoleMessagesScope console;
    try {
        // All three required options are checked before the database is opened, so a wrong call
        // exits with 2 without connecting.
        const QString kind = RequiredOption(arguments, QStringLiteral("--report"));
        const QString userId = RequiredOption(arguments, QStringLiteral("--user"));
        const QString output = RequiredOption(arguments, QStringLiteral("--output"));
        SettingsFile machine(MachineSettingsFilePath());
        ReportSession report;
        report.tdm.open(ReadConnectionSettings(machine));
        // The session gets the open connection, its settings and its absence types before LogOn,
        // which reads the authentication domain from those settings.
        report.session.tdm = &report.tdm;
        report.session.settings = LoadSessionSettings(report.tdm.verwcon());
        report.session.absenceTypes = LoadAbsenceTypes(report.tdm.verwcon());
        if (!LogOn(report, machine, userId))
            return 1;
        const ReportDocument document = BuildReport(report, kind, arguments);
        WriteReportPdf(document, output, report.session.now());
        QTextStream(stdout) << "Bericht gespeichert: " << output << '\n';
        return 0;
    } catch (const UsageError &error) {
        err << error.reason << '\n' << ReportCommandLineUsage();
        return 2;
    } catch (const AppError &error) {
        err << error.message() << '\n';
        return 1;
    }
}
