// The clock: virtual time set, stopped (nesting), sped up and advanced only by tick().
// Sleeps are short and durations are only bounded from below.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CTimer.h"
#include "RefPtr.h"

using namespace krx;

namespace {

// Checks a clock whose virtual time changes on tick(), setTime() and nothing else the tests do in
// between. Speed, stop count and current time are shared by all timer objects, so the fixture
// resets speed and time before each test, and each test has to leave its stops and starts
// balanced.
void pause20ms() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer_->setSpeed(1.0f);
        timer_->setTime(1000);
        // A stop left over from an earlier test would freeze time here, so the test ends at once.
        ASSERT_FALSE(timer_->isStopped());
    }
    RefPtr<ITimer> timer_ = adoptRef<ITimer>(new CTimer());
};

TEST_F(TimerTest, VirtualTimeMovesOnlyOnTick) {
    EXPECT_EQ(timer_->getTime(), 1000u);
    const u32 realBefore = timer_->getRealTime();
    pause20ms();
    EXPECT_EQ(timer_->getTime(), 1000u);
    timer_->tick();
    // One millisecond less than the sleep, to allow for truncation to whole milliseconds at both
    // readings.
    EXPECT_GE(timer_->getRealTime() - realBefore, 19u);
    EXPECT_GE(timer_->getTime(), 1019u);
}

TEST_F(TimerTest, StopsNestAndTimeContinuesFromTheStop) {
    timer_->stop();
    timer_->stop();
    EXPECT_TRUE(timer_->isStopped());
    pause20ms();
    timer_->tick();
    EXPECT_EQ(timer_->getTime(), 1000u);
    timer_->start();
    EXPECT_TRUE(timer_->isStopped());
    timer_->start();
    EXPECT_FALSE(timer_->isStopped());
    EXPECT_EQ(timer_->getTime(), 1000u);
    pause20ms();
    timer_->tick();
    EXPECT_GE(timer_->getTime(), 1019u);
}

TEST_F(TimerTest, StartWithoutStopCountsAsStopped) {
    // Stopped means the count is not zero, in either direction: an extra start() unbalances it,
    // and the stop() below brings it back.
    timer_->start();
    EXPECT_TRUE(timer_->isStopped());
    timer_->stop();
    EXPECT_FALSE(timer_->isStopped());
}

TEST_F(TimerTest, TimersShareOneClock) {
    auto other = adoptRef<ITimer>(new CTimer());
    other->stop();
    EXPECT_TRUE(timer_->isStopped());
    other->start();
    EXPECT_FALSE(timer_->isStopped());
    other->setTime(77);
    EXPECT_EQ(timer_->getTime(), 77u);
}

TEST_F(TimerTest, SpeedScalesFromTheMomentItIsSet) {
    pause20ms();
    timer_->tick();
    const u32 before = timer_->getTime();
    timer_->setSpeed(2.0f);
    EXPECT_EQ(timer_->getSpeed(), 2.0f);
    EXPECT_EQ(timer_->getTime(), before);
    pause20ms();
    timer_->tick();
    // Twice the 19 ms lower bound. The change of speed itself must not make time jump, as checked
    // above.
    EXPECT_GE(timer_->getTime() - before, 38u);

    // Negative speeds are clamped to 0, which freezes time without counting as stopped.
    timer_->setSpeed(-1.0f);
    EXPECT_EQ(timer_->getSpeed(), 0.0f);
    EXPECT_FALSE(timer_->isStopped());
    const u32 frozen = timer_->getTime();
    pause20ms();
    timer_->tick();
    EXPECT_EQ(timer_->getTime(), frozen);
}

} // namespace
