// Editor data attached to document mesh nodes: entries of known kinds that the player keeps and
// writes back unchanged. A container's chunk holds one entry chunk per entry: u32 entry type,
// then the entry's own data.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

// Entry types stored in the entry chunks.
enum EOrvelMetaDataEntryType : u32 {
    EOMDT_ROOM_MESH = 0
};

class IOrvelMetaDataEntry : public virtual IReferenceCounted, public IOrvelSerializationSupport {
public:
    // The type written before the entry's data.
    virtual u32 getEntryType() const = 0;
    // A new entry (owned by the caller) holding the same data.
    virtual IOrvelMetaDataEntry* createCopy() const = 0;
};

// A new entry of a known type (owned by the caller), or null for other types. Textures the entry
// refers to are found through driver (borrowed, used only while the entry reads; may be null).
IOrvelMetaDataEntry* createOrvelMetaDataEntry(u32 type, video::IVideoDriver* driver);

class IOrvelMetaDataContainer {
public:
    virtual ~IOrvelMetaDataContainer() = default;

    virtual u32 getMetaDataEntryCount() const = 0;
    // The entry at index (borrowed), or null beyond the count.
    virtual IOrvelMetaDataEntry* getMetaDataEntry(u32 index) const = 0;
    // Appends entry, keeping a reference; null is ignored.
    virtual void addMetaDataEntry(IOrvelMetaDataEntry* entry) = 0;
    virtual void removeAllMetaDataEntries() = 0;

    // Writes the whole metadata chunk with one entry chunk per entry.
    virtual void writeMetaData(COrvelSerializer* writer) const = 0;
    // Reads the content of the metadata chunk whose header was just read: entries of known types
    // are appended, other chunks are skipped. Stops at the chunk's end.
    virtual void readMetaData(COrvelDeserializer* reader, video::IVideoDriver* driver) = 0;
};

} // namespace scene
} // namespace krx
