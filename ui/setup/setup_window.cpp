/*
 * Edits the database settings kept in a settings file and creates new databases for the embedded
 * Access folder, SQL Server and MySQL. SetupWindow stacks its pages in a QStackedWidget whose
 * index is used directly as the Page value, so the order of addWidget calls in the constructor
 * must match that enum. The kind combo box switches only between the three settings pages, while
 * the create buttons lead to the administrator or creation pages and their cancel buttons lead
 * back. On start the fields are filled from the file and Save writes what they show through
 * SaveSetupFields; the creation handlers run under a wait cursor and report through messages() and
 * the log field.
 */
#include "ui/setup/setup_window.h"

#include "core/app_error.h"
#include "core/user_messages.h"
#include "setup/setup_settings.h"
#include "store/settings_file.h"
#include "ui/common/dialog_layout.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title of the error boxes shown by RunShowingErrors and of a failed save.
const QString kErrorTitle = QStringLiteral("Fehler:");

// Runs a handler's body; what fails is shown to the person, nothing escapes
// into the event loop.
void RunShowingErrors(const std::function<void()> &body)
{
    // An AppError shows its own message, any other std::exception its what() text read as UTF-8;
    // exceptions of other types are not caught here.
    try {
        body();
    } catch (const AppError &error) {
        messages().error(kErrorTitle, error.message());
    } catch (const std::exception &error) {
        messages().error(kErrorTitle, QString::fromUtf8(error.what()));
    }
}

// Shows a wait cursor while a long handler runs.
class WaitCursor
{
public:
    // Qt stacks override cursors, so each constructor is matched by exactly one restore in the
    // destructor, also when the handler throws out of the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that no copy could restore the cursor a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QLineEdit *TextField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMinimumWidth(240);
    return field;
}

QLineEdit *MaskedField(const char *name, QWidget *parent)
{
    QLineEdit *field = TextField(name, parent);
    // Password echo only hides what is typed; text() still returns the plain text that fieldsShown
    // and serverRequest read.
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QPushButton *PageButton(const QString &caption, const char *name, QWidget *parent)
{
    QPushButton *button = CommandButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(150);
    return button;
}

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Shared spacing for every form in the window.
QFormLayout *Form()
{
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    return form;
}

// A page: heading, its content, a stretch, then its button row.
QWidget *PageWidget(const QString &heading, QLayout *content, QLayout *buttons, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(Heading(heading, page));
    layout->addLayout(content);
    layout->addStretch();
    // The log page passes no button row, so it has none.
    if (buttons)
        layout->addLayout(buttons);
    return page;
}

} // namespace

// ---- InitialPasswordFields ----------------------------------------------------------

InitialPasswordFields::InitialPasswordFields(QWidget *parent) : QWidget(parent)
{
    // One instance sits on each of the three creation pages.
    auto *group = new QGroupBox(QStringLiteral("Anfangspasswort des Administrators \"admin\""), this);
    m_password = MaskedField("ed_AdminPasswort", group);
    m_confirmation = MaskedField("ed_AdminPasswortWiederholung", group);
    QFormLayout *form = Form();
    form->addRow(QStringLiteral("Passwort:"), m_password);
    form->addRow(QStringLiteral("Wiederholung:"), m_confirmation);
    form->addRow(new QLabel(QStringLiteral("Bei der ersten Anmeldung wird ein neues Passwort verlangt."), group));
    group->setLayout(form);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}

QString InitialPasswordFields::password() const
{
    return m_password->text();
}

QString InitialPasswordFields::confirmation() const
{
    return m_confirmation->text();
}

// Called after a successful creation so the initial password doesn't stay in the fields.
void InitialPasswordFields::clear()
{
    m_password->clear();
    m_confirmation->clear();
}

// ---- The folder browser ----------------------------------------------------------------

std::unique_ptr<QFileDialog> DatabaseFileDialog(const QString &startFolder, const QString &filter, QWidget *parent)
{
    // Qt's own file dialog rather than the platform's, set to pick exactly one existing file.
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Datenbank wählen"), startFolder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

QString ChooseDatabaseFile(const QString &startFolder, const QString &filter)
{
    const std::unique_ptr<QFileDialog> dialog = DatabaseFileDialog(startFolder, filter, QApplication::activeWindow());
    // Cancelling or an empty selection gives an empty string, which browseClicked treats as no
    // change.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

// ---- SetupWindow -------------------------------------------------------------------------

SetupWindow::SetupWindow(SetupEnvironment environment, QWidget *parent)
    : QWidget(parent), m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("Tfrm_Main"));
    setWindowTitle(QStringLiteral("QX Linkwerk"));
    // Falls back to the file dialog above, so browseClicked can always call chooseFile.
    if (!m_environment.chooseFile)
        m_environment.chooseFile = ChooseDatabaseFile;

    m_kinds = new QComboBox(this);
    m_kinds->setObjectName(QStringLiteral("cbb_DBSelection"));
    m_kinds->setMinimumWidth(200);
    // The entries come from the options; the constructor and kindChanged compare the selected text
    // against the kind constants.
    m_kinds->addItems(m_environment.options.offeredKinds);

    // The pages in the order of their numbers; the tabs stay hidden.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pgc_Pages"));
    m_pages->setFrameShape(QFrame::StyledPanel);
    // Each Page value must equal the position its page gets here, because showPage and currentPage
    // convert between the two with no lookup.
    m_pages->addWidget(buildAccessPage());
    // One builder serves both servers; the prefix chooses the object names, the heading and which
    // administrator page the create button opens.
    m_pages->addWidget(buildServerPage(m_sqlServer, m_sqlServerCreate, "MSSQL"));
    m_pages->addWidget(buildServerPage(m_mySql, m_mySqlCreate, "MySQL"));
    m_pages->addWidget(buildSqlServerAdministratorPage());
    m_pages->addWidget(buildLogPage());
    m_pages->addWidget(buildMySqlAdministratorPage());
    m_pages->addWidget(buildEmbeddedCreationPage());

    m_save = PageButton(QStringLiteral("&Speichern"), "btn_Speichern", this);
    m_cancel = PageButton(QStringLiteral("A&bbrechen"), "btn_Abbrechen", this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Datenbankart:"), this));
    top->addWidget(m_kinds);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    layout->addLayout(SaveCancelRow(m_save, m_cancel));

    // The current settings of the key.
    const SettingsFile key(m_environment.settingsFilePath);
    // The fields and the combo index are set before the connections below, so setting the index
    // doesn't reach kindChanged through the signal; it is called directly instead.
    const SetupFields fields = ReadSetupFields(key, m_environment.options.databaseFolderValueName);
    showFields(fields);
    m_browseFilter = BrowseFilter(m_environment.options.keyName);
    const int entry = m_kinds->findText(fields.kindText, Qt::MatchExactly);
    // An empty saved kind gives -1, no selection, and so does a kind that findText can't find
    // among the entries.
    m_kinds->setCurrentIndex(fields.kindText.isEmpty() ? -1 : entry);
    // With no kind selected no settings page matches, so the window opens on the SQL Server
    // administrator page.
    if (m_kinds->currentIndex() >= 0)
        kindChanged(m_kinds->currentText());
    else
        showPage(SqlServerAdministratorPage);

    connect(m_kinds, &QComboBox::currentTextChanged, this, &SetupWindow::kindChanged);
    connect(m_save, &QPushButton::clicked, this, &SetupWindow::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    // At least 520 wide with the height from the layout, then fixed, so switching pages never
    // resizes the window.
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

QWidget *SetupWindow::buildAccessPage()
{
    m_folder = TextField("ed_DBPath", this);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("btn_Durchsuchen"));
    m_browse->setAutoDefault(false);
    m_browse->setFixedWidth(36);
    m_browse->setToolTip(QStringLiteral("Ordner der Datenbank wählen"));
    m_embeddedCreate = PageButton(QStringLiteral("&Erstelle Datenbank"), "btn_ErstelleSQLite", this);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(m_browse);
    QFormLayout *form = Form();
    form->addRow(QStringLiteral("Datenbankordner:"), folderRow);
    connect(m_browse, &QPushButton::clicked, this, &SetupWindow::browseClicked);
    // This button doesn't create anything yet; it opens the creation page with a hint about the
    // chosen folder.
    connect(m_embeddedCreate, &QPushButton::clicked, this, &SetupWindow::showEmbeddedCreation);
    return PageWidget(QStringLiteral("Access (eingebettete Datenbank)"), form, ButtonRow({m_embeddedCreate}, {}), this);
}

// fields is indexed by Server, Database, User and Password, the same positions showFields,
// fieldsShown and serverRequest read.
QWidget *SetupWindow::buildServerPage(QLineEdit *(&fields)[4], QPushButton *&create, const char *prefix)
{
    const QString name = QLatin1String(prefix);
    // Builds names as ed_ plus prefix plus field, e.g. ed_MySQLServer for prefix "MySQL"; the
    // temporary QByteArray keeps constData valid until TextField has copied it.
    const auto objectName = [&](const char *field) { return (QStringLiteral("ed_") + name + QLatin1String(field)).toLatin1(); };
    fields[Server] = TextField(objectName("Server").constData(), this);
    fields[Database] = TextField(objectName("Datenbank").constData(), this);
    fields[User] = TextField(objectName("Benutzer").constData(), this);
    fields[Password] = MaskedField(objectName("Passwort").constData(), this);
    QFormLayout *form = Form();
    form->addRow(QStringLiteral("Servername:"), fields[Server]);
    form->addRow(QStringLiteral("Datenbank:"), fields[Database]);
    form->addRow(QStringLiteral("Benutzername:"), fields[User]);
    form->addRow(QStringLiteral("Passwort:"), fields[Password]);
    create = PageButton(QStringLiteral("&Erstelle Datenbank"), (QStringLiteral("btn_Erstelle") + name).toLatin1().constData(), this);
    // Only the exact prefix "MSSQL" counts as SQL Server; any other prefix gets the MySQL heading
    // and administrator page.
    const bool sqlServer = name == QLatin1String("MSSQL");
    connect(create, &QPushButton::clicked, this,
            sqlServer ? &SetupWindow::showSqlServerAdministrator : &SetupWindow::showMySqlAdministrator);
    return PageWidget(sqlServer ? QStringLiteral("MS-SQL") : QStringLiteral("MySQL"), form, ButtonRow({create}, {}), this);
}

QWidget *SetupWindow::buildSqlServerAdministratorPage()
{
    m_windowsAuthentication = new QRadioButton(QStringLiteral("Mit Windows Authentifizierung"), this);
    m_windowsAuthentication->setObjectName(QStringLiteral("rb_WindowsAuth"));
    m_sqlAuthentication = new QRadioButton(QStringLiteral("Mit SQL Authentifizierung"), this);
    m_sqlAuthentication->setObjectName(QStringLiteral("rb_SQLAuth"));
    // SQL authentication starts checked, so the administrator fields begin enabled; the toggled
    // handler only reacts to later changes.
    m_sqlAuthentication->setChecked(true);
    m_sqlServerAdministrator = TextField("ed_SQLAdmin", this);
    m_sqlServerAdministratorPassword = MaskedField("ed_SQLAdminPasswort", this);
    m_sqlServerInitial = new InitialPasswordFields(this);
    QFormLayout *form = Form();
    form->addRow(m_windowsAuthentication);
    form->addRow(m_sqlAuthentication);
    form->addRow(QStringLiteral("Benutzername:"), m_sqlServerAdministrator);
    form->addRow(QStringLiteral("Passwort:"), m_sqlServerAdministratorPassword);
    form->addRow(m_sqlServerInitial);
    // Windows authentication disables the name and password fields, but serverRequest still reads
    // their text.
    connect(m_sqlAuthentication, &QRadioButton::toggled, this, [this](bool sqlAuthentication) {
        m_sqlServerAdministrator->setEnabled(sqlAuthentication);
        m_sqlServerAdministratorPassword->setEnabled(sqlAuthentication);
    });

    m_sqlServerRun = PageButton(QStringLiteral("Erzeuge Datenbank"), "btn_ErzeugeMSSQL", this);
    m_sqlServerBack = PageButton(QStringLiteral("A&bbrechen"), "btn_AbbrechenMSSQL", this);
    connect(m_sqlServerRun, &QPushButton::clicked, this, &SetupWindow::createSqlServerDatabase);
    // Only returns to the SQL Server settings page; what was typed on this page stays.
    connect(m_sqlServerBack, &QPushButton::clicked, this, [this] { showPage(SqlServerPage); });
    return PageWidget(QStringLiteral("Anmeldung am SQL Server"), form, ButtonRow({m_sqlServerRun, m_sqlServerBack}, {}),
                this);
}

QWidget *SetupWindow::buildLogPage()
{
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("mem_Log"));
    // Read-only; runServerCreation replaces its whole text with each creation's log.
    m_log->setReadOnly(true);
    auto *content = new QVBoxLayout;
    content->addWidget(m_log);
    return PageWidget(QStringLiteral("Fehlerprotokoll"), content, nullptr, this);
}

QWidget *SetupWindow::buildMySqlAdministratorPage()
{
    m_mySqlAdministrator = TextField("ed_MySQLAdmin", this);
    m_mySqlAdministratorPassword = MaskedField("ed_MySQLAdminPasswort", this);
    m_mySqlInitial = new InitialPasswordFields(this);
    QFormLayout *form = Form();
    form->addRow(QStringLiteral("MySQL-Admin"), m_mySqlAdministrator);
    form->addRow(QStringLiteral("Passwort:"), m_mySqlAdministratorPassword);
    form->addRow(m_mySqlInitial);
    m_mySqlRun = PageButton(QStringLiteral("Erzeuge Datenbank"), "btn_ErzeugeMySQL", this);
    m_mySqlBack = PageButton(QStringLiteral("A&bbrechen"), "btn_AbbrechenMySQL", this);
    connect(m_mySqlRun, &QPushButton::clicked, this, &SetupWindow::createMySqlDatabase);
    connect(m_mySqlBack, &QPushButton::clicked, this, [this] { showPage(MySqlPage); });
    return PageWidget(QStringLiteral("Anmeldung am MySQL-Server"), form, ButtonRow({m_mySqlRun, m_mySqlBack}, {}), this);
}

QWidget *SetupWindow::buildEmbeddedCreationPage()
{
    m_embeddedInitial = new InitialPasswordFields(this);
    auto *content = new QVBoxLayout;
    m_embeddedHint = new QLabel(this);
    m_embeddedHint->setWordWrap(true);
    content->addWidget(m_embeddedHint);
    content->addWidget(m_embeddedInitial);
    m_embeddedRun = PageButton(QStringLiteral("Erzeuge Datenbank"), "btn_ErzeugeSQLite", this);
    m_embeddedBack = PageButton(QStringLiteral("A&bbrechen"), "btn_AbbrechenSQLite", this);
    connect(m_embeddedRun, &QPushButton::clicked, this, &SetupWindow::createEmbeddedDatabase);
    connect(m_embeddedBack, &QPushButton::clicked, this, [this] { showPage(AccessPage); });
    return PageWidget(QStringLiteral("Neue eingebettete Datenbank"), content, ButtonRow({m_embeddedRun, m_embeddedBack}, {}),
                this);
}

SetupWindow::Page SetupWindow::currentPage() const
{
    // A direct cast, valid only while the page order built in the constructor matches Page.
    return static_cast<Page>(m_pages->currentIndex());
}

void SetupWindow::showPage(Page page)
{
    m_pages->setCurrentIndex(page);
}

void SetupWindow::showFields(const SetupFields &fields)
{
    m_folder->setText(fields.databaseFolder);
    // Pairs each ServerFields with its row of edits, SQL Server first, then MySQL, so one loop
    // fills both pages.
    const ServerFields *sets[] = {&fields.sqlServer, &fields.mySql};
    QLineEdit *(*edits[])[4] = {&m_sqlServer, &m_mySql};
    for (int i = 0; i < 2; ++i) {
        (*edits[i])[Server]->setText(sets[i]->server);
        (*edits[i])[Database]->setText(sets[i]->database);
        (*edits[i])[User]->setText(sets[i]->user);
        (*edits[i])[Password]->setText(sets[i]->password);
    }
}

SetupFields SetupWindow::fieldsShown() const
{
    // Reads one row of four edits into a ServerFields in the order Server, Database, User,
    // Password.
    const auto server = [](QLineEdit *const(&edits)[4]) {
        return ServerFields{edits[Server]->text(), edits[Database]->text(), edits[User]->text(),
                            edits[Password]->text()};
    };
    SetupFields fields;
    // The combo's current text, empty when no kind is selected.
    fields.kindText = m_kinds->currentText();
    fields.databaseFolder = m_folder->text();
    fields.sqlServer = server(m_sqlServer);
    fields.mySql = server(m_mySql);
    return fields;
}

void SetupWindow::kindChanged(const QString &kindText)
{
    // A text matching none of the three constants leaves the current page as it is.
    if (kindText == kKindAccess)
        showPage(AccessPage);
    else if (kindText == kKindSqlServer)
        showPage(SqlServerPage);
    else if (kindText == kKindMySql)
        showPage(MySqlPage);
}

void SetupWindow::browseClicked()
{
    RunShowingErrors([this] {
        const QString folder = m_folder->text().trimmed();
        // A blank folder field opens the chooser with no start folder.
        const QString chosen = m_environment.chooseFile(folder.isEmpty() ? QString() : folder, m_browseFilter);
        if (!chosen.isEmpty())
            m_folder->setText(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
    });
}

void SetupWindow::saveClicked()
{
    RunShowingErrors([this] {
        // A fresh SettingsFile for each save; its path also goes into the message when a value
        // isn't written.
        SettingsFile key(m_environment.settingsFilePath);
        const QString kindText = m_kinds->currentText();
        const SaveResult result =
            SaveSetupFields(key, kindText, fieldsShown(), m_environment.options.databaseFolderValueName);
        // Only a successful save closes the window; every other outcome leaves it open with a
        // message.
        switch (result.outcome) {
        case SaveOutcome::Saved:
            messages().information(kSavedTitle, kSavedMessage);
            close();
            return;
        case SaveOutcome::NothingToSave:
            messages().information(kNothingToSaveTitle, NothingToSaveMessage(kindText));
            return;
        case SaveOutcome::NoRights:
            messages().information(kNoRightsTitle, kNoRightsMessage);
            return;
        case SaveOutcome::ValueNotWritten:
            messages().error(kErrorTitle, ValueNotWrittenMessage(result.valueName, key.path()));
            return;
        }
    });
}

void SetupWindow::showEmbeddedCreation()
{
    // The hint is rebuilt each time the page opens, so it names the folder typed at that moment,
    // or asks for one when the field is blank.
    const QString folder = m_folder->text().trimmed();
    m_embeddedHint->setText(folder.isEmpty()
                                ? QStringLiteral("Bitte geben Sie zuerst den Datenbankordner an.")
                                : QStringLiteral("Die neue Datenbank wird im Ordner \"%1\" angelegt.").arg(folder));
    showPage(EmbeddedCreationPage);
    m_embeddedInitial->passwordEdit()->setFocus();
}

void SetupWindow::showSqlServerAdministrator()
{
    showPage(SqlServerAdministratorPage);
}

void SetupWindow::showMySqlAdministrator()
{
    showPage(MySqlAdministratorPage);
}

ServerCreationRequest SetupWindow::serverRequest(ServerEngine engine) const
{
    const bool sqlServer = engine == ServerEngine::SqlServer;
    // A reference to one of the two edit arrays, chosen by engine; the administrator and
    // initial-password widgets are chosen the same way.
    QLineEdit *const(&target)[4] = sqlServer ? m_sqlServer : m_mySql;
    InitialPasswordFields *initial = sqlServer ? m_sqlServerInitial : m_mySqlInitial;
    ServerCreationRequest request;
    request.engine = engine;
    request.target = {target[Server]->text(), target[Database]->text(), target[User]->text(), target[Password]->text()};
    // Windows authentication applies only to SQL Server; MySQL requests always carry false.
    request.windowsAuthentication = sqlServer && m_windowsAuthentication->isChecked();
    request.administrator = (sqlServer ? m_sqlServerAdministrator : m_mySqlAdministrator)->text();
    request.administratorPassword = (sqlServer ? m_sqlServerAdministratorPassword : m_mySqlAdministratorPassword)->text();
    request.initialPassword = initial->password();
    request.initialPasswordConfirmation = initial->confirmation();
    return request;
}

bool SetupWindow::runServerCreation(ServerEngine engine)
{
    CreationResult result;
    {
        // The wait cursor lasts only for the creation call and is restored before the result
        // messages below.
        WaitCursor wait;
        result = CreateServerDatabase(serverRequest(engine), m_environment.confFolder, m_environment.toolFolder,
                                      m_environment.now,
                                      [](const QString &text) { messages().information(kCreationInformationTitle, text); });
    }
    // The log is written on success and failure alike, one entry per line.
    m_log->setPlainText(result.log.join(QLatin1Char('\n')));
    if (result.outcome != CreationOutcome::Created) {
        messages().error(kCreationErrorTitle, CreationFailureMessage(result));
        return false;
    }
    messages().information(kCreationInformationTitle, kCreatedMessage);
    (engine == ServerEngine::SqlServer ? m_sqlServerInitial : m_mySqlInitial)->clear();
    return true;
}

void SetupWindow::createSqlServerDatabase()
{
    RunShowingErrors([this] {
        // Returns to the settings page only on success; after a failure the administrator page
        // stays open for another try.
        if (runServerCreation(ServerEngine::SqlServer))
            showPage(SqlServerPage);
    });
}

void SetupWindow::createMySqlDatabase()
{
    RunShowingErrors([this] {
        if (runServerCreation(ServerEngine::MySql))
            showPage(MySqlPage);
    });
}

void SetupWindow::createEmbeddedDatabase()
{
    RunShowingErrors([this] {
        {
            WaitCursor wait;
            // If this throws, the cursor is restored, RunShowingErrors shows the error and the
            // lines below are skipped, so the password fields keep their text and the page stays
            // open.
            CreateEmbeddedSetupDatabase(m_folder->text(), m_embeddedInitial->password(),
                                        m_embeddedInitial->confirmation(), m_environment.confFolder);
        }
        // Clears the initial password only after the database was created.
        m_embeddedInitial->clear();
        messages().information(kCreationInformationTitle, kCreatedMessage);
        showPage(AccessPage);
    });
}
