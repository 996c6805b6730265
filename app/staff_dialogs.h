#pragma once

#include "ui/accounts/carry_over_dialog.h"
#include "ui/accounts/paid_out_dialogs.h"
#include "ui/entries/weekly_plan_dialog.h"
#include "ui/shell/password_dialogs.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_selection_dialog.h"
#include "ui/staff/group_dialogs.h"

class Permissions;
class QWidget;
struct Session;

// The dialogs of the employee and group commands, created together the
// first time one of them is needed and reused.
struct StaffDialogs {
    StaffDialogs(Session &session, const Permissions &permissions, QWidget *parent);

    GroupNameDialog groupName;
    GroupListDialog groupList;
    WeeklyPlanDialog planEditor;
    EmployeeDialog employee;
    AdministratorPasswordDialog password;
    CarryOverDialog carryOver;
    PaidOutEntryDialog paidOutEntry;
    PaidOutListDialog paidOutList;
    EmployeeSelectionDialog selection;
};
