// Mesh cache: named meshes with one reference each, looked up by name, by mesh or by index.
#include "CMeshCache.h"

#include "IAnimatedMesh.h"

namespace krx {
namespace scene {

namespace {

// True when mesh is the animated mesh itself or one of its frames.
bool holds(IAnimatedMesh* entry, const IMesh* mesh) {
    // The cast makes both sides IMesh pointers, so the same object compares equal whichever type
    // it was passed as.
    if (static_cast<const IMesh*>(entry) == mesh)
        return true;
    const u32 frames = entry->getFrameCount();
    for (u32 i = 0; i < frames; ++i)
        if (entry->getMesh(static_cast<s32>(i)) == mesh)
            return true;
    return false;
}

} // namespace

CMeshCache::~CMeshCache() { clear(); }

void CMeshCache::addMesh(const c8* name, IAnimatedMesh* mesh) {
    if (!name || !mesh)
        return;
    // Each entry holds its own reference, so a mesh stored under two names is counted twice. Names
    // are not checked for duplicates.
    mesh->addReference();
    SEntry entry;
    entry.Name = name;
    entry.Mesh = mesh;
    Meshes.push_back(entry);
}

void CMeshCache::removeMesh(const IMesh* mesh) {
    const s32 index = getMeshIndex(mesh);
    if (index < 0)
        return;
    // The pointer is saved first because erase destroys the entry; the release comes last because
    // it may destroy the mesh.
    IAnimatedMesh* entry = Meshes[static_cast<u32>(index)].Mesh;
    Meshes.erase(static_cast<u32>(index));
    entry->releaseReference();
}

u32 CMeshCache::getMeshCount() const { return Meshes.size(); }

s32 CMeshCache::getMeshIndex(const IMesh* mesh) const {
    if (!mesh)
        return -1;
    // The lowest matching index wins. Passing one frame of an animated mesh finds the entry of the
    // whole animation, so removeMesh with a frame drops all of it.
    for (u32 i = 0; i < Meshes.size(); ++i)
        if (holds(Meshes[i].Mesh, mesh))
            return static_cast<s32>(i);
    return -1;
}

IAnimatedMesh* CMeshCache::getMeshByIndex(u32 index) {
    return index < Meshes.size() ? Meshes[index].Mesh : nullptr;
}

s32 CMeshCache::findName(const c8* name) const {
    if (!name)
        return -1;
    // The first match wins, so a later entry with the same name is reached only by index or by
    // mesh until the earlier one is removed or renamed.
    for (u32 i = 0; i < Meshes.size(); ++i)
        if (Meshes[i].Name == name)
            return static_cast<s32>(i);
    return -1;
}

IAnimatedMesh* CMeshCache::getMeshByName(const c8* name) {
    const s32 index = findName(name);
    return index < 0 ? nullptr : Meshes[static_cast<u32>(index)].Mesh;
}

const c8* CMeshCache::getMeshName(u32 index) const {
    // The text belongs to the entry, so renaming or removing that entry can invalidate the
    // pointer.
    return index < Meshes.size() ? Meshes[index].Name.charData() : nullptr;
}

const c8* CMeshCache::getMeshName(const IMesh* mesh) const {
    const s32 index = getMeshIndex(mesh);
    return index < 0 ? nullptr : Meshes[static_cast<u32>(index)].Name.charData();
}

bool CMeshCache::renameMesh(u32 index, const c8* name) {
    if (index >= Meshes.size() || !name)
        return false;
    Meshes[index].Name = name;
    return true;
}

bool CMeshCache::renameMesh(const IMesh* mesh, const c8* name) {
    const s32 index = getMeshIndex(mesh);
    return index >= 0 && renameMesh(static_cast<u32>(index), name);
}

bool CMeshCache::isMeshLoaded(const c8* name) const { return findName(name) >= 0; }

void CMeshCache::clear() {
    core::array<SEntry> entries;
    // Emptying the list before releasing means that a mesh destructor which reaches the cache
    // finds no half-released entries.
    entries.swap(Meshes);
    for (u32 i = 0; i < entries.size(); ++i)
        entries[i].Mesh->releaseReference();
}

void CMeshCache::clearUnusedMeshes() {
    // Going backwards keeps erase from shifting entries not yet visited: with three entries,
    // erasing index 1 moves only index 2, already checked. Counting i down to 1 and using i - 1
    // also avoids unsigned wraparound.
    for (u32 i = Meshes.size(); i > 0; --i) {
        IAnimatedMesh* mesh = Meshes[i - 1].Mesh;
        // A count of 1 means that the cache's reference is the only one left.
        if (mesh->referenceCount() == 1) {
            Meshes.erase(i - 1);
            mesh->releaseReference();
        }
    }
}

} // namespace scene
} // namespace krx
