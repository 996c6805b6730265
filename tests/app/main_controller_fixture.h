#pragma once

#include "app/main_controller.h"

#include "accounts/account_row_store.h"
#include "accounts/period_service.h"
#include "ui/common/help_window.h"
#include "ui/main/entry_grid_model.h"
#include "ui/main/error_panel.h"
#include "ui/main/entry_grid_view.h"
#include "ui/main/info_panels.h"
#include "ui/main/logon_panel.h"
#include "ui/main/main_window.h"
#include "shell/passwords.h"
#include "ui/main/period_bar.h"
#include "ui/main/period_view.h"
#include "ui/main/ribbon.h"
#include "ui/main/year_grid_model.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_schema.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

// The real main window and controller over a database with the shipped
// schema, started as the program starts them, for the controller tests.

namespace {

// Columns of the entry grid.
constexpr int kVvon = 3, kVbis = 4, kVges = 5, kNvon = 6, kNbis = 7, kTges = 13;

// Wednesday of ISO week 12 of 2026 (16 to 22 March).
const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

const QString kAdminPassword = QStringLiteral("Admin-Geheim-1");
const QString kPassword = QStringLiteral("Richtig-42");
const QString kNobodyStatus = QStringLiteral("   Angemeldeter Benutzer: (Niemand)");

// Strong hashes are slow on purpose; each password is hashed once per run.
const QString &StrongHashOf(const QString &password)
{
    static std::map<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.emplace(password, StrongPasswordHash(password)).first;
    return it->second;
}

// Lets the event loop run until the condition holds; gives up after a
// generous bound so that a fault cannot hang the run.
bool ProcessEventsUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return condition();
}

// Sees the close event of the main window.
class CloseWatcher : public QObject
{
public:
    bool closeSeen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closeSeen = true;
        return false;
    }
};

// The real main window and controller, started as the program starts them,
// over a database with the shipped schema. The administrator ("admin",
// id 1) has kAdminPassword; the test adds further users before start().
template <typename Param>
class ControllerFixture : public ::testing::TestWithParam<Param>
{
protected:
    virtual TestEngine engine() const = 0;

    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(engine());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, setupTdm, StrongHashOf(kAdminPassword));
        setupTdm.verwcon().exec(QStringLiteral("Update Benutzer set vorname=?, PWDate=? where id=?"),
                                {QStringLiteral("Anna"), kNow, 1});
    }

    void TearDown() override
    {
        controller.reset();
        window.reset();
    }

    // A user with kPassword and a fresh password date. The embedded kind
    // gets the employee file a new employee has.
    int addUser(const QString &userid, int rechte)
    {
        setupTdm.verwcon().exec(
            QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, allgroups, newpass, password, "
                           "PWDate, logoncount, Arbeitszeit, arbeitszeitl, aufschlagl, feiertagl) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {userid, QStringLiteral("Müller"), QStringLiteral("Maria"), rechte, false, StrongHashOf(kPassword),
             QString(), kNow, 0, QStringLiteral("40.00"), 1, 1, 1});
        if (engine() == TestEngine::Sqlite && !QFile::exists(setupTdm.employeeFile(userid)))
            EXPECT_TRUE(QFile::copy(setupTdm.templateFile(), setupTdm.employeeFile(userid)));
        QSqlQuery query = setupTdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
        return FirstValue(query).toInt();
    }

    // One value of the settings row, before start().
    void setConfig(const QString &column, const QVariant &value)
    {
        setupTdm.verwcon().exec(QStringLiteral("Update config set %1=?").arg(column), {value});
    }

    // As the program starts: machine and user settings files, prepare(),
    // show, first show. The controller opens its own connections.
    void start()
    {
        setupTdm.close();
        machine = std::make_unique<SettingsFile>(settingsDir.path() + QStringLiteral("/machine.ini"));
        user = std::make_unique<SettingsFile>(settingsDir.path() + QStringLiteral("/user.ini"));
        if (engine() == TestEngine::Sqlite) {
            machine->setInteger(QStringLiteral("DBSource"), 0);
            machine->setValue(QStringLiteral("DBPath600"), scratch->folder() + QStringLiteral("db/"));
        } else {
            machine->setInteger(QStringLiteral("DBSource"), 2);
            machine->setValue(QStringLiteral("MySQLServer"), scratch->settings().server);
            machine->setValue(QStringLiteral("MySQLDBUser"), scratch->settings().user);
            machine->setValue(QStringLiteral("MySQLDBPass"), scratch->settings().password);
            machine->setValue(QStringLiteral("MySQLDBName"), scratch->settings().databaseName);
        }
        window = std::make_unique<MainWindow>();
        window->installEventFilter(&closeWatcher);
        controller = std::make_unique<MainController>(
            *window, StartEnvironment{machine.get(), [] { return QString(); }, TestConfFolder()}, *user);
        controller->session().now = [] { return kNow; };
        controller->session().wait = [](std::chrono::milliseconds) {}; // the pauses after failed logons
        controller->prepare();
        window->resize(1280, 800);
        window->show();
        controller->firstShow();
        QApplication::processEvents();
    }

    SqlConnection &main() { return controller->tdm().verwcon(); }
    LogonPanel &panel() { return *window->logonPanel(); }
    QAction &action(const char *name) { return *window->actionByName(QString::fromLatin1(name)); }

    static void typeText(QWidget &target, const QString &text)
    {
        for (const QChar c : text) {
            const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&target, &release);
        }
    }

    // A key press that changes nothing but counts as activity.
    void pressShift()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
    }

    // Types both fields of the logon panel and presses "&Anmelden".
    void logOnAs(const QString &userid, const QString &password)
    {
        panel().userIdEdit()->clear();
        panel().passwordEdit()->clear();
        typeText(*panel().userIdEdit(), userid);
        typeText(*panel().passwordEdit(), password);
        panel().logonButton()->click();
        QApplication::processEvents();
    }

    QString messagesSeen() const { return recorded.texts().join(QLatin1Char('|')); }

    // Types the text into a cell of the entry grid as keys and presses Enter.
    void typeIntoCell(int row, int column, const QString &text)
    {
        EntryGridView &grid = *window->entryGrid();
        const auto editor = [&grid] { return grid.viewport()->findChild<QLineEdit *>(); };
        const auto target = [&]() -> QWidget * {
            return editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &grid;
        };
        grid.setCurrentIndex(grid.model()->index(row, column));
        for (const QChar c : text) {
            const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target(), &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target(), &enter);
        QApplication::processEvents();
    }

    // The text of a cell of the entry grid.
    QString entryCell(int row, int column) const
    {
        const EntryGridModel &model = *controller->periodView()->entryModel();
        return model.data(model.index(row, column)).toString();
    }

    RecordingMessages recorded;
    std::unique_ptr<ScratchDatabase> scratch;
    TDM setupTdm;
    QTemporaryDir settingsDir;
    std::unique_ptr<SettingsFile> machine;
    std::unique_ptr<SettingsFile> user;
    CloseWatcher closeWatcher;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainController> controller;
};

class MainControllerTest : public ControllerFixture<TestEngine>
{
protected:
    TestEngine engine() const override { return GetParam(); }
};

} // namespace
