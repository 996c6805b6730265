#pragma once

#include "setup/database_setup.h"
#include "setup/setup_options.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The two masked fields of the initial password of the program's
// administrator, typed twice.
class InitialPasswordFields : public QWidget
{
    Q_OBJECT

public:
    explicit InitialPasswordFields(QWidget *parent = nullptr);

    QString password() const;
    QString confirmation() const;
    void clear();

    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *confirmationEdit() const { return m_confirmation; }

private:
    QLineEdit *m_password;
    QLineEdit *m_confirmation;
};

// Where the setup tool keeps its settings and finds its files.
struct SetupEnvironment {
    SetupOptions options;
    QString settingsFilePath; // the file of the key named on the command line
    QString toolFolder;       // "error.log" goes here
    QString confFolder;       // database.ini and the data files
    Clock now = [] { return QDateTime::currentDateTime(); };
    // The browser of the embedded kind's folder: the start folder and the
    // name filter (empty: none) in, the chosen file out (empty: cancelled).
    std::function<QString(const QString &startFolder, const QString &filter)> chooseFile;
};

// The file dialog of the folder browser, opened in `startFolder`: Qt's own
// dialog on every desktop, whose name filter matches without regard to case
// (the files are "verwaltung.mdb" on disk, the filter says "Verwaltung.mdb").
std::unique_ptr<QFileDialog> DatabaseFileDialog(const QString &startFolder, const QString &filter,
                                                QWidget *parent = nullptr);
// Shows it; the chosen file, or an empty text when cancelled.
QString ChooseDatabaseFile(const QString &startFolder, const QString &filter);

// "QX Linkwerk": chooses the database kind, stores its connection, creates
// a new database. The kind list on top selects a page; the pages have no
// visible tabs; "&Speichern" and "A&bbrechen" at the bottom.
// Form `Tfrm_Main`.
class SetupWindow : public QWidget
{
    Q_OBJECT

public:
    enum Page {
        AccessPage = 0,
        SqlServerPage = 1,
        MySqlPage = 2,
        SqlServerAdministratorPage = 3,
        LogPage = 4,
        MySqlAdministratorPage = 5,
        EmbeddedCreationPage = 6,
    };

    explicit SetupWindow(SetupEnvironment environment, QWidget *parent = nullptr);

    Page currentPage() const;

    // Kind list change: "MSAccess", "MSSQL" and "MySQL" show their page; any
    // other text changes nothing.
    void kindChanged(const QString &kindText);
    void browseClicked();
    void saveClicked();
    // "&Erstelle Datenbank" of the embedded, SQL Server and MySQL pages.
    void showEmbeddedCreation();
    void showSqlServerAdministrator();
    void showMySqlAdministrator();
    // "Erzeuge Datenbank" of the three creation pages.
    void createEmbeddedDatabase();
    void createSqlServerDatabase();
    void createMySqlDatabase();

    QComboBox *kindList() const { return m_kinds; }
    QStackedWidget *pages() const { return m_pages; }
    QLineEdit *folderEdit() const { return m_folder; }
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *embeddedCreateButton() const { return m_embeddedCreate; }
    // Server, database, user, password of the "MS-SQL" and "MySQL" pages.
    QLineEdit *sqlServerEdit(int field) const { return m_sqlServer[field]; }
    QLineEdit *mySqlEdit(int field) const { return m_mySql[field]; }
    QPushButton *sqlServerCreateButton() const { return m_sqlServerCreate; }
    QPushButton *mySqlCreateButton() const { return m_mySqlCreate; }
    QRadioButton *windowsAuthentication() const { return m_windowsAuthentication; }
    QRadioButton *sqlAuthentication() const { return m_sqlAuthentication; }
    QLineEdit *sqlServerAdministratorEdit() const { return m_sqlServerAdministrator; }
    QLineEdit *sqlServerAdministratorPasswordEdit() const { return m_sqlServerAdministratorPassword; }
    QLineEdit *mySqlAdministratorEdit() const { return m_mySqlAdministrator; }
    QLineEdit *mySqlAdministratorPasswordEdit() const { return m_mySqlAdministratorPassword; }
    InitialPasswordFields *sqlServerInitialPassword() const { return m_sqlServerInitial; }
    InitialPasswordFields *mySqlInitialPassword() const { return m_mySqlInitial; }
    InitialPasswordFields *embeddedInitialPassword() const { return m_embeddedInitial; }
    QPushButton *sqlServerRunButton() const { return m_sqlServerRun; }
    QPushButton *sqlServerBackButton() const { return m_sqlServerBack; }
    QPushButton *mySqlRunButton() const { return m_mySqlRun; }
    QPushButton *mySqlBackButton() const { return m_mySqlBack; }
    QPushButton *embeddedRunButton() const { return m_embeddedRun; }
    QPushButton *embeddedBackButton() const { return m_embeddedBack; }
    QPlainTextEdit *logView() const { return m_log; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    enum ServerField { Server = 0, Database = 1, User = 2, Password = 3 };

private:
    QWidget *buildAccessPage();
    QWidget *buildServerPage(QLineEdit *(&fields)[4], QPushButton *&create, const char *prefix);
    QWidget *buildSqlServerAdministratorPage();
    QWidget *buildLogPage();
    QWidget *buildMySqlAdministratorPage();
    QWidget *buildEmbeddedCreationPage();

    void showFields(const SetupFields &fields);
    SetupFields fieldsShown() const;
    ServerCreationRequest serverRequest(ServerEngine engine) const;
    // Runs a creation and shows its outcome; true when the database was created.
    bool runServerCreation(ServerEngine engine);
    void showPage(Page page);

    SetupEnvironment m_environment;
    QString m_browseFilter;

    QComboBox *m_kinds;
    QStackedWidget *m_pages;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_embeddedCreate = nullptr;
    QLineEdit *m_sqlServer[4] = {};
    QLineEdit *m_mySql[4] = {};
    QPushButton *m_sqlServerCreate = nullptr;
    QPushButton *m_mySqlCreate = nullptr;
    QRadioButton *m_windowsAuthentication = nullptr;
    QRadioButton *m_sqlAuthentication = nullptr;
    QLineEdit *m_sqlServerAdministrator = nullptr;
    QLineEdit *m_sqlServerAdministratorPassword = nullptr;
    QLineEdit *m_mySqlAdministrator = nullptr;
    QLineEdit *m_mySqlAdministratorPassword = nullptr;
    InitialPasswordFields *m_sqlServerInitial = nullptr;
    InitialPasswordFields *m_mySqlInitial = nullptr;
    InitialPasswordFields *m_embeddedInitial = nullptr;
    QLabel *m_embeddedHint = nullptr;
    QPushButton *m_sqlServerRun = nullptr;
    QPushButton *m_sqlServerBack = nullptr;
    QPushButton *m_mySqlRun = nullptr;
    QPushButton *m_mySqlBack = nullptr;
    QPushButton *m_embeddedRun = nullptr;
    QPushButton *m_embeddedBack = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
