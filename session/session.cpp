/*
 * Pumps the event loop for a set time while skipping user input.
 */
#include "session/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void WaitTakingNoInput(std::chrono::milliseconds pause)
{
    QDeadlineTimer deadline(pause);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}
