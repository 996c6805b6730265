#pragma once

#include "session/permissions.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Session;

// The editor of one rights profile, "Benutzerrechte": the title, the check-box
// tree of the twenty permissions under their four groups and the two edit
// limits. Created once and reused: when adding, the check marks stay as the
// tree had them last.
// Form `Tfrm_Rights`.
class RightsProfileDialog : public QDialog
{
    Q_OBJECT

public:
    RightsProfileDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // "Eintrag hinzufügen": an empty title, both limits -1.
    void prepareToAdd();
    // "Eintrag bearbeiten": the row's title, limits and granted permissions.
    void prepareToEdit(const RightsProfile &profile);
    int execToAdd();
    int execToEdit(const RightsProfile &profile);

    // The row the editor would store now: the title and limits of the fields
    // and the permissions checked in the tree.
    RightsProfile editedProfile() const;
    // The ID of the row stored by the last save.
    int savedId() const { return m_savedId; }

    // "&Speichern": stores the row, writes the audit entry and ends with OK.
    void btn_SpeichernClick();
    // "A&bbrechen": ends with Cancel, nothing stored.
    void btn_AbbrechenClick();

    QLineEdit *titleEdit() const { return m_title; }
    QTreeWidget *tree() const { return m_tree; }
    QSpinBox *weeksSpin() const { return m_weeks; }
    QSpinBox *monthsSpin() const { return m_months; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The tree entry of a permission.
    QTreeWidgetItem *entryOf(Permission permission) const;

private:
    enum class Mode { Adding, Editing };

    QTreeWidget *createTree();
    void clearCheckMarks();
    void showTreeFromTop();
    void save();

    Session &m_session;
    const Permissions &m_permissions;
    Mode m_mode = Mode::Adding;
    RightsProfile m_loaded;
    int m_savedId = 0;
    QLineEdit *m_title;
    QTreeWidget *m_tree;
    QSpinBox *m_weeks;
    QSpinBox *m_months;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

// The list of rights profiles, "Rechteliste": the profiles above the fixed
// roles by title, with add, delete and edit.
// Form `Tfrm_Rightslist`.
class RightsProfileListDialog : public QDialog
{
    Q_OBJECT

public:
    RightsProfileListDialog(Session &session, const Permissions &permissions, RightsProfileDialog &editor, QWidget *parent = nullptr);

    // Opened by "&Rechte": refused with a message without the right, else
    // the list is read and shown modally.
    void execList();
    // Reads the profiles again ("Select * From rights where id>2").
    void reload();

    // "Eintrag hinzufügen", "Eintrag löschen", "Eintrag bearbeiten".
    void btn_AddClick();
    void btn_DeleteClick();
    void btn_EditClick();

    QTableWidget *grid() const { return m_grid; }
    const QList<RightsProfile> &profiles() const { return m_profiles; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *editButton() const { return m_edit; }
    QPushButton *closeButton() const { return m_close; }

private:
    const RightsProfile *currentProfile() const;
    void selectProfile(int id);

    Session &m_session;
    const Permissions &m_permissions;
    RightsProfileDialog &m_editor;
    QList<RightsProfile> m_profiles;
    QTableWidget *m_grid;
    QToolButton *m_add;
    QToolButton *m_delete;
    QToolButton *m_edit;
    QPushButton *m_close;
};

// "Soll das Recht \"" + title + "\" wirklich gelöscht werden?\""
QString RightsDeleteQuestion(const QString &title);
