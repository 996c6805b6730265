/*
 * Runs an action and turns three kinds of AppError into an error message and a false result; other
 * kinds are rethrown unchanged.
 */
#include "ui/common/shown_failures.h"

#include "core/app_error.h"
#include "core/user_messages.h"

bool RunShowingFailures(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const AppError &error) {
        switch (error.kind()) {
        case AppError::Kind::AccessDenied:
        case AppError::Kind::Conversion:
        case AppError::Kind::General:
            messages().error(QStringLiteral("Fehler:"), error.message());
            return false;
        default:
            // A bare throw rethrows the same caught object, so the outer handler still sees its
            // kind.
            throw;
        }
    }
}
