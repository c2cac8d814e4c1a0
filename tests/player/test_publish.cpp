// Publishing a document onto a player and extracting it back, and the failures that must leave
// no output behind.
#include "CDocumentPublisher.h"
#include "CPlayerFiles.h"
#include "PlayerTestFiles.h"

using namespace qs;
using namespace qstest;
using krx::core::stringc;

// Publishes documents onto a stand-alone player image and extracts them again. A published file is
// the player bytes, then the document, then a 48-byte trailer holding the document's offset and
// size; the tests check that layout byte for byte and through the reader class. Failing calls must
// give an exact message and leave the folder as it was. Each test works in its own scratch folder,
// where the fixture writes the player first.
class Publish : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x7f escape. The image is 4 + 512 = 516 bytes long.
        Player = concat({textBytes("\x7f" "ELF"), allByteValues()});
        writeBytes(path("player"), Player);
    }
    Bytes Player;
};

TEST_F(Publish, ExtractGivesBackIdenticalBytes) {
    // Contents that could confuse a copy or a search for the trailer: a document header, no
    // header, nothing at all, a trailer look-alike, and a long run of one byte.
    const Bytes documents[] = {
        concat({textBytes("orvl0130"), allByteValues()}),
        allByteValues(),
        {},
        trailerBytes(0, 0), // a document that looks like a trailer itself
        Bytes(200000, 0x76),
    };
    for (const Bytes& doc : documents) {
        SCOPED_TRACE(doc.size());
        writeBytes(path("doc"), doc);
        stringc error;
        ASSERT_TRUE(publishDocument(path("player").c_str(), path("doc").c_str(), path("game").c_str(),
                                    makePublishTrailer(), error))
            << error.charData();
        const Bytes game = readBytes(path("game"));
        // For the first document this is 516 + 520 + 48 = 1084 bytes. Later rounds write over the
        // same output, so a longer earlier result must not leave a tail.
        ASSERT_EQ(game.size(), Player.size() + doc.size() + 48);
        EXPECT_TRUE(std::equal(Player.begin(), Player.end(), game.begin()));
        // The offset equals the player's size, as the document begins directly behind the image.
        EXPECT_EQ(Bytes(game.end() - 48, game.end()),
                  trailerBytes(static_cast<unsigned>(Player.size()), static_cast<unsigned>(doc.size())));
        // The result has to be runnable although the player file here was written as ordinary
        // data.
        const auto perms = fs::status(path("game")).permissions();
        EXPECT_EQ(perms & fs::perms::all, static_cast<fs::perms>(0755));

        ASSERT_TRUE(extractDocument(path("game").c_str(), path("back").c_str(), error)) << error.charData();
        EXPECT_EQ(readBytes(path("back")), doc);
    }
    // The exact listing also shows that no temporary file stays behind.
    EXPECT_EQ(listDir(), (std::vector<std::string>{"back", "doc", "game", "player"}));
}

TEST_F(Publish, SettingsReachTheTrailer) {
    // The values differ from the defaults, so a setting that is not carried over shows up. Offset
    // and size are not set here; publishing fills them in.
    SPlayerTrailer settings = makePublishTrailer();
    settings.WindowWidth = 1280;
    settings.WindowHeight = 720;
    settings.FullScreen = 1;
    settings.DriverType = 0;
    settings.StencilBuffer = 1;
    settings.VSync = 1;
    settings.AntiAlias = 1;
    settings.DepthBits = 24;
    settings.ColorBits = 32;
    writeBytes(path("doc"), textBytes("orvl0130"));
    stringc error;
    ASSERT_TRUE(publishDocument(path("player").c_str(), path("doc").c_str(), path("game").c_str(), settings, error));
    CPlayerFiles files;
    ASSERT_TRUE(files.openFile(path("game").c_str(), error));
    const SPlayerTrailer& t = files.getTrailer();
    EXPECT_TRUE(t.hasMagic());
    EXPECT_EQ(t.DocumentOffset, Player.size());
    EXPECT_EQ(t.DocumentSize, 8u);
    EXPECT_EQ(t.WindowWidth, 1280);
    EXPECT_EQ(t.WindowHeight, 720);
    EXPECT_EQ(t.FullScreen, 1);
    EXPECT_EQ(t.DriverType, 0);
    EXPECT_EQ(t.StencilBuffer, 1);
    EXPECT_EQ(t.VSync, 1);
    EXPECT_EQ(t.AntiAlias, 1);
    EXPECT_EQ(t.DepthBits, 24);
    EXPECT_EQ(t.ColorBits, 32);
    EXPECT_EQ(t.Reserved20, 0u);
    EXPECT_EQ(t.Reserved31, 255);
}

TEST_F(Publish, RepublishingUsesOnlyTheProgramImage) {
    writeBytes(path("doc1"), textBytes("orvl0130 first"));
    writeBytes(path("doc2"), textBytes("orvl0130 second, longer"));
    stringc error;
    ASSERT_TRUE(publishDocument(path("player").c_str(), path("doc1").c_str(), path("game1").c_str(),
                                makePublishTrailer(), error));
    // A published game serves as the player here. Only its first 516 bytes may be taken over, so
    // the size is 516 + 23 + 48 = 587; copying the whole file would add the first document's 14
    // bytes and its trailer.
    ASSERT_TRUE(publishDocument(path("game1").c_str(), path("doc2").c_str(), path("game2").c_str(),
                                makePublishTrailer(), error));
    EXPECT_EQ(readBytes(path("game2")).size(), Player.size() + 23 + 48);
    ASSERT_TRUE(extractDocument(path("game2").c_str(), path("back").c_str(), error));
    EXPECT_EQ(readBytes(path("back")), readBytes(path("doc2")));
}

TEST_F(Publish, FailuresNameTheFileAndLeaveNoOutput) {
    writeBytes(path("doc"), textBytes("orvl0130"));
    writeBytes(path("plain"), textBytes("neither a document nor published"));
    // 8 header bytes and a 48-byte trailer make 56 bytes, while the trailer claims 1000. The valid
    // header at the start must not rescue the file: a trailer with the magic is judged by its own
    // values.
    writeBytes(path("outside"), concat({textBytes("orvl0130"), trailerBytes(0, 1000)}));
    fs::create_directory(path("adir"));
    writeBytes(path("existing"), textBytes("keep me"));
    // Taken after all inputs exist, so any extra or missing name after a failure is the failing
    // call's doing.
    const std::vector<std::string> before = listDir();

    struct SCase {
        const char* Name;
        bool Publish;
        std::string Input;
        std::string Output;
        std::string Message;
    };
    const SCase cases[] = {
        {"missing player", true, path("noplayer"), path("out"), path("noplayer") + ": no such file"},
        {"missing document", true, path("nodoc"), path("out"), path("nodoc") + ": no such file"},
        {"output folder missing", true, path("doc"), path("nodir/out"),
         path("nodir/out") + ": the directory does not exist"},
        {"output is a folder", true, path("doc"), path("adir"), path("adir") + ": is a directory"},
        {"extract without trailer", false, path("plain"), path("out"),
         path("plain") + ": no trailer at its end and no document header at its start"},
        {"extract area outside", false, path("outside"), path("existing"),
         path("outside") + ": the document area (offset 0, size 1000) lies outside the file (56 bytes)"},
        {"extract missing", false, path("gone"), path("out"), path("gone") + ": no such file"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        stringc error;
        bool ok;
        if (c.Publish) {
            // Input stands for the player in the first case only; in the other publishing cases it
            // is the document and the player is the fixture's.
            const bool missingPlayer = c.Input == path("noplayer");
            ok = publishDocument(missingPlayer ? c.Input.c_str() : path("player").c_str(),
                                 missingPlayer ? path("doc").c_str() : c.Input.c_str(), c.Output.c_str(),
                                 makePublishTrailer(), error);
        } else {
            ok = extractDocument(c.Input.c_str(), c.Output.c_str(), error);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(std::string(error.charData()), c.Message);
        EXPECT_EQ(listDir(), before);
    }
    // The listing shows only names, so the content is checked too: a failed extraction must not
    // truncate an output that already existed.
    EXPECT_EQ(readText(path("existing")), "keep me");

    // A folder where nothing can be created, whoever runs the test.
    stringc error;
    EXPECT_FALSE(publishDocument(path("player").c_str(), path("doc").c_str(), "/proc/qs-unwritable",
                                 makePublishTrailer(), error));
    // Searching backwards from position 0 makes this a "starts with" test; the reason after the
    // path is left open.
    EXPECT_EQ(std::string(error.charData()).rfind("/proc/qs-unwritable: ", 0), 0u) << error.charData();
    EXPECT_FALSE(fs::exists("/proc/qs-unwritable"));
}
