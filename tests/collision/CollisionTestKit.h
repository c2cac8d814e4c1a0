// Shared pieces of the collision tests: a selector over a fixed list of world triangles, quads
// and rooms built from them, meshes of the same triangles, a settable clock and a scene manager
// over the null driver (640 x 480).
#pragma once

#include <vector>

#include "CManualTimer.h"
#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "ISceneCollisionManager.h"
#include "ITriangleSelector.h"
#include "RefPtr.h"
#include "SMesh.h"

namespace collision_test {

using namespace krx;
using Triangles = std::vector<core::triangle3df>;

// Hands out every triangle for every query (brute force), transformed like a real selector.
class ListSelector : public scene::ITriangleSelector {
public:
    explicit ListSelector(Triangles triangles) : List(std::move(triangles)) {}
    s32 getTriangleCount() const override { return static_cast<s32>(List.size()); }
    void getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount, const core::line3df&,
                              const core::matrix4* transform) const override {
        getTriangles(out, capacity, outCount, transform);
    }
    void getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount, const core::aabbox3df&,
                           const core::matrix4* transform) const override {
        getTriangles(out, capacity, outCount, transform);
    }
    void getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                      const core::matrix4* transform) const override {
        outCount = 0;
        for (const core::triangle3df& t : List) {
            if (outCount >= capacity)
                break;
            out[outCount++] = transform ? core::triangle3df(transform->transformPoint(t.pointA),
                                                            transform->transformPoint(t.pointB),
                                                            transform->transformPoint(t.pointC))
                                        : t;
        }
    }
    Triangles List;
};

// Two triangles a-b-c and a-c-d, both facing along (b - a) x (c - a).
inline void addQuad(Triangles& out, const core::vector3df& a, const core::vector3df& b, const core::vector3df& c,
                    const core::vector3df& d) {
    out.emplace_back(a, b, c);
    out.emplace_back(a, c, d);
}

// The square floor y = height from -half to +half on x and z, facing up.
inline void addFloor(Triangles& out, f32 half, f32 height = 0.0f) {
    addQuad(out, core::vector3df(-half, height, -half), core::vector3df(-half, height, half),
            core::vector3df(half, height, half), core::vector3df(half, height, -half));
}

// The wall x = x0 across y and z from -half to +half, facing -x.
inline void addWallFacingMinusX(Triangles& out, f32 x0, f32 half) {
    addQuad(out, core::vector3df(x0, -half, -half), core::vector3df(x0, -half, half),
            core::vector3df(x0, half, half), core::vector3df(x0, half, -half));
}

// A closed box from -half to +half whose faces all point inwards.
inline Triangles closedRoom(f32 half) {
    Triangles out;
    const f32 h = half;
    addQuad(out, {-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}); // floor, up
    addQuad(out, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});     // ceiling, down
    addQuad(out, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});     // x = +h, facing -x
    addQuad(out, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}); // x = -h, facing +x
    addQuad(out, {-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h});     // z = +h, facing -z
    addQuad(out, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}); // z = -h, facing +z
    return out;
}

// A mesh (owned by the caller) holding the triangles, in buffers of at most 21,000 triangles.
inline scene::SMesh* createMesh(const Triangles& triangles) {
    auto* mesh = new scene::SMesh();
    scene::SMeshBuffer* buffer = nullptr;
    for (const core::triangle3df& t : triangles) {
        if (!buffer || buffer->Vertices.size() + 3 > 63000) {
            if (buffer) {
                buffer->recomputeBoundingBox();
                mesh->addMeshBuffer(buffer);
                buffer->releaseReference();
            }
            buffer = new scene::SMeshBuffer();
        }
        const core::vector3df n = core::vector3df(t.getNormal()).normalize();
        for (const core::vector3df* p : {&t.pointA, &t.pointB, &t.pointC}) {
            buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size()));
            buffer->Vertices.push_back(
                video::S3DVertex(p->X, p->Y, p->Z, n.X, n.Y, n.Z, video::SColor(0xFFFFFFFF), 0, 0));
        }
    }
    if (buffer) {
        buffer->recomputeBoundingBox();
        mesh->addMeshBuffer(buffer);
        buffer->releaseReference();
    }
    mesh->recomputeBoundingBox();
    return mesh;
}

struct SceneFixture {
    SceneFixture()
        : Driver(adoptRef(video::createNullDriver(nullptr, core::dimension2d<s32>(640, 480)))),
          Timer(adoptRef(new qs_test::CManualTimer())),
          Manager(adoptRef(scene::createSceneManager(Driver.get(), nullptr, nullptr, Timer.get()))) {}

    scene::ISceneCollisionManager* collision() { return Manager->getCollisionManager(); }
    // Advances the clock and draws one frame (animation, cameras).
    void frame(u32 stepMs) {
        Timer->Now += stepMs;
        Manager->drawScene(nullptr);
    }

    RefPtr<video::IVideoDriver> Driver;
    RefPtr<qs_test::CManualTimer> Timer;
    RefPtr<scene::ISceneManager> Manager;
};

} // namespace collision_test
