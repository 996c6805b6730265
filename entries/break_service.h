#pragma once

#include "entries/rule_and_plan_store.h"

#include <QDate>
#include <optional>

struct Session;

// Storing and deleting the breaks of a day of the shown employee, each with
// its audit entry (log type 2, the session's user acting, the shown employee
// affected). The session's user must be allowed to change the day's entries
// (RequireEntryAccess); nothing is written otherwise. The break and its
// entry are one audited change: one transaction on the servers, the break
// before the log in the embedded kind.

// Stores a new break of the day; returns its `ID`.
int AddBreak(Session &session, const QDate &day, const BreakRecord &record);
// Stores `record` in the break `before`.
void ChangeBreak(Session &session, const StoredBreak &before, const BreakRecord &record);
void RemoveBreak(Session &session, const StoredBreak &doomed);

// Writes the day's break total into `PDauer` of the shown employee's row of
// that day (NULL for nullopt), with the same check.
void StoreDayBreakTotal(Session &session, const QDate &day, const std::optional<double> &pDauer);
