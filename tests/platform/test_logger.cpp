// The logger (level filter, receiver first, printer last), the process-wide log functions,
// the random generator and byte swapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CLogger.h"
#include "RefPtr.h"
#include "krxByteSwap.h"
#include "krxLog.h"
#include "krxRandom.h"

using namespace krx;

namespace {

// Exercises logging, random numbers and byte swapping. A logger gets a receiver that stores the
// text and level of each log event and gives a fixed answer; that answer decides whether the
// message goes on to standard output. The tests therefore compare two sinks: what the receiver
// stored and what was captured from stdout. The process-wide functions are driven through an
// installed logger, and that global pointer is shared state the test has to leave empty again.
class RecordingReceiver : public IEventReceiver {
public:
    explicit RecordingReceiver(bool consume) : consume_(consume) {}
    bool handleEvent(const SEvent& event) override {
        if (event.EventType == EET_LOG_TEXT_EVENT) {
            texts.push_back(event.LogEvent.Text);
            levels.push_back(event.LogEvent.Level);
        }
        return consume_;
    }
    std::vector<std::string> texts;
    std::vector<s32> levels;

private:
    bool consume_;
};

TEST(Logger, LevelFiltersBeforeTheReceiverAndThePrinter) {
    struct Case {
        s32 loggerLevel, messageLevel;
        bool passes;
    };
    const Case cases[] = {
        {ELL_INFORMATION, ELL_INFORMATION, true}, {ELL_WARNING, ELL_INFORMATION, false},
        {ELL_WARNING, ELL_WARNING, true},         {ELL_WARNING, ELL_ERROR, true},
        {ELL_NONE, ELL_ERROR, false},
    };
    for (const Case& c : cases) {
        // Declared before the logger so that it is destroyed after it; the logger is handed only a
        // plain pointer to this stack object.
        RecordingReceiver receiver(false);
        auto logger = adoptRef(new CLogger(&receiver));
        logger->setLogLevel(c.loggerLevel);
        EXPECT_EQ(logger->getLogLevel(), c.loggerLevel);
        testing::internal::CaptureStdout();
        logger->log("message", c.messageLevel);
        logger->log("message", "hint", c.messageLevel);
        logger->log(L"message", c.messageLevel);
        logger->log(L"message", L"hint", c.messageLevel);
        const std::string printed = testing::internal::GetCapturedStdout();
        // Four calls, one per overload (narrow and wide, with and without hint), so a passing
        // level records exactly 4 texts and a filtered one none.
        EXPECT_EQ(receiver.texts.size(), c.passes ? 4u : 0u) << c.loggerLevel << "/" << c.messageLevel;
        EXPECT_EQ(printed.empty(), !c.passes) << c.loggerLevel << "/" << c.messageLevel;
    }
}

TEST(Logger, ConsumingReceiverSuppressesPrinting) {
    RecordingReceiver consuming(true);
    auto logger = adoptRef(new CLogger(&consuming));
    testing::internal::CaptureStdout();
    logger->log("Could not load texture", "wall.png", ELL_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(consuming.texts.size(), 1u);
    EXPECT_EQ(consuming.texts[0], "Could not load texture: wall.png");
    EXPECT_EQ(consuming.levels[0], ELL_ERROR);

    RecordingReceiver passing(false);
    logger->setReceiver(&passing);
    testing::internal::CaptureStdout();
    logger->log("Could not load texture", "wall.png", ELL_WARNING);
    // The wide character 0xE9 must come out as the single byte E9, not as a two-byte UTF-8
    // sequence.
    logger->log(L"wide \x00E9", ELL_INFORMATION);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not load texture: wall.png\nwide \xE9\n");
    EXPECT_EQ(passing.texts.size(), 2u);
    EXPECT_TRUE(consuming.texts.size() == 1u);

    logger->setReceiver(nullptr);
    testing::internal::CaptureStdout();
    // The cast selects the narrow overload. Null text prints as an empty line, while a null hint
    // still leaves the ": " separator behind.
    logger->log(static_cast<const c8*>(nullptr), ELL_ERROR);
    logger->log("no hint", nullptr, ELL_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nno hint: \n");
}

TEST(Logger, FreeFunctionsForwardToTheProcessWideLogger) {
    testing::internal::CaptureStdout();
    os::setLogger(nullptr);
    os::log("dropped");
    RecordingReceiver receiver(true);
    CLogger* logger = new CLogger(&receiver);
    os::setLogger(logger);
    os::log("one", ELL_WARNING);
    os::log("two", "hint", ELL_ERROR);
    os::log(L"three");
    EXPECT_EQ(receiver.texts, (std::vector<std::string>{"one", "two: hint", "three"}));
    // True means the last reference went, so installing the logger added none; its destruction
    // must also clear the global pointer, which makes the next log call a harmless drop.
    EXPECT_TRUE(logger->releaseReference());
    EXPECT_EQ(os::getLogger(), nullptr);
    os::log("after");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Random, SequenceStartsAtTheDesignedValue) {
    os::setRandomSeed(os::DEFAULT_RANDOM_SEED);
    EXPECT_EQ(os::rand(), 632802407);
    for (int i = 0; i < 1000; ++i) {
        const s32 value = os::rand();
        ASSERT_GT(value, 0);
        ASSERT_LT(value, 2147483399);
    }
    os::setRandomSeed(os::DEFAULT_RANDOM_SEED);
    EXPECT_EQ(os::rand(), 632802407);
}

TEST(ByteSwap, ReversesBytes) {
    EXPECT_EQ(os::byteswap(static_cast<u16>(0x1234)), 0x3412);
    EXPECT_EQ(os::byteswap(static_cast<s16>(0x0080)), static_cast<s16>(0x8000));
    EXPECT_EQ(os::byteswap(static_cast<u32>(0x12345678u)), 0x78563412u);
    EXPECT_EQ(os::byteswap(static_cast<s32>(0x000000FF)), static_cast<s32>(0xFF000000u));
    EXPECT_EQ(os::byteswap(os::byteswap(1.5f)), 1.5f);
    const f32 swapped = os::byteswap(1.0f); // 0x3F800000 -> 0x0000803F
    u32 bits;
    // Copies the bit pattern instead of converting: as a float, 0x0000803F is a tiny denormal that
    // a cast to u32 would turn into 0.
    std::memcpy(&bits, &swapped, sizeof bits);
    EXPECT_EQ(bits, 0x0000803Fu);
}

} // namespace
