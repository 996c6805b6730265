/*
 * Counts idle time with a repeating QTimer and, on each timeout, calls the log-off callback only
 * while no modal widget is active and the main window (if it still exists) is enabled. Otherwise
 * it sets the waiting flag and watches the blocking modal for Hide or Destroy and the main window
 * for EnabledChange, and either event queues a retry. restart and stop both clear a pending wait.
 */
#include "ui/main/idle_logoff.h"

#include <QApplication>
#include <QEvent>

namespace {
constexpr int kMillisecondsPerMinute = 60'000;
}

IdleLogoff::IdleLogoff(QWidget *mainWindow, std::function<void()> logOff, QObject *parent)
    : QObject(parent), m_mainWindow(mainWindow), m_logOff(std::move(logOff))
{
    // Repeating, so a log-off that was refused is tried again at each later timeout even if no
    // watched event arrives.
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &IdleLogoff::tryLogOff);
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
}

void IdleLogoff::setMinutes(int autologoff)
{
    // The minutes are converted in 64 bits so large values cannot overflow int. For example, 15
    // gives 900000 ms, and 0 or a negative value gives 0, which restart treats as no timer.
    setInterval(std::chrono::milliseconds(autologoff > 0 ? qint64(autologoff) * kMillisecondsPerMinute : 0));
}

void IdleLogoff::setInterval(std::chrono::milliseconds interval)
{
    stop();
    // A negative interval is stored as 0, so restart never starts the timer with it.
    m_interval = interval.count() > 0 ? interval : std::chrono::milliseconds(0);
}

void IdleLogoff::restart()
{
    forgetWaiting();
    if (m_interval.count() > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void IdleLogoff::stop()
{
    forgetWaiting();
    m_timer.stop();
}

bool IdleLogoff::mayLogOff() const
{
    return QApplication::activeModalWidget() == nullptr && (!m_mainWindow || m_mainWindow->isEnabled());
}

void IdleLogoff::tryLogOff()
{
    if (!mayLogOff()) {
        m_waiting = true;
        // Only the modal that is active now is watched. If there is none (the window is only
        // disabled), any earlier modal is unhooked and the main window's EnabledChange brings the
        // retry.
        watchModal(QApplication::activeModalWidget());
        return;
    }
    // Stopped before the callback, so no further timeout fires after the log-off until restart is
    // called.
    stop();
    if (m_logOff)
        m_logOff();
}

void IdleLogoff::retryWhenWaiting()
{
    if (m_waiting)
        tryLogOff();
}

void IdleLogoff::watchModal(QWidget *modal)
{
    // Passing the same widget again, or null twice, leaves the filter untouched, so it is never
    // installed twice.
    if (modal == m_watchedModal)
        return;
    if (m_watchedModal)
        m_watchedModal->removeEventFilter(this);
    m_watchedModal = modal;
    if (m_watchedModal)
        m_watchedModal->installEventFilter(this);
}

void IdleLogoff::forgetWaiting()
{
    m_waiting = false;
    watchModal(nullptr);
}

bool IdleLogoff::eventFilter(QObject *watched, QEvent *event)
{
    const bool modalClosed = watched == m_watchedModal.data()
                             && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy);
    const bool windowEnabled = watched == m_mainWindow.data() && event->type() == QEvent::EnabledChange;
    if (m_waiting && (modalClosed || windowEnabled)) {
        // The modal state ends after the event; look again once it is delivered.
        QMetaObject::invokeMethod(this, &IdleLogoff::retryWhenWaiting, Qt::QueuedConnection);
    }
    // The event is always passed on, never swallowed.
    return QObject::eventFilter(watched, event);
}
