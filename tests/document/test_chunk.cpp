// Chunk format tests: primitives through writer -> memory -> reader, the exact byte layout,
// nested lengths, skipping, header variants, and hostile input (truncations, corruption, huge
// counts and lengths).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "OrvelChunkWalk.h"
#include "alloc_tracking.h"
#include "chunk_test_util.h"

using namespace krx;
using namespace krx::scene;
using qs_test::Bytes;
using qs_test::MemoryReader;
using qs_test::MemoryWriter;

namespace {

// Expected bytes are put together by hand, low byte first, so they depend neither on the writer
// under test nor on the byte order of the machine.
void appendU16(Bytes& b, u16 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}
// Shifts by 0, 8, 16 and 24 bits, so 0x3F800000 is appended as 00 00 80 3F.
void appendU32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<u8>(v >> (8 * i)));
}
// Adds the characters alone, with no count and no terminator. A test that needs a string as the
// writer stores it must append the u32 count first.
void appendText(Bytes& b, const char* text) {
    for (; *text; ++text)
        b.push_back(static_cast<u8>(*text));
}
// Gives 12 bytes: four of magic, four version digits and a zero u32. The position check in the
// string count test relies on this size. Argument lengths aren't checked, so both must have four
// characters.
Bytes header(const char* magic = "orvl", const char* version = "0130") {
    Bytes b;
    appendText(b, magic);
    appendText(b, version);
    appendU32(b, 0);
    return b;
}

// A small document with the usual shape: settings, a scene with a two-level node tree, material,
// behaviour with an action list, mesh with buffers, script, embedded files and the closing value.
Bytes sampleDocument() {
    // endChunk closes the innermost open chunk, so each begin needs its own end in the right
    // place. EveryTruncationWalksToTheEnd asserts this document's 23 chunks and its byte totals;
    // adding a chunk, an index or a vertex here means changing those numbers too.
    MemoryWriter w;
    w->writeHeader();
    w->beginChunk(EOC_DOCUMENT);
    {
        w->beginChunk(EOC_START_SCENE_INDEX);
        w->writeInt(0);
        w->endChunk();
        w->beginChunk(EOC_DOCUMENT_SETTINGS);
        w->writeInt(1);
        w->writeString("Title");
        w->beginChunk(EOC_SETTINGS_THIRD);
        for (int i = 0; i < 5; ++i)
            w->writeInt(i);
        w->writeString("third");
        w->writeInt(7);
        w->endChunk();
        w->endChunk();

        w->beginChunk(EOC_SCENE);
        w->writeInt(0);
        w->beginChunk(EOC_SCENE_BASE);
        w->writeString("Scene 1");
        w->writeColor(core::SColor(255, 10, 20, 30));
        w->endChunk();
        w->beginChunk(EOC_NODE_TREE);
        w->beginChunk(EOC_NODE);
        // The low byte goes out first, so 0x6E6B6E75 appears in the file as 75 6E 6B 6E, which
        // reads "unkn".
        w->writeUInt(0x6E6B6E75); // "unkn"
        w->writeInt(-1);
        w->writeString("Scene");
        w->writeVector3({0, 0, 0});
        w->writeVector3({0, 0, 0});
        w->writeVector3({1, 1, 1});
        w->writeBool(true);
        w->writeUInt(1);
        w->beginChunk(EOC_NODE_PAYLOAD);
        w->writeColorf(core::SColorf(0.2f, 0.2f, 0.2f, 1.0f));
        w->endChunk();
        w->beginChunk(EOC_NODE);
        w->writeUInt(0x68736D66); // "fmsh"
        w->writeInt(3);
        w->writeString("child");
        w->writeVector3({1, 2, 3});
        w->writeVector3({0, 90, 0});
        w->writeVector3({1, 1, 1});
        w->writeBool(true);
        w->writeUInt(1);
        w->beginChunk(EOC_NODE_PAYLOAD);
        w->beginChunk(EOC_MESH);
        w->writeBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
        w->beginChunk(EOC_MESH_BUFFER);
        w->writeBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
        w->beginChunk(EOC_INDICES);
        // Three u16 indices make 6 bytes, one of the terms in the bytesOfData check.
        for (u16 i : {0, 1, 2})
            w->writeUShort(i);
        w->endChunk();
        w->beginChunk(EOC_VERTICES_STANDARD);
        // Nine floats for each of three vertices: 27 floats, or 108 bytes, counted as 3 * 36 in
        // the bytesOfData check.
        for (int i = 0; i < 3 * 9; ++i)
            w->writeFloat(static_cast<f32>(i));
        w->endChunk();
        w->endChunk();
        w->endChunk();
        w->endChunk();
        w->beginChunk(EOC_MATERIAL);
        w->writeUInt(0);
        for (int i = 0; i < 4; ++i)
            w->writeColor(core::SColor(0xFFFFFFFF));
        for (int i = 0; i < 3; ++i)
            w->writeFloat(0.5f);
        for (int i = 0; i < 9; ++i)
            w->writeBool(i % 2 == 0);
        // Each layer is a string followed by 5 bytes of flags and a short. An empty name still
        // takes its 4-byte count, so the first layer needs 4 + 7 + 5 = 16 bytes and the others 9
        // each.
        for (int layer = 0; layer < 4; ++layer) {
            w->writeString(layer == 0 ? "tex.png" : "");
            w->writeBool(true);
            w->writeBool(false);
            w->writeBool(false);
            w->writeShort(0);
        }
        w->endChunk();
        w->beginChunk(EOC_BEHAVIOUR);
        w->writeUInt(107);
        w->beginChunk(EOC_ACTION_LIST);
        w->beginChunk(EOC_ACTION);
        w->writeUInt(3);
        w->writeString("Scene 1");
        w->endChunk();
        w->endChunk();
        w->endChunk();
        w->endChunk(); // child node
        w->endChunk(); // root node
        w->endChunk(); // node tree
        w->endChunk(); // scene

        w->beginChunk(EOC_SCRIPT);
        w->writeUInt(0);
        w->writeString("function main() {}");
        w->endChunk();
    }
    // The document chunk ends here. The embedded files and the closing value are its siblings at
    // the top level, not its children.
    w->endChunk();
    w->beginChunk(EOC_EMBEDDED_FILES);
    w->beginChunk(EOC_EMBEDDED_FILE);
    w->writeUInt(EOEK_TEXTURE);
    w->writeString("tex.png");
    // The size must match the number of bytes written next: 0x89, P, N, G and a carriage return
    // make five.
    w->writeUInt(5);
    w->writeBytes("\x89PNG\r", 5);
    w->endChunk();
    w->endChunk();
    w->beginChunk(EOC_CLOSING_VALUE);
    w->writeUInt(0);
    w->endChunk();
    // EXPECT is used because the ASSERT macros return without a value and so can't be used in a
    // function that returns Bytes.
    EXPECT_TRUE(w->isOk());
    EXPECT_EQ(w->getOpenChunkCount(), 0u);
    return w.bytes();
}

// Comparing with == would fail for NaN, which never equals itself, and would accept 0.0 in place
// of -0.0.
bool sameBits(f32 a, f32 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Round trips and layout

TEST(ChunkPrimitives, EveryPrimitiveRoundTrips) {
    const f32 floats[] = {0.0f, -0.0f, 1.5f, -3.25e-7f, std::numeric_limits<f32>::max(),
                          std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN(),
                          std::numeric_limits<f32>::denorm_min()};
    const s32 ints[] = {0, 1, -1, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max()};
    // The last string mixes a valid UTF-8 pair with the lone bytes 0xE9 and 0xFF, so any
    // conversion or validation of the text would show up as a difference.
    const char* strings[] = {"", "a", "Scene 1", "\xC3\xA9t\xE9 \xFF"};
    core::matrix4 matrix;
    // Sixteen different values from -3.0 to 4.5, all exact in binary, so a transposed or shifted
    // matrix can't compare equal.
    for (u32 i = 0; i < 16; ++i)
        matrix[i] = static_cast<f32>(i) * 0.5f - 3.0f;

    MemoryWriter w;
    w->writeHeader();
    w->beginChunk(EOC_NODE_PAYLOAD);
    for (f32 f : floats)
        w->writeFloat(f);
    for (s32 i : ints)
        w->writeInt(i);
    w->writeUInt(0xFFFFFFFFu);
    w->writeByte(0xAB);
    w->writeBool(true);
    w->writeBool(false);
    w->writeShort(-2);
    w->writeUShort(0xBEEF);
    for (const char* s : strings)
        w->writeString(core::stringc(s));
    // A null pointer is stored as an empty string. It still takes a place in the stream, and the
    // extra readString after the loop below consumes it.
    w->writeString(static_cast<const c8*>(nullptr));
    w->writeVector2({-1.5f, 2.5f});
    w->writeVector3({1, -2, 3});
    w->writeBox(core::aabbox3df(-1, -2, -3, 4, 5, 6));
    w->writeColor(core::SColor(0x80FF1020));
    w->writeColorf(core::SColorf(0.1f, 0.2f, 0.3f, 0.4f));
    w->writeQuaternion(core::quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    w->writeMatrix(matrix);
    // Nine bytes with a zero in the middle: a writer that stopped at the terminator would store
    // only "raw".
    w->writeBytes("raw\0bytes", 9);
    w->endChunk();
    ASSERT_TRUE(w->isOk());

    MemoryReader r(w.bytes());
    SOrvelHeader h;
    ASSERT_TRUE(r->readHeader(h));
    EXPECT_STREQ(h.Version, "0130");
    ASSERT_EQ(r->readChunkHeader(), EOC_NODE_PAYLOAD);
    // The payload chunk is the last thing in the file, so its end is the file size.
    EXPECT_EQ(r->getChunkEnd(), static_cast<long>(w.bytes().size()));
    // Primitives carry no type tag, so the reads must repeat the writes in the same order and
    // widths. One wrong width would shift all the values after it.
    for (f32 f : floats)
        EXPECT_TRUE(sameBits(r->readFloat(), f)) << f;
    for (s32 i : ints)
        EXPECT_EQ(r->readInt(), i);
    EXPECT_EQ(r->readUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(r->readByte(), 0xAB);
    EXPECT_TRUE(r->readBool());
    EXPECT_FALSE(r->readBool());
    EXPECT_EQ(r->readShort(), -2);
    EXPECT_EQ(r->readUShort(), 0xBEEF);
    for (const char* s : strings) {
        // Starting from "old" shows that reading an empty string clears the target instead of
        // leaving it alone.
        core::stringc text("old");
        EXPECT_TRUE(r->readString(text));
        EXPECT_STREQ(text.charData(), s);
    }
    core::stringc empty("old");
    EXPECT_TRUE(r->readString(empty));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(r->readVector2(), core::vector2df(-1.5f, 2.5f));
    EXPECT_EQ(r->readVector3(), core::vector3df(1, -2, 3));
    EXPECT_EQ(r->readBox(), core::aabbox3df(-1, -2, -3, 4, 5, 6));
    EXPECT_EQ(r->readColor().color, 0x80FF1020u);
    const core::SColorf cf = r->readColorf();
    // Exact comparison is right here because the floats are stored as their bits and never go
    // through text or arithmetic.
    EXPECT_EQ(cf.r, 0.1f);
    EXPECT_EQ(cf.g, 0.2f);
    EXPECT_EQ(cf.b, 0.3f);
    EXPECT_EQ(cf.a, 0.4f);
    const core::quaternion q = r->readQuaternion();
    EXPECT_EQ(q.X, 0.1f);
    EXPECT_EQ(q.Y, 0.2f);
    EXPECT_EQ(q.Z, 0.3f);
    EXPECT_EQ(q.W, 0.9f);
    const core::matrix4 m = r->readMatrix();
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], matrix[i]);
    char raw[9];
    EXPECT_EQ(r->readBytes(raw, 9), 9u);
    EXPECT_EQ(std::memcmp(raw, "raw\0bytes", 9), 0);
    EXPECT_TRUE(r->isAtEnd());
}

TEST(ChunkPrimitives, ByteLayoutIsLittleEndianWithoutPadding) {
    MemoryWriter w;
    w->writeHeader();
    w->beginChunk(EOC_START_SCENE_INDEX);
    w->writeInt(-2);
    w->writeString("ab");
    w->writeBool(true);
    w->writeShort(0x0102);
    w->writeFloat(1.0f);
    w->writeQuaternion(core::quaternion(0, 0, 0, 1)); // W goes first
    w->writeColor(core::SColor(0x11223344));
    w->endChunk();

    Bytes expected = header();
    appendU16(expected, 1004);
    // The length counts the content but not the 6 bytes of chunk id and length. The string takes 6
    // bytes, a 4-byte count and two characters, and the sum is 37.
    appendU32(expected, 4 + 6 + 1 + 2 + 4 + 16 + 4);
    appendU32(expected, 0xFFFFFFFE);
    appendU32(expected, 2);
    appendText(expected, "ab");
    expected.push_back(1);
    appendU16(expected, 0x0102);
    // 0x3F800000 is the bit pattern of 1.0f. It appears twice: first for the single float, then
    // for the quaternion's W, with the zeros of X, Y and Z after it.
    appendU32(expected, 0x3F800000);
    appendU32(expected, 0x3F800000);
    appendU32(expected, 0);
    appendU32(expected, 0);
    appendU32(expected, 0);
    appendU32(expected, 0x11223344);
    EXPECT_EQ(w.bytes(), expected);
}

TEST(ChunkNesting, EndChunkPatchesInnerAndOuterLengths) {
    MemoryWriter w;
    w->beginChunk(EOC_DOCUMENT);
    w->writeInt(5);
    w->beginChunk(EOC_SCENE);
    w->writeBytes("xyz", 3);
    w->beginChunk(EOC_SCENE_BASE);
    w->endChunk();
    w->endChunk();
    w->endChunk();
    ASSERT_TRUE(w->isOk());

    Bytes expected;
    appendU16(expected, 1);
    // The outer content is the int (4), the header of the scene chunk (6), its text (3) and the
    // header of the empty chunk (6), 19 in all. The scene's own length is 3 + 6 = 9, and the empty
    // chunk has length 0.
    appendU32(expected, 4 + 6 + 3 + 6);
    appendU32(expected, 5);
    appendU16(expected, 2);
    appendU32(expected, 3 + 6);
    appendText(expected, "xyz");
    appendU16(expected, 26);
    appendU32(expected, 0);
    EXPECT_EQ(w.bytes(), expected);

    // Unbalanced closing is reported, not crashed on.
    w->endChunk();
    EXPECT_FALSE(w->isOk());
}

// ---------------------------------------------------------------------------------------------
// Walking

TEST(ChunkWalking, UnknownChunksAreSkippedByTheirLength) {
    MemoryWriter w;
    w->writeHeader();
    w->beginChunk(EOC_DOCUMENT);
    w->beginChunk(EOC_START_SCENE_INDEX);
    w->writeInt(7);
    w->endChunk();
    // The unknown chunk contains a known id with the value -100. If the reader stepped into it
    // instead of jumping over its whole length, starts would become {7, -100}.
    w->beginChunk(999);
    w->writeString("an unknown chunk with a nested one");
    w->beginChunk(EOC_START_SCENE_INDEX);
    w->writeInt(-100);
    w->endChunk();
    w->endChunk();
    w->beginChunk(EOC_SCRIPT);
    w->writeUInt(0);
    w->writeString("script");
    w->endChunk();
    w->endChunk();
    w->beginChunk(EOC_CLOSING_VALUE);
    w->writeUInt(0);
    w->endChunk();

    MemoryReader r(w.bytes());
    ASSERT_TRUE(r->readHeader());
    ASSERT_EQ(r->readChunkHeader(), EOC_DOCUMENT);
    // The end is saved now because getChunkEnd() describes the chunk header read last, and the
    // loop below reads further headers.
    const long end = r->getChunkEnd();
    std::vector<s32> starts;
    core::stringc script;
    // Stopping at the saved end keeps the closing value, which is a sibling of the document, out
    // of this loop. The check after the loop then reads it.
    while (!r->isAtEnd() && r->getPos() < end) {
        switch (r->readChunkHeader()) {
        case EOC_START_SCENE_INDEX: starts.push_back(r->readInt()); break;
        case EOC_SCRIPT:
            r->readUInt();
            r->readString(script);
            break;
        default: r->skipChunk();
        }
    }
    EXPECT_EQ(starts, std::vector<s32>{7});
    EXPECT_STREQ(script.charData(), "script");
    EXPECT_EQ(r->getPos(), end);
    EXPECT_EQ(r->readChunkHeader(), EOC_CLOSING_VALUE);
}

TEST(ChunkWalking, UnreadChunkHeaderStepsBackOverIt) {
    MemoryWriter w;
    w->writeHeader();
    w->beginChunk(EOC_SCENE);
    w->beginChunk(EOC_NODE_TREE);
    w->writeInt(42);
    w->endChunk();
    w->endChunk();
    MemoryReader r(w.bytes());
    ASSERT_TRUE(r->readHeader());
    ASSERT_EQ(r->readChunkHeader(), EOC_SCENE);
    const long sceneEnd = r->getChunkEnd();
    const long before = r->getPos();
    ASSERT_EQ(r->readChunkHeader(), EOC_NODE_TREE);
    // Returns to the position before the 6-byte header, so the same header can be read again by
    // whoever handles that chunk.
    r->unreadChunkHeader();
    EXPECT_EQ(r->getPos(), before);
    ASSERT_EQ(r->readChunkHeader(), EOC_NODE_TREE);
    EXPECT_EQ(r->getChunkLength(), 4u);
    // The scene is level 1 and the node tree level 2. Reading the tree's header twice must not
    // count it twice, which would give 3.
    EXPECT_EQ(r->getChunkDepth(), 2u);
    EXPECT_EQ(r->readInt(), 42);
    EXPECT_EQ(r->getPos(), sceneEnd);
}

TEST(ChunkWalking, BoolReadsAnyNonZeroByteAsTrue) {
    // There is no file header and no open chunk here: primitives can be read straight from the
    // start of the data.
    Bytes b = {0, 1, 2, 0xFF};
    MemoryReader r(b);
    EXPECT_FALSE(r->readBool());
    EXPECT_TRUE(r->readBool());
    EXPECT_TRUE(r->readBool());
    EXPECT_TRUE(r->readBool());
}

// ---------------------------------------------------------------------------------------------
// Header

TEST(ChunkHeader, MagicVariants) {
    struct Case {
        Bytes bytes;
        bool accepted;
    } cases[] = {
        {header("orvl"), true},
        {header("orvL"), true},
        {header("ORVL"), false},
        {header("orvx"), false},
        {header("Orvl"), false},
        {Bytes{'o', 'r', 'v', 'l', '0', '1', '3'}, false}, // cut short
        {Bytes{}, false},
    };
    // Among these cases only the last letter of the magic may change case: "orvL" is accepted,
    // while "Orvl" and "ORVL" are not. Seven bytes or none are refused because the header is
    // incomplete.
    for (const Case& c : cases) {
        MemoryReader r(c.bytes);
        EXPECT_EQ(r->readHeader(), c.accepted) << std::string(c.bytes.begin(), c.bytes.end());
    }
}

TEST(ChunkHeader, VersionsUpToTheCurrentOneAreReadable) {
    struct Case {
        const char* version;
        bool readable;
    } cases[] = {{"0130", true}, {"0129", true}, {"0001", true}, {"0099", true},
                 {"0131", false}, {"1000", false}, {"013:", false}, {"0200", false}};
    for (const Case& c : cases) {
        MemoryReader r(header("orvl", c.version));
        SOrvelHeader h;
        // readHeader accepts even the versions that are too new. Deciding whether a version can be
        // read is a separate step that the caller must take with isReadableVersion.
        ASSERT_TRUE(r->readHeader(h));
        EXPECT_STREQ(h.Version, c.version);
        // Versions are ordered as characters from left to right. "0099" is older than "0130" since
        // 0 comes before 1 in the second place, and "013:" is newer because the colon follows 9 in
        // ASCII.
        EXPECT_EQ(COrvelDeserializer::isReadableVersion(h.Version), c.readable) << c.version;
    }
    // A byte above 0x7F is a negative character: older.
    EXPECT_TRUE(COrvelDeserializer::isReadableVersion("\xB0"
                                                      "130"));
}

// ---------------------------------------------------------------------------------------------
// Hostile input

TEST(ChunkHostile, StringCountsBeyondTheCapOrTheChunkAreRefused) {
    struct Case {
        u32 count;
        const char* what;
    } cases[] = {
        {ORVEL_MAX_STRING_LENGTH + 1, "above the cap"},
        {0xFFFFFFFFu, "maximum"},
        {50u * 1024 * 1024, "below the cap but beyond the chunk"},
        {9, "one more than the chunk holds"},
    };
    for (const Case& c : cases) {
        Bytes b = header();
        appendU16(b, EOC_MESH_FILE_NAME);
        // The content is a 4-byte count and 8 characters, so a count of 9 is the smallest that
        // doesn't fit. The chunk appended after it means that a check against the file size alone
        // would let 9 through.
        appendU32(b, 4 + 8);
        appendU32(b, c.count);
        appendText(b, "12345678");
        appendU16(b, EOC_SCRIPT); // a following chunk gives the file more bytes than the first holds
        appendU32(b, 20);
        appendText(b, "abcdefghijklmnopqrst");

        MemoryReader r(b);
        ASSERT_TRUE(r->readHeader());
        ASSERT_EQ(r->readChunkHeader(), EOC_MESH_FILE_NAME);
        core::stringc text("kept");
        // Tracking covers just the readString call, so allocations by the test framework and the
        // reader's setup don't count.
        qs_test::startAllocationTracking();
        const bool read = r->readString(text);
        const std::size_t largest = qs_test::stopAllocationTracking();
        EXPECT_FALSE(read) << c.what;
        EXPECT_STREQ(text.charData(), "kept") << c.what;
        // The refusal must come before any memory is reserved for the text; otherwise a count of
        // 50 MiB or 0xFFFFFFFF would show up here as a huge request.
        EXPECT_LT(largest, 4096u) << c.what;
        // 12 bytes of file header, 6 of chunk header and 4 of count: the count is consumed and the
        // text is not. skipChunk must still land on the chunk's end, at 30, from here.
        EXPECT_EQ(r->getPos(), 12 + 6 + 4) << c.what;
        r->skipChunk();
        EXPECT_EQ(r->readChunkHeader(), EOC_SCRIPT) << c.what;
    }

    // Exactly what the chunk holds is read.
    Bytes b = header();
    appendU16(b, EOC_MESH_FILE_NAME);
    appendU32(b, 4 + 8);
    appendU32(b, 8);
    appendText(b, "12345678");
    MemoryReader r(b);
    ASSERT_TRUE(r->readHeader());
    r->readChunkHeader();
    core::stringc text;
    EXPECT_TRUE(r->readString(text));
    EXPECT_STREQ(text.charData(), "12345678");
}

TEST(ChunkHostile, ChildLengthsAreCutAtTheirParentAndTheFile) {
    // A scene (10 bytes of content) holding a child that claims 1000 bytes, then a sibling.
    Bytes b = header();
    appendU16(b, EOC_SCENE);
    // Ten bytes are the child's 6-byte header and its 4 bytes of content. The scene's content
    // starts at 18 and ends at 28, so the child's claim of 1000 bytes is cut to 4.
    appendU32(b, 10);
    appendU16(b, EOC_NODE_TREE);
    appendU32(b, 1000);
    appendU32(b, 0xAAAAAAAA);
    appendU16(b, EOC_START_SCENE_INDEX);
    appendU32(b, 4);
    appendU32(b, 3);
    appendU16(b, EOC_CLOSING_VALUE);
    // Adding this length to the current position exceeds the s32 range, so the end must be limited
    // without a 32-bit signed overflow. It should come out as the file size, 48.
    appendU32(b, 0x7FFFFFFF); // runs past the file
    appendU32(b, 0);

    MemoryReader r(b);
    ASSERT_TRUE(r->readHeader());
    ASSERT_EQ(r->readChunkHeader(), EOC_SCENE);
    const long sceneEnd = r->getChunkEnd();
    ASSERT_EQ(r->readChunkHeader(), EOC_NODE_TREE);
    EXPECT_EQ(r->getChunkEnd(), sceneEnd);
    EXPECT_EQ(r->getChunkLength(), 4u);
    // Two items of 4 bytes need 8, but the cut child holds only 4; one item fits exactly.
    EXPECT_FALSE(r->fitsInChunk(2, 4));
    EXPECT_TRUE(r->fitsInChunk(1, 4));
    r->skipChunk();
    EXPECT_EQ(r->getPos(), sceneEnd);
    ASSERT_EQ(r->readChunkHeader(), EOC_START_SCENE_INDEX);
    EXPECT_EQ(r->readInt(), 3);
    ASSERT_EQ(r->readChunkHeader(), EOC_CLOSING_VALUE);
    EXPECT_EQ(r->getChunkEnd(), static_cast<long>(b.size()));
    r->skipChunk();
    EXPECT_TRUE(r->isAtEnd());
    EXPECT_EQ(r->readChunkHeader(), 0); // nothing left
    EXPECT_EQ(r->getChunkLength(), 0u);
}

TEST(ChunkHostile, PrimitivesPastTheEndReadAsZero) {
    Bytes b = {0x01, 0x02};
    MemoryReader r(b);
    // Only 01 and 02 are there, and the two missing high bytes count as zero, giving 0x0201. A
    // short read keeps the bytes it got.
    EXPECT_EQ(r->readUInt(), 0x0201u);
    EXPECT_EQ(r->readInt(), 0);
    // Element 5 is on the diagonal and would be 1 in an identity matrix, so this tells a matrix
    // filled with zeros from a default one.
    EXPECT_EQ(r->readMatrix()[5], 0.0f);
    core::stringc text("kept");
    // The missing count reads as 0, which is a valid empty string. The call therefore succeeds and
    // clears the text, unlike a refused count, which leaves it alone.
    EXPECT_TRUE(r->readString(text)); // count 0 at the end of the file
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(r->isAtEnd());
}

TEST(ChunkHostile, EveryTruncationWalksToTheEnd) {
    const Bytes doc = sampleDocument();
    // Walks the whole document first; its counts are the upper limit for the shortened copies
    // below.
    const qs_chunkwalk::SWalkStats full = [&] {
        MemoryReader r(doc);
        return qs_chunkwalk::walkDocument(*r);
    }();
    ASSERT_TRUE(full.headerAccepted);
    EXPECT_EQ(full.chunks, 23u);
    EXPECT_EQ(full.refusedCounts, 0u);
    // The 5 bytes of the embedded file, three u16 indices and three vertices of 36 bytes: 119 in
    // all.
    EXPECT_EQ(full.bytesOfData, 5u + 6u + 3u * 36u);

    // Tries each prefix from the empty file up to one byte short of the whole, so the cut falls
    // inside every header, count and value once.
    for (size_t size = 0; size < doc.size(); ++size) {
        Bytes cut(doc.begin(), doc.begin() + static_cast<long>(size));
        MemoryReader r(cut);
        const qs_chunkwalk::SWalkStats s = qs_chunkwalk::walkDocument(*r);
        // Acceptance depends only on whether the complete header is present, whatever is missing
        // after it.
        EXPECT_EQ(s.headerAccepted, size >= ORVEL_HEADER_SIZE) << size;
        EXPECT_LE(s.chunks, full.chunks) << size;
        EXPECT_TRUE(r->isAtEnd()) << size;
    }
}

TEST(ChunkHostile, RandomCorruptionWalksWithoutFault) {
    const Bytes doc = sampleDocument();
    // The fixed seed repeats the same sequence of damage in each run, so a failing round number
    // can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        Bytes bad = doc;
        const int flips = 1 + static_cast<int>(random() % 8);
        // Overwrites up to eight bytes with random values. The offset keeps the file header
        // intact, which is why headerAccepted must stay true in each round.
        for (int i = 0; i < flips; ++i)
            bad[ORVEL_HEADER_SIZE + random() % (bad.size() - ORVEL_HEADER_SIZE)] = static_cast<u8>(random());
        MemoryReader r(bad);
        const qs_chunkwalk::SWalkStats s = qs_chunkwalk::walkDocument(*r);
        EXPECT_TRUE(s.headerAccepted);
        EXPECT_TRUE(r->isAtEnd()) << round;
        // Each chunk uses up at least its own header, so the count is bounded by the file size. A
        // walker that read the same bytes again after a bad length would exceed it.
        EXPECT_LE(s.chunks, bad.size() / ORVEL_CHUNK_HEADER_SIZE + 1) << round;
    }
}

TEST(ChunkHostile, DeepNestingIsWalkedWithinBounds) {
    // 10000 nested node trees, each claiming the rest of the file.
    Bytes b = header();
    const u32 depth = 10000;
    for (u32 i = 0; i < depth; ++i) {
        appendU16(b, EOC_NODE_TREE);
        // Each length covers all the headers nested inside: 59994 for the outermost chunk, 6 for
        // the last but one and 0 for the innermost.
        appendU32(b, (depth - i - 1) * 6);
    }
    MemoryReader r(b);
    const qs_chunkwalk::SWalkStats s = qs_chunkwalk::walkDocument(*r);
    // The depth stops at the walker's limit instead of following all 10000 levels, yet the reader
    // must still finish at the end of the file.
    EXPECT_EQ(s.maxDepth, qs_chunkwalk::kMaxWalkDepth);
    EXPECT_TRUE(r->isAtEnd());
}

// ---------------------------------------------------------------------------------------------
// Seed corpus of the fuzz target: replayed here; rewritten when QS_WRITE_CHUNK_CORPUS is set.

TEST(ChunkCorpus, SeedsAndCrashesReplayCleanly) {
    const std::filesystem::path dir = std::filesystem::path(QS_SOURCE_DIR) / "fuzz/chunk/corpus";
    // Any value of the variable turns rewriting on, since only its presence is tested. The replay
    // below then runs on the new files as well.
    if (std::getenv("QS_WRITE_CHUNK_CORPUS")) {
        std::filesystem::create_directories(dir);
        const Bytes doc = sampleDocument();
        const Bytes small = [] {
            MemoryWriter w;
            w->writeHeader();
            w->beginChunk(EOC_DOCUMENT);
            w->beginChunk(EOC_START_SCENE_INDEX);
            w->writeInt(0);
            w->endChunk();
            w->endChunk();
            return w.bytes();
        }();
        const Bytes alternative = [&] {
            Bytes b = small;
            // Index 3 is the last letter of the magic, so "orvl" becomes "orvL", the other
            // accepted spelling.
            b[3] = 'L';
            return b;
        }();
        const std::pair<const char*, const Bytes*> seeds[] = {
            {"sample_document", &doc}, {"small_document", &small}, {"alternative_magic", &alternative}};
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(dir / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        }
    }
    // This must be an ASSERT: the iterator below would throw if the folder didn't exist.
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    u32 replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MemoryReader r(bytes);
        // The statistics are ignored because a corpus file may hold anything, even a refused
        // header. What matters is that the walk finishes with the reader at the end.
        qs_chunkwalk::walkDocument(*r);
        EXPECT_TRUE(r->isAtEnd()) << entry.path();
        ++replayed;
    }
    // An empty folder would otherwise pass without having replayed anything.
    EXPECT_GT(replayed, 0u);
}

// ---------------------------------------------------------------------------------------------
// Writer bookkeeping

TEST(ChunkWriter, FilesToEmbedStaySortedWithoutDuplicates) {
    MemoryWriter w;
    w->addFileToEmbed("b.png", "/src/b.png", EOEK_TEXTURE);
    w->addFileToEmbed("#internal_lightmap_1", "", EOEK_TEXTURE);
    w->addFileToEmbed("a.wav", "/src/a.wav", EOEK_SOUND);
    // The name is already listed, so this call adds nothing and the first source path,
    // "/src/b.png", stays. Three entries remain, in byte order: '#' comes before 'a', and 'a'
    // before 'b'.
    w->addFileToEmbed("b.png", "/other/b.png", EOEK_TEXTURE);
    ASSERT_EQ(w->getFileToEmbedCount(), 3u);
    EXPECT_STREQ(w->getFileToEmbed(0).Name.charData(), "#internal_lightmap_1");
    EXPECT_STREQ(w->getFileToEmbed(1).Name.charData(), "a.wav");
    EXPECT_EQ(w->getFileToEmbed(1).KindFlags, static_cast<u32>(EOEK_SOUND));
    EXPECT_STREQ(w->getFileToEmbed(2).SourcePath.charData(), "/src/b.png");

    EXPECT_EQ(w->getReplacementName("t.png"), nullptr);
    w->setReplacementName("t.png", "u.png");
    EXPECT_STREQ(w->getReplacementName("t.png"), "u.png");
    // An empty replacement removes the entry, so the lookup returns null again instead of an empty
    // name.
    w->setReplacementName("t.png", "");
    EXPECT_EQ(w->getReplacementName("t.png"), nullptr);
}
