#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QTimer;
class QWheelEvent;

// The application-wide hook that sees every event before it is delivered:
//  - a vertical wheel turn becomes the arrow key Down (towards the user) or
//    Up (away from the user), delivered to the widget the wheel event was
//    meant for, so the entry grid moves its cursor instead of scrolling;
//  - while automatic log-off is on (minutes above 0), every key press or
//    release and every press of the left, right or middle mouse button
//    restarts the idle timer. With 0 minutes the timer is never touched.
// Install it with QApplication::installEventFilter.
class ApplicationEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationEventFilter(QTimer *idleTimer = nullptr, QObject *parent = nullptr);

    void setIdleTimer(QTimer *idleTimer);
    // Called instead of restarting the timer directly, when set (the idle
    // log-off also forgets a log-off that waits for a dialog to close).
    void setActivityHandler(std::function<void()> handler) { m_activity = std::move(handler); }
    void setAutoLogoffMinutes(int minutes);
    int autoLogoffMinutes() const { return m_autoLogoffMinutes; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool turnWheelIntoArrowKey(QObject *receiver, const QWheelEvent &wheel);
    void noteActivity(const QEvent &event);

    QPointer<QTimer> m_idleTimer;
    std::function<void()> m_activity;
    int m_autoLogoffMinutes = 0;
};

// The arrow key a vertical wheel turn stands for: Qt::Key_Down for a turn
// towards the user, Qt::Key_Up away from the user, 0 for no vertical turn.
// Qt reports a turn towards the user as a negative angle unless the desktop
// inverts the delta ("natural" scrolling, inverted = true).
int ArrowKeyForWheel(int verticalAngleDelta, bool inverted);
