/*
 * Tests the application-wide exception handling: RunGuarded runs a body under a nine-digit
 * location code, and AppException turns an AppError into a message, a close request, a row in the
 * Errors table, or a mix of these. ErrorJournalFixture opens a scratch database with the shipped
 * schema and installs an AppExceptionContext whose connection, clock and computer name are fixed,
 * and whose close callback counts into closed. The engine-parameterized tests check what is
 * recorded and how. AppExceptionBranchTest walks a table of kinds and messages and checks title,
 * text, closing and recording for each row.
 */
#include "ui/common/app_exception.h"
#include "core/app_error.h"
#include "core/location_code.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// These texts are compared exactly, so the double spaces, the CRLF pairs and the missing space
// after the exclamation mark must stay as they are.
const QString kConnectionLostText = QStringLiteral(
    "Es konnte keine Verbindung mit dem SQL-Server aufgebaut werden. Bitte wenden Sie sich an  Ihren "
    "Systemadministrator.\r\n\r\nDas Programm wird automatisch geschlossen.");
const QString kAccountLockedText = QStringLiteral(
    "Das angesprochene Konto ist momentan gesperrt und kann nicht für die Anmeldung verwendet werden.\r\n\r\nBitte "
    "wenden Sie sich an  Ihren Systemadministrator.");
const QString kDatabaseLogonText = QStringLiteral(
    "Es ist ein Fehler bei der Datenbankanmeldung aufgetreten!Bitte wenden Sie sich an  Ihren Systemadministrator.");

// One row of the Errors table, with every column read as text.
struct ErrorsRow {
    QString Datum, Uhrzeit, CPName, Fehler;
};

// A database with the shipped schema and the handler's context on it: every
// close request is counted, clock and computer name are fixed.
class ErrorJournalFixture : public ::testing::Test
{
protected:
    void open(TestEngine engine)
    {
        scratch = std::make_unique<ScratchDatabase>(engine);
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        installContext(&tdm.verwcon());
    }

    // Installing an empty context drops the lambdas that capture this fixture and its connection,
    // so no handler outlives the fixture it points into.
    void TearDown() override { InstallAppExceptionHandler({}); }

    void installContext(SqlConnection *connection)
    {
        AppExceptionContext context;
        // The connection is handed out through a lambda so a test can install nullptr, or a
        // connection it has since closed.
        context.mainConnection = [connection] { return connection; };
        context.closeMainWindow = [this] { ++closed; };
        context.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)); };
        context.computerName = [] { return QStringLiteral("BUERO-PC-07"); };
        InstallAppExceptionHandler(std::move(context));
    }

    QList<ErrorsRow> errorsRows()
    {
        QList<ErrorsRow> rows;
        // Ordering by ID returns rows in the order they were recorded.
        QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select Datum, Uhrzeit, CPName, Fehler from Errors order by ID"));
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString()});
        return rows;
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    RecordingMessages recorded;
    int closed = 0;
};

class AppExceptionTest : public ErrorJournalFixture, public ::testing::WithParamInterface<TestEngine>
{
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(AppExceptionTest, ErrorInAHandlerIsRecordedWithThatHandlersCode)
{
    const bool completed = RunGuarded("010001000", [] {
        throw AppError(AppError::Kind::Database, QStringLiteral("Spalte 'gelb' ist zu kurz"));
    });
    EXPECT_FALSE(completed);

    const QList<ErrorsRow> rows = errorsRows();
    ASSERT_EQ(rows.size(), 1);
    // Fehler is the location code, three spaces, then the error's message; Datum and Uhrzeit come
    // from the fixed clock as dot-separated day.month.year and hours.minutes.seconds.
    EXPECT_EQ(rows[0].Fehler, QStringLiteral("010001000   Spalte 'gelb' ist zu kurz"));
    EXPECT_EQ(rows[0].Datum, QStringLiteral("04.03.2026"));
    EXPECT_EQ(rows[0].Uhrzeit, QStringLiteral("09.05.07"));
    EXPECT_EQ(rows[0].CPName, QStringLiteral("BUERO-PC-07"));
    // The handler took over the location code after recording the old one.
    EXPECT_EQ(CurrentLocationCode(), QStringLiteral("001000000"));
    EXPECT_TRUE(recorded.shown.isEmpty());
    EXPECT_EQ(closed, 0);
}

TEST_P(AppExceptionTest, EveryKindOfExceptionIsCaughtAndRecorded)
{
    // A std::runtime_error gives its what() text, a thrown int gives "Unbekannter Fehler", and a
    // ConversionError gives its own message, each after its code.
    RunGuarded("001065002", [] { throw std::runtime_error("kaputt"); });
    RunGuarded("023004001", [] { throw 42; });
    RunGuarded("005002000", [] { throw ConversionError(QStringLiteral("'7x30' ist keine gültige Uhrzeit")); });

    QStringList fehler;
    for (const ErrorsRow &row : errorsRows())
        fehler << row.Fehler;
    EXPECT_EQ(fehler, (QStringList{QStringLiteral("001065002   kaputt"), QStringLiteral("023004001   Unbekannter Fehler"),
                                   QStringLiteral("005002000   '7x30' ist keine gültige Uhrzeit")}));
}

TEST_P(AppExceptionTest, ABodyThatEndsNormallyLeavesItsCodeAndNoRow)
{
    int runs = 0;
    // A body that ends normally runs once, makes RunGuarded return true and leaves its own code
    // set.
    EXPECT_TRUE(RunGuarded("015001000", [&runs] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CurrentLocationCode(), QStringLiteral("015001000"));
    EXPECT_TRUE(errorsRows().isEmpty());
}

TEST_P(AppExceptionTest, LongMessagesAreCutToTheColumn)
{
    RunGuarded("010001000", [] { throw std::runtime_error(std::string(400, 'x')); });
    const QList<ErrorsRow> rows = errorsRows();
    ASSERT_EQ(rows.size(), 1);
    // The prefix is 9 code characters plus 3 spaces, so of the 412 characters only the first 255
    // are kept: the prefix and 243 x characters.
    EXPECT_EQ(rows[0].Fehler, (QStringLiteral("010001000   ") + QString(400, QLatin1Char('x'))).left(255));
}

TEST_P(AppExceptionTest, WithoutAnOpenConnectionNothingIsRecordedAndNothingThrown)
{
    // With no connection, and then with a closed one, the handler neither records nor throws,
    // shows nothing and asks for no close.
    installContext(nullptr);
    EXPECT_NO_THROW(RunGuarded("001062000", [] { throw std::runtime_error("zu früh"); }));
    tdm.verwcon().close();
    installContext(&tdm.verwcon());
    EXPECT_NO_THROW(RunGuarded("001062000", [] { throw std::runtime_error("geschlossen"); }));
    EXPECT_TRUE(recorded.shown.isEmpty());
    EXPECT_EQ(closed, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AppExceptionTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// The branches that speak to the user.
struct BranchCase {
    const char *name;
    AppError::Kind kind;
    const char *message;
    QString title; // empty: nothing shown
    QString text;
    // Whether one close request is expected.
    bool closes;
    // Whether one Errors row is expected.
    bool recorded;
};

class AppExceptionBranchTest : public ErrorJournalFixture, public ::testing::WithParamInterface<BranchCase>
{
protected:
    // The branch table runs on the SQLite engine alone.
    void SetUp() override { open(TestEngine::Sqlite); }
    const BranchCase &branch() const { return GetParam(); }
};

TEST_P(AppExceptionBranchTest, ShowsItsMessageClosesAndRecordsAsItSays)
{
    // A known code is set first so the test can see that AppException replaces it.
    SetLocationCode(QStringLiteral("001045000"));
    AppException(AppError(branch().kind, QString::fromUtf8(branch().message)));

    if (branch().title.isEmpty()) {
        EXPECT_TRUE(recorded.shown.isEmpty());
    } else {
        ASSERT_EQ(recorded.shown.size(), 1);
        EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
        EXPECT_EQ(recorded.shown[0].title, branch().title);
        EXPECT_EQ(recorded.shown[0].text, branch().text);
    }
    EXPECT_EQ(closed, branch().closes ? 1 : 0);
    EXPECT_EQ(errorsRows().size(), branch().recorded ? 1 : 0);
    EXPECT_EQ(CurrentLocationCode(), QStringLiteral("001000000"));
}

// Connection loss shows and closes when the message contains ConnectionOpen or the kind is
// Connection. A locked account needs more than the word gesperrt. A logon failure closes when the
// message names the Anmeldung or the kind is DatabaseLogon. Rows that close are not recorded.
// Conflict and AccessDenied are shown but not recorded. Busy, Refused and DamagedFile are shown
// and recorded. DamagedMainFile also appends the close notice.
const BranchCase kBranches[] = {
    {"ConnectionOpenInTheMessage", AppError::Kind::Database, "TADOConnection: ConnectionOpen fehlgeschlagen",
     QStringLiteral("Datenbankfehler!"), kConnectionLostText, true, false},
    {"ConnectionKind", AppError::Kind::Connection, "Can't connect to server on '127.0.0.1'",
     QStringLiteral("Datenbankfehler!"), kConnectionLostText, true, false},
    {"AccountLocked", AppError::Kind::Database, "Das Konto 'velkor' ist gesperrt.", QStringLiteral("Konto gesperrt!"),
     kAccountLockedText, false, false},
    {"OnlyGesperrtIsNoLockedAccount", AppError::Kind::Database, "Datensatz ist gesperrt", QString(), QString(), false,
     true},
    {"DatabaseLogonInTheMessage", AppError::Kind::Database, "Fehler bei der Anmeldung für den Benutzer 'velkor'.",
     QStringLiteral("Datenbank Anmeldefehler!"), kDatabaseLogonText, true, false},
    {"DatabaseLogonKind", AppError::Kind::DatabaseLogon, "Access denied for user 'velkor'@'localhost'",
     QStringLiteral("Datenbank Anmeldefehler!"), kDatabaseLogonText, true, false},
    {"AnythingElse", AppError::Kind::General, "Division durch Null", QString(), QString(), false, true},
    // Failures of an action the person started are shown.
    {"BusyAfterTheRetries", AppError::Kind::Busy, "Die Daten werden gerade bearbeitet.", QStringLiteral("Fehler:"),
     QStringLiteral("Die Daten werden gerade bearbeitet."), false, true},
    {"TextTooLong", AppError::Kind::Refused, "Ein Text ist zu lang.", QStringLiteral("Fehler:"),
     QStringLiteral("Ein Text ist zu lang."), false, true},
    {"ChangedMeanwhile", AppError::Kind::Conflict, "Inzwischen geändert.", QStringLiteral("Fehler:"),
     QStringLiteral("Inzwischen geändert."), false, false},
    {"NoRight", AppError::Kind::AccessDenied, "Keine Berechtigung.", QStringLiteral("Fehler:"),
     QStringLiteral("Keine Berechtigung."), false, false},
    {"EmployeeFileDamaged", AppError::Kind::DamagedFile, "Die Datenbankdatei \"/d/anna.mdb\" fehlt.",
     QStringLiteral("Datenbankfehler!"), QStringLiteral("Die Datenbankdatei \"/d/anna.mdb\" fehlt."), false, true},
    {"MainFileDamaged", AppError::Kind::DamagedMainFile, "Die Datenbankdatei \"/d/verwaltung.mdb\" ist leer.",
     QStringLiteral("Datenbankfehler!"),
     QStringLiteral("Die Datenbankdatei \"/d/verwaltung.mdb\" ist leer.\r\n\r\nDas Programm wird automatisch "
                    "geschlossen."),
     true, false},
};

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Branches, AppExceptionBranchTest, ::testing::ValuesIn(kBranches),
                         [](const ::testing::TestParamInfo<BranchCase> &info) { return std::string(info.param.name); });

} // namespace
