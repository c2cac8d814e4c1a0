// CMeshCache: the mesh cache as an ordered list of (name, mesh) entries.
#pragma once

#include "IMeshCache.h"
#include "krxArray.h"
#include "krxString.h"

namespace krx {
namespace scene {

// Keeps meshes in insertion order, each entry owning one reference to its mesh. Name and mesh
// lookups first resolve to an index by linear search, and all of them work on the same array.
// Indices are therefore positions, not stable handles: removing an entry shifts those behind it.
class CMeshCache : public IMeshCache {
public:
    CMeshCache() = default;
    // A memberwise copy would release each mesh twice while having added only one reference.
    CMeshCache(const CMeshCache&) = delete;
    CMeshCache& operator=(const CMeshCache&) = delete;
    ~CMeshCache() override;

    void addMesh(const c8* name, IAnimatedMesh* mesh) override;
    void removeMesh(const IMesh* mesh) override;
    u32 getMeshCount() const override;
    s32 getMeshIndex(const IMesh* mesh) const override;
    IAnimatedMesh* getMeshByIndex(u32 index) override;
    IAnimatedMesh* getMeshByName(const c8* name) override;
    const c8* getMeshName(u32 index) const override;
    const c8* getMeshName(const IMesh* mesh) const override;
    bool renameMesh(u32 index, const c8* name) override;
    bool renameMesh(const IMesh* mesh, const c8* name) override;
    bool isMeshLoaded(const c8* name) const override;
    void clear() override;
    void clearUnusedMeshes() override;

private:
    struct SEntry {
        core::stringc Name;
        IAnimatedMesh* Mesh = nullptr;
    };

    s32 findName(const c8* name) const;

    core::array<SEntry> Meshes;
};

} // namespace scene
} // namespace krx
