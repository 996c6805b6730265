/*
 * Implements the "Sonstige Einstellungen" dialog: a tree on the left picks one of six stacked
 * pages, whose controls are registered in m_controls under their column names. execChecked checks
 * the permission, reads the settings row, shows it and runs the dialog. showRow fills the controls
 * from the stored row, takes the colours and complexpassword from the session's settings, and
 * snapshots the result into m_shown. On save, changed phase thresholds are normalized, and
 * SaveSettings gets the stored row, that snapshot and the current values, returning effects that
 * execChecked hands back. The typed lookups find a control by column and cast it, yielding null
 * for another type, which is how reading and writing pick a method per column.
 */
#include "ui/shell/settings_dialog.h"

#include "session/permissions.h"
#include "session/session.h"
#include "store/tdm.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These two line edits are normalized when left and, if changed, again on save.
const char *const kThresholdColumns[] = {"gelb", "rot"};
// These columns are shown as ColourButtons and read back as colour text.
const char *const kColourColumns[] = {"colorsum", "colorfeier", "colorsat", "colorsun", "colorworkday", "colorveranst"};
// The columns typed as digits into a line edit; an empty field is no value.
const char *const kDigitColumns[] = {"maxpasswordlength", "maxpasswordage", "maxlogon"};

// Column names are plain ASCII, so Latin-1 conversion keeps them unchanged.
QString Name(const char *column)
{
    return QString::fromLatin1(column);
}

// Linear search of the three digit columns by name.
bool IsDigitColumn(const QString &column)
{
    for (const char *digits : kDigitColumns)
        if (column == Name(digits))
            return true;
    return false;
}

// Range starts at 0, so these spins cannot show -1. No parent is set; adding the spin to a layout
// on a page reparents it.
QSpinBox *Spin(int maximum)
{
    auto *spin = new QSpinBox;
    spin->setRange(0, maximum);
    spin->setFixedWidth(70);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

// An empty pattern means no validator. Otherwise typing is held to the pattern: with "[0-9,.]*",
// "2,5" is accepted but a letter is not.
QLineEdit *Edit(const QString &admitted, int width)
{
    auto *edit = new QLineEdit;
    if (!admitted.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(admitted), edit));
    edit->setFixedWidth(width);
    return edit;
}

QLabel *Hint(const QString &text)
{
    auto *label = new QLabel(text);
    // Grey text sets hints apart from captions.
    label->setStyleSheet(QStringLiteral("color: #555;"));
    return label;
}

// Widgets side by side, then a stretch.
QHBoxLayout *Row(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    // The trailing stretch keeps the widgets packed on the left.
    row->addStretch();
    return row;
}

// Wraps the content in a titled group box; the stretch below keeps the box at the top of the page.
QWidget *TitledPage(const QString &title, QLayout *content)
{
    auto *page = new QWidget;
    auto *box = new QGroupBox(title, page);
    box->setLayout(content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addStretch();
    return page;
}

} // namespace

// ---------------------------------------------------------------------------
// ColourButton

ColourButton::ColourButton(QWidget *parent) : QPushButton(parent)
{
    // Without auto-default, a focused colour button does not take Enter, so Enter still reaches
    // Save.
    setFixedSize(110, 26);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &ColourButton::pickColour);
}

// The raw text is kept as given and only the display is normalized, so colourText returns what was
// set.
void ColourButton::setColourText(const QString &text)
{
    m_text = text;
    showColour();
}

// QColorDialog returns an invalid colour when cancelled, which leaves the text unchanged; a valid
// pick is stored as an upper-case name such as "#FF8000".
void ColourButton::chooseColour(const QColor &colour)
{
    if (colour.isValid())
        setColourText(colour.name().toUpper());
}

// Parseable text is shown by its upper-case name on that background, with white text when
// lightness is below 128: "#000080" has lightness 64, so it gets white. Unparseable text is shown
// raw with no style.
void ColourButton::showColour()
{
    const QColor colour(m_text);
    setText(colour.isValid() ? colour.name().toUpper() : m_text);
    setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1; color: %2;")
                                         .arg(colour.name(), colour.lightness() < 128 ? QStringLiteral("white")
                                                                                      : QStringLiteral("black"))
                                   : QString());
}

void ColourButton::pickColour()
{
    // The picker opens at the current colour; the whole pick runs inside RunGuarded.
    RunGuarded("010008000", [this] { chooseColour(QColorDialog::getColor(QColor(m_text), this)); });
}

// ---------------------------------------------------------------------------
// SettingsDialog

const QStringList &SettingsDialog::StyleNames()
{
    // stdstyle stores the position in this list, not the name, so the order must stay fixed.
    static const QStringList names = {
        QStringLiteral("Office 2003 Blau"),    QStringLiteral("Office 2003 Classic"), QStringLiteral("Office 2003 Olive"),
        QStringLiteral("Office 2003 Silber"),  QStringLiteral("Office 2007 Luna"),    QStringLiteral("Office 2007 Obsidian"),
        QStringLiteral("Office 2007 Silber"),  QStringLiteral("Office 2010 Schwarz"), QStringLiteral("Office 2010 Blau"),
        QStringLiteral("Office 2010 Silber"),  QStringLiteral("Terminal"),            QStringLiteral("Whidbey"),
        QStringLiteral("Windows XP"),          QStringLiteral("Windows Vista"),       QStringLiteral("Windows 7"),
    };
    return names;
}

SettingsDialog::SettingsDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_tree(new QTreeWidget),
      m_pages(new QStackedWidget), m_saveButton(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("Sonstige Einstellungen"));

    // Each tree item's page is used directly as the stack index, so this order must follow the
    // Page values.
    for (QWidget *page : {buildEntryPeriodPage(), buildPhasePage(), buildTimeEntryPage(), buildOtherPage(),
                          buildDisplayPage(), buildSecurityPage()})
        m_pages->addWidget(page);
    // The tree is built after the pages; its items only store page numbers.
    buildTree();
    m_saveButton->setDefault(true);
    // Cancel is not auto-default, so Enter keeps going to Save.
    m_cancelButton->setAutoDefault(false);

    auto *content = new QHBoxLayout;
    content->setSpacing(14);
    content->addWidget(m_tree);
    content->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);
    layout->addLayout(content, 1);
    layout->addLayout(SaveCancelRow(m_saveButton, m_cancelButton));
    // The dialog has a fixed size, so the pages must fit within 680 by 390.
    setFixedSize(680, 390);

    connect(m_saveButton, &QPushButton::clicked, this, &SettingsDialog::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // currentItemChanged also passes the previous item; treeItemChosen uses only the new one.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &SettingsDialog::treeItemChosen);
    // Both radio buttons exist by now, since buildSecurityPage ran above. Reacting only to the
    // checked side runs authenticationChosen once per switch, not twice.
    for (QRadioButton *radio : {m_directory, m_ownPasswords})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                authenticationChosen();
        });
    // The threshold edits are looked up by column; editingFinished fires on Enter or on leaving
    // the field.
    for (const char *column : kThresholdColumns) {
        QLineEdit *threshold = edit(Name(column));
        connect(threshold, &QLineEdit::editingFinished, this, [this, threshold] { thresholdLeft(threshold); });
    }
}

// Registers a control under its column, gives it the column as object name and returns it with its
// own type, so calls can be nested.
template <class Control>
Control *SettingsDialog::add(const char *column, Control *control)
{
    control->setObjectName(Name(column));
    m_controls.insert(Name(column), control);
    return control;
}

QWidget *SettingsDialog::buildEntryPeriodPage()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Mitarbeiter:")), 0, 0);
    grid->addWidget(add("rueckw", Spin(52)), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wochen")), 0, 2);
    grid->addWidget(add("rueckm", Spin(12)), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Monate")), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Gruppenverw.")), 1, 0);
    grid->addWidget(add("grrueckw", Spin(52)), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wochen")), 1, 2);
    grid->addWidget(add("frrueckm", Spin(12)), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Monate")), 1, 4);
    // The hint spans all five grid columns under both rows.
    grid->addWidget(Hint(QStringLiteral("(0 bedeutet keine Beschränkungen)")), 2, 0, 1, 5);
    // Stretching the sixth column keeps the spins and labels packed on the left.
    grid->setColumnStretch(5, 1);
    return TitledPage(QStringLiteral("Eingabezeitraum"), grid);
}

QWidget *SettingsDialog::buildPhasePage()
{
    auto *form = new QFormLayout;
    // Thresholds are typed as text; normalizing happens on leaving and on save.
    form->addRow(QStringLiteral("Phase Gelb ab:"), add("gelb", Edit(QStringLiteral("[0-9,.]*"), 80)));
    form->addRow(QStringLiteral("Phase Rot ab:"), add("rot", Edit(QStringLiteral("[0-9,.]*"), 80)));
    form->addRow(add("showphasen", new QCheckBox(QStringLiteral("Zeige Phasen"))));
    return TitledPage(QStringLiteral("Phasendefinition"), form);
}

QWidget *SettingsDialog::buildTimeEntryPage()
{
    auto *column = new QVBoxLayout;
    column->addWidget(add("blockueber", new QCheckBox(QStringLiteral("Blockzeiten übergreifenden Eingaben ermöglichen"))));
    column->addWidget(add("autopause", new QCheckBox(QStringLiteral("automatischer Abzug der definierten Mindestpausenzeit"))));
    return TitledPage(QStringLiteral("Zeiteingaben"), column);
}

QWidget *SettingsDialog::buildOtherPage()
{
    auto *column = new QVBoxLayout;
    // "-1" (all days) must stay typable beside the digits, "," and ".".
    column->addLayout(Row({new QLabel(QStringLiteral("Maximaler Urlaubsübertrag:")),
                           add("umaxueber", Edit(QStringLiteral("-?[0-9,.]*"), 70))}));
    column->addWidget(Hint(QStringLiteral("(-1 bedeutet alle Tage werden übernommen)")));
    column->addWidget(add("rundungen", new QCheckBox(QStringLiteral("Summe Zeitraumübersicht auf 1/4 Stunden runden"))));
    column->addWidget(
        add("showabwesenheiten", new QCheckBox(QStringLiteral("Abwesenheiten bei der Jahresübersicht anzeigen"))));
    // autologoff is in minutes, 0 to 1440.
    column->addLayout(Row({new QLabel(QStringLiteral("Automatische Abmeldung nach")), add("autologoff", Spin(1440)),
                           new QLabel(QStringLiteral("min."))}));
    column->addWidget(add("zusDaten", new QCheckBox(QStringLiteral("Zusätzliche Daten in Gruppenübersicht"))));
    return TitledPage(QStringLiteral("Sonstiges"), column);
}

QWidget *SettingsDialog::buildDisplayPage()
{
    auto *form = new QFormLayout;
    const char *const captions[] = {"Farbe Summen:", "Farbe Feiertage:", "Farbe Samstag:", "Farbe Sonntag:",
                                    "Farbe Arbeitstag:", "Farbe Veranstaltung:"};
    // Captions pair with kColourColumns by index, so both arrays must keep the same order and
    // length.
    for (std::size_t i = 0; i < std::size(kColourColumns); ++i)
        form->addRow(QString::fromUtf8(captions[i]), add(kColourColumns[i], new ColourButton));
    // No typed lookup matches a QComboBox, so stdstyle is read and written by index through
    // m_style instead.
    m_style = add("stdstyle", new QComboBox);
    m_style->addItems(StyleNames());
    m_style->setFixedWidth(220);
    form->addRow(QStringLiteral("Standard Style:"), m_style);
    return TitledPage(QStringLiteral("Anzeige"), form);
}

QWidget *SettingsDialog::buildSecurityPage()
{
    // The radio buttons are not registered under a column; the authentication value is mapped by
    // showAuthentication and controlValues.
    m_directory = new QRadioButton(QStringLiteral("Active Directory-Authentifizierung"));
    m_ownPasswords = new QRadioButton(QStringLiteral("Eigene Authentifizierung"));
    // The domain has no validator, only a 255-character limit.
    QLineEdit *domain = add("authdomain", Edit(QString(), 200));
    domain->setPlaceholderText(QStringLiteral("DOMÄNE"));
    domain->setMaxLength(255);

    auto *column = new QVBoxLayout;
    column->addWidget(m_directory);
    column->addLayout(Row({new QLabel(QStringLiteral("    ")), domain}));
    column->addWidget(m_ownPasswords);
    auto *own = new QFormLayout;
    // This and the next two digit-only edits are the digit columns, read back as int or as no
    // value.
    own->addRow(QStringLiteral("minimale Passwortlänge:"), add("maxpasswordlength", Edit(QStringLiteral("[0-9]*"), 60)));
    own->addRow(QStringLiteral("Passwortablauf nach:"),
                Row({add("maxpasswordage", Edit(QStringLiteral("[0-9]*"), 60)), new QLabel(QStringLiteral("Tage(n)"))}));
    column->addLayout(own);
    column->addWidget(add("complexpassword", new QCheckBox(QStringLiteral("Strenge Passwortregeln"))));
    column->addWidget(Hint(QStringLiteral("(Passwort muss Groß-, Kleinbuchstaben und Zahlen enthalten.)")));
    column->addLayout(Row({new QLabel(QStringLiteral("Sperren nach ")), add("maxlogon", Edit(QStringLiteral("[0-9]*"), 60)),
                           new QLabel(QStringLiteral("Passwortversuchen."))}));
    return TitledPage(QStringLiteral("Anmeldung"), column);
}

void SettingsDialog::buildTree()
{
    struct Node {
        const char *caption;
        Page page;
        std::initializer_list<std::pair<const char *, Page>> children;
    };
    // Each top item shows the same page as its first child, so picking either shows that page.
    const Node nodes[] = {
        {"Einstellungen", EntryPeriodPage,
         {{"Eingabezeitraum", EntryPeriodPage}, {"Phasendefinition", PhasePage}, {"Zeiteingaben", TimeEntryPage},
          {"Sonstiges", OtherPage}}},
        {"Anzeige", DisplayPage, {{"Farben", DisplayPage}}},
        {"Sicherheit", SecurityPage, {{"Anmeldung", SecurityPage}}},
    };
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(170);
    for (const Node &node : nodes) {
        auto *top = new QTreeWidgetItem(m_tree, {QString::fromUtf8(node.caption)});
        // The page number is stored in UserRole and read back by treeItemChosen.
        top->setData(0, Qt::UserRole, node.page);
        for (const auto &[caption, page] : node.children)
            (new QTreeWidgetItem(top, {QString::fromUtf8(caption)}))->setData(0, Qt::UserRole, page);
    }
}

QWidget *SettingsDialog::control(const QString &column) const
{
    // An unknown column gives a null pointer.
    return m_controls.value(column);
}

QSpinBox *SettingsDialog::spin(const QString &column) const
{
    // qobject_cast yields null for a control of another type, so each lookup below also tests the
    // control's type.
    return qobject_cast<QSpinBox *>(control(column));
}

QLineEdit *SettingsDialog::edit(const QString &column) const
{
    return qobject_cast<QLineEdit *>(control(column));
}

QCheckBox *SettingsDialog::check(const QString &column) const
{
    return qobject_cast<QCheckBox *>(control(column));
}

ColourButton *SettingsDialog::colour(const QString &column) const
{
    // Callers that dereference this rely on the column being one of kColourColumns.
    return qobject_cast<ColourButton *>(control(column));
}

std::optional<SettingsEffects> SettingsDialog::execChecked()
{
    // The effects are cleared first, so a cancelled run returns no effects left from an earlier
    // save.
    m_effects.reset();
    bool opened = false;
    // opened becomes true only if the permission check, the reading and showRow all complete
    // inside both guards; otherwise the dialog is never shown.
    RunGuarded("010007000", [&] {
        opened = RunUnlessRefused([this] {
            RequirePermission(m_permissions, Command::OtherSettings);
            m_stored = ReadSettingsRow(m_session.tdm->verwcon());
            showRow();
        });
    });
    // Cancel gives nullopt; Accepted returns what saveClicked stored in m_effects.
    if (!opened || exec() != QDialog::Accepted)
        return std::nullopt;
    return m_effects;
}

void SettingsDialog::showRow()
{
    // Each opening starts on the first page with only the first group open.
    m_tree->collapseAll();
    m_tree->topLevelItem(0)->setExpanded(true);
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_pages->setCurrentIndex(EntryPeriodPage);

    const SessionSettings &memory = m_session.settings;
    // The control type decides the conversion: spin to int, check box to bool, line edit to text.
    // Colour buttons and columns with no control are skipped here.
    for (const ConfigColumn &column : SettingsDialogColumns()) {
        const QString name = Name(column.name);
        // A column missing from the row gives an empty value, shown as 0, unchecked or empty text.
        const QVariant stored = m_stored.value(name);
        if (QSpinBox *box = spin(name))
            box->setValue(stored.toInt());
        else if (QCheckBox *box = check(name))
            box->setChecked(stored.toBool());
        else if (QLineEdit *field = edit(name))
            field->setText(stored.toString());
    }
    // The colours come from the session's settings, not from the row just read.
    const std::pair<const char *, const QString *> colours[] = {
        {"colorsum", &memory.colorsum},       {"colorfeier", &memory.colorfeier}, {"colorsat", &memory.colorsat},
        {"colorsun", &memory.colorsun},       {"colorworkday", &memory.colorworkday},
        {"colorveranst", &memory.colorveranst},
    };
    for (const auto &[column, text] : colours)
        colour(Name(column))->setColourText(*text);
    m_style->setCurrentIndex(m_stored.value(QStringLiteral("stdstyle")).toInt());
    // This overrides the row value set for complexpassword in the loop above.
    check(QStringLiteral("complexpassword"))->setChecked(memory.complexpassword);
    showAuthentication(m_stored.value(QStringLiteral("authentication")).toInt());
    // The snapshot is taken after every control is set, so it matches exactly what is shown;
    // saveClicked compares thresholds against it.
    m_shown = controlValues();
    m_tree->setFocus();
}

// What the controls show, typed as the columns are.
ConfigValues SettingsDialog::controlValues() const
{
    // Values are typed as the columns are: for example maxlogon "" gives no value, "5" gives 5,
    // while umaxueber "-1" stays the text "-1".
    ConfigValues values;
    for (const ConfigColumn &column : SettingsDialogColumns()) {
        const QString name = Name(column.name);
        QVariant value;
        if (const QSpinBox *box = spin(name))
            value = box->value();
        else if (const QCheckBox *box = check(name))
            value = box->isChecked();
        else if (const ColourButton *button = colour(name))
            value = button->colourText();
        else if (const QLineEdit *field = edit(name))
            value = !IsDigitColumn(name) ? QVariant(field->text())
                    : field->text().isEmpty() ? QVariant() : QVariant(field->text().toInt());
        values.insert(name, value);
    }
    // These two overwrite any empty loop value for their names; authentication is 2 whenever the
    // directory button is not checked, even with neither checked.
    values.insert(QStringLiteral("stdstyle"), m_style->currentIndex());
    values.insert(QStringLiteral("authentication"), m_directory->isChecked() ? 1 : 2);
    return values;
}

void SettingsDialog::showAuthentication(int authentication)
{
    // 1 means directory, 0 or 2 means own passwords; any other value, for example 3, checks
    // neither button.
    const bool directory = authentication == 1;
    const bool own = authentication == 0 || authentication == 2;
    // Neither button for other values: both are switched off without signals.
    for (QRadioButton *radio : {m_directory, m_ownPasswords})
        radio->setAutoExclusive(false);
    // With auto-exclusive off, both can be unchecked at once.
    m_directory->setChecked(directory);
    m_ownPasswords->setChecked(own);
    for (QRadioButton *radio : {m_directory, m_ownPasswords})
        radio->setAutoExclusive(true);
    // For values other than 0, 1 and 2, the fields keep their current enabled state.
    if (directory || own) {
        edit(QStringLiteral("authdomain"))->setEnabled(directory);
        edit(QStringLiteral("maxpasswordlength"))->setEnabled(own);
        edit(QStringLiteral("maxpasswordage"))->setEnabled(own);
    }
}

void SettingsDialog::authenticationChosen()
{
    RunGuarded("010004000", [this] {
        // The domain field is enabled only for the directory. All three digit fields, including
        // maxlogon, are enabled only for own passwords.
        const bool own = m_ownPasswords->isChecked();
        edit(QStringLiteral("authdomain"))->setEnabled(!own);
        for (const char *column : kDigitColumns)
            edit(Name(column))->setEnabled(own);
    });
}

void SettingsDialog::treeItemChosen(QTreeWidgetItem *item)
{
    RunGuarded("010003000", [this, item] {
        // A null item, as when the current item is cleared, leaves the page as it is.
        if (item)
            m_pages->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });
}

void SettingsDialog::thresholdLeft(QLineEdit *threshold)
{
    // The normalized text replaces what was typed.
    RunGuarded("010006000", [threshold] { threshold->setText(NormalizePhaseThreshold(threshold->text())); });
}

void SettingsDialog::saveClicked()
{
    RunAction("010001000", QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:"), [this] {
        // A threshold typed but not yet left is completed as leaving it would.
        for (const char *column : kThresholdColumns) {
            QLineEdit *threshold = edit(Name(column));
            // A field unchanged since showing is left as is: shown "2,5" and still "2,5" is not
            // normalized again.
            if (threshold->text() != m_shown.value(Name(column)).toString())
                threshold->setText(NormalizePhaseThreshold(threshold->text()));
        }
        // SaveSettings gets the row as read, the values as first shown and the current values; its
        // result is kept for execChecked.
        m_effects = SaveSettings(m_session, m_permissions, m_stored, m_shown, controlValues());
        // If SaveSettings throws, accept is skipped and the dialog stays open.
        accept();
    });
}
