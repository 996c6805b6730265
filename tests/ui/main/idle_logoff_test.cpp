/*
 * Tests IdleLogoff, a timer that calls the callback it is given once its interval runs out, using
 * a plain shown widget as the main window. The interval is set from minutes or directly and takes
 * effect only on restart(). When time runs out while a modal dialog is open or the main window is
 * disabled, the object waits instead and logs off once that obstacle is gone, unless stop() has
 * dropped the pending log-off. Tests pump the event loop with very short intervals and a bounded
 * wait rather than sleeping.
 */
#include "ui/main/idle_logoff.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

using std::chrono::milliseconds;

// Upper bound on any wait; the loops return as soon as their condition holds, so passing tests
// take far less.
constexpr int kBoundMs = 5000;
// Short enough that a few hundred milliseconds of event processing span many intervals.
constexpr milliseconds kShortInterval{15};

// Lets the event loop run until the condition holds or the bound passes.
bool ProcessEventsUntil(const std::function<bool()> &condition, int boundMs = kBoundMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Processes events for up to 10 ms per pass and sleeps 1 ms so the loop does not spin idle.
    while (!condition() && elapsed.elapsed() < boundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // Tests the condition once more, so one that became true during the last pass still counts.
    return condition();
}

// Lets the event loop run for a while, long enough for many short intervals.
void ProcessEventsFor(int ms)
{
    // A condition that never holds makes this run for the full time.
    ProcessEventsUntil([] { return false; }, ms);
}

class IdleLogoffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mainWindow.show();
        // The log-off callback only counts its calls.
        idle = std::make_unique<IdleLogoff>(&mainWindow, [this] { ++logoffs; });
    }

    // A modal dialog shown without a blocking loop of its own.
    void openModal()
    {
        // Shown with show() rather than exec(), so the test keeps control while the dialog stays
        // modal.
        dialog = std::make_unique<QDialog>(&mainWindow);
        dialog->setModal(true);
        dialog->show();
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
    }

    QWidget mainWindow;
    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<IdleLogoff> idle;
    int logoffs = 0;
};

TEST_F(IdleLogoffTest, IntervalIsTheSettingInMinutesAndZeroMeansNever)
{
    const struct {
        int autologoff;
        milliseconds interval;
        bool active;
    } cases[] = {
        {0, milliseconds(0), false},
        {-5, milliseconds(0), false},
        {1, milliseconds(60'000), true},
        {10, milliseconds(600'000), true},
    };
    for (const auto &c : cases) {
        idle->setMinutes(c.autologoff);
        EXPECT_FALSE(idle->isActive()) << "a new interval starts with restart()";
        idle->restart();
        EXPECT_EQ(idle->interval(), c.interval) << c.autologoff;
        EXPECT_EQ(idle->isActive(), c.active) << c.autologoff;
    }
}

TEST_F(IdleLogoffTest, LogsOffOnceWhenTheTimeRunsOut)
{
    idle->setInterval(kShortInterval);
    idle->restart();

    ASSERT_TRUE(ProcessEventsUntil([this] { return logoffs > 0; }));
    EXPECT_FALSE(idle->isActive()) << "stopped after the log-off";
    // Keeps the loop running well after the first log-off to show that it does not repeat.
    ProcessEventsFor(100);
    EXPECT_EQ(logoffs, 1);
}

TEST_F(IdleLogoffTest, WaitsWhileAModalDialogIsOpenAndLogsOffWhenItCloses)
{
    openModal();
    idle->setInterval(kShortInterval);
    idle->restart();

    ASSERT_TRUE(ProcessEventsUntil([this] { return idle->isWaiting(); }));
    // Runs through many short intervals while the dialog is open; the log-off stays pending.
    ProcessEventsFor(200); // many intervals with the dialog still open
    EXPECT_EQ(logoffs, 0);
    EXPECT_TRUE(idle->isWaiting());

    dialog->hide();
    ASSERT_TRUE(ProcessEventsUntil([this] { return logoffs > 0; }));
    EXPECT_EQ(logoffs, 1);
    EXPECT_FALSE(idle->isWaiting());
}

TEST_F(IdleLogoffTest, WaitsWhileTheMainWindowIsDisabled)
{
    mainWindow.setEnabled(false);
    idle->setInterval(kShortInterval);
    idle->restart();

    ASSERT_TRUE(ProcessEventsUntil([this] { return idle->isWaiting(); }));
    ProcessEventsFor(100);
    EXPECT_EQ(logoffs, 0);

    mainWindow.setEnabled(true);
    ASSERT_TRUE(ProcessEventsUntil([this] { return logoffs > 0; }));
    EXPECT_EQ(logoffs, 1);
}

TEST_F(IdleLogoffTest, StoppedTimerForgetsTheWaitingLogoff)
{
    openModal();
    idle->setInterval(kShortInterval);
    idle->restart();
    ASSERT_TRUE(ProcessEventsUntil([this] { return idle->isWaiting(); }));

    // stop() drops the pending log-off, so closing the dialog afterwards triggers nothing.
    idle->stop(); // as the commands that open a dialog do
    EXPECT_FALSE(idle->isWaiting());
    dialog->hide();
    ProcessEventsFor(100);
    EXPECT_EQ(logoffs, 0);
    EXPECT_FALSE(idle->isActive());
}

} // namespace
