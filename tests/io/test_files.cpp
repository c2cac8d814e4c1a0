// Disk read and write files, windows onto files and memory read files.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "IReadFile.h"
#include "IWriteFile.h"
#include "RefPtr.h"
#include "io_test_util.h"

using namespace krx;
using namespace krx::io;

namespace {

// Pins down how disk files, memory files and windows onto other files behave at their edges. The
// fixture gives each disk test a fresh directory with a 1000-byte file whose byte at offset n is n
// mod 256, so the value read tells which offset it came from. A failed open gives null, a read
// near the end returns the smaller count it obtained, and a refused seek leaves the position
// alone. Some tests release references by hand instead of using adoptRef, because the result of
// releaseReference is what they check.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("data.bin");
        qs_test::writeBytes(path_, qs_test::counting(1000));
    }

    // Outlives the files that a test body opens, so they are closed before the directory is
    // removed.
    qs_test::ScratchDir dir_;
    std::string path_;
};

TEST_F(FilesTest, ReadFileFailsForEmptyMissingAndDirectoryNames) {
    EXPECT_EQ(createReadFile(""), nullptr);
    EXPECT_EQ(createReadFile(nullptr), nullptr);
    EXPECT_EQ(createReadFile(dir_.file("missing.bin").c_str()), nullptr);
    // On Linux, fopen can open a directory for reading, so getting null here takes an explicit
    // check.
    EXPECT_EQ(createReadFile(dir_.path().string().c_str()), nullptr);
}

TEST_F(FilesTest, ReadFileReadsSeeksAndStopsAtTheEnd) {
    auto file = adoptRef(createReadFile(path_.c_str()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSize(), 1000);
    EXPECT_STREQ(file->getFileName(), path_.c_str());
    EXPECT_EQ(file->getPos(), 0);

    unsigned char buf[16];
    ASSERT_TRUE(file->seek(990));
    // Only bytes 990 to 999 are left, so 10 of the 16 requested arrive; the first is 990 - 768 =
    // 222.
    EXPECT_EQ(file->read(buf, 16), 10);
    EXPECT_EQ(buf[0], 990 & 0xFF);
    EXPECT_EQ(file->read(buf, 16), 0);

    // Relative to the end position 1000 that the reads reached, which gives 500.
    ASSERT_TRUE(file->seek(-500, true));
    EXPECT_EQ(file->getPos(), 500);
    EXPECT_EQ(file->read(buf, 4), 4);
    EXPECT_EQ(buf[3], 503 & 0xFF);
    EXPECT_FALSE(file->seek(-1));
    EXPECT_EQ(file->read(nullptr, 4), 0);
}

TEST_F(FilesTest, WriteFileTruncatesOrAppends) {
    const std::string name = dir_.file("out.txt");
    {
        // The inner scopes matter: each file has to be released before readText opens the same
        // name.
        auto file = adoptRef(createWriteFile(name.c_str(), false));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->write("hello", 5), 5);
        EXPECT_EQ(file->getPos(), 5);
        EXPECT_STREQ(file->getFileName(), name.c_str());
    }
    {
        auto file = adoptRef(createWriteFile(name.c_str(), true));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->write(" world", 6), 6);
    }
    EXPECT_EQ(qs_test::readText(name), "hello world");
    {
        // Without append the 11 existing bytes are discarded, so the single new byte is the whole
        // content.
        auto file = adoptRef(createWriteFile(name.c_str(), false));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->write("x", 1), 1);
    }
    EXPECT_EQ(qs_test::readText(name), "x");

    EXPECT_EQ(createWriteFile("", false), nullptr);
    // Missing parent directories are not created; the open fails instead.
    EXPECT_EQ(createWriteFile(dir_.file("no/such/dir.txt").c_str(), false), nullptr);
    EXPECT_EQ(createWriteFile(dir_.path().string().c_str(), true), nullptr);
}

TEST(MemoryReadFile, ReadsAreClippedToTheLength) {
    const char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The last argument is false because data lives on the stack and must not be freed by the
    // file.
    auto file = adoptRef(openMemoryFile(data, 10, "mem", false));
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->getFileName(), "mem");
    ASSERT_TRUE(file->seek(8));
    char buf[5] = {};
    EXPECT_EQ(file->read(buf, 5), 2);
    EXPECT_EQ(buf[0], 8);
    EXPECT_EQ(buf[1], 9);
    EXPECT_EQ(file->read(buf, 5), 0);
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_EQ(openMemoryFile(nullptr, 10, "none", false), nullptr);
}

TEST(MemoryReadFile, SeekTargetsOutsideTheBlockFail) {
    const char data[10] = {};
    struct Case {
        long start, pos;
        bool relative, ok;
        long after;
    };
    // Position 10, just past the last byte, is a valid target, and 11 is not. A refused seek keeps
    // the start position. The LONG_MAX row would overflow if it were simply added to 5, so the
    // bounds have to be tested without that sum.
    const Case cases[] = {
        {0, 10, false, true, 10},   {0, 11, false, false, 0}, {5, -1, false, false, 5},
        {5, 5, true, true, 10},     {5, 6, true, false, 5},   {5, -5, true, true, 0},
        {5, -6, true, false, 5},    {5, LONG_MAX, true, false, 5},
    };
    for (const Case& c : cases) {
        auto file = adoptRef(openMemoryFile(data, 10, "mem", false));
        ASSERT_TRUE(file->seek(c.start));
        EXPECT_EQ(file->seek(c.pos, c.relative), c.ok) << c.start << " " << c.pos << " " << c.relative;
        EXPECT_EQ(file->getPos(), c.after) << c.start << " " << c.pos << " " << c.relative;
    }
}

TEST(MemoryReadFile, OwnedMemoryIsFreedWithTheFile) {
    unsigned char* block = new unsigned char[64];
    std::memset(block, 7, 64);
    // Passing true hands the block over, so the test must not delete it itself. It comes from
    // new[], and the file has to free it in the matching way.
    IReadFile* file = openMemoryFile(block, 64, "owned", true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 64);
    EXPECT_TRUE(file->releaseReference()); // the sanitizer reports a leak if the block stays
}

TEST_F(FilesTest, WindowExposesOnlyItsArea) {
    auto base = adoptRef(createReadFile(path_.c_str()));
    ASSERT_TRUE(base);
    ASSERT_TRUE(base->seek(40));
    // A window begins at the current position of its base file, here 40, so its own position 0
    // maps to byte 40 and its last byte to 139.
    auto window = adoptRef(openFileWindow("inner", base.get(), 100));
    ASSERT_TRUE(window);
    EXPECT_STREQ(window->getFileName(), "inner");
    EXPECT_EQ(window->getSize(), 100);
    EXPECT_EQ(window->getPos(), 0);

    std::vector<unsigned char> buf(150);
    EXPECT_EQ(window->read(buf.data(), 150), 100);
    EXPECT_EQ(buf[0], 40);
    EXPECT_EQ(buf[99], 139);
    EXPECT_EQ(window->read(buf.data(), 1), 0);

    EXPECT_FALSE(window->seek(101));
    EXPECT_EQ(window->getPos(), 100);
    EXPECT_TRUE(window->seek(100));
    EXPECT_TRUE(window->seek(0));
    // A relative seek beyond the end succeeds and stops at 100, whereas the absolute seek to 101
    // above fails. Memory files differ: they refuse both.
    EXPECT_TRUE(window->seek(500, true));
    EXPECT_EQ(window->getPos(), 100);
    // 100 - 101 lies before the start of the window, which is refused and not clamped.
    EXPECT_FALSE(window->seek(-101, true));
    EXPECT_FALSE(window->seek(-1));
    EXPECT_EQ(window->getPos(), 100);
    EXPECT_TRUE(window->seek(-10, true));
    EXPECT_EQ(window->read(buf.data(), 150), 10);
    EXPECT_EQ(buf[0], 130);
}

TEST_F(FilesTest, WindowKeepsItsFileAliveAndIsClippedToIt) {
    IReadFile* base = createReadFile(path_.c_str());
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(base->seek(950));
    IReadFile* window = openFileWindow("tail", base, 100);
    ASSERT_NE(window, nullptr);
    // The window holds its own reference, so releasing base below returns false and the file stays
    // open until the window goes.
    EXPECT_EQ(base->referenceCount(), 2);
    EXPECT_FALSE(base->releaseReference());

    // From 950 only 50 bytes remain in the file, so the requested 100 is cut down when the window
    // is opened.
    EXPECT_EQ(window->getSize(), 50);
    unsigned char buf[100];
    EXPECT_EQ(window->read(buf, 100), 50);
    EXPECT_EQ(buf[49], 999 & 0xFF);
    EXPECT_TRUE(window->releaseReference());

    EXPECT_EQ(openFileWindow("none", nullptr, 10), nullptr);
}

TEST(LimitReadFile, WindowOntoAWindowOfMemory) {
    const auto bytes = qs_test::counting(64);
    auto memory = adoptRef(openMemoryFile(bytes.data(), 64, "mem", false));
    ASSERT_TRUE(memory->seek(10));
    auto outer = adoptRef(openFileWindow("outer", memory.get(), 40));
    ASSERT_TRUE(outer->seek(5));
    // The outer window covers bytes 10 to 49 and stands at 5, so the inner one starts at byte 15
    // and gets 40 - 5 = 35 of the 100 requested, ending at byte 49.
    auto inner = adoptRef(openFileWindow("inner", outer.get(), 100));
    EXPECT_EQ(inner->getSize(), 35);
    unsigned char buf[64];
    EXPECT_EQ(inner->read(buf, 64), 35);
    EXPECT_EQ(buf[0], 15);
    EXPECT_EQ(buf[34], 49);
}

} // namespace
