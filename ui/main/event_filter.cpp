#include "ui/main/event_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {

bool IsActivity(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<const QMouseEvent &>(event).button();
        return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
    }
    default:
        return false;
    }
}

} // namespace

int ArrowKeyForWheel(int verticalAngleDelta, bool inverted)
{
    const int awayFromUser = inverted ? -verticalAngleDelta : verticalAngleDelta;
    if (awayFromUser < 0)
        return Qt::Key_Down;
    if (awayFromUser > 0)
        return Qt::Key_Up;
    return 0;
}

ApplicationEventFilter::ApplicationEventFilter(QTimer *idleTimer, QObject *parent)
    : QObject(parent), m_idleTimer(idleTimer)
{
}

void ApplicationEventFilter::setIdleTimer(QTimer *idleTimer)
{
    m_idleTimer = idleTimer;
}

void ApplicationEventFilter::setAutoLogoffMinutes(int minutes)
{
    m_autoLogoffMinutes = minutes;
}

bool ApplicationEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Input reaches the window object first and the widget afterwards; only
    // the widget's delivery counts, so each input is seen once.
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::Wheel && turnWheelIntoArrowKey(watched, *static_cast<QWheelEvent *>(event))) {
        // Accepted, so that the wheel is not passed on to the parents.
        event->accept();
        return true;
    }
    noteActivity(*event);
    return false;
}

bool ApplicationEventFilter::turnWheelIntoArrowKey(QObject *receiver, const QWheelEvent &wheel)
{
    const int key = ArrowKeyForWheel(wheel.angleDelta().y(), wheel.inverted());
    if (key == 0)
        return false;
    // The key passes through this filter again and so counts as activity.
    QKeyEvent press(QEvent::KeyPress, key, wheel.modifiers());
    QCoreApplication::sendEvent(receiver, &press);
    return true;
}

void ApplicationEventFilter::noteActivity(const QEvent &event)
{
    if (m_autoLogoffMinutes <= 0 || (!m_idleTimer && !m_activity) || !IsActivity(event))
        return;
    if (m_activity)
        m_activity();
    else
        m_idleTimer->start();
}
