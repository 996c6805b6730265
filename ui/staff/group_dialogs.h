#pragma once

#include "staff/groups.h"

#include <QDialog>
#include <optional>

class Permissions;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct Session;

// The name dialog "Gruppe:": the name of a new group, or the new name of an
// existing one. The change and its audit entry are stored together.
// Form `TForm13`.
class GroupNameDialog : public QDialog
{
    Q_OBJECT

public:
    GroupNameDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // "Grp &erstellen": the id of the stored group, nothing when cancelled.
    std::optional<int> createGroup();
    // "Än&dern" of the group list: true when the new name was stored.
    bool renameGroup(const GroupRow &group);

    QLineEdit *nameEdit() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void saveClicked();

    Session &m_session;
    const Permissions &m_permissions;
    std::optional<GroupRow> m_existing; // none: a new group
    std::optional<int> m_savedId;
    QLineEdit *m_name;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

// The group list: renames ("Än&dern"), deletes ("&Löschen") or picks
// ("&Hinzufügen") groups, as its opener chose. Enter in the grid and a
// double click act like the action button.
// Form `TForm14`.
class GroupListDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Rename, Delete, Choose };

    GroupListDialog(Session &session, const Permissions &permissions, GroupNameDialog &nameDialog,
                    QWidget *parent = nullptr);

    // "Grp &bearbeiten" ("Gruppen bearbeiten:") and "Grp &löschen" ("Gruppen
    // löschen:") over the groups but the first; the list stays open.
    int execRename();
    int execDelete();
    // "+" of the employee dialog: every group; the chosen one, nothing when closed.
    std::optional<GroupRow> choose();

    Mode mode() const { return m_mode; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *closeButton() const { return m_close; }
    const QList<GroupRow> &groups() const { return m_groups; }
    void selectGroup(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int run(Mode mode);
    void reload();
    void actionClicked();
    const GroupRow *currentGroup() const;

    Session &m_session;
    const Permissions &m_permissions;
    GroupNameDialog &m_nameDialog;
    Mode m_mode = Mode::Rename;
    QList<GroupRow> m_groups;
    std::optional<GroupRow> m_chosen;
    QTableWidget *m_grid;
    QPushButton *m_action;
    QPushButton *m_close;
};
