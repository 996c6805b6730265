#pragma once

#include <functional>

// Runs the action a person asked for. A refusal for lack of rights, a text
// that is no number or time, and any other failure the person must be told
// of (a file that cannot be written, an employee that is gone) is shown as
// an error message "Fehler:" and false is returned. Database and connection
// errors pass on to the central handler.
bool RunShowingFailures(const std::function<void()> &action);
