/*
 * Each public operation goes through ChangeBreaksOfDay. It checks entry access for the first day
 * of the day's period, then, inside RetryWhenBusy, opens an AuditedChange on the employee's break
 * connection, adds the audit lines, runs the given write and commits. The write lambdas call the
 * store functions with the shown employee's id.
 */
#include "entries/break_service.h"

#include "entries/entry_access.h"
#include "session/audited_change.h"
#include "session/session.h"
#include "store/tdm.h"

namespace {

AuditPerson ShownPerson(const Session &session)
{
    return {session.shown.id, session.shown.fullName()};
}

// The connection of the shown employee's breaks (in the embedded kind the
// employee's file, opened here).
SqlConnection &BreakConnection(Session &session)
{
    // The employee's data is opened before employeeData is read; this happens on every call,
    // including every retry.
    session.tdm->openEmployeeData(session.shown.userid);
    const EmployeeData data = session.tdm->employeeData(session.shown.id);
    return session.tdm->connectionFor(data.connection(EmployeeTable::Breaks));
}

// Checks the day, then runs `write` and its entry as one audited change.
template <class Write>
auto ChangeBreaksOfDay(Session &session, const QDate &day, const QStringList &audit, Write write)
{
    // The access check stays outside the retry loop, so a refusal throws before any change is
    // opened and is never retried.
    RequireEntryAccess(session, ShownPeriodFirstDay(session, day));
    return RetryWhenBusy([&] {
        AuditedChange change(session, BreakConnection(session));
        // StoreDayBreakTotal passes no lines, so writing the day total adds no audit entry.
        if (!audit.isEmpty())
            change.audit(AuditLogType::Employee, audit, ShownPerson(session));
        // The write runs after the audit entry is added and before commit; if it throws, commit is
        // not reached.
        const auto result = write();
        change.commit();
        return result;
    });
}

} // namespace

int AddBreak(Session &session, const QDate &day, const BreakRecord &record)
{
    // The new break's ID comes back through the retry and the template's result.
    return ChangeBreaksOfDay(session, day, BreakAddedLines(day, record),
                             [&] { return InsertBreak(*session.tdm, session.shown.id, day, record); });
}

void ChangeBreak(Session &session, const StoredBreak &before, const BreakRecord &record)
{
    ChangeBreaksOfDay(session, before.day, BreakChangedLines(before.day, before.record, record), [&] {
        // The lambda returns true only because ChangeBreaksOfDay expects a result to pass back;
        // callers ignore it.
        UpdateBreak(*session.tdm, session.shown.id, before.id, record);
        return true;
    });
}

void RemoveBreak(Session &session, const StoredBreak &doomed)
{
    ChangeBreaksOfDay(session, doomed.day, BreakDeletedLines(doomed.record), [&] {
        DeleteBreak(*session.tdm, session.shown.id, doomed.id);
        return true;
    });
}

void StoreDayBreakTotal(Session &session, const QDate &day, const std::optional<double> &pDauer)
{
    ChangeBreaksOfDay(session, day, {}, [&] {
        WriteDayBreakTotal(*session.tdm, session.shown.id, day, pDauer);
        return true;
    });
}
