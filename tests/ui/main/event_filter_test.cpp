/*
 * Tests ApplicationEventFilter installed on the whole application: it turns vertical wheel turns
 * into Up and Down key presses for the widget under the wheel, and it restarts the idle timer it
 * was given on user activity. Each test installs the filter in SetUp and removes it in TearDown,
 * since the application object outlives every test. The filter restarts the timer only after
 * setAutoLogoffMinutes sets a non-zero value, and key events still reach the widget after its
 * timer has been deleted.
 */
#include "ui/main/event_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget that records the keys it receives.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    // Records only the key codes, so a test can check which arrow keys a wheel turn produced.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

QWheelEvent VerticalWheel(int angle, bool inverted = false)
{
    // A purely vertical wheel event at (5, 5) with angleDelta (0, angle). A positive angle turns
    // away from the user unless inverted is set.
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, inverted);
}

class EventFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Five minutes in milliseconds. The timer is never started here, so isActive() shows
        // whether the filter restarted it.
        idleTimer.setInterval(5 * 60000);
        qApp->installEventFilter(&filter);
        widget.resize(100, 100);
        widget.show();
    }
    void TearDown() override { qApp->removeEventFilter(&filter); }

    QTimer idleTimer;
    ApplicationEventFilter filter{&idleTimer};
    KeyRecorder widget;
};

struct WheelCase {
    const char *name;
    int angle;
    bool inverted;
    QList<int> keys;
};

class WheelTest : public EventFilterTest, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(WheelTest, TurnsIntoAnArrowKeyForTheWidgetUnderTheWheel)
{
    QWheelEvent wheel = VerticalWheel(GetParam().angle, GetParam().inverted);
    QApplication::sendEvent(&widget, &wheel);
    // Negative angles give Down and positive ones give Up, and inverted swaps the direction. A
    // fine step of 15 still gives a key, and no vertical turn gives none.
    EXPECT_EQ(widget.keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, WheelTest,
    ::testing::Values(WheelCase{"TowardsTheUser", -120, false, {Qt::Key_Down}},
                      WheelCase{"AwayFromTheUser", 120, false, {Qt::Key_Up}},
                      WheelCase{"FineTowardsTheUser", -15, false, {Qt::Key_Down}},
                      WheelCase{"InvertedTowardsTheUser", 120, true, {Qt::Key_Down}},
                      WheelCase{"InvertedAwayFromTheUser", -120, true, {Qt::Key_Up}},
                      WheelCase{"NoVerticalTurn", 0, false, {}}),
    [](const ::testing::TestParamInfo<WheelCase> &info) { return std::string(info.param.name); });

TEST_F(EventFilterTest, WheelMovesTheGridCursorDownTowardsTheUserAndUpAwayFromIt)
{
    QStandardItemModel model(6, 3);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(300, 200);
    grid.show();
    grid.setCurrentIndex(model.index(2, 1));

    QWheelEvent towards = VerticalWheel(-120);
    // The wheel goes to the viewport, as the window system sends it. Turning towards the user
    // moves the current cell from row 2 to row 3, and two turns away move it from 3 to 1.
    QApplication::sendEvent(grid.viewport(), &towards);
    EXPECT_EQ(grid.currentIndex(), model.index(3, 1));

    QWheelEvent away = VerticalWheel(120);
    QApplication::sendEvent(grid.viewport(), &away);
    QApplication::sendEvent(grid.viewport(), &away);
    EXPECT_EQ(grid.currentIndex(), model.index(1, 1));
}

// Activity and whether it restarts the idle timer.
struct ActivityCase {
    const char *name;
    // Creates the event fresh for each run, since sendEvent takes a non-const event.
    std::function<std::unique_ptr<QEvent>()> make;
    bool restarts;
};

std::unique_ptr<QEvent> MousePress(Qt::MouseButton button)
{
    return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button,
                                         Qt::NoModifier);
}

// Key presses and releases, left, right and middle button presses, and wheel turns count as
// activity. The back button, button releases and plain mouse moves do not.
const ActivityCase kActivities[] = {
    {"KeyPress", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); }, true},
    {"KeyRelease", [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier); }, true},
    {"LeftButton", [] { return MousePress(Qt::LeftButton); }, true},
    {"RightButton", [] { return MousePress(Qt::RightButton); }, true},
    {"MiddleButton", [] { return MousePress(Qt::MiddleButton); }, true},
    {"BackButton", [] { return MousePress(Qt::BackButton); }, false},
    {"MouseRelease",
     [] {
         return std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                              Qt::NoButton, Qt::NoModifier);
     },
     false},
    {"MouseMove",
     [] {
         return std::make_unique<QMouseEvent>(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton,
                                              Qt::NoButton, Qt::NoModifier);
     },
     false},
    {"Wheel",
     [] {
         return std::make_unique<QWheelEvent>(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                                              Qt::NoModifier, Qt::NoScrollPhase, false);
     },
     true},
};

class ActivityTest : public EventFilterTest, public ::testing::WithParamInterface<ActivityCase>
{
};

TEST_P(ActivityTest, RestartsTheIdleTimerOnlyWhileAutomaticLogOffIsOn)
{
    filter.setAutoLogoffMinutes(5);
    std::unique_ptr<QEvent> event = GetParam().make();
    QApplication::sendEvent(&widget, event.get());
    EXPECT_EQ(idleTimer.isActive(), GetParam().restarts);
    // After the event the timer still has an interval of 5 * 60000 ms.
    EXPECT_EQ(idleTimer.interval(), 5 * 60000);
}

TEST_P(ActivityTest, NeverTouchesTheIdleTimerWithoutAutomaticLogOff)
{
    filter.setAutoLogoffMinutes(0);
    std::unique_ptr<QEvent> event = GetParam().make();
    QApplication::sendEvent(&widget, event.get());
    // With zero minutes the timer stays stopped whatever the event.
    EXPECT_FALSE(idleTimer.isActive());
}

INSTANTIATE_TEST_SUITE_P(Events, ActivityTest, ::testing::ValuesIn(kActivities),
                         [](const ::testing::TestParamInfo<ActivityCase> &info) { return std::string(info.param.name); });

TEST_F(EventFilterTest, ATimerThatIsGoneIsLeftAlone)
{
    filter.setAutoLogoffMinutes(5);
    auto *shortLived = new QTimer;
    // Gives the filter a timer that is deleted before any event arrives.
    filter.setIdleTimer(shortLived);
    delete shortLived;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&widget, &key);
    // The key still reaches the widget after its timer is gone.
    EXPECT_EQ(widget.keys, QList<int>{Qt::Key_A});
}

} // namespace
