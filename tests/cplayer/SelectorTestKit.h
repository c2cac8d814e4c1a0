// Shared pieces of the player tests: meshes made of flat squares and a scene manager over the
// null driver.
#pragma once

#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "RefPtr.h"
#include "SMesh.h"

namespace cplayer_test {

using namespace krx;

// A mesh (owned by the caller) of count × count unit squares in the plane y = 0, two triangles
// each, starting at the origin.
inline scene::SMesh* createGridMesh(u32 count) {
    auto* buffer = new scene::SMeshBuffer();
    for (u32 z = 0; z < count; ++z) {
        for (u32 x = 0; x < count; ++x) {
            const u16 base = static_cast<u16>(buffer->Vertices.size());
            const f32 fx = static_cast<f32>(x), fz = static_cast<f32>(z);
            buffer->Vertices.push_back(video::S3DVertex(fx, 0, fz, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
            buffer->Vertices.push_back(video::S3DVertex(fx, 0, fz + 1, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 1));
            buffer->Vertices.push_back(video::S3DVertex(fx + 1, 0, fz + 1, 0, 1, 0, video::SColor(0xFFFFFFFF), 1, 1));
            buffer->Vertices.push_back(video::S3DVertex(fx + 1, 0, fz, 0, 1, 0, video::SColor(0xFFFFFFFF), 1, 0));
            const u16 quad[6] = {0, 1, 2, 0, 2, 3};
            for (u16 i : quad)
                buffer->Indices.push_back(static_cast<u16>(base + i));
        }
    }
    buffer->recomputeBoundingBox();
    auto* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

struct SceneFixture {
    SceneFixture()
        : Driver(adoptRef(video::createNullDriver(nullptr, core::dimension2d<s32>(640, 480)))),
          Manager(adoptRef(scene::createSceneManager(Driver.get(), nullptr))) {}
    RefPtr<video::IVideoDriver> Driver;
    RefPtr<scene::ISceneManager> Manager;
};

} // namespace cplayer_test
