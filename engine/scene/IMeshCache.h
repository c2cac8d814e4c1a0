// IMeshCache: the named meshes of a scene (loaded files, generated meshes, meshes embedded in
// a document), shared by the scene managers copied from one another. The cache holds one
// reference to each mesh. Names compare exactly.
#pragma once

#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace scene {

class IMesh;
class IAnimatedMesh;

class IMeshCache : public virtual IReferenceCounted {
public:
    // Keeps a reference to mesh and appends it under name; null mesh or name is ignored. An
    // existing name is not replaced: lookups find the first entry.
    virtual void addMesh(const c8* name, IAnimatedMesh* mesh) = 0;
    // Releases and removes the entry of mesh (an animated mesh or one of its frame meshes).
    virtual void removeMesh(const IMesh* mesh) = 0;
    virtual u32 getMeshCount() const = 0;
    // Index of the entry of mesh (or of one of its frames), or -1.
    virtual s32 getMeshIndex(const IMesh* mesh) const = 0;
    // Null beyond the count.
    virtual IAnimatedMesh* getMeshByIndex(u32 index) = 0;
    // Null when no entry has that name.
    virtual IAnimatedMesh* getMeshByName(const c8* name) = 0;
    // Name of an entry; null beyond the count or when the mesh is not cached.
    virtual const c8* getMeshName(u32 index) const = 0;
    virtual const c8* getMeshName(const IMesh* mesh) const = 0;
    // Renames an entry; false when it does not exist.
    virtual bool renameMesh(u32 index, const c8* name) = 0;
    virtual bool renameMesh(const IMesh* mesh, const c8* name) = 0;
    virtual bool isMeshLoaded(const c8* name) const = 0;
    // Releases every mesh.
    virtual void clear() = 0;
    // Releases the meshes that nobody but the cache holds.
    virtual void clearUnusedMeshes() = 0;
};

} // namespace scene
} // namespace krx
