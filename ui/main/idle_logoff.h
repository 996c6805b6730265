#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

// The idle timer of the main window: after the interval without a restart it
// logs the user off, but never while a modal dialog is open or the main
// window is disabled. Then it waits and tries again as soon as the dialog
// closes or the window is enabled again (or at the next timeout).
class IdleLogoff : public QObject
{
    Q_OBJECT

public:
    IdleLogoff(QWidget *mainWindow, std::function<void()> logOff, QObject *parent = nullptr);

    // `autologoff` minutes; 0 or less: never. Stops the timer; restart() starts it.
    void setMinutes(int autologoff);
    // The same in milliseconds.
    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_interval; }

    // Counts the idle time from now (a key or mouse-button press, a closed
    // dialog); does nothing without an interval. Forgets a waiting log-off.
    void restart();
    // While a dialog that must not be interrupted is open. Forgets a waiting log-off.
    void stop();

    bool isActive() const { return m_timer.isActive(); }
    // The time ran out while a modal dialog was open or the window disabled.
    bool isWaiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mayLogOff() const;
    void tryLogOff();
    void retryWhenWaiting();
    void watchModal(QWidget *modal);
    void forgetWaiting();

    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_logOff;
    QTimer m_timer;
    std::chrono::milliseconds m_interval{0};
    bool m_waiting = false;
    QPointer<QWidget> m_watchedModal;
};
