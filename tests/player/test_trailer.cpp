// The trailer layout, reading it from files, and the document area handed to the document reader.
#include "CPlayerFiles.h"
#include "PlayerTestFiles.h"
#include "RefPtr.h"

#include <cstring>

using namespace qs;
using namespace qstest;
using krx::RefPtr;
using krx::io::IReadFile;

TEST(PlayerTrailer, EncodesTheFileLayoutLittleEndian) {
    SPlayerTrailer t;
    // Nearly every field gets a value of its own, so that two swapped fields or a wrong byte order
    // show up in the comparison. The flags are set to values such as 2, 3 and 4 to show that
    // encode keeps the byte and does not reduce it to 0 or 1.
    t.Magic = SPlayerTrailer::MAGIC;
    t.DocumentOffset = 0x01020304;
    t.DocumentSize = 0xA0B0C0D0;
    t.WindowWidth = -2;
    t.WindowHeight = 1080;
    t.Reserved20 = 0x11223344;
    t.FullScreen = 1;
    t.DriverType = 5;
    t.StencilBuffer = 2;
    t.VSync = 3;
    t.DepthBits = 24;
    t.ColorBits = 32;
    t.AntiAlias = 4;
    t.Reserved31 = 0x7F;
    for (int i = 0; i < 16; ++i)
        t.Reserved32[i] = static_cast<krx::u8>(0xE0 + i);
    krx::u8 bytes[SPlayerTrailer::SIZE];
    t.encode(bytes);

    // Multi-byte numbers have their lowest byte first: 1080 is 0x0438 and becomes 38 04 00 00, and
    // -2 becomes FE FF FF FF. The numbers in the reserved names are byte offsets: Reserved20
    // starts at 20, Reserved31 is the byte at 31 and Reserved32 fills 32 to 47.
    const krx::u8 expected[48] = {0x76, 0x98, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0,
                                  0xFE, 0xFF, 0xFF, 0xFF, 0x38, 0x04, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11,
                                  1,    5,    2,    3,    24,   32,   4,    0x7F, 0xE0, 0xE1, 0xE2, 0xE3,
                                  0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 48));

    // Encoding the decoded trailer again compares all 48 bytes at once, the reserved ones
    // included. The two single checks add that the width comes back signed and that the size keeps
    // its top bit.
    SPlayerTrailer back;
    back.decode(bytes);
    krx::u8 again[SPlayerTrailer::SIZE];
    back.encode(again);
    EXPECT_EQ(0, std::memcmp(again, expected, 48));
    EXPECT_EQ(back.WindowWidth, -2);
    EXPECT_EQ(back.DocumentSize, 0xA0B0C0D0u);
}

TEST(PlayerTrailer, DefaultsWhenAbsent) {
    SPlayerTrailer t;
    // decode takes a reference to an array of 48 bytes, hence the cast from the first element. The
    // temporary vector lives until the end of this statement, so the bytes are still there while
    // decode runs. The settings passed in differ from the defaults, so a field that setDefaults
    // missed would be noticed.
    t.decode(reinterpret_cast<const krx::u8(&)[48]>(*trailerBytes(1, 2, 0xDEADBEEF, 1, 1, 1, 0).data()));
    t.Reserved20 = 77;
    t.setDefaults();
    EXPECT_EQ(t.Magic, 0xDEADBEEFu); // only compared, never reset
    EXPECT_EQ(t.Reserved20, 77u);
    EXPECT_EQ(t.DocumentOffset, 0u);
    EXPECT_EQ(t.DocumentSize, 0u);
    EXPECT_EQ(t.WindowWidth, 640);
    EXPECT_EQ(t.WindowHeight, 480);
    EXPECT_EQ(t.FullScreen, 0);
    EXPECT_EQ(t.DriverType, PLAYER_DRIVER_DIRECT3D9);
    EXPECT_EQ(t.DepthBits, 16);
    EXPECT_EQ(t.ColorBits, 16);
    // The OR is 0 only if all three flags are 0.
    EXPECT_EQ(t.StencilBuffer | t.VSync | t.AntiAlias, 0);
    EXPECT_EQ(t.Reserved31, 255);
}

class PlayerFiles : public ScratchTest {};

TEST_F(PlayerFiles, ReadsTrailerOfGeneratedFiles) {
    // The literal is split because E is a hexadecimal digit: written together, "\x7fE" would be
    // read as one longer escape.
    const Bytes image = textBytes("\x7f" "ELF pretend program image");
    const Bytes doc = textBytes("orvl0130 and then the chunks");
    const unsigned docOffset = static_cast<unsigned>(image.size());
    const unsigned docSize = static_cast<unsigned>(doc.size());
    // Serves the "47 bytes" case, which drops the first byte and so leaves a file one byte too
    // short to hold a trailer.
    const Bytes fullTrailer = trailerBytes(0, 0);
    struct SCase {
        const char* Name;
        Bytes Content;
        EDocumentSource Source;
        int Width;
    };
    // A trailer counts only when its magic matches exactly; one wrong bit or swapped bytes make
    // the reader ignore it, and the width falls back from 800 to 640. Those files start with the
    // program image, not with a document header, so they end up as None and not as BareDocument. A
    // trailer alone is accepted even though its area is empty.
    const SCase cases[] = {
        {"published", concat({image, doc, trailerBytes(docOffset, docSize, 0x12349876u, 800, 600, 1)}),
         EDocumentSource::Trailer, 800},
        {"empty", {}, EDocumentSource::None, 640},
        {"47 bytes", Bytes(fullTrailer.begin() + 1, fullTrailer.end()), EDocumentSource::None, 640},
        {"trailer alone", trailerBytes(0, 0, 0x12349876u, 320, 200), EDocumentSource::Trailer, 320},
        {"wrong magic", concat({image, doc, trailerBytes(docOffset, docSize, 0x12349877u, 800)}),
         EDocumentSource::None, 640},
        {"byte-swapped magic", concat({image, doc, trailerBytes(docOffset, docSize, 0x76983412u, 800)}),
         EDocumentSource::None, 640},
        {"bare document", doc, EDocumentSource::BareDocument, 640},
        {"almost a document", textBytes("orvl0131 not ours"), EDocumentSource::None, 640},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        writeBytes(path("f"), c.Content);
        CPlayerFiles files;
        krx::core::stringc error;
        // Opening succeeds for any readable file, even an empty one. Whether it holds a document
        // is told by the source, not by this result.
        ASSERT_TRUE(files.openFile(path("f").c_str(), error)) << error.charData();
        EXPECT_NE(files.getFile(), nullptr); // kept open either way
        EXPECT_EQ(files.getDocumentSource(), c.Source);
        EXPECT_EQ(files.getTrailer().WindowWidth, c.Width);
        // With no document the trailer still holds usable defaults, and a null area tells the
        // caller that there is nothing to load.
        if (c.Source == EDocumentSource::None) {
            EXPECT_EQ(files.getTrailer().DriverType, PLAYER_DRIVER_DIRECT3D9);
            EXPECT_EQ(files.getTrailer().FullScreen, 0);
            EXPECT_EQ(files.createDocumentArea(), nullptr);
        }
    }
}

TEST_F(PlayerFiles, DocumentAreaIsABoundedFileNamedArchive) {
    const Bytes image(1000, 0xAA);
    const Bytes doc = concat({textBytes("orvl0130"), allByteValues()});
    writeBytes(path("game"), concat({image, doc, trailerBytes(1000, static_cast<unsigned>(doc.size()))}));

    CPlayerFiles files;
    krx::core::stringc error;
    ASSERT_TRUE(files.openFile(path("game").c_str(), error));
    ASSERT_TRUE(files.isDocumentAreaInsideFile());
    // The caller owns the returned file. adoptRef takes over that reference without adding
    // another, so the area is released when the pointer goes out of scope.
    RefPtr<IReadFile> area = krx::adoptRef(files.createDocumentArea());
    ASSERT_TRUE(area);
    EXPECT_STREQ(area->getFileName(), "archive");
    EXPECT_EQ(area->getSize(), static_cast<long>(doc.size()));
    EXPECT_EQ(area->getPos(), 0);

    char head[8];
    ASSERT_EQ(area->read(head, 8), 8);
    EXPECT_EQ(0, std::memcmp(head, "orvl0130", 8));

    // A read that would pass the end returns only the bytes up to it, then nothing.
    Bytes tail(1000, 0);
    ASSERT_TRUE(area->seek(static_cast<long>(doc.size()) - 10));
    EXPECT_EQ(area->read(tail.data(), 1000), 10);
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 10, doc.end() - 10));
    EXPECT_EQ(area->read(tail.data(), 1000), 0);

    // The position just after the last byte is valid, one further is refused. The refused seek
    // must leave the position where it was, which the next check shows.
    EXPECT_TRUE(area->seek(static_cast<long>(doc.size())));
    EXPECT_FALSE(area->seek(static_cast<long>(doc.size()) + 1));
    EXPECT_EQ(area->getPos(), static_cast<long>(doc.size()));
    ASSERT_TRUE(area->seek(0));
    // The buffer is 100 bytes longer than the document, so a read running on into the trailer
    // would return too large a count.
    Bytes whole(doc.size() + 100, 0);
    ASSERT_EQ(area->read(whole.data(), static_cast<krx::u32>(whole.size())), static_cast<krx::s32>(doc.size()));
    whole.resize(doc.size());
    EXPECT_EQ(whole, doc);
}

TEST_F(PlayerFiles, AreaOutsideTheFileNeverReadsPastIt) {
    const Bytes doc = textBytes("orvl0130 short");
    const Bytes file = concat({doc, Bytes(5, 0x55)}); // followed by the trailer below
    struct SCase {
        const char* Name;
        unsigned Offset;
        unsigned Size;
        long ExpectedSize;
    };
    // The file is 14 + 5 bytes plus the 48 of the trailer, 67 in all.
    const long total = static_cast<long>(file.size() + 48);
    // The area is cut at the end of the file, not at the start of the trailer: offset 0 gives all
    // 67 bytes and offset 4 gives 63. In the wrapping case 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits,
    // which would look like an end inside the file, so the sum must not be trusted in that width.
    const SCase cases[] = {
        {"size passes the end", 0, 1000000, total},
        {"offset past the end", 5000, 10, 0},
        {"offset plus size wraps", 0xFFFFFFF0u, 0x20, 0},
        {"largest size", 4, 0xFFFFFFFFu, total - 4},
        {"size 0", 3, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        writeBytes(path("game"), concat({file, trailerBytes(c.Offset, c.Size)}));
        CPlayerFiles files;
        krx::core::stringc error;
        ASSERT_TRUE(files.openFile(path("game").c_str(), error));
        EXPECT_EQ(files.getDocumentSource(), EDocumentSource::Trailer);
        // Only the case of size 0 lies within the file. In the others the check says no, yet
        // createDocumentArea still returns a shortened area and not null, so a caller that wants
        // to refuse such files has to ask here.
        EXPECT_EQ(files.isDocumentAreaInsideFile(), c.Size == 0);
        RefPtr<IReadFile> area = krx::adoptRef(files.createDocumentArea());
        ASSERT_TRUE(area);
        EXPECT_EQ(area->getSize(), c.ExpectedSize);
        // Larger than the 1000000 bytes claimed by the first case, so the count returned is
        // limited by the area and not by the buffer.
        Bytes buffer(2000000, 0);
        EXPECT_EQ(area->read(buffer.data(), static_cast<krx::u32>(buffer.size())), c.ExpectedSize);
        EXPECT_EQ(area->read(buffer.data(), 10), 0);
        EXPECT_FALSE(area->seek(c.ExpectedSize + 1));
    }
}

TEST_F(PlayerFiles, MissingOrUnreadableFileNamesTheCause) {
    CPlayerFiles files;
    krx::core::stringc error;
    EXPECT_FALSE(files.openFile(path("missing").c_str(), error));
    EXPECT_EQ(std::string(error.charData()), path("missing") + ": no such file");
    // The same objects are used again on purpose: the second message must replace the first, not
    // be added to it, and neither failure may leave a file open.
    EXPECT_FALSE(files.openFile(Dir.string().c_str(), error));
    EXPECT_EQ(std::string(error.charData()), Dir.string() + ": is a directory");
    EXPECT_FALSE(files.hasDocument());
    EXPECT_EQ(files.getFile(), nullptr);
}

TEST(PlayerFilesOwn, OwnExecutableWithoutTrailerKeepsDefaults) {
    CPlayerFiles files;
    // Gives no error text. The test program carries no trailer, so the outcome is an open file
    // with source None and the default settings.
    files.openOwnExecutable();
    ASSERT_NE(files.getFile(), nullptr); // the test program itself, kept open
    EXPECT_FALSE(files.getPath().empty());
    EXPECT_EQ(files.getDocumentSource(), EDocumentSource::None);
    EXPECT_EQ(files.getTrailer().WindowWidth, 640);
    EXPECT_EQ(files.getTrailer().DriverType, PLAYER_DRIVER_DIRECT3D9);
    EXPECT_EQ(files.createDocumentArea(), nullptr);
}
