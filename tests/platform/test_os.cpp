// The Linux operating-system services: version text, processor speed, memory, clipboard and
// the executable path.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "COSOperator.h"
#include "RefPtr.h"
#include "krxPlatformPaths.h"

using namespace krx;

namespace {

// Checks the system services in two ways: the static parsers get fixed text, so their results are
// exact, while the instance methods query the running machine, so only loose bounds can be
// asserted. The clipboard test depends on the process-wide SDL video state, which must be off when
// it begins and is switched off again before it ends.
TEST(OSOperator, VersionTextNamesTheSystem) {
    const core::stringc text = COSOperator::buildSystemVersionText();
    EXPECT_NE(std::string(text.charData()).find("Linux"), std::string::npos) << text.charData();
    auto op = adoptRef(new COSOperator(text));
    EXPECT_EQ(core::stringc(op->getSystemVersionText()), text);
}

TEST(OSOperator, ParsesOsRelease) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Quotes of either kind are stripped, a carriage return before the newline is dropped, and \"
    // inside quotes becomes a plain quote. A missing key gives an empty string, as does null input
    // below.
    const Case cases[] = {
        {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME=Plain\n", "Plain"},
        {"PRETTY_NAME='Single quoted'\r\n", "Single quoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"NAME=\"No pretty name\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(COSOperator::parseOsReleasePrettyName(c.text).charData(), c.expected) << c.text;
    EXPECT_STREQ(COSOperator::parseOsReleasePrettyName(nullptr).charData(), "");
}

TEST(OSOperator, ParsesCpuInfo) {
    u32 mhz = 0;
    // The first "cpu MHz" line wins and is rounded to the nearest integer: 2095.998 gives 2096,
    // and the later 800.0 is ignored.
    EXPECT_TRUE(COSOperator::parseCpuInfoMHz("processor\t: 0\ncpu MHz\t\t: 2095.998\ncpu MHz\t\t: 800.0\n", &mhz));
    EXPECT_EQ(mhz, 2096u);
    EXPECT_TRUE(COSOperator::parseCpuInfoMHz("cpu MHz : 1200\n", nullptr));
    EXPECT_FALSE(COSOperator::parseCpuInfoMHz("processor\t: 0\nBogoMIPS\t: 50.00\n", &mhz));
    EXPECT_FALSE(COSOperator::parseCpuInfoMHz("cpu MHz\t\t: unknown\n", &mhz));
    EXPECT_FALSE(COSOperator::parseCpuInfoMHz("cpu MHz\t\t: -5\n", &mhz));
    EXPECT_FALSE(COSOperator::parseCpuInfoMHz(nullptr, &mhz));

    auto op = adoptRef(new COSOperator("test"));
    u32 live = 0;
    // The live query may fail, since some processors' cpuinfo has no MHz line; a value is checked
    // only on success.
    if (op->getProcessorMHz(&live)) {
        EXPECT_GT(live, 0u);
    }
    op->getProcessorMHz(nullptr);
}

TEST(OSOperator, MemoryStatus) {
    auto op = adoptRef(new COSOperator("test"));
    EXPECT_TRUE(op->getMemoryStatus(nullptr, nullptr));
    u32 total = 0, available = 0;
    EXPECT_TRUE(op->getMemoryStatus(&total, &available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
}

TEST(OSOperator, ClipboardNeedsTheVideoSubsystem) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    auto op = adoptRef(new COSOperator("test"));
    EXPECT_EQ(op->readClipboardText(), nullptr);
    op->writeClipboardText("ignored");

    // The offscreen driver lets SDL start video without a display; it has to be chosen before the
    // subsystem is initialised.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    op->writeClipboardText("copied text");
    // Empty and null writes must leave the clipboard alone, so the read below still finds the
    // earlier text.
    op->writeClipboardText("");
    op->writeClipboardText(nullptr);
    const c8* text = op->readClipboardText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "copied text");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(op->readClipboardText(), nullptr);
}

TEST(PlatformPaths, ExecutablePathNamesThisProgram) {
    const std::string path = os::getExecutablePath().charData();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("test_platform"), std::string::npos) << path;
}

} // namespace
