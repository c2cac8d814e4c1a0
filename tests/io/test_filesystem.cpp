// The file system: name splitting, working directory, opening by name, directory listing,
// folder archives and relative paths.
#include <gtest/gtest.h>

#include "IFileSystem.h"
#include "RefPtr.h"
#include "io_test_util.h"

using namespace krx;
using namespace krx::io;

namespace {

// Runs the file system object against a fresh scratch directory for each test: splitting names,
// resolving them against the working directory, listing a directory and searching mounted folders.
// The working directory belongs to the whole process, so tests that change it hold a CwdGuard that
// puts it back. That guard is local to the test body and thus restores the old directory before
// the fixture deletes the scratch one. The relative path test at the end needs no fixture, as it
// only computes on strings.
class FileSystemTest : public ::testing::Test {
protected:
    RefPtr<IFileSystem> fs_ = adoptRef(createFileSystem());
    qs_test::ScratchDir dir_;
};

TEST_F(FileSystemTest, DirectoryPartAndBaseName) {
    struct Case {
        const char* name;
        const char* directory;
        const char* base;
        const char* baseWithExtension;
    };
    // Both kinds of slash separate, and only the last dot of the last component starts the
    // extension, so "dir.x/name" has none and "name.tar.gz" keeps "name.tar". A name without a
    // slash has the directory ".", while "/root.png" yields an empty one because nothing precedes
    // its slash.
    const Case cases[] = {
        {"a/b\\c.txt", "a/b", "c", "c.txt"},
        {"dir/name.ext", "dir", "name", "name.ext"},
        {"dir.x/name", "dir.x", "name", "name"},
        {"name.tar.gz", ".", "name.tar", "name.tar.gz"},
        {"plain", ".", "plain", "plain"},
        {"/root.png", "", "root", "root.png"},
        {"", ".", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(fs_->getDirectoryPart(c.name).charData(), c.directory) << c.name;
        EXPECT_STREQ(fs_->getBaseName(c.name, false).charData(), c.base) << c.name;
        EXPECT_STREQ(fs_->getBaseName(c.name, true).charData(), c.baseWithExtension) << c.name;
    }
}

TEST_F(FileSystemTest, WorkingDirectoryDrivesAbsolutePathsAndOpening) {
    qs_test::CwdGuard guard;
    std::filesystem::create_directory(dir_.path() / "sub");
    qs_test::writeBytes(dir_.file("sub/a.bin"), qs_test::counting(5));

    ASSERT_TRUE(fs_->changeWorkingDirectoryTo(dir_.path().string().c_str()));
    // Read back from the system and not taken from dir_, because a temporary directory reached
    // through a symbolic link can have another spelling here.
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_STREQ(fs_->getWorkingDirectory(), cwd.c_str());
    EXPECT_FALSE(fs_->changeWorkingDirectoryTo("no-such-directory"));
    EXPECT_FALSE(fs_->changeWorkingDirectoryTo(""));
    // Neither of the two refused changes may move the working directory.
    EXPECT_STREQ(fs_->getWorkingDirectory(), cwd.c_str());

    EXPECT_STREQ(fs_->getAbsolutePath("sub/../sub/a.bin").charData(), (cwd + "/sub/a.bin").c_str());
    // An empty name stays empty and does not turn into the working directory.
    EXPECT_STREQ(fs_->getAbsolutePath("").charData(), "");

    auto file = adoptRef(fs_->openFileForReading("sub/./a.bin"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSize(), 5);
    // The opened file reports the absolute path with the "./" removed, not the name it was asked
    // for.
    EXPECT_STREQ(file->getFileName(), (cwd + "/sub/a.bin").c_str());
    EXPECT_EQ(fs_->openFileForReading("sub/missing.bin"), nullptr);
    EXPECT_EQ(fs_->openFileForReading(nullptr), nullptr);

    EXPECT_TRUE(fs_->fileExists("sub/a.bin"));
    EXPECT_TRUE(fs_->fileExists(core::stringc("sub/a.bin")));
    EXPECT_FALSE(fs_->fileExists("sub/missing.bin"));
    // A directory exists on disk but does not count as a file.
    EXPECT_FALSE(fs_->fileExists("sub"));
    EXPECT_FALSE(fs_->fileExists(""));
}

TEST_F(FileSystemTest, WritingAndMemoryFilesGoThroughTheFileSystem) {
    const std::string name = dir_.file("w.txt");
    {
        auto out = adoptRef(fs_->openFileForWriting(name.c_str(), false));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->write("abc", 3), 3);
    }
    EXPECT_EQ(qs_test::readText(name), "abc");
    EXPECT_EQ(fs_->openMemoryFile(nullptr, 3, "m"), nullptr);
    // The length is given explicitly, so the terminating zero of the literal is not part of the
    // file.
    auto mem = adoptRef(fs_->openMemoryFile("xyz", 3, "m"));
    ASSERT_TRUE(mem);
    EXPECT_EQ(mem->getSize(), 3);
}

TEST_F(FileSystemTest, FileListPutsDirectoriesFirstAndSortsIgnoringCase) {
    qs_test::CwdGuard guard;
    qs_test::writeBytes(dir_.file("b.txt"), qs_test::counting(3));
    qs_test::writeBytes(dir_.file("A.txt"), qs_test::counting(7));
    qs_test::writeBytes(dir_.file("A"), qs_test::counting(1));
    std::filesystem::create_directory(dir_.path() / "z");
    ASSERT_TRUE(fs_->changeWorkingDirectoryTo(dir_.path().string().c_str()));

    auto list = adoptRef(fs_->createFileList());
    ASSERT_TRUE(list);
    // z comes before the files because it is a directory, although its name sorts last. "A"
    // precedes "A.txt" because it is a prefix of it.
    const char* expected[] = {".", "..", "z", "A", "A.txt", "b.txt"};
    // Four created entries plus "." and "..". The check is fatal because the loop below relies on
    // six entries.
    ASSERT_EQ(list->getFileCount(), 6u);
    for (u32 i = 0; i < 6; ++i)
        EXPECT_STREQ(list->getFileName(i), expected[i]) << i;
    EXPECT_TRUE(list->isDirectory(2));
    EXPECT_FALSE(list->isDirectory(4));
    EXPECT_EQ(list->getFileSize(4), 7);

    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_STREQ(list->getFullFileName(5), (cwd + "/b.txt").c_str());
    // Index 6 is one past the end; the list answers with null or false instead of reading beyond
    // its entries.
    EXPECT_EQ(list->getFileName(6), nullptr);
    EXPECT_EQ(list->getFullFileName(6), nullptr);
    EXPECT_FALSE(list->isDirectory(6));
}

TEST_F(FileSystemTest, FolderArchiveIsAskedBeforeTheDisk) {
    std::filesystem::create_directories(dir_.path() / "pack" / "deep");
    qs_test::writeBytes(dir_.file("pack/deep/Data.TXT"), qs_test::counting(9));

    EXPECT_FALSE(fs_->mountFolderArchive(dir_.file("missing").c_str()));
    EXPECT_FALSE(fs_->mountZipArchive(dir_.file("pack").c_str()));
    // Establishes that the bare name is not found before mounting, so the later success can only
    // come from the archive.
    EXPECT_FALSE(fs_->fileExists("data.txt"));

    // With both flags set, case and directories are ignored in a lookup: "data.txt" finds
    // deep/Data.TXT, and so does a name under "other", a folder that does not exist.
    ASSERT_TRUE(fs_->mountFolderArchive(dir_.file("pack").c_str(), true, true));
    EXPECT_TRUE(fs_->fileExists("data.txt"));
    EXPECT_TRUE(fs_->fileExists("other\\DATA.txt"));
    auto file = adoptRef(fs_->openFileForReading("data.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSize(), 9);

    // A second file system, because the lenient mount in fs_ would answer for names that the
    // strict one should reject.
    auto exact = adoptRef(createFileSystem());
    ASSERT_TRUE(exact->mountFolderArchive(dir_.file("pack").c_str(), false, false));
    EXPECT_TRUE(exact->fileExists("deep/Data.TXT"));
    // Even a strict mount drops a leading "./" and treats a backslash as a slash.
    EXPECT_TRUE(exact->fileExists("./deep\\Data.TXT"));
    // Fails on case alone, while the name below has the right case but lacks its directory.
    EXPECT_FALSE(exact->fileExists("deep/data.txt"));
    EXPECT_FALSE(exact->fileExists("Data.TXT"));
}

TEST(RelativePath, IsComputedWithSlashes) {
    struct Case {
        const char* target;
        const char* base;
        const char* expected;
    };
    // The base is taken as a directory, with or without a trailing slash, and equal paths give
    // ".". From /a/b to /q/r.png nothing is shared below the root, so the result climbs two levels
    // and then descends: "../../q/r.png".
    const Case cases[] = {
        {"/a/b/c.png", "/a", "b/c.png"},
        {"/a/x.png", "/a/b", "../x.png"},
        {"/a/b/c.png", "/a/b/", "c.png"},
        {"/a/b", "/a/b", "."},
        {"/q/r.png", "/a/b", "../../q/r.png"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(getRelativePath(c.target, c.base).charData(), c.expected) << c.target << " from " << c.base;
}

} // namespace
