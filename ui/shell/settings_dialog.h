#pragma once

#include "shell/settings_service.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <optional>

class Permissions;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct Session;

// A button that shows a colour and lets the user choose another. It keeps
// the colour text it was given until another colour is chosen, which it
// then writes as "#RRGGBB".
class ColourButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColourButton(QWidget *parent = nullptr);

    void setColourText(const QString &text);
    QString colourText() const { return m_text; }
    // As if the user had chosen the colour.
    void chooseColour(const QColor &colour);

private:
    void showColour();
    void pickColour();

    QString m_text;
};

// The dialog "Sonstige Einstellungen": the organisation's settings on the
// pages "Eingabezeitraum", "Phasendefinition", "Zeiteingaben", "Sonstiges",
// "Anzeige" and the security page, chosen in a navigation tree.
// Form `TForm10`.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page { EntryPeriodPage, PhasePage, TimeEntryPage, OtherPage, DisplayPage, SecurityPage, PageCount };

    SettingsDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // Reads the row and shows the dialog modally when the user has the right
    // for it (otherwise the refusal is shown). After "&Speichern", what the
    // main window must follow at once; nothing when cancelled.
    std::optional<SettingsEffects> execChecked();

    // The control of an edited column ("rueckw", "colorsum", …): a spin box,
    // a line edit, a check box, a colour button or the style choice.
    QWidget *control(const QString &column) const;
    QSpinBox *spin(const QString &column) const;
    QLineEdit *edit(const QString &column) const;
    QCheckBox *check(const QString &column) const;
    ColourButton *colour(const QString &column) const;
    QComboBox *styleChoice() const { return m_style; }
    QRadioButton *directoryButton() const { return m_directory; }
    QRadioButton *ownPasswordsButton() const { return m_ownPasswords; }
    QTreeWidget *tree() const { return m_tree; }
    QStackedWidget *pages() const { return m_pages; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The style names of "Standard Style:" in their stored order.
    static const QStringList &StyleNames();

private:
    QWidget *buildEntryPeriodPage();
    QWidget *buildPhasePage();
    QWidget *buildTimeEntryPage();
    QWidget *buildOtherPage();
    QWidget *buildDisplayPage();
    QWidget *buildSecurityPage();
    void buildTree();
    template <class Control>
    Control *add(const char *column, Control *control);

    void showRow();
    ConfigValues controlValues() const;
    void showAuthentication(int authentication);
    void authenticationChosen();
    void treeItemChosen(QTreeWidgetItem *item);
    void thresholdLeft(QLineEdit *edit);
    void saveClicked();

    Session &m_session;
    const Permissions &m_permissions;
    ConfigValues m_stored;
    ConfigValues m_shown;
    std::optional<SettingsEffects> m_effects;
    QHash<QString, QWidget *> m_controls;
    QTreeWidget *m_tree;
    QStackedWidget *m_pages;
    QComboBox *m_style = nullptr;
    QRadioButton *m_directory = nullptr;
    QRadioButton *m_ownPasswords = nullptr;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};
