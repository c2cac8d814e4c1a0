// Shared pieces of the scene manager tests: a recording driver whose material types 12 to 16,
// 18, 19, 21 and 22 are transparent and which also records ambient light, the Z-write switch and
// debug boxes (but not the primitive draws behind a mesh buffer draw); a node that logs its drawing into the driver's call list; mesh buffers with a
// given triangle count; a settable clock; an animator that runs a callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../support/CRecordingDriver.h"
#include "CMeshBuffer.h"
#include "CSceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "ITimer.h"
#include "RefPtr.h"
#include "SMesh.h"

namespace qstest {

using namespace krx;

class FlagRenderer : public video::IMaterialRenderer {
public:
    explicit FlagRenderer(bool transparent) : Transparent(transparent) {}
    bool isTransparent() const override { return Transparent; }
    bool Transparent;
};

class TestDriver : public video::CRecordingDriver {
public:
    // Owned by the caller.
    static TestDriver* create() {
        auto* driver = new TestDriver();
        for (s32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i) {
            const bool transparent = (i >= 12 && i <= 16) || i == 18 || i == 19 || i == 21 || i == 22;
            auto* renderer = new FlagRenderer(transparent);
            driver->addMaterialRenderer(renderer);
            renderer->releaseReference();
        }
        return driver;
    }

    void setAmbientLight(const video::SColorf& color) override {
        Calls.push_back("setAmbientLight");
        Ambient = color;
    }
    void setAllowZWriteOnTransparent(bool flag) override {
        Calls.push_back(flag ? "setAllowZWriteOnTransparent 1" : "setAllowZWriteOnTransparent 0");
        video::CRecordingDriver::setAllowZWriteOnTransparent(flag);
    }
    void draw3DBox(const core::aabbox3df& /*box*/, video::SColor color) override {
        Calls.push_back("draw3DBox " + std::to_string(color.color));
    }

    // The primitive draws behind each mesh buffer draw are not recorded.
    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        video::E_VERTEX_TYPE vertexType, video::E_PRIMITIVE_TYPE primitiveType,
                        video::E_INDEX_TYPE indexType) override {
        video::CNullDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, primitiveType,
                                           indexType);
    }

    video::SColorf Ambient;
};

// A node with a chosen box, materials and pass; its render writes "render <name>" to the
// driver's call list (or the given log) and then runs OnRender.
class LogNode : public scene::ISceneNode {
public:
    LogNode(ISceneNode* parent, scene::ISceneManager* manager, const std::string& name, s32 pass,
            std::vector<std::string>* log, s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(parent, manager, id, position), Pass(pass), Log(log) {
        setName(name.c_str());
    }
    ~LogNode() override {
        if (Destroyed)
            *Destroyed = true;
    }

    void registerForRendering() override {
        if (IsVisible && Pass >= 0)
            SceneManager->registerForPass(this, Pass);
        ISceneNode::registerForRendering();
    }
    void render() override {
        if (Log)
            Log->push_back(std::string("render ") + getName());
        if (OnRender)
            OnRender();
    }
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    video::SMaterial& getMaterial(u32 index) override {
        return index < Materials.size() ? Materials[index] : ISceneNode::getMaterial(index);
    }
    u32 getMaterialCount() const override { return static_cast<u32>(Materials.size()); }

    s32 Pass;
    std::vector<std::string>* Log;
    core::aabbox3df Box = core::aabbox3df(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1));
    std::vector<video::SMaterial> Materials;
    std::function<void()> OnRender;
    bool* Destroyed = nullptr;
};

// A buffer of `triangles` separate triangles inside (-1,-1,-1)-(1,1,1); owned by the caller.
inline scene::CMeshBuffer<video::S3DVertex>* makeBuffer(u32 triangles, s32 materialType,
                                                        video::ITexture* texture = nullptr) {
    auto* buffer = new scene::CMeshBuffer<video::S3DVertex>();
    for (u32 t = 0; t < triangles; ++t) {
        const video::S3DVertex v[3] = {
            video::S3DVertex(-1, -1, 0, 0, 0, -1, video::SColor(0xFFFFFFFF), 0, 1),
            video::S3DVertex(1, -1, 0, 0, 0, -1, video::SColor(0xFFFFFFFF), 1, 1),
            video::S3DVertex(0, 1, 0, 0, 0, -1, video::SColor(0xFFFFFFFF), 0.5f, 0)};
        const u16 indices[3] = {0, 1, 2};
        buffer->append(v, 3, indices, 3);
    }
    buffer->recomputeBoundingBox();
    buffer->getMaterial().MaterialType = materialType;
    buffer->getMaterial().setTexture(0, texture);
    return buffer;
}

// A mesh of the given buffers (references taken over); owned by the caller.
inline scene::SMesh* makeMesh(std::initializer_list<scene::IMeshBuffer*> buffers) {
    auto* mesh = new scene::SMesh();
    for (scene::IMeshBuffer* buffer : buffers) {
        mesh->addMeshBuffer(buffer);
        buffer->releaseReference();
    }
    mesh->recomputeBoundingBox();
    return mesh;
}

class FakeTimer : public ITimer {
public:
    u32 getRealTime() const override { return Now; }
    u32 getTime() const override { return Now; }
    void setTime(u32 time) override { Now = time; }
    void stop() override {}
    void start() override {}
    void setSpeed(f32 /*speed*/) override {}
    f32 getSpeed() const override { return 1.0f; }
    bool isStopped() const override { return false; }
    void tick() override {}
    u32 Now = 0;
};

// An animator whose step and event handling are callbacks.
class CallbackAnimator : public scene::ISceneNodeAnimator {
public:
    void animateNode(scene::ISceneNode* node, u32 timeMs) override {
        if (OnAnimate)
            OnAnimate(node, timeMs);
    }
    bool handleEvent(const SEvent& event) override { return OnEvent ? OnEvent(event) : false; }
    bool acceptsCameraInput() const override { return CameraInput; }

    std::function<void(scene::ISceneNode*, u32)> OnAnimate;
    std::function<bool(const SEvent&)> OnEvent;
    bool CameraInput = false;
};

} // namespace qstest
