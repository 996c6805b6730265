#pragma once

#include <QString>
#include <functional>

// Runs the handler of an action the person started (saving, deleting, a
// query): sets the location code first, shows a refusal for lack of rights,
// and shows a database failure as "Fehler:" with `failureText` and the
// engine's message before the central handler records it. Nothing escapes.
// True when the body ran to its end.
bool RunAction(const char *locationCode, const QString &failureText, const std::function<void()> &body);

// The same for an action whose services tell the person why it failed: their
// refusals and conversion failures (AppError General and Conversion) are
// shown with their own message as well, before they are recorded.
bool RunActionShowingEveryFailure(const char *locationCode, const QString &failureText,
                                  const std::function<void()> &body);
