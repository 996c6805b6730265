/*
 * Tests the command-line report writer on every database engine the suite knows. SetUp builds a
 * scratch database with the shipped schema, two groups, a manager and two employees, and creates
 * the year 2026 for Berg only. It then writes a machine settings file, publishes its path through
 * an environment variable and closes the data module. The single test runs a table of calls in
 * order against that one database, passing each password through a second environment variable.
 * Each call's exit code, whether its PDF exists and the PDF's text (read with pdftotext) are
 * checked, then the database is reopened to count notices and failed logons.
 */
#include "app/report_command_line.h"

#include "accounts/account_row_store.h"
#include "accounts/year_service.h"
#include "shell/passwords.h"
#include "store/settings_file.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every user of the fixture gets this password; only the "WrongPassword" case passes another one.
const QString kPassword = QStringLiteral("Richtig-42");

const QString &PasswordHash()
{
    // Computed once on first use, so the schema set-up and every inserted user store the same
    // hash.
    static const QString hash = StrongPasswordHash(kPassword);
    return hash;
}

// A database with the administrator ("admin"), a group manager of "Nord"
// and two employees, one in "Nord" and one in "Süd"; the machine settings
// that the command line reads point at it.
class ReportCommandLineTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // The engine comes from the test parameter, so the whole set-up runs once for each engine
        // in AllTestEngines().
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm, PasswordHash());
        SqlConnection &main = tdm.verwcon();
        main.exec(QStringLiteral("Update Benutzer set PWDate=? where id=1"), {QDateTime::currentDateTime()});
        // Failed logons are counted across sessions.
        main.exec(QStringLiteral("Update config set maxlogon=3"));
        // Both groups are read back by name, because the insert does not return their ids.
        main.exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values ('Nord'), ('Süd')"));
        const int nord = idOf(QStringLiteral("Select ID from Gruppen where Bezeichnung='Nord'"));
        const int sued = idOf(QStringLiteral("Select ID from Gruppen where Bezeichnung='Süd'"));
        // The manager gets Rechte 1 and is tied to Nord twice, through the gruppe column and
        // through a Gruppenzuordnung row; the employees get Rechte 0.
        const int manager = addUser(QStringLiteral("chefin"), QStringLiteral("Zander"), 1, nord);
        main.exec(QStringLiteral("Insert into Gruppenzuordnung (UserID, GRPID) values (?, ?)"), {manager, nord});
        const int berg = addUser(QStringLiteral("berg"), QStringLiteral("Berg"), 0, nord);
        addUser(QStringLiteral("adler"), QStringLiteral("Adler"), 0, sued);
        // Only Berg gets a year, and the report cases on Berg rely on it. A fatal failure here
        // stops SetUp, and gtest then does not run the test body.
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(ReadAccountEmployee(tdm, berg), 2026)).written);

        // The file lives in this instance's temporary dir, so each engine's run writes its own.
        SettingsFile machine(dir.filePath(QStringLiteral("machine.ini")));
        // SQLite is reached by folder (DBSource 0 and the scratch folder's "db/" subfolder); every
        // other engine is reached by DBSource 2 and the scratch server's credentials.
        if (GetParam() == TestEngine::Sqlite) {
            machine.setInteger(QStringLiteral("DBSource"), 0);
            machine.setValue(QStringLiteral("DBPath600"), scratch->folder() + QStringLiteral("db/"));
        } else {
            machine.setInteger(QStringLiteral("DBSource"), 2);
            machine.setValue(QStringLiteral("MySQLServer"), scratch->settings().server);
            machine.setValue(QStringLiteral("MySQLDBUser"), scratch->settings().user);
            machine.setValue(QStringLiteral("MySQLDBPass"), scratch->settings().password);
            machine.setValue(QStringLiteral("MySQLDBName"), scratch->settings().databaseName);
        }
        // The command line finds the settings file through this variable; TearDown removes it
        // again.
        qputenv("VELKOR_MACHINE_SETTINGS", dir.filePath(QStringLiteral("machine.ini")).toUtf8());
        // The command line opens the connections of the data module under
        // their names; this one must not hold them meanwhile.
        settings = tdm.settings();
        tdm.close();
    }

    void TearDown() override
    {
        // Both variables are removed so that they cannot leak into the next test run by this
        // process.
        qunsetenv("VELKOR_MACHINE_SETTINGS");
        qunsetenv("VELKOR_PASSWORD");
    }

    // Returns the first column of the first row as an int; the test also uses it for counts.
    int idOf(const QString &sql)
    {
        QSqlQuery query = tdm.verwcon().exec(sql);
        return FirstValue(query).toInt();
    }

    // Inserts a user with 40.00 hours a week, 08.00 on each day from Monday to Friday, 30 vacation
    // days and the shared password hash, then returns the new id looked up by userid.
    int addUser(const QString &userid, const QString &nachname, int rechte, int gruppe)
    {
        tdm.verwcon().exec(
            QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, gruppe, allgroups, newpass, "
                           "password, PWDate, logoncount, Arbeitszeit, Mo, Di, Mi, Do, Fr, arbeitszeitl, feiertagl, "
                           "Urlaubstage, Abrechnungsart) values (?,?,'Eva',?,?,?,?,'',?,0,'40.00','08.00','08.00',"
                           "'08.00','08.00','08.00',1,1,'30',0)"),
            {userid, nachname, rechte, gruppe, false, PasswordHash(), QDateTime::currentDateTime()});
        // On SQLite the template file is copied to the employee's own file. EXPECT reports a
        // failed copy without stopping the set-up.
        if (GetParam() == TestEngine::Sqlite) {
            EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
        }
        return idOf(QStringLiteral("Select id from Benutzer where userid='%1'").arg(userid));
    }

    QString pdfText(const QString &path)
    {
        // pdftotext writes the layout-preserving text to standard output ("-"). If the tool cannot
        // start or runs past 30 s, the text is empty and every containment check fails.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    ConnectionSettings settings;
    QTemporaryDir dir;
};

// One command-line call: exit code 0 expects a written PDF holding every entry of texts; any other
// code expects no file.
struct CallCase {
    const char *name;
    QStringList arguments; // without --output
    const char *password;
    int exitCode;
    QStringList texts; // in the PDF when written
};

TEST_P(ReportCommandLineTest, EveryCallAsItsCaseSays)
{
    // The table expects 0 for a written report, 1 for a refusal by rights or password, and 2 for
    // bad arguments. 2026-03-18 lies in week 12, whose Monday is 16.3.2026. Berg has no entries,
    // so he shows 00.00 against a target of 40.00, a deviation of -40.00.
    const QList<CallCase> cases{
        {"AdministratorPeriodOfAnEmployee",
         {"--report", "zeitraum", "--user", "admin", "--employee", "berg", "--period", "2026-03-18"},
         "Richtig-42", 0, {"Zeitraumübersicht", "Berg", "KW: 12", "Mo-16.3.2026", "Gesamt:", "00.00", "-40.00"}},
        {"OwnComparison",
         {"--report", "vergleich", "--user", "berg", "--period", "2026-03-16..2026-03-20"},
         "Richtig-42", 0, {"Zeitraumübersicht Soll - Ist Vergleich", "Von: 16.03.2026", "Bis:20.03.2026",
                           "Abweichung vom Soll:", "-40.00"}},
        {"OwnYear", {"--report", "jahr", "--user", "berg", "--period", "2026"}, "Richtig-42", 0,
         {"Jahresübersicht", "Abwesenheiten", "53"}},
        {"ManagerGroup", {"--report", "gruppe", "--user", "chefin", "--group", "Nord"}, "Richtig-42", 0,
         {"Gruppenübersicht", "Gruppe:", "Nord", "Berg, Eva (MA)", "Zander, Eva (GV)"}},
        {"EmployeeRefusedForAnother", {"--report", "zeitraum", "--user", "berg", "--employee", "adler"},
         "Richtig-42", 1, {}},
        {"ManagerRefusedOutsideHisGroups", {"--report", "jahr-variabel", "--user", "chefin", "--employee", "adler",
                                            "--period", "1/2026..3/2026"}, "Richtig-42", 1, {}},
        {"UnknownReport", {"--report", "woche", "--user", "admin"}, "Richtig-42", 2, {}},
        {"RangeWithoutPeriod", {"--report", "zeitraum-variabel", "--user", "admin"}, "Richtig-42", 2, {}},
        {"WrongPassword", {"--report", "zeitraum", "--user", "admin"}, "falsch", 1, {}},
    };
    for (const CallCase &call : cases) {
        // Failures inside the loop then carry the case's name.
        SCOPED_TRACE(call.name);
        // Each case writes its own file, so the existence check cannot be satisfied by an earlier
        // case's PDF.
        const QString output = dir.filePath(QString::fromLatin1(call.name) + QStringLiteral(".pdf"));
        // The password reaches the command line through the environment, never through the
        // arguments.
        qputenv("VELKOR_PASSWORD", call.password);
        // The list begins with the program name, as argv does.
        QStringList arguments{QStringLiteral("velkor")};
        arguments << call.arguments << QStringLiteral("--output") << output;
        EXPECT_EQ(WriteReportFromCommandLine(arguments), call.exitCode);
        // A refused call must leave no file behind.
        EXPECT_EQ(QFileInfo::exists(output), call.exitCode == 0);
        if (call.exitCode != 0)
            continue;
        const QString text = pdfText(output);
        for (const QString &part : call.texts)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }
    // The calls ran one after another against one database, so the counts below add up the effects
    // of all of them.
    tdm.open(settings);
    // Only the administrator's look at Berg's account is another's: one notice.
    EXPECT_EQ(idOf(QStringLiteral("Select count(*) from AutoMail")), 1);
    // The wrong password counts like one on the logon panel.
    EXPECT_EQ(idOf(QStringLiteral("Select logoncount from Benutzer where userid='admin'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportCommandLineTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
