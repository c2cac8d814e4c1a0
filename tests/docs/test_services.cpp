// The services object (registration, registry operations over a store) and the per-user
// settings file behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "CKrxEditServices.h"
#include "RefPtr.h"
#include "krxUserSettingsFile.h"

using namespace krx;
using namespace krx::krxedit;

namespace {

namespace fs = std::filesystem;

// A store in memory, keyed by "subKey/valueName".
class CMapStore : public IKrxUserSettingsStore {
public:
    // Integers and strings sit in separate maps, so a key written as one kind is simply missing
    // when it is read as the other.
    std::map<std::string, s32> Ints;
    std::map<std::string, std::string> Strings;

    // Sub key "Software\Game" and name "Score" give "Software\Game/Score". Both pointers must be
    // non-null, since building a std::string from null is undefined. The null sub key case in
    // RegistryOperations therefore needs the services object to refuse it before calling the
    // store.
    static std::string key(const c8* a, const c8* b) { return std::string(a) + "/" + b; }
    // The comma expression assigns first and then yields true, and the && runs it only when the
    // key was found. A missing key leaves the caller's value as it was.
    bool readInt(const c8* subKey, const c8* name, s32& value) override {
        auto it = Ints.find(key(subKey, name));
        return it != Ints.end() && ((value = it->second), true);
    }
    bool readString(const c8* subKey, const c8* name, core::stringc& value) override {
        auto it = Strings.find(key(subKey, name));
        return it != Strings.end() && ((value = it->second.c_str()), true);
    }
    bool writeInt(const c8* subKey, const c8* name, s32 value) override {
        Ints[key(subKey, name)] = value;
        return true;
    }
    bool writeString(const c8* subKey, const c8* name, const c8* text) override {
        Strings[key(subKey, name)] = text;
        return true;
    }
};

// Records the last scene name so that a test can see that the call arrived. Null is kept as an
// empty string because a std::string can't be assigned from a null pointer.
class CControl : public IQSControlInterface {
public:
    std::string Last;
    void switchToScene(const c8* name) override { Last = name ? name : ""; }
    void setActiveCamera(scene::ISceneNode*) override {}
};

// A private folder removed at the end of the test.
class ScratchFolder : public ::testing::Test {
protected:
    // The test name keeps the fixtures of one run apart. A seed can repeat between runs, so
    // leftovers are deleted before the folder is created; the first settings test needs to start
    // without a file.
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("qs_docs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    // Runs even when an ASSERT ended the test body early, and after the body's local objects are
    // gone.
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
};

} // namespace

TEST(Services, RegistrationFollowsTheLiveObject) {
    EXPECT_EQ(getServices(), nullptr);
    {
        RefPtr<CKrxEditServices> first = adoptRef(new CKrxEditServices());
        EXPECT_EQ(getServices(), first.get());
        {
            // The newest object takes over the registration. When it is destroyed the registration
            // becomes null and isn't handed back to first, although first is still alive.
            RefPtr<CKrxEditServices> second = adoptRef(new CKrxEditServices());
            EXPECT_EQ(getServices(), second.get());
        }
        // The destroyed object is never left registered.
        EXPECT_EQ(getServices(), nullptr);
    }
    EXPECT_EQ(getServices(), nullptr);
}

TEST(Services, HoldsDocumentControlAndFactories) {
    RefPtr<CKrxEditServices> services = adoptRef(new CKrxEditServices());
    CControl control;
    services->setControlInterface(&control);
    EXPECT_EQ(services->getControlInterface(), &control);
    // Goes through the global accessor on purpose: the name reaches control only if getServices()
    // returns the same object that was given the interface.
    getServices()->getControlInterface()->switchToScene("Next");
    EXPECT_EQ(control.Last, "Next");
    EXPECT_EQ(services->getDocument(), nullptr);
    EXPECT_EQ(services->getDevice(), nullptr);
    EXPECT_EQ(services->getSoundEngine(), nullptr);
    // With no factory set, both create calls return null.
    EXPECT_EQ(services->createPhysicsSimulation(true), nullptr);
    EXPECT_EQ(services->createScriptEngine(true, true), nullptr);
    bool asked = false;
    // The flags must arrive in order: true and false give asked = true, while swapped flags would
    // give false. The cast makes the lambda return an engine pointer, where a bare nullptr would
    // make its return type std::nullptr_t.
    services->setScriptEngineFactory([&](KrellixDevice*, bool a, bool b) {
        asked = a && !b;
        return static_cast<IScriptEngine*>(nullptr);
    });
    services->createScriptEngine(true, false);
    EXPECT_TRUE(asked);
}

TEST(Services, RegistryOperations) {
    RefPtr<CKrxEditServices> services = adoptRef(new CKrxEditServices());
    s32 value = 0;
    c8 buffer[8] = {};
    // Without a store everything fails.
    EXPECT_FALSE(services->writeRegistryInt("Software\\Game", "Score", 1));
    EXPECT_FALSE(services->readRegistryInt("Software\\Game", "Score", value));

    CMapStore store;
    services->setUserSettingsStore(&store);
    EXPECT_TRUE(services->writeRegistryInt("Software\\Game", "Score", -42));
    EXPECT_TRUE(services->readRegistryInt("Software\\Game", "Score", value));
    EXPECT_EQ(value, -42);
    EXPECT_FALSE(services->readRegistryInt("Software\\Game", "Missing", value));

    EXPECT_TRUE(services->writeRegistryString("Software\\Game", "Name", "Ann"));
    EXPECT_TRUE(services->readRegistryString("Software\\Game", "Name", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Ann");
    // The text and its terminator must fit.
    EXPECT_TRUE(services->writeRegistryString("Software\\Game", "Long", "1234567"));
    EXPECT_TRUE(services->readRegistryString("Software\\Game", "Long", buffer, 8));
    // Eight characters need nine bytes with the terminator, so the eight-byte buffer is refused.
    // The write itself succeeds, because the limit belongs to the reader's buffer and not to the
    // store.
    EXPECT_TRUE(services->writeRegistryString("Software\\Game", "Long", "12345678"));
    EXPECT_FALSE(services->readRegistryString("Software\\Game", "Long", buffer, 8));
    // "Name" exists in the store, so these two reads can fail only because of the null buffer and
    // the zero size.
    EXPECT_FALSE(services->readRegistryString("Software\\Game", "Name", nullptr, 8));
    EXPECT_FALSE(services->readRegistryString("Software\\Game", "Name", buffer, 0));
    EXPECT_FALSE(services->writeRegistryString(nullptr, "Name", "x"));
}

TEST_F(ScratchFolder, UserSettingsFileStoresValuesPrivately) {
    // Only Dir exists at this point; the first write has to create both the "config" and
    // "quillstone" folders.
    const fs::path file = Dir / "config" / "quillstone" / "user-settings";
    os::CUserSettingsFile settings(file.string().c_str());
    s32 number = 0;
    std::string text;
    EXPECT_FALSE(settings.readInt("Software\\Game", "Score", number)); // no file yet

    ASSERT_TRUE(settings.writeInt("Software\\Game", "Score", 2147483647));
    // Tab, newline and backslash have a meaning in the file's own line format, so they must be
    // escaped to come back unchanged. The last byte, 0xE9, is not valid UTF-8 here, which shows
    // that text is kept as plain bytes.
    ASSERT_TRUE(settings.writeString("Software\\Game", "Name", "tab\there\nnew line \\ back \x01 \xE9"));
    // The smallest s32 is written as a subtraction because 2147483648 alone doesn't fit an int.
    ASSERT_TRUE(settings.writeInt("Software\\Other", "Score", -2147483647 - 1));

    // The mask drops the set-id and sticky bits, leaving the nine access bits: the file must be
    // 0600 and its folder 0700.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    // A fresh object reads the file again; names compare without case.
    os::CUserSettingsFile again(file.string().c_str());
    EXPECT_TRUE(again.readInt("SOFTWARE\\game", "score", number));
    EXPECT_EQ(number, 2147483647);
    EXPECT_TRUE(again.readInt("Software\\Other", "Score", number));
    EXPECT_EQ(number, -2147483647 - 1);
    EXPECT_TRUE(again.readString("Software\\Game", "Name", text));
    EXPECT_EQ(text, "tab\there\nnew line \\ back \x01 \xE9");
    // The other kind of value is not read.
    EXPECT_FALSE(again.readString("Software\\Game", "Score", text));
    EXPECT_FALSE(again.readInt("Software\\Game", "Name", number));

    // Overwriting keeps one entry and leaves no temporary files behind.
    ASSERT_TRUE(again.writeString("software\\game", "SCORE", "now text"));
    // The write went through the other object, so settings must look at the file again here and
    // can't answer from what it held earlier.
    EXPECT_TRUE(settings.readString("Software\\Game", "Score", text));
    EXPECT_EQ(text, "now text");
    size_t entries = 0;
    // The folder should hold just "user-settings"; a temporary file left by a write would raise
    // the count to two.
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(ScratchFolder, ServicesOverTheUserSettingsFile) {
    os::CUserSettingsFile file((Dir / "user-settings").string().c_str());
    // The adapter joins two interfaces: the settings file returns text in a std::string, while the
    // store interface uses core::stringc.
    CKrxUserSettingsStoreAdapter<os::CUserSettingsFile> store(file);
    RefPtr<CKrxEditServices> services = adoptRef(new CKrxEditServices());
    services->setUserSettingsStore(&store);
    ASSERT_TRUE(services->writeRegistryString("Software\\Quillstone\\Game", "Player", "Ann"));
    ASSERT_TRUE(services->writeRegistryInt("Software\\Quillstone\\Game", "Level", 3));
    c8 buffer[16] = {};
    s32 level = 0;
    EXPECT_TRUE(services->readRegistryString("Software\\Quillstone\\Game", "Player", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Ann");
    EXPECT_TRUE(services->readRegistryInt("Software\\Quillstone\\Game", "Level", level));
    EXPECT_EQ(level, 3);
    EXPECT_FALSE(services->readRegistryInt("Software\\Quillstone\\Game", "Player", level));
}

TEST_F(ScratchFolder, UserSettingsFileToleratesDamage) {
    const fs::path file = Dir / "user-settings";
    {
        // The inner block closes the stream, so all the bytes are in the file before settings
        // reads it. Each entry is a kind, a sub key, a name and a value, separated by tabs.
        std::ofstream out(file, std::ios::binary);
        out << "# quillstone user settings 1\n"
               "int\tKey\tGood\t12\n"
               "int\tKey\tBad\t12x\n"
               "str\tKey\tEscape\tbad\\q\n"
               "int\tKey\tOverflow\t99999999999\n"
               "nonsense line\n"
               "str\tKey\tText\tfine\n";
    }
    os::CUserSettingsFile settings(file.string().c_str());
    s32 number = 0;
    std::string text;
    EXPECT_TRUE(settings.readInt("Key", "Good", number));
    EXPECT_EQ(number, 12);
    // "12x" has a character after the number, "\q" is no accepted escape and 99999999999 exceeds
    // the s32 maximum of 2147483647. Each bad line loses only its own entry: "Text", which follows
    // them all, is still read.
    EXPECT_FALSE(settings.readInt("Key", "Bad", number));
    EXPECT_FALSE(settings.readString("Key", "Escape", text));
    EXPECT_FALSE(settings.readInt("Key", "Overflow", number));
    EXPECT_TRUE(settings.readString("Key", "Text", text));

    // A file that is not a settings file is neither read nor replaced.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "something else entirely";
    }
    EXPECT_FALSE(settings.readInt("Key", "Good", number));
    EXPECT_FALSE(settings.writeInt("Key", "Good", 1));
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "something else entirely");

    const std::string defaultPath = os::CUserSettingsFile::getDefaultPath().charData();
    // An empty default path is accepted, so the check applies only where a path was found.
    if (!defaultPath.empty()) {
        EXPECT_NE(defaultPath.find("/quillstone/user-settings"), std::string::npos);
    }
}
