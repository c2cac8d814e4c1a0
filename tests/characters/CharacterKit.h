// Shared pieces of the character tests: a hand-checkable two-joint skinned mesh, a walker mesh
// with named ranges, a manual virtual clock and a scene manager over the null driver.
#pragma once

#include <cmath>
#include <functional>

#include "../document/chunk_test_util.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "CSkinnedMesh.h"
#include "EOrvelChunkIds.h"
#include "IFileSystem.h"
#include "IOrvelSerializationSupport.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

namespace qs_test {

using namespace krx;

// A virtual clock the test sets by hand.
class ManualTimer : public ITimer {
public:
    u32 getRealTime() const override { return Now; }
    u32 getTime() const override { return Now; }
    void setTime(u32 time) override { Now = time; }
    void stop() override {}
    void start() override {}
    void setSpeed(f32) override {}
    f32 getSpeed() const override { return 1.f; }
    bool isStopped() const override { return false; }
    void tick() override {}
    u32 Now = 0;
};

// A scene manager over the null driver whose virtual time is Timer.
struct NullScene {
    RefPtr<io::IFileSystem> FileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> Driver =
        adoptRef(video::createNullDriver(FileSystem.get(), core::dimension2d<s32>(160, 120)));
    RefPtr<ManualTimer> Timer = adoptRef(new ManualTimer());
    RefPtr<scene::ISceneManager> Manager =
        adoptRef(scene::createSceneManager(Driver.get(), FileSystem.get(), nullptr, Timer.get()));

    // Sets the clock and runs the animation pass.
    void animateAt(u32 ms) {
        Timer->Now = ms;
        Manager->getRootSceneNode()->animate(ms);
    }
    // Sets the clock and draws a whole frame (animation, passes, queued deletions).
    void drawAt(u32 ms) {
        Timer->Now = ms;
        Manager->drawScene();
    }
};

inline core::quaternion zRotation(f32 degrees) { return core::quaternion(0.f, 0.f, degrees * core::DEGTORAD); }

// Two joints: A (root) moves from (0,0,0) at frame 0 to (10,0,0) at frame 10; B, its child two
// units up, turns from no rotation to a quarter turn about Z. Vertex 0 (1,0,0) follows A,
// vertex 1 (0,3,0) follows B, vertex 2 (1,3,1) both with equal weights.
inline RefPtr<scene::CSkinnedMesh> makeTwoJointMesh() {
    auto mesh = adoptRef(new scene::CSkinnedMesh());
    scene::SSkinMeshBuffer* buffer = mesh->createBuffer();
    const core::vector3df positions[3] = {{1, 0, 0}, {0, 3, 0}, {1, 3, 1}};
    for (const core::vector3df& p : positions)
        buffer->Vertices_Standard.push_back(video::S3DVertex(p, core::vector3df(1, 0, 0), core::SColor(0xFFFFFFFF),
                                                             core::vector2df(0, 0)));
    for (u16 i : {0, 1, 2})
        buffer->Indices.push_back(i);
    scene::ISkinnedMesh::SJoint* a = mesh->createJoint();
    a->Name = "A";
    *mesh->createPositionKey(a) = {0.f, core::vector3df(0, 0, 0)};
    *mesh->createPositionKey(a) = {10.f, core::vector3df(10, 0, 0)};
    scene::ISkinnedMesh::SJoint* b = mesh->createJoint(a);
    b->Name = "B";
    b->LocalMatrix.setTranslation(core::vector3df(0, 2, 0));
    b->BindInverseMatrix.setTranslation(core::vector3df(0, -2, 0));
    *mesh->createRotationKey(b) = {0.f, core::quaternion()};
    *mesh->createRotationKey(b) = {10.f, zRotation(90.f)};
    *mesh->createWeight(a) = {0, 0, 1.f, {}, {}};
    *mesh->createWeight(b) = {0, 1, 1.f, {}, {}};
    *mesh->createWeight(a) = {0, 2, 1.f, {}, {}};
    *mesh->createWeight(b) = {0, 2, 1.f, {}, {}};
    return mesh;
}

// makeTwoJointMesh with 31 frames and the ranges "stand" 0-5, "walk" 10-20 (at 20 frames per
// second) and "die" 25-30.
inline RefPtr<scene::CSkinnedMesh> makeWalkerMesh() {
    RefPtr<scene::CSkinnedMesh> mesh = makeTwoJointMesh();
    scene::ISkinnedMesh::SJoint* a = mesh->getAllJoints()[0];
    *mesh->createPositionKey(a) = {30.f, core::vector3df(0, 0, 0)};
    mesh->addNamedAnimationRange({"stand", 0.f, 5.f, 0.f});
    mesh->addNamedAnimationRange({"walk", 10.f, 20.f, 20.f});
    mesh->addNamedAnimationRange({"die", 25.f, 30.f, 0.f});
    mesh->setAnimationSpeed(10.f);
    mesh->finalize();
    return mesh;
}

// The bytes of one payload chunk (id 10) holding what object writes.
inline Bytes writePayloadChunk(scene::IOrvelSerializationSupport* object) {
    MemoryWriter out;
    out->beginChunk(scene::EOC_NODE_PAYLOAD);
    object->writeToDocument(out.writer.get());
    out->endChunk();
    return out.bytes();
}

// Reads the chunk header of bytes and lets object read the payload.
inline void readPayloadChunk(const Bytes& bytes, scene::IOrvelSerializationSupport* object) {
    MemoryReader in(bytes);
    in->readChunkHeader();
    object->readFromDocument(in.reader.get());
}

// Runs read on every prefix of bytes shorter than the whole (under ASan, an overread fails).
inline void forEveryTruncation(const Bytes& bytes, const std::function<void(const Bytes&)>& read) {
    for (size_t n = 0; n < bytes.size(); ++n)
        read(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
}

} // namespace qs_test
