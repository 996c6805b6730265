/*
 * Creates or changes one employee record in a modal dialog split into general, settlement, rights,
 * vacation and security panels. prepareNew or prepareChange refills the lookup combo boxes and
 * then the controls from m_base; m_before is set only when an existing record is being changed.
 * execNew and execChange run one of these preparations under the error guard before exec. Signal
 * connections keep dependent controls in step: the settlement kind, the role and all-groups rules,
 * the weekly time distribution and the vacation copy. saveClicked turns the controls into an
 * EmployeeForm laid over m_base, checks it, asks for a change date when tracked fields changed,
 * and calls SaveEmployee with a progress callback.
 */
#include "ui/staff/employee_dialog.h"

#include "calc/time_values.h"
#include "core/app_error.h"
#include "core/location_code.h"
#include "core/user_messages.h"
#include "session/permissions.h"
#include "session/session.h"
#include "shell/passwords.h"
#include "store/tdm.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/time_field.h"
#include "ui/entries/weekly_plan_dialog.h"
#include "ui/staff/change_date_dialog.h"
#include "ui/staff/group_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Maximum lengths passed to MakeTimeField: five characters for time fields and four for the
// vacation fields.
constexpr int kTimeFieldLength = 5;
constexpr int kVacationFieldLength = 4;
constexpr int kDirectoryAuthentication = 1;
// Indexed by day 0 to 6 starting with Monday. m_dayBoxes, m_dayEdits and the WeekSchedule arrays
// use the same indexing.
const std::array<const char *, kDaysPerWeek> kDayNames = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                                          "Freitag", "Samstag", "Sonntag"};

QLineEdit *TextField(const char *name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(180);
    return edit;
}

QLineEdit *TimeEdit(const char *name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    MakeTimeField(edit, maxLength);
    edit->setFixedWidth(64);
    return edit;
}

QLineEdit *PasswordEdit(const char *name, QWidget *parent)
{
    auto *edit = TextField(name, 255, parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Each item keeps the row's id as user data, which SelectData and SelectedData use. The visible
// name plays no part in selecting.
void FillNamedIds(QComboBox *box, const QList<NamedId> &rows)
{
    box->clear();
    for (const NamedId &row : rows)
        box->addItem(row.name, row.id);
}

void SelectData(QComboBox *box, const QVariant &value)
{
    // An invalid variant clears the selection. findData returns -1 for an id that has no item, so
    // an unknown id also leaves the box with no selection instead of keeping the previous one.
    box->setCurrentIndex(value.isValid() ? box->findData(value) : -1);
}

std::optional<int> SelectedData(const QComboBox *box)
{
    // No selection gives nullopt rather than 0, so callers can fall back to the record's stored
    // value. Otherwise the result is the item's id as an int.
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toInt();
}

// The typed time, completed as the field's exit completes it.
void NormaliseTimeField(QLineEdit *edit)
{
    edit->setText(NormalizeTimeInput(edit->text(), true));
}

} // namespace

// The panels are built before the layout, so every member control exists before showRecord or the
// rules first touch it. The plan editor is only handed on to the WeeklyPlanBox.
EmployeeDialog::EmployeeDialog(Session &session, const Permissions &permissions, GroupListDialog &groupList,
                               WeeklyPlanDialog &planEditor, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_groupList(groupList),
      m_changeDate(std::make_unique<ChangeDateDialog>(this))
{
    setObjectName(QStringLiteral("TForm18"));
    setWindowTitle(QStringLiteral("Mitarbeiter"));
    setModal(true);

    // Shown only while a new employee is being saved.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("AdvProgressBar1"));
    m_progress->setFormat(QStringLiteral("Erstelle Jahresdaten %p%"));
    m_progress->hide();
    m_save = new QPushButton(QStringLiteral("&Speichern"), this);
    m_save->setObjectName(QStringLiteral("BTN_Speichern"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("BTN_Abbrechen"));
    m_cancel->setAutoDefault(false);

    auto *columns = new QGridLayout;
    columns->setHorizontalSpacing(12);
    columns->setVerticalSpacing(10);
    // The general panel spans both grid rows of column 0. Column 1 holds the settlement panel
    // above the rights panel.
    columns->addWidget(buildGeneralPanel(), 0, 0, 2, 1);
    columns->addWidget(buildSettlementPanel(planEditor), 0, 1);
    columns->addWidget(buildRightsPanel(), 1, 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(buildVacationPanel());
    lower->addWidget(buildSecurityPanel());
    lower->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(columns);
    layout->addLayout(lower);
    layout->addWidget(m_progress);
    layout->addLayout(SaveCancelRow(m_save, m_cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_save, &QPushButton::clicked, this, &EmployeeDialog::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &EmployeeDialog::cancelClicked);
}

EmployeeDialog::~EmployeeDialog() = default;

// ---- Panels ---------------------------------------------------------------------------

QGroupBox *EmployeeDialog::buildGeneralPanel()
{
    auto *panel = new QGroupBox(QStringLiteral(" Allgemeine Daten:"), this);
    m_userid = TextField("DBEdit1", 50, panel);
    m_nachname = TextField("DBEdit2", 100, panel);
    m_vorname = TextField("DBEdit3", 100, panel);
    m_anrede = new QComboBox(panel);
    m_anrede->addItems({QStringLiteral("Frau"), QStringLiteral("Herr")});
    m_telefon = TextField("DBEdit4", 100, panel);
    m_abteilung = TextField("DBEdit5", 100, panel);
    m_zweigstelle = TextField("DBEdit6", 100, panel);
    m_strasse = TextField("DBEdit7", 100, panel);
    m_plz = TextField("DBEdit8", 50, panel);
    m_ort = TextField("DBEdit9", 100, panel);
    m_email = TextField("DBEdit10", 255, panel);
    m_bundesland = new QComboBox(panel);
    m_bundesland->addItems(FederalStateNames());
    m_eintritt = new QDateEdit(panel);
    m_eintritt->setCalendarPopup(true);
    m_eintritt->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_gruppe = new QComboBox(panel);
    m_gruppe->setMinimumWidth(180);

    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("User-ID:"), m_userid);
    form->addRow(QStringLiteral("Nachname:"), m_nachname);
    form->addRow(QStringLiteral("Vorname:"), m_vorname);
    form->addRow(QStringLiteral("Anrede:"), m_anrede);
    form->addRow(QStringLiteral("Telefon:"), m_telefon);
    form->addRow(QStringLiteral("Abteilung:"), m_abteilung);
    form->addRow(QStringLiteral("Zweigstelle:"), m_zweigstelle);
    form->addRow(QStringLiteral("Strasse:"), m_strasse);
    form->addRow(QStringLiteral("PLZ:"), m_plz);
    form->addRow(QStringLiteral("Ort:"), m_ort);
    form->addRow(QStringLiteral("EMail:"), m_email);
    form->addRow(QStringLiteral("Bundesland:"), m_bundesland);
    form->addRow(QStringLiteral("Eintrittsdatum:"), m_eintritt);
    form->addRow(QStringLiteral("zugeordnete Arbeitszeitgruppe:"), m_gruppe);
    return panel;
}

QGroupBox *EmployeeDialog::buildSettlementPanel(WeeklyPlanDialog &planEditor)
{
    auto *panel = new QGroupBox(QStringLiteral(" Abrechnungsdaten:"), this);
    m_arbeitszeitl = new QComboBox(panel);
    m_aufschlagl = new QComboBox(panel);
    m_feiertagl = new QComboBox(panel);
    m_abrechnungsart = new QComboBox(panel);
    m_abrechnungsart->addItems({QStringLiteral("wöchentlich"), QStringLiteral("monatlich")});
    m_minSchw = new QCheckBox(QStringLiteral("Minderjährig/Schwanger:"), panel);
    m_minSchw->setLayoutDirection(Qt::RightToLeft);
    m_carryOver = TimeEdit("ED_Uebertrag", kTimeFieldLength, panel);
    m_maxueber = TimeEdit("DBEdit_maxueber", kTimeFieldLength, panel);
    m_autoueber = TimeEdit("DBEdit_autoueber", kTimeFieldLength, panel);
    m_weeklyTime = TimeEdit("DBEdit_Arbeitszeit", kTimeFieldLength, panel);
    // The plan box asks the dialog for the schedule typed into the standard fields and tells it
    // when to show or hide them. The weekly time and day controls are owned here but driven by the
    // box.
    m_planBox = new WeeklyPlanBox(m_session, planEditor, panel);
    m_planBox->standardSchedule = [this] { return enteredSchedule(); };
    m_planBox->showStandardFields = [this](bool shown) { showStandardFields(shown); };

    auto *days = new QGridLayout;
    days->setColumnStretch(4, 1);
    days->setHorizontalSpacing(8);
    days->setVerticalSpacing(2);
    // Days fill four rows and then wrap: day d goes to row d % 4 and column pair (d / 4) * 2. So
    // Monday to Thursday take columns 0 and 1, and Friday (4) lands in row 0 of columns 2 and 3.
    // Column 4 stretches, which keeps both pairs to the left.
    for (int day = 0; day < kDaysPerWeek; ++day) {
        m_dayBoxes[std::size_t(day)] = new QCheckBox(QString::fromUtf8(kDayNames[std::size_t(day)]), panel);
        // The object names run from DBEdit_0 to DBEdit_6 by day index.
        m_dayEdits[std::size_t(day)] = TimeEdit(QStringLiteral("DBEdit_%1").arg(day).toLatin1().constData(),
                                                kTimeFieldLength, panel);
        days->addWidget(m_dayBoxes[std::size_t(day)], day % 4, (day / 4) * 2);
        days->addWidget(m_dayEdits[std::size_t(day)], day % 4, (day / 4) * 2 + 1);
        days->setColumnMinimumWidth(2, 40);
        // day is captured by value, so each lambda normalises its own day's field.
        connect(m_dayEdits[std::size_t(day)], &QLineEdit::editingFinished, this,
                [this, day] { NormaliseTimeField(m_dayEdits[std::size_t(day)]); });
    }

    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Arbeitszeitdefinition:"), m_arbeitszeitl);
    form->addRow(QStringLiteral("Aufschlagsliste:"), m_aufschlagl);
    form->addRow(QStringLiteral("Feiertagsliste:"), m_feiertagl);
    form->addRow(QStringLiteral("Abrechnungszeitraum:"), m_abrechnungsart);
    form->addRow(QString(), m_minSchw);
    form->addRow(QStringLiteral("Übertrag Vorjahr:"), m_carryOver);
    form->addRow(QStringLiteral("maximaler Übertrag:"), m_maxueber);
    form->addRow(QStringLiteral("automatischer Übertrag:"), m_autoueber);
    form->addRow(QStringLiteral("Wochenplan:"), m_planBox);
    form->addRow(QStringLiteral("Arbeitszeit:"), m_weeklyTime);
    form->addRow(QStringLiteral("Arbeitstage:"), days);

    for (QLineEdit *edit : {m_carryOver, m_maxueber, m_autoueber})
        connect(edit, &QLineEdit::editingFinished, this, [edit] { NormaliseTimeField(edit); });
    // Leaving the weekly time field spreads the time over the day fields through
    // distributeWeeklyTime.
    connect(m_weeklyTime, &QLineEdit::editingFinished, this, &EmployeeDialog::distributeWeeklyTime);
    // Switching between weekly and monthly settlement tells the plan box at once. showRecord
    // blocks this signal while it loads a record.
    connect(m_abrechnungsart, &QComboBox::currentIndexChanged, this, &EmployeeDialog::applySettlementRule);
    return panel;
}

QGroupBox *EmployeeDialog::buildRightsPanel()
{
    auto *panel = new QGroupBox(QStringLiteral(" Berechtigungen"), this);
    m_rechte = new QComboBox(panel);
    m_rechte->setMinimumWidth(180);
    m_allgroups = new QCheckBox(QStringLiteral("Alle Gruppen"), panel);
    m_managedGroups = new QListWidget(panel);
    m_managedGroups->setFixedHeight(78);
    m_addGroup = new QPushButton(QStringLiteral("+"), panel);
    m_removeGroup = new QPushButton(QStringLiteral("-"), panel);
    for (QPushButton *button : {m_addGroup, m_removeGroup}) {
        button->setFixedWidth(28);
        button->setAutoDefault(false);
    }
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_addGroup);
    buttons->addWidget(m_removeGroup);
    buttons->addStretch();
    auto *groups = new QHBoxLayout;
    groups->addWidget(m_managedGroups);
    groups->addLayout(buttons);

    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Rechte:"), m_rechte);
    form->addRow(QString(), m_allgroups);
    form->addRow(QStringLiteral("Gruppen:"), groups);

    // Both the role choice and the all-groups box rerun applyRoleRule. That method may uncheck the
    // all-groups box, which it does under a signal blocker so it does not call itself again.
    connect(m_rechte, &QComboBox::currentIndexChanged, this, &EmployeeDialog::applyRoleRule);
    connect(m_allgroups, &QCheckBox::toggled, this, &EmployeeDialog::applyRoleRule);
    connect(m_addGroup, &QPushButton::clicked, this, &EmployeeDialog::addManagedGroup);
    connect(m_removeGroup, &QPushButton::clicked, this, &EmployeeDialog::removeManagedGroup);
    return panel;
}

QGroupBox *EmployeeDialog::buildVacationPanel()
{
    m_vacationPanel = new QGroupBox(QStringLiteral(" Urlaubs-Abrechnungsdaten:"), this);
    // Leaving the entitlement field copies its value into this year's entitlement when that field
    // is empty.
    m_urlaubstage = TimeEdit("DBEdit_Urlaubstage", kVacationFieldLength, m_vacationPanel);
    m_vacationThisYear = TimeEdit("ED_UAnspruch", kVacationFieldLength, m_vacationPanel);
    m_vacationPreviousYear = TimeEdit("ED_Resturlaub", kVacationFieldLength, m_vacationPanel);
    auto *form = new QFormLayout(m_vacationPanel);
    form->addRow(QStringLiteral("Urlaubsanspruch:"), m_urlaubstage);
    form->addRow(QStringLiteral("Urlaubsanspruch lfd. Jahr:"), m_vacationThisYear);
    form->addRow(QStringLiteral("Resturlaub Vorjahr:"), m_vacationPreviousYear);
    connect(m_urlaubstage, &QLineEdit::editingFinished, this, &EmployeeDialog::copyVacation);
    return m_vacationPanel;
}

QGroupBox *EmployeeDialog::buildSecurityPanel()
{
    m_securityPanel = new QGroupBox(QStringLiteral(" Sicherheit:"), this);
    m_password = PasswordEdit("ED_Passwort", m_securityPanel);
    m_confirmation = PasswordEdit("ED_Bestaetigung", m_securityPanel);
    auto *form = new QFormLayout(m_securityPanel);
    form->addRow(QStringLiteral("Passwort:"), m_password);
    form->addRow(QStringLiteral("Bestätigung:"), m_confirmation);
    return m_securityPanel;
}

// ---- Opening ---------------------------------------------------------------------------

void EmployeeDialog::loadLookups()
{
    // All lookup lists are replaced on every opening, so groups, lists and roles added since the
    // last run appear.
    m_lookups = LoadEmployeeLookups(m_session.tdm->verwcon());
    m_gruppe->clear();
    for (const GroupRow &group : m_lookups.groups)
        m_gruppe->addItem(group.Bezeichnung, group.ID);
    FillNamedIds(m_arbeitszeitl, m_lookups.timeDefinitions);
    FillNamedIds(m_aufschlagl, m_lookups.surchargeLists);
    FillNamedIds(m_feiertagl, m_lookups.holidayLists);
    // Blocked so that clearing and refilling the role box does not run applyRoleRule against the
    // previous record's state. The rule runs once, explicitly, at the end of prepareNew and
    // prepareChange.
    const QSignalBlocker quiet(m_rechte);
    m_rechte->clear();
    for (const RoleChoice &role : m_lookups.roles)
        m_rechte->addItem(role.caption, role.value);
}

void EmployeeDialog::prepareNew(int displayYear)
{
    SetLocationCode(QStringLiteral("018000000"));
    m_displayYear = displayYear;
    // m_before must be reset before showRecord runs, because showRecord reads it to leave the
    // salutation unselected for a new record.
    m_before.reset();
    m_savedId = 0;
    setWindowTitle(QStringLiteral("Neuer Mitarbeiter"));
    loadLookups();
    // A new record starts with the session's standard federal state and the current time. Every
    // control then shows this base, and enteredForm lays the user's input over it.
    m_base = NewEmployeeRecord(m_session.settings.standardbl, m_session.now());
    showRecord(m_base);
    m_planBox->loadEmployee({});
    for (QLineEdit *edit : {m_password, m_confirmation, m_vacationThisYear, m_vacationPreviousYear, m_carryOver})
        edit->clear();
    m_managedGroups->clear();
    m_userid->setEnabled(true);
    // The password fields appear only for a new employee, and only when the authentication setting
    // is not the directory value. prepareChange always hides them.
    m_securityPanel->setVisible(m_session.settings.authentication != kDirectoryAuthentication);
    m_vacationPanel->setVisible(m_session.settings.showabwesenheiten);
    // Only an administrator may pick the role. Other users see the box disabled, but it is still
    // filled from the record.
    m_rechte->setEnabled(mayGrantRoles());
    applyRoleRule();
    m_userid->setFocus();
}

bool EmployeeDialog::prepareChange(const QString &userid, int displayYear)
{
    SetLocationCode(QStringLiteral("018000000"));
    m_displayYear = displayYear;
    m_savedId = 0;
    loadLookups();
    // When the employee no longer exists, the user is told and the method returns false, so
    // execChange rejects without showing the dialog.
    const std::optional<StoredEmployee> stored = LoadStoredEmployee(*m_session.tdm, userid, displayYear);
    if (!stored) {
        messages().error(QStringLiteral("Fehler:"), QStringLiteral("Der Mitarbeiter \"%1\" besteht nicht mehr.").arg(userid));
        return false;
    }
    setWindowTitle(QStringLiteral("Mitarbeiter ändern"));
    m_base = stored->record;
    // m_base and m_before both start as the stored record. m_base is what enteredForm overwrites.
    // m_before is the comparison for change notes and marks the dialog as a change.
    m_before = stored->record;
    showRecord(m_base);
    m_planBox->loadEmployee({m_base.id, m_base.fullName()});
    // Called explicitly because showRecord sets the settlement combo box with its signal blocked.
    applySettlementRule();
    m_managedGroups->clear();
    for (const GroupRow &group : stored->managedGroups) {
        auto *item = new QListWidgetItem(group.Bezeichnung, m_managedGroups);
        item->setData(Qt::UserRole, group.ID);
    }
    m_vacationThisYear->setText(stored->vacationThisYear);
    m_vacationPreviousYear->setText(stored->vacationPreviousYear);
    m_carryOver->setText(stored->carryOverPreviousYear);
    m_password->clear();
    m_confirmation->clear();
    // The user id cannot be changed for an existing employee.
    m_userid->setEnabled(false);
    m_securityPanel->hide();
    m_vacationPanel->setVisible(m_session.settings.showabwesenheiten);
    m_rechte->setEnabled(mayGrantRoles());
    applyRoleRule();
    m_nachname->setFocus();
    return true;
}

int EmployeeDialog::execNew(int displayYear)
{
    // ExecPrepared runs the preparation under the location code and then the dialog. Its result is
    // the dialog code.
    return ExecPrepared("018000000", *this, [&] { prepareNew(displayYear); });
}

int EmployeeDialog::execChange(const QString &userid, int displayYear)
{
    bool prepared = false;
    // The dialog is not shown, and Rejected is returned, both when the guard caught a failure and
    // when the employee was not found.
    if (!RunGuarded("018000000", [&] { prepared = prepareChange(userid, displayYear); }) || !prepared)
        return QDialog::Rejected;
    return exec();
}

void EmployeeDialog::showRecord(const EmployeeRecord &r)
{
    m_userid->setText(r.userid);
    m_nachname->setText(r.nachname);
    m_vorname->setText(r.vorname);
    // "Herr" selects index 1. An empty salutation on a new record leaves the box unselected (-1).
    // Anything else, including an empty salutation on an existing record, selects index 0, "Frau".
    m_anrede->setCurrentIndex(r.Anrede == QLatin1String("Herr") ? 1 : r.Anrede.isEmpty() && !m_before ? -1 : 0);
    m_telefon->setText(r.telefon);
    m_abteilung->setText(r.abteilung);
    m_zweigstelle->setText(r.zweigstelle);
    m_strasse->setText(r.strasse);
    m_plz->setText(r.plz);
    m_ort->setText(r.ort);
    m_email->setText(r.email);
    // A federal state index outside the list gives no selection, which enteredForm then writes
    // back as -1.
    m_bundesland->setCurrentIndex(r.Bundesland >= 0 && r.Bundesland < m_bundesland->count() ? r.Bundesland : -1);
    // A record with no entry date shows today's date. Because m_base has no date, enteredForm
    // still writes that shown date.
    m_eintritt->setDate(r.Eintrittsdatum ? r.Eintrittsdatum->date() : m_session.today());
    SelectData(m_gruppe, r.gruppe ? QVariant(*r.gruppe) : QVariant());
    SelectData(m_arbeitszeitl, r.arbeitszeitl);
    SelectData(m_aufschlagl, r.aufschlagl);
    SelectData(m_feiertagl, r.feiertagl);
    {
        // Blocked so that loading does not call applySettlementRule. A stored value of 0 selects
        // weekly; every other value selects monthly.
        const QSignalBlocker quiet(m_abrechnungsart);
        m_abrechnungsart->setCurrentIndex(r.Abrechnungsart == 0 ? 0 : 1);
    }
    m_minSchw->setChecked(r.MinSchw);
    m_maxueber->setText(r.maxueber);
    m_autoueber->setText(r.autoueber);
    // Missing schedule values show as empty fields and unchecked day boxes.
    m_weeklyTime->setText(r.standard.weeklyTime.value_or(QString()));
    for (int day = 0; day < kDaysPerWeek; ++day) {
        m_dayEdits[std::size_t(day)]->setText(r.standard.dayTargets[std::size_t(day)].value_or(QString()));
        m_dayBoxes[std::size_t(day)]->setChecked(r.standard.workingDays[std::size_t(day)].value_or(false));
    }
    m_urlaubstage->setText(r.Urlaubstage);
    {
        const QSignalBlocker quiet(m_allgroups);
        m_allgroups->setChecked(r.allgroups);
    }
    selectRole(r.Rechte);
}

void EmployeeDialog::selectRole(int rechte)
{
    const QSignalBlocker quiet(m_rechte);
    // findData gives -1 for a role missing from the lookup list, which leaves the box empty.
    // applyRoleRule and enteredForm then fall back to the record's role.
    m_rechte->setCurrentIndex(m_rechte->findData(rechte));
}

bool EmployeeDialog::mayGrantRoles() const
{
    return m_session.user.Rechte == kAdministratorRole;
}

// ---- Rules of the controls -----------------------------------------------------------

void EmployeeDialog::applyRoleRule()
{
    const std::optional<int> chosen = SelectedData(m_rechte);
    // Fallback order: the chosen role, then the stored record's role when changing, then the
    // employee role for a new record.
    const int rechte = chosen.value_or(m_before ? m_before->Rechte : kEmployeeRole);
    const GroupControls controls = GroupControlsFor(rechte, m_allgroups->isChecked(), mayGrantRoles());
    // GroupControlsFor makes the decisions; this method only applies its flags. It clears the
    // all-groups box without re-entering this method, clears the managed list, and enables or
    // disables the list, the plus and minus buttons and the all-groups box.
    if (controls.clearAllGroups) {
        const QSignalBlocker quiet(m_allgroups);
        m_allgroups->setChecked(false);
    }
    if (controls.clearGroups)
        m_managedGroups->clear();
    m_managedGroups->setEnabled(controls.groupsEnabled);
    m_addGroup->setEnabled(controls.addRemoveEnabled);
    m_removeGroup->setEnabled(controls.addRemoveEnabled);
    m_allgroups->setEnabled(controls.allGroupsEnabled);
}

void EmployeeDialog::applySettlementRule()
{
    // Index 1 of the settlement box is monthly.
    m_planBox->setMonthlySettlement(m_abrechnungsart->currentIndex() == 1);
}

void EmployeeDialog::showStandardFields(bool shown)
{
    // The weekly time field, every day field and every day box are shown or hidden, and enabled or
    // disabled, together.
    m_weeklyTime->setVisible(shown);
    m_weeklyTime->setEnabled(shown);
    for (int day = 0; day < kDaysPerWeek; ++day) {
        m_dayEdits[std::size_t(day)]->setVisible(shown);
        m_dayEdits[std::size_t(day)]->setEnabled(shown);
        m_dayBoxes[std::size_t(day)]->setVisible(shown);
        m_dayBoxes[std::size_t(day)]->setEnabled(shown);
    }
}

WeekSchedule EmployeeDialog::enteredSchedule() const
{
    WeekSchedule schedule;
    schedule.weeklyTime = m_weeklyTime->text();
    for (int day = 0; day < kDaysPerWeek; ++day) {
        schedule.dayTargets[std::size_t(day)] = m_dayEdits[std::size_t(day)]->text();
        schedule.workingDays[std::size_t(day)] = m_dayBoxes[std::size_t(day)]->isChecked();
    }
    return schedule;
}

void EmployeeDialog::distributeWeeklyTime()
{
    // Errors thrown while distributing are reported by RunActionShowingEveryFailure under this
    // title.
    RunActionShowingEveryFailure("018003000", QStringLiteral("Die Arbeitszeit konnte nicht verteilt werden:"), [this] {
        const DistributionResult result = DistributeWeeklyHours(enteredSchedule());
        // The weekly time is rewritten from the result even when the distribution is refused. The
        // day fields change only when there is no refusal, so a refused distribution leaves the
        // user's day targets in place.
        m_weeklyTime->setText(result.record.weeklyTime.value_or(QString()));
        if (!result.refusal.isEmpty()) {
            messages().error(kDistributionErrorTitle, result.refusal);
            return;
        }
        for (int day = 0; day < kDaysPerWeek; ++day)
            m_dayEdits[std::size_t(day)]->setText(result.record.dayTargets[std::size_t(day)].value_or(QString()));
    });
}

void EmployeeDialog::copyVacation()
{
    // An entitlement that was already typed or loaded is never overwritten.
    if (m_vacationThisYear->text().isEmpty())
        m_vacationThisYear->setText(m_urlaubstage->text());
}

void EmployeeDialog::addManagedGroup()
{
    RunGuarded("018004000", [this] {
        // choose gives nothing when the user cancels. A chosen group is appended with its id as
        // user data, even when it is already listed.
        if (const std::optional<GroupRow> group = m_groupList.choose()) {
            auto *item = new QListWidgetItem(group->Bezeichnung, m_managedGroups);
            item->setData(Qt::UserRole, group->ID);
        }
    });
}

void EmployeeDialog::removeManagedGroup()
{
    // With no current item this deletes a null pointer, which does nothing. Deleting an item
    // removes it from the list.
    delete m_managedGroups->currentItem();
}

// ---- Saving ---------------------------------------------------------------------------

EmployeeForm EmployeeDialog::enteredForm() const
{
    EmployeeForm form;
    EmployeeRecord &r = form.record;
    // Starting from m_base keeps every record field that no control shows, such as the id.
    r = m_base;
    r.userid = m_userid->text();
    r.nachname = m_nachname->text();
    r.vorname = m_vorname->text();
    // When no salutation is selected, an empty string is stored.
    r.Anrede = m_anrede->currentIndex() < 0 ? QString() : m_anrede->currentText();
    r.telefon = m_telefon->text();
    r.abteilung = m_abteilung->text();
    r.zweigstelle = m_zweigstelle->text();
    r.strasse = m_strasse->text();
    r.plz = m_plz->text();
    r.ort = m_ort->text();
    r.email = m_email->text();
    r.Bundesland = m_bundesland->currentIndex();
    // The entry date is replaced only when it was missing or its day changed, so an unchanged
    // stored value keeps its time of day. A new date is set at midnight.
    if (!m_base.Eintrittsdatum || m_base.Eintrittsdatum->date() != m_eintritt->date())
        r.Eintrittsdatum = QDateTime(m_eintritt->date(), QTime(0, 0));
    // The group has no fallback: with no selection, no group is stored. The three list ids below
    // do fall back to m_base.
    r.gruppe = SelectedData(m_gruppe);
    r.arbeitszeitl = SelectedData(m_arbeitszeitl).value_or(m_base.arbeitszeitl);
    r.aufschlagl = SelectedData(m_aufschlagl).value_or(m_base.aufschlagl);
    r.feiertagl = SelectedData(m_feiertagl).value_or(m_base.feiertagl);
    r.Abrechnungsart = m_abrechnungsart->currentIndex() == 1 ? 1 : 0;
    r.MinSchw = m_minSchw->isChecked();
    r.maxueber = m_maxueber->text();
    r.autoueber = m_autoueber->text();
    r.standard = enteredSchedule();
    r.Urlaubstage = m_urlaubstage->text();
    r.Rechte = SelectedData(m_rechte).value_or(m_base.Rechte);
    r.allgroups = m_allgroups->isChecked();
    // Managed groups are passed as the ids kept in each item's user data, in list order.
    for (int row = 0; row < m_managedGroups->count(); ++row)
        form.managedGroups << m_managedGroups->item(row)->data(Qt::UserRole).toInt();
    form.vacationThisYear = m_vacationThisYear->text();
    form.vacationPreviousYear = m_vacationPreviousYear->text();
    form.carryOverPreviousYear = m_carryOver->text();
    // isHidden reflects the explicit setVisible calls even before the dialog is shown, which
    // isVisible does not.
    form.vacationPanelShown = !m_vacationPanel->isHidden();
    // Only a new employee can carry a password. On a change the flag is false whatever the panel's
    // state.
    form.securityPanelShown = !m_before && !m_securityPanel->isHidden();
    form.password = m_password->text();
    form.confirmation = m_confirmation->text();
    return form;
}

QLineEdit *EmployeeDialog::field(EmployeeField field) const
{
    switch (field) {
    case EmployeeField::UserId: return m_userid;
    case EmployeeField::Nachname: return m_nachname;
    case EmployeeField::Vorname: return m_vorname;
    case EmployeeField::Arbeitszeit: return m_weeklyTime;
    // Working days and day targets have no field of their own here. A refusal about working days
    // focuses the weekly time, and one about day targets focuses Monday's field.
    case EmployeeField::WorkingDays: return m_weeklyTime;
    case EmployeeField::DayTarget: return m_dayEdits[0];
    case EmployeeField::MaximumCarryOver: return m_maxueber;
    case EmployeeField::AutomaticCarryOver: return m_autoueber;
    case EmployeeField::CarryOverPreviousYear: return m_carryOver;
    case EmployeeField::Urlaubstage: return m_urlaubstage;
    case EmployeeField::Password: return m_password;
    case EmployeeField::Confirmation: return m_confirmation;
    // None gives a null pointer, so focusField does nothing.
    case EmployeeField::None: return nullptr;
    }
    return nullptr;
}

void EmployeeDialog::focusField(EmployeeField which)
{
    if (QLineEdit *edit = field(which))
        edit->setFocus();
}

void EmployeeDialog::saveClicked()
{
    RunActionShowingEveryFailure("018001000", QStringLiteral("Der Mitarbeiter konnte nicht gespeichert werden:"), [this] { save(); });
}

void EmployeeDialog::save()
{
    // On a change this notice comes before any check, so it appears on every save attempt, even
    // one that is then refused.
    if (m_before)
        messages().information(kSaveInformationTitle, kSaveInformationText);
    const EmployeeForm form = enteredForm();
    // A refused form keeps the dialog open with focus on the field the check named, and nothing is
    // written.
    if (const std::optional<EmployeeFormRefusal> refusal = CheckEmployeeForm(form)) {
        messages().error(kEmployeeErrorTitle, refusal->text);
        focusField(refusal->focus);
        return;
    }
    EmployeeSaveRequest request;
    request.form = form;
    request.before = m_before;
    request.displayYear = m_displayYear;
    request.hashPassword = StrongPasswordHash;
    // A change date is asked for only when an existing record has change notes against the stored
    // state. Cancelling the date dialog aborts the save and leaves this dialog open.
    if (m_before && ChangeNotesOf(*m_before, form.record).any()) {
        request.changeDate = m_changeDate->ask(m_session.today());
        if (!request.changeDate)
            return;
    }
    // SaveEmployee calls this with the done and total counts. Processing events, without user
    // input, repaints the bar while the buttons are disabled and the user cannot act.
    request.progress = [this](int done, int total) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    // The progress bar appears only for a new employee.
    m_progress->setVisible(!m_before);
    // The guard re-enables the buttons and hides the bar on every way out of save, including the
    // early return on a refusal and an exception thrown by SaveEmployee.
    const auto restore = qScopeGuard([this] {
        m_save->setEnabled(true);
        m_cancel->setEnabled(true);
        m_progress->hide();
    });
    const EmployeeSaveResult result = SaveEmployee(m_session, m_permissions, request);
    if (result.refusal) {
        messages().error(kEmployeeErrorTitle, result.refusal->text);
        focusField(result.refusal->focus);
        return;
    }
    // The saved id is kept for the opener after accept. It is reset to 0 at each preparation.
    m_savedId = result.employeeId;
    accept();
}

void EmployeeDialog::cancelClicked()
{
    // Rejecting goes through the guard with its own location code, like the dialog's other
    // actions.
    RunGuarded("018002000", [this] { reject(); });
}
