// Metadata: the room-mesh entry's data round trip, the container's chunk with unknown entry types
// and chunks, copies, and entries that claim more than their chunk holds.
#include <gtest/gtest.h>

#include "COrvelMetaDataContainer.h"
#include "COrvelMetaDataEntryRoomMesh.h"
#include "NodeTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// Builds the filled entry that the round-trip, skipping and truncation tests share. Those tests
// write a container to bytes, read the chunk header and then call readMetaData, which carries on
// inside the opened chunk. The round trip compares getters first and then writes the result again:
// equal bytes also cover stored data that no getter checks. The driver may be null; the entry then
// has no textures, so it can also be read back without a driver.
RefPtr<COrvelMetaDataEntryRoomMesh> makeEntry(video::IVideoDriver* driver) {
    auto entry = adoptRef(new COrvelMetaDataEntryRoomMesh(driver));
    entry->setGridSize(3, 2);
    // The size comes first because a new size zero-fills the grid. Cell (2, 1) is the last one of
    // 3 x 2.
    entry->setCell(2, 1, 7);
    entry->setCell(0, 0, 1);
    entry->setStyle(2);
    entry->setValue(2.25f);
    entry->setVector(core::vector3df(1, -2, 3));
    if (driver) {
        entry->setTexture(0, driver->addTexture(core::dimension2d<s32>(4, 4), "wall.png"));
        // Slots 0 and 19 leave a gap: a reader that packed textures together would fill slot 1,
        // which the round trip expects to be null.
        entry->setTexture(19, driver->addTexture(core::dimension2d<s32>(4, 4), "floor.png"));
        entry->setStyleTexture(driver->addTexture(core::dimension2d<s32>(4, 4), "style.png"));
    }
    return entry;
}

Bytes writeContainer(const COrvelMetaDataContainer& container) {
    MemoryWriter out;
    out->setKeepNames(true);
    container.writeMetaData(out.writer.get());
    return out.bytes();
}

TEST(Metadata, RoomMeshEntryRoundTripsThroughTheContainer) {
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver());
    COrvelMetaDataContainer container;
    container.addMetaDataEntry(makeEntry(driver.get()).get());
    // An entry left as constructed shows that an empty grid and the default value 1.5 survive as
    // well.
    container.addMetaDataEntry(adoptRef(new COrvelMetaDataEntryRoomMesh()).get());
    const Bytes bytes = writeContainer(container);

    COrvelMetaDataContainer read;
    {
        MemoryReader in(bytes);
        ASSERT_EQ(in->readChunkHeader(), EOC_METADATA);
        read.readMetaData(in.reader.get(), driver.get());
    }
    ASSERT_EQ(read.getMetaDataEntryCount(), 2u);
    auto* entry = static_cast<COrvelMetaDataEntryRoomMesh*>(read.getMetaDataEntry(0));
    EXPECT_EQ(entry->getEntryType(), u32(EOMDT_ROOM_MESH));
    EXPECT_EQ(entry->getGridWidth(), 3u);
    EXPECT_EQ(entry->getGridHeight(), 2u);
    EXPECT_EQ(entry->getCell(2, 1), 7);
    EXPECT_EQ(entry->getCell(0, 0), 1);
    EXPECT_EQ(entry->getCell(1, 1), 0);
    EXPECT_EQ(entry->getStyle(), 2u);
    EXPECT_EQ(entry->getValue(), 2.25f);
    EXPECT_EQ(entry->getVector(), core::vector3df(1, -2, 3));
    ASSERT_NE(entry->getTexture(0), nullptr);
    EXPECT_STREQ(entry->getTexture(0)->getName().charData(), "wall.png");
    EXPECT_STREQ(entry->getTexture(19)->getName().charData(), "floor.png");
    EXPECT_EQ(entry->getTexture(1), nullptr);
    EXPECT_STREQ(entry->getStyleTexture()->getName().charData(), "style.png");
    auto* empty = static_cast<COrvelMetaDataEntryRoomMesh*>(read.getMetaDataEntry(1));
    EXPECT_EQ(empty->getGridWidth(), 0u);
    EXPECT_EQ(empty->getValue(), 1.5f);

    // Writing what was read must give the same bytes, texture slots and defaults included.
    EXPECT_EQ(writeContainer(read), bytes);

    COrvelMetaDataContainer copy;
    copy.copyFrom(read);
    ASSERT_EQ(copy.getMetaDataEntryCount(), 2u);
    // The copy holds entries of its own, so changing one container's entry leaves the other's
    // alone.
    EXPECT_NE(copy.getMetaDataEntry(0), read.getMetaDataEntry(0));
    EXPECT_EQ(writeContainer(copy), bytes);
}

TEST(Metadata, UnknownEntriesChunksAndHostileGridsAreSkipped) {
    MemoryWriter out;
    out->beginChunk(EOC_METADATA);
    out->beginChunk(EOC_METADATA_ENTRY);
    out->writeUInt(5); // unknown entry type
    // Data of the unknown type; the reader can only get past it by using the end of the chunk.
    out->writeUInt(1234);
    out->endChunk();
    out->beginChunk(40); // other chunk
    out->endChunk();
    out->beginChunk(EOC_METADATA_ENTRY);
    out->writeUInt(EOMDT_ROOM_MESH);
    out->writeUInt(0);
    // The product is 2^32, which wraps to 0 in 32 bits, so a size check on a 32-bit product would
    // let this grid through.
    out->writeUInt(0x10000); // 65536 x 65536 cells in a few bytes
    out->writeUInt(0x10000);
    out->writeUInt(0);
    out->endChunk();
    RefPtr<COrvelMetaDataEntryRoomMesh> good = makeEntry(nullptr);
    out->beginChunk(EOC_METADATA_ENTRY);
    out->writeUInt(EOMDT_ROOM_MESH);
    good->writeToDocument(out.writer.get());
    out->endChunk();
    out->endChunk();

    MemoryReader in(out.bytes());
    in->readChunkHeader();
    COrvelMetaDataContainer container;
    container.readMetaData(in.reader.get(), nullptr);
    // The hostile entry is kept empty, the following one is read in full.
    ASSERT_EQ(container.getMetaDataEntryCount(), 2u);
    EXPECT_EQ(static_cast<COrvelMetaDataEntryRoomMesh*>(container.getMetaDataEntry(0))->getGridWidth(), 0u);
    EXPECT_EQ(static_cast<COrvelMetaDataEntryRoomMesh*>(container.getMetaDataEntry(1))->getCell(2, 1), 7);
    // The reader ends exactly behind the metadata chunk, whatever was skipped inside it.
    EXPECT_EQ(in->getPos(), static_cast<long>(out.bytes().size()));
}

TEST(Metadata, TruncatedChunksDoNotCrash) {
    COrvelMetaDataContainer container;
    container.addMetaDataEntry(makeEntry(nullptr).get());
    // There is no expectation on the result, since it depends on the cut; each shortened input
    // only has to be read to an end.
    forEveryTruncation(writeContainer(container), [](const Bytes& bytes) {
        MemoryReader in(bytes);
        in->readChunkHeader();
        COrvelMetaDataContainer read;
        read.readMetaData(in.reader.get(), nullptr);
    });
}

TEST(Metadata, GridSizeAndStyleRules) {
    COrvelMetaDataEntryRoomMesh entry;
    entry.setGridSize(2, 2);
    entry.setCell(1, 1, 9);
    entry.setGridSize(2, 2); // same size: kept
    EXPECT_EQ(entry.getCell(1, 1), 9);
    entry.setGridSize(0, 4); // not positive: ignored
    EXPECT_EQ(entry.getGridWidth(), 2u);
    entry.setGridSize(4, 1); // new size: zero-filled
    EXPECT_EQ(entry.getCell(1, 0), 0);
    // Reading outside the 4 x 1 grid gives 0.
    EXPECT_EQ(entry.getCell(9, 9), 0);
    entry.setStyle(1);
    // Style 3 is refused and the former style stays, while the round trip shows that 2 is
    // accepted.
    entry.setStyle(3);
    EXPECT_EQ(entry.getStyle(), 1u);
}

} // namespace
