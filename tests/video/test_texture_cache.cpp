// The driver's texture cache: adding, finding by name in any letter case, renaming, removing,
// and loading from files once through the image loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "CImage.h"
#include "CNullDriver.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "VideoTestSupport.h"

using namespace krx;
using namespace krx::video;

namespace {

// Loads files whose name contains ".fake" or whose contents start with "FAKE": a 2 x 2 image.
class CFakeLoader : public IImageLoader {
public:
    // The match is exact in letter case and may be anywhere in the name, so "WALL.FAKE" is not
    // accepted. A null name is refused before a string is built from it.
    bool acceptsExtension(const c8* fileName) const override {
        return fileName && std::string(fileName).find(".fake") != std::string::npos;
    }
    bool acceptsContent(io::IReadFile* file) const override {
        char magic[4] = {};
        // A file shorter than four bytes fails on the read count. Reading also moves the file
        // position, and loadImage reads the same four bytes again, so the file has to be rewound
        // between the two calls.
        return file->read(magic, 4) == 4 && std::string(magic, 4) == "FAKE";
    }
    IImage* loadImage(io::IReadFile* file) const override {
        // Counted before the contents are checked, so failed attempts count too. The counter is
        // mutable because the method is const.
        ++Loads;
        char magic[4] = {};
        if (file->read(magic, 4) != 4 || std::string(magic, 4) != "FAKE")
            return nullptr;
        // The new image starts with one reference, which passes to the caller.
        CImage* image = new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
        image->fill(SColor(0xFF336699));
        return image;
    }
    mutable int Loads = 0;
};

// Each test gets a fresh driver with the fake loader added and a directory of its own. The fixture
// keeps a reference to the loader so that tests can read how often it ran. Log is declared first,
// so it is destroyed after the other members and can catch messages from all of them.
class TextureCache : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem = adoptRef(io::createFileSystem());
        Driver = adoptRef(static_cast<CNullDriver*>(createNullDriver(FileSystem.get(), core::dimension2d<s32>(64, 48))));
        Loader = adoptRef(new CFakeLoader());
        Driver->addImageLoader(Loader.get());
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        Dir = std::filesystem::temp_directory_path() / ("qs_video_" + std::to_string(::getpid()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        // The driver goes first, so nothing it holds is still in use when the files are deleted.
        Driver.reset();
        std::filesystem::remove_all(Dir);
    }
    std::string writeFile(const std::string& name, const std::string& contents) {
        const std::string path = (Dir / name).string();
        // The temporary stream is closed at the end of this statement, so the contents are written
        // before the path is used.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    RefPtr<IImage> image(s32 w = 4, s32 h = 4) {
        return adoptRef<IImage>(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(w, h)));
    }

    test::CCapturingLogger Log;
    RefPtr<io::IFileSystem> FileSystem;
    RefPtr<CNullDriver> Driver;
    RefPtr<CFakeLoader> Loader;
    std::filesystem::path Dir;
};

} // namespace

TEST_F(TextureCache, AddedTexturesAreFoundInAnyLetterCaseAndKeptSorted) {
    auto img = image();
    // B is added first, yet it ends up at index 1: the cache is ordered by name, and the name is
    // turned to lower case when the texture is added.
    ITexture* b = Driver->addTexture("Textures/B.png", img.get());
    ITexture* a = Driver->addTexture("textures/a.png", img.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getName(), "textures/b.png");
    EXPECT_EQ(Driver->findTexture("TEXTURES/B.PNG"), b);
    EXPECT_EQ(Driver->findTexture("textures/a.png"), a);
    EXPECT_EQ(Driver->findTexture("textures/c.png"), nullptr);
    EXPECT_EQ(Driver->findTexture(nullptr), nullptr);
    EXPECT_EQ(Driver->getTextureCount(), 2u);
    EXPECT_EQ(Driver->getTextureByIndex(0), a);
    EXPECT_EQ(Driver->getTextureByIndex(1), b);
    EXPECT_EQ(Driver->getTextureByIndex(2), nullptr);
    EXPECT_EQ(b->getSize(), core::dimension2d<s32>(4, 4));
    EXPECT_EQ(b->getDriverType(), EDT_NULL);
}

TEST_F(TextureCache, NullArgumentsGiveNull) {
    auto img = image();
    EXPECT_EQ(Driver->addTexture(nullptr, img.get()), nullptr);
    EXPECT_EQ(Driver->addTexture("x", nullptr), nullptr);
    EXPECT_EQ(Driver->addTexture(core::dimension2d<s32>(4, 4), nullptr), nullptr);
    // The casts choose between the overloads for a name and for an open file; a bare nullptr would
    // be ambiguous.
    EXPECT_EQ(Driver->getTexture(static_cast<const c8*>(nullptr)), nullptr);
    EXPECT_EQ(Driver->getTexture(static_cast<io::IReadFile*>(nullptr)), nullptr);
    Driver->removeTexture(nullptr);
    Driver->renameTexture(nullptr, "x");
    EXPECT_EQ(Driver->getTextureCount(), 0u);
}

TEST_F(TextureCache, EmptyTextureOfSizeAndFormat) {
    ITexture* t = Driver->addTexture(core::dimension2d<s32>(8, 2), "Empty", ECF_A1R5G5B5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getColorFormat(), ECF_A1R5G5B5);
    // A1R5G5B5 takes 2 bytes a pixel, so a row of 8 pixels is 16 bytes.
    EXPECT_EQ(t->getPitch(), 16u);
    EXPECT_NE(t->lock(), nullptr);
    EXPECT_EQ(Driver->findTexture("empty"), t);
}

TEST_F(TextureCache, RemovedTextureIsGoneAndDeletedWhenUnshared) {
    auto img = image();
    ITexture* kept = Driver->addTexture("kept", img.get());
    ITexture* shared = Driver->addTexture("shared", img.get());
    ITexture* dropped = Driver->addTexture("dropped", img.get());
    (void)dropped;
    // With this the texture has two references, the driver's and the test's. Removal takes away
    // only the first, so the pointer stays valid until releaseReference below frees the texture.
    shared->addReference();
    Driver->removeTexture(shared);
    EXPECT_EQ(Driver->findTexture("shared"), nullptr);
    EXPECT_EQ(shared->referenceCount(), 1);  // only ours remains
    shared->releaseReference();

    // Nobody else holds this one, so removal deletes it and its pointer must not be used again;
    // the check goes by name.
    Driver->removeTexture(Driver->findTexture("dropped"));
    EXPECT_EQ(Driver->findTexture("dropped"), nullptr);
    EXPECT_EQ(Driver->findTexture("kept"), kept);
    EXPECT_EQ(Driver->getTextureCount(), 1u);

    Driver->removeAllTextures();
    EXPECT_EQ(Driver->getTextureCount(), 0u);
}

TEST_F(TextureCache, RenamedTextureIsFoundByItsNewName) {
    auto img = image();
    ITexture* t = Driver->addTexture("zzz", img.get());
    // A second texture gives the order something to show: "zzz" sorts after "mmm", but "aaa" sorts
    // before it and moves to index 0.
    Driver->addTexture("mmm", img.get());
    Driver->renameTexture(t, "aaa");
    EXPECT_EQ(t->getName(), "aaa");
    EXPECT_EQ(Driver->findTexture("aaa"), t);
    EXPECT_EQ(Driver->findTexture("zzz"), nullptr);
    EXPECT_EQ(Driver->getTextureByIndex(0), t);  // re-sorted
    // The new name is kept as given; lookups fold the key only.
    Driver->renameTexture(t, "Upper");
    EXPECT_EQ(t->getName(), "Upper");
    // The key becomes "upper" while the stored name is still "Upper", so even the exact name finds
    // nothing.
    EXPECT_EQ(Driver->findTexture("Upper"), nullptr);
}

TEST_F(TextureCache, FileIsLoadedOnceWhateverTheLetterCase) {
    const std::string path = writeFile("wall.fake", "FAKE");
    ITexture* first = Driver->getTexture(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getOriginalSize(), core::dimension2d<s32>(2, 2));
    EXPECT_EQ(Driver->getTexture(path.c_str()), first);
    std::string upper = path;
    // The 9 is the length of "wall.fake", so only the file name changes case and the directory
    // stays as it was.
    upper.replace(upper.size() - 9, 9, "WALL.FAKE");
    // The fake loader would not accept this name, so the answer has to come from the cache before
    // any loader is asked. Loads staying at 1 confirms it.
    EXPECT_EQ(Driver->getTexture(upper.c_str()), first);
    EXPECT_EQ(Loader->Loads, 1);
    EXPECT_TRUE(Log.has("Loaded texture", ELL_INFORMATION));
    EXPECT_EQ(Driver->getTexture(core::stringc(path.c_str())), first);
}

TEST_F(TextureCache, ContentsAreTriedWhenTheNameIsUnknown) {
    // The name has no ".fake" in it, so the loader is chosen by acceptsContent alone.
    const std::string path = writeFile("picture.dat", "FAKE");
    EXPECT_NE(Driver->getTexture(path.c_str()), nullptr);
}

TEST_F(TextureCache, MissingAndUnreadableFilesAreLogged) {
    EXPECT_EQ(Driver->getTexture((Dir / "missing.fake").string().c_str()), nullptr);
    EXPECT_TRUE(Log.has("Could not open file of texture", ELL_WARNING));

    // The loader accepts this name but then finds the wrong contents and returns null. No entry
    // may be left in the cache after such a failure.
    const std::string bad = writeFile("bad.fake", "JUNK");
    EXPECT_EQ(Driver->getTexture(bad.c_str()), nullptr);
    EXPECT_TRUE(Log.has("Could not load texture: " + bad, ELL_ERROR));
    EXPECT_EQ(Driver->getTextureCount(), 0u);

    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(bad.c_str()));
    // The same failure is logged as a warning when an open file is passed, but as an error when a
    // path is.
    EXPECT_EQ(Driver->getTexture(file.get()), nullptr);
    EXPECT_TRUE(Log.has("Could not load texture", ELL_WARNING));

    EXPECT_EQ(Driver->createImageFromFile((Dir / "none.fake").string().c_str()), nullptr);
    EXPECT_TRUE(Log.has("Could not open file of image", ELL_WARNING));
}

TEST_F(TextureCache, TextureFromAnOpenFileIsCachedUnderTheFileName) {
    static const char data[] = "FAKE";
    // The length of 4 leaves out the closing zero of the string. The data is static, so it
    // outlives the file that reads from it.
    RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(data, 4, "mem/Sky.fake", false));
    ITexture* t = Driver->getTexture(file.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getName(), "mem/sky.fake");
    // The first load has already read this file to its end. The second call still succeeds,
    // because the file's name is looked up before anything is read.
    EXPECT_EQ(Driver->getTexture(file.get()), t);
    EXPECT_EQ(Loader->Loads, 1);
}

TEST_F(TextureCache, RenderTargetsAreNotSupported) {
    EXPECT_EQ(Driver->addRenderTargetTexture(core::dimension2d<s32>(8, 8)), nullptr);
    EXPECT_EQ(Driver->createRenderTargetTexture(core::dimension2d<s32>(8, 8)), nullptr);
    EXPECT_TRUE(Log.has("createRenderTargetTexture is deprecated, use addRenderTargetTexture instead",
                        ELL_INFORMATION));
    EXPECT_FALSE(Driver->setRenderTarget(nullptr));
}
