/*
 * Two layers around RunGuarded. RunAction shows Database errors with the caller's failure text,
 * and RunActionShowingEveryFailure also shows General and Conversion errors with their own
 * message. Both rethrow, so the central handler still classifies and may record the error. The
 * result is RunUnlessRefused's answer, and false after any exception.
 */
#include "ui/common/guarded_action.h"

#include "core/app_error.h"
#include "core/user_messages.h"
#include "session/permissions.h"
#include "ui/common/app_exception.h"

bool RunAction(const char *locationCode, const QString &failureText, const std::function<void()> &body)
{
    bool done = false;
    RunGuarded(locationCode, [&] {
        try {
            done = RunUnlessRefused(body);
        } catch (const AppError &error) {
            if (error.kind() == AppError::Kind::Database)
                messages().error(QStringLiteral("Fehler:"), failureText + QStringLiteral("\r\n") + error.message());
            // Rethrowing hands the error on to RunGuarded and so to AppException.
            throw;
        }
    });
    return done;
}

bool RunActionShowingEveryFailure(const char *locationCode, const QString &failureText,
                                  const std::function<void()> &body)
{
    return RunAction(locationCode, failureText, [&] {
        try {
            body();
        } catch (const AppError &error) {
            if (error.kind() == AppError::Kind::General || error.kind() == AppError::Kind::Conversion)
                messages().error(QStringLiteral("Fehler:"), error.message());
            throw;
        }
    });
}
