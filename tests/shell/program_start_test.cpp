/*
 * Drives program start against a real embedded database in a temporary folder. ReadStartSettings
 * resolves where the database lies, asking through the recorded messages and the environment's
 * file chooser when the stored path is wrong. FirstShow then opens the database, offers to update
 * an older schema and fills the Session. The fixture owns the machine settings file that
 * StartEnvironment only points to, so that file outlives every call. The last test checks that the
 * German Qt texts and date names come from InstallGermanLanguage whatever the default locale.
 */
#include "shell/program_start.h"
#include "session/session.h"
#include "store/database_creation.h"
#include "store/machine_settings.h"
#include "store/settings_file.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        databaseFolder = dir.path() + QStringLiteral("/daten/");
        // The folder keeps its trailing separator, the form in which settings.databaseFolder is
        // later compared.
        CreateEmbeddedDatabase({databaseFolder, TestConfFolder(), QStringLiteral("x")});
        machine = std::make_unique<SettingsFile>(dir.path() + QStringLiteral("/machine.conf"));
        machine->setValue(QStringLiteral("DBSource"), QStringLiteral("0"));
        environment.machine = machine.get();
        environment.confFolder = TestConfFolder();
    }

    // The next start looks in this folder; a folder that does not exist is how the tests provoke
    // the path question.
    void pointAt(const QString &folder) { machine->setValue(QStringLiteral("dbpath600"), folder); }

    QTemporaryDir dir;
    QString databaseFolder;
    std::unique_ptr<SettingsFile> machine;
    StartEnvironment environment;
    RecordingMessages shown;
};

TEST_F(ProgramStartTest, AMissingDatabaseIsChosenAndItsFolderStored)
{
    pointAt(dir.path() + QStringLiteral("/leer"));
    shown.answers = {true};
    // The tests expect the chosen file's folder, with its trailing separator, to be both used and
    // written back to the machine settings.
    environment.chooseMainDatabaseFile = [this] { return databaseFolder + QStringLiteral("verwaltung.mdb"); };
    const ConnectionSettings settings = ReadStartSettings(environment);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Datenbankfehler:"));
    EXPECT_EQ(shown.shown[0].text,
              QStringLiteral("Der hinterlegte Datenbankpfad stimmt nicht!\r\nBitte legen Sie den Datenbankpfad fest."));
    EXPECT_EQ(settings.databaseFolder, databaseFolder);
    EXPECT_EQ(ReadConnectionSettings(*machine).databaseFolder, databaseFolder);
    EXPECT_FALSE(MainDatabaseMissing(settings));
}

TEST_F(ProgramStartTest, ACancelledChoiceClosesWithoutConnecting)
{
    // Whatever the reply to the path message, an empty choice means cancel: the start closes,
    // opens no connection and does not create the missing folder.
    for (const bool answer : {false, true}) {
        pointAt(dir.path() + QStringLiteral("/leer"));
        shown.answers = {answer};
        environment.chooseMainDatabaseFile = [] { return QString(); };
        const ConnectionSettings settings = ReadStartSettings(environment);
        Session session;
        TDM tdm;
        EXPECT_EQ(FirstShow(session, tdm, settings, environment.confFolder), StartResult::Close);
        EXPECT_FALSE(tdm.verwcon().isOpen());
        EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/leer")).exists());
    }
}

TEST_F(ProgramStartTest, ACurrentDatabaseStartsWithoutQuestionAndLoadsTheSettings)
{
    pointAt(databaseFolder.chopped(1)); // without trailing separator
    const ConnectionSettings settings = ReadStartSettings(environment);
    Session session;
    TDM tdm;
    ASSERT_EQ(FirstShow(session, tdm, settings, environment.confFolder), StartResult::Ready);
    EXPECT_TRUE(shown.shown.isEmpty());
    // FirstShow leaves the session pointing at the data module it was given, and fills its
    // settings and absence types from the database.
    EXPECT_EQ(session.tdm, &tdm);
    EXPECT_EQ(session.settings.yellowFromMinutes, 20 * 60);
    EXPECT_EQ(session.settings.redFromMinutes, 40 * 60);
    EXPECT_EQ(session.settings.authentication, 2);
    EXPECT_EQ(session.absenceTypes.slot(1).code, QStringLiteral("F"));
    EXPECT_EQ(session.absenceTypes.slot(2).code, QStringLiteral("U"));
}

TEST_F(ProgramStartTest, AnOlderDatabaseAsksAndIsUpdatedOrTheProgramCloses)
{
    pointAt(databaseFolder);
    {
        TDM tdm;
        tdm.open(ReadConnectionSettings(*machine));
        tdm.verwcon().exec(QStringLiteral("Delete from DBVersion"));
        tdm.verwcon().exec(QStringLiteral("Insert into DBVersion (DBVersion) values (?)"), {599.5});
    }
    const QString question = QStringLiteral(
        "Die vorliegende Datenbank muss an die Verison 6.00 angepasst werden. Soll diese durchgeführt werden? (Bitte "
        "sichern Sie die Daten vor der Aktualisierung!)");
    {
        // Declining closes the program, and the question is the only message shown.
        shown.answers = {false};
        Session session;
        TDM tdm;
        EXPECT_EQ(FirstShow(session, tdm, ReadStartSettings(environment), environment.confFolder), StartResult::Close);
        ASSERT_EQ(shown.texts(), QStringList{question});
    }
    shown.shown.clear();
    shown.answers = {true};
    Session session;
    TDM tdm;
    EXPECT_EQ(FirstShow(session, tdm, ReadStartSettings(environment), environment.confFolder), StartResult::Ready);
    EXPECT_EQ(shown.texts(), (QStringList{question, QStringLiteral("Datenbank erfolgreich angepasst!")}));
}

// Qt's own texts and the names of months and days come in German, whatever
// the system locale; numbers written by the program keep their points.
TEST(GermanLanguageTest, QtTextsAndDateNamesAreGerman)
{
    const QLocale before;
    // An English default shows that the German names come from InstallGermanLanguage, not from the
    // machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(InstallGermanLanguage(*QCoreApplication::instance()))
        << "Qt's German translations are missing (qt6-translations-l10n)";

    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("Dezember"));
    EXPECT_EQ(QLocale().standaloneDayName(1, QLocale::NarrowFormat), QStringLiteral("M"));
    EXPECT_EQ(QLocale().dayName(7, QLocale::LongFormat), QStringLiteral("Sonntag"));
    const struct {
        const char *context;
        const char *source;
        const char *german;
    } texts[] = {
        {"QFileDialog", "Look in:", "Suchen in:"},
        {"QFileDialog", "File &name:", "Datei&name:"},
        {"QPlatformTheme", "Cancel", "Abbrechen"},
        {"QWidgetTextControl", "&Copy", "&Kopieren"},
    };
    for (const auto &text : texts)
        EXPECT_EQ(QCoreApplication::translate(text.context, text.source), QString::fromUtf8(text.german)) << text.source;
    EXPECT_EQ(QString::number(1.5), QStringLiteral("1.5"));

    // The installed translators are removed and deleted, and the default locale restored, so later
    // tests in the same process see Qt as before.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(before);
}

} // namespace
