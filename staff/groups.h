#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Permissions;
class SqlConnection;
struct Session;

// Groups (`Gruppen`): a name each. Employees belong to one (`Benutzer.gruppe`);
// group managers see the employees of the groups assigned to them
// (`Gruppenzuordnung`).

struct GroupRow {
    int ID = 0;
    QString Bezeichnung;

    friend bool operator==(const GroupRow &, const GroupRow &) = default;
};

// The group with ID 1 can be assigned but neither renamed nor deleted.
inline constexpr int kFixedGroupId = 1;
inline constexpr int kGroupNameLength = 50;

enum class GroupScope {
    All,        // "Select * From Gruppen" "order by Bezeichnung"
    Changeable, // "Select * From Gruppen where ID>1" "order by Bezeichnung"
};
QList<GroupRow> ListGroups(SqlConnection &main, GroupScope scope);

// The groups an employee manages, in the order of `Gruppenzuordnung`; a group
// that no longer exists keeps its id and an empty name.
QList<GroupRow> ManagedGroupsOf(SqlConnection &main, int employeeId);

// Audit lines (log type 1).
QStringList GroupCreatedLines(const QString &name);
QStringList GroupRenamedLines(const QString &oldName, const QString &newName);
QStringList GroupDeletedLines(const QString &name);

inline const QString kGroupQuestionTitle = QStringLiteral("Bestätigung:");
QString DeleteGroupQuestion(const QString &name);
QString GroupInUseMessage(const QString &name);

// Each checks its command ("Grp &erstellen", "Grp &bearbeiten", "Grp
// &löschen"; AppError AccessDenied) and stores the change together with its
// audit entry: a change that is not stored leaves no entry.
int CreateGroup(Session &session, const Permissions &permissions, const QString &name);
void RenameGroup(Session &session, const Permissions &permissions, const GroupRow &group, const QString &newName);
// Nothing when deleted; the message to show when employees still belong to
// the group (nothing is deleted then). Assignments of managers stay.
std::optional<QString> DeleteGroup(Session &session, const Permissions &permissions, const GroupRow &group);
