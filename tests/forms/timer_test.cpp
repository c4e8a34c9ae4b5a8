/*
 * Runs the timer on Qt's event loop, once as a one-shot and once repeating, and checks its event
 * count and active state.
 */
#include "platform/forms/timer.h"
#include "tests/harness/scripted_desktop.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::forms::Timer;

TEST(TimerTest, AOnceTimerRaisesItsEventOnceAndStops) {
    harness::ensureQtApplication(); // the program's event loop counts the interval
    Timer timer;
    int raised = 0;
    timer.onTimer = [&] { ++raised; };
    timer.setSingleShot(true);
    timer.setInterval(1);
    // Setting an interval does not start the timer.
    EXPECT_FALSE(timer.isActive());
    timer.start();
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised > 0; }, 30000));
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST(TimerTest, ARepeatingTimerKeepsCountingUntilStopped) {
    harness::ensureQtApplication(); // the program's event loop counts the interval
    Timer timer;
    int raised = 0;
    timer.onTimer = [&] { ++raised; };
    timer.setInterval(1);
    EXPECT_EQ(timer.interval(), 1);
    timer.start();
    // A second event proves the timer goes on by itself; more may arrive before the condition is
    // checked again, so the count is a minimum.
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised >= 2; }, 30000));
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}

} // namespace
