// COrvelMetaDataContainer: the list of metadata entries a document mesh node carries, with the
// metadata chunk's reader and writer. Node kinds inherit it beside their node base.
#pragma once

#include <vector>

#include "IOrvelMetaDataContainer.h"
#include "RefPtr.h"

namespace krx {
namespace scene {

class COrvelMetaDataContainer : public IOrvelMetaDataContainer {
public:
    u32 getMetaDataEntryCount() const override { return static_cast<u32>(Entries.size()); }
    IOrvelMetaDataEntry* getMetaDataEntry(u32 index) const override;
    void addMetaDataEntry(IOrvelMetaDataEntry* entry) override;
    void removeAllMetaDataEntries() override { Entries.clear(); }

    void writeMetaData(COrvelSerializer* writer) const override;
    void readMetaData(COrvelDeserializer* reader, video::IVideoDriver* driver) override;

    // Replaces the entries by copies of source's entries.
    void copyFrom(const COrvelMetaDataContainer& source);

private:
    std::vector<RefPtr<IOrvelMetaDataEntry>> Entries;
};

} // namespace scene
} // namespace krx
