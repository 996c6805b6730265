#pragma once

#include "calc/absence_types.h"

#include <optional>

class Permissions;
struct Session;

// "&Speichern" of the absence-type dialog: stores name, shortcut, counting
// flag and display flag of the slots 3 to 14 where `edited` differs from
// `stored` (the row as the dialog read it), then reloads every slot into
// `session.absenceTypes` (LoadAbsenceTypes). Slots 1 and 2 are never
// written. Nothing is written when a shortcut cannot work: the refusal is
// returned instead. Needs the right for "A&bwesenheiten"; database errors
// are thrown as AppError.
std::optional<AbsenceCodeRefusal> SaveAbsenceTypes(Session &session, const Permissions &permissions,
                                                   const AbsenceTypes &stored, const AbsenceTypes &edited);
