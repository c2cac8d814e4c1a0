// Metadata chunk: one entry chunk per entry, each the entry type and the entry's data.
#include "COrvelMetaDataContainer.h"

#include "COrvelDeserializer.h"
#include "COrvelMetaDataEntryRoomMesh.h"
#include "COrvelSerializer.h"

namespace krx {
namespace scene {

// Turns metadata entries into nested chunks and back. Writing opens one outer chunk and wraps each
// entry, led by its type number, in a chunk of its own. Reading picks the class from that number
// through createOrvelMetaDataEntry and lets the new entry load itself. Reading appends, so entries
// already present stay.
IOrvelMetaDataEntry* createOrvelMetaDataEntry(u32 type, video::IVideoDriver* driver) {
    switch (type) {
    case EOMDT_ROOM_MESH: return new COrvelMetaDataEntryRoomMesh(driver);
    default: return nullptr;
    }
}

IOrvelMetaDataEntry* COrvelMetaDataContainer::getMetaDataEntry(u32 index) const {
    return index < Entries.size() ? Entries[index].get() : nullptr;
}

void COrvelMetaDataContainer::addMetaDataEntry(IOrvelMetaDataEntry* entry) {
    if (entry)
        Entries.push_back(RefPtr<IOrvelMetaDataEntry>::grab(entry));
}

void COrvelMetaDataContainer::writeMetaData(COrvelSerializer* writer) const {
    if (!writer)
        return;
    writer->beginChunk(EOC_METADATA);
    for (const RefPtr<IOrvelMetaDataEntry>& entry : Entries) {
        writer->beginChunk(EOC_METADATA_ENTRY);
        writer->writeUInt(entry->getEntryType());
        entry->writeToDocument(writer);
        writer->endChunk(EOC_METADATA_ENTRY);
    }
    writer->endChunk(EOC_METADATA);
}

void COrvelMetaDataContainer::readMetaData(COrvelDeserializer* reader, video::IVideoDriver* driver) {
    if (!reader)
        return;
    // Taken before the loop because reading an entry's header makes getChunkEnd answer for that
    // entry.
    const long end = reader->getChunkEnd();
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        if (id == EOC_METADATA_ENTRY) {
            const u32 type = reader->readUInt();
            RefPtr<IOrvelMetaDataEntry> entry = RefPtr<IOrvelMetaDataEntry>::adopt(createOrvelMetaDataEntry(type, driver));
            if (entry) {
                entry->readFromDocument(reader);
                Entries.push_back(entry);
            }
        }
        // Jumps to the entry's end however much was consumed, so an unknown type, another chunk id
        // or an entry that stops early cannot shift the next header read.
        reader->seek(chunkEnd);
    }
}

void COrvelMetaDataContainer::copyFrom(const COrvelMetaDataContainer& source) {
    // Without this check, clearing the list would drop the source's entries before they are
    // copied.
    if (&source == this)
        return;
    Entries.clear();
    for (const RefPtr<IOrvelMetaDataEntry>& entry : source.Entries)
        if (IOrvelMetaDataEntry* copy = entry->createCopy())
            Entries.push_back(RefPtr<IOrvelMetaDataEntry>::adopt(copy));
}

} // namespace scene
} // namespace krx
