/*
 * Builds every staff dialog in one member-initialiser list; because members initialise in
 * declaration order, each dialog handed to another is built first: the group name dialog before
 * the group list, the group list and plan editor before the employee dialog, and the paid-out
 * entry dialog before the paid-out list.
 */
#include "app/staff_dialogs.h"

StaffDialogs::StaffDialogs(Session &session, const Permissions &permissions, QWidget *parent)
    : groupName(session, permissions, parent), groupList(session, permissions, groupName, parent),
      planEditor(session, parent), employee(session, permissions, groupList, planEditor, parent),
      password(session, permissions, parent), carryOver(session, permissions, parent),
      paidOutEntry(session, permissions, parent), paidOutList(session, permissions, paidOutEntry, parent),
      selection(session, permissions, parent)
{
}
