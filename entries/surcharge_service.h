#pragma once

#include "calc/surcharge_definitions.h"

#include <QList>
#include <optional>

class Permissions;
class SqlConnection;
struct Session;

// Reading and writing the surcharge tables `Aufschlaege`, `Aufschlagliste`
// and `Aufschlagzuordnung`. Every value is bound. The operations that change
// data need the right for "A&ufschläge" and write their audit entry (log
// type 1, the session's user as acting user, no affected employee) in the
// same transaction as the change. Database errors are thrown as AppError.
// The names of the lists are stored by the list-name dialog's service.

// All lists in `ID` order.
QList<SurchargeList> ReadSurchargeLists(SqlConnection &main);
// All surcharges in `ID` order.
QList<SurchargeDefinition> ReadSurchargeDefinitions(SqlConnection &main);
// The assignments of one list in the order they were made.
QList<SurchargeAssignment> ReadSurchargeAssignments(SqlConnection &main, int listId);

// The surcharge items of the list `aufschlagl` in the order of the
// assignments, one per assignment: the same surcharge assigned twice is
// credited twice, and an assignment whose surcharge no longer exists gives
// an item without days, window or percentage. Every assignment is loaded,
// also beyond kMaxSurchargeAssignments (older data or the administration
// console may hold more): none is dropped. A list that does not exist gives
// none.
QList<SurchargeItem> LoadSurchargeItems(SqlConnection &main, int aufschlagl);

// Reads the shown employee's surcharge items again (after the surcharges
// were maintained); nothing without a shown employee.
void RefreshShownEmployeeSurcharges(Session &session);

// A new surcharge; returns its `ID`.
int AddSurcharge(Session &session, const Permissions &permissions, const SurchargeDefinition &added);
// Stores every column of `after` in the row of `before.ID`.
void ChangeSurcharge(Session &session, const Permissions &permissions, const SurchargeDefinition &before,
                     const SurchargeDefinition &after);
// Deletes the surcharge and all its assignments.
void DeleteSurcharge(Session &session, const Permissions &permissions, const SurchargeDefinition &surcharge);
// Deletes the list row; a standard list may be deleted too.
void DeleteSurchargeList(Session &session, const Permissions &permissions, const SurchargeList &list);

// What "<" did: the id of the new assignment, or the refusal to show when
// the list is full.
struct SurchargeAssignmentResult {
    std::optional<int> assignmentId;
    std::optional<SurchargeMessage> refusal;
};
// Assigns the surcharge to the list (the same surcharge may be assigned
// more than once) unless the list holds kMaxSurchargeAssignments already.
SurchargeAssignmentResult AssignSurcharge(Session &session, const Permissions &permissions, const SurchargeList &list,
                                          const SurchargeDefinition &surcharge);
void UnassignSurcharge(Session &session, const Permissions &permissions, const SurchargeList &list,
                       const SurchargeAssignment &assignment);
