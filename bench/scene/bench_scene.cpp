// Scene manager throughput: one frame (animation, registration, sorting and drawing of every
// pass) of a 10,000-node scene through the null driver. Reports the time per node per frame
// ("per_node") besides the time per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "ICameraSceneNode.h"
#include "IMaterialRenderer.h"
#include "IMeshSceneNode.h"
#include "ISceneNodeAnimator.h"
#include "ITexture.h"
#include "RefPtr.h"
#include "SMesh.h"

using namespace krx;
using namespace krx::scene;

namespace {

constexpr u32 nodeCount = 10000;

class TransparencyRenderer : public video::IMaterialRenderer {
public:
    explicit TransparencyRenderer(bool transparent) : Transparent(transparent) {}
    bool isTransparent() const override { return Transparent; }
    bool Transparent;
};

// Turns its node a little every frame.
class SpinAnimator : public ISceneNodeAnimator {
public:
    void animateNode(ISceneNode* node, u32 timeMs) override {
        node->setRotation(core::vector3df(0, static_cast<f32>(timeMs % 360), 0));
    }
};

// A box of 12 triangles with the given material type and texture; owned by the caller.
SMesh* makeBoxMesh(s32 materialType, video::ITexture* texture) {
    auto* buffer = new CMeshBuffer<video::S3DVertex>();
    const video::SColor white(0xFFFFFFFF);
    for (u32 i = 0; i < 8; ++i) {
        const f32 x = (i & 1) ? 1.0f : -1.0f;
        const f32 y = (i & 2) ? 1.0f : -1.0f;
        const f32 z = (i & 4) ? 1.0f : -1.0f;
        const video::S3DVertex vertex(x, y, z, x, y, z, white, 0, 0);
        buffer->append(&vertex, 1, nullptr, 0);
    }
    const u16 indices[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                             2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    buffer->append(nullptr, 0, indices, 36);
    buffer->recomputeBoundingBox();
    buffer->getMaterial().MaterialType = materialType;
    buffer->getMaterial().setTexture(0, texture);
    auto* mesh = new SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

void BM_DrawScene(benchmark::State& state) {
    // The null driver with material renderers that tell transparent types apart.
    const RefPtr<video::IVideoDriver> driver =
        RefPtr<video::IVideoDriver>::adopt(new video::CNullDriver(nullptr, core::dimension2d<s32>(800, 600)));
    for (s32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i) {
        const bool transparent = (i >= 12 && i <= 16) || i == 18 || i == 19 || i == 21 || i == 22;
        const RefPtr<TransparencyRenderer> renderer = RefPtr<TransparencyRenderer>::adopt(new TransparencyRenderer(transparent));
        driver->addMaterialRenderer(renderer.get());
    }
    const RefPtr<ISceneManager> manager = RefPtr<ISceneManager>::adopt(createSceneManager(driver.get(), nullptr));

    // Four textured solid meshes and one transparent mesh shared by the nodes.
    RefPtr<SMesh> meshes[5];
    for (u32 i = 0; i < 4; ++i) {
        const std::string name = "texture" + std::to_string(i);
        video::ITexture* texture = driver->addTexture(core::dimension2d<s32>(8, 8), name.c_str());
        meshes[i] = RefPtr<SMesh>::adopt(makeBoxMesh(video::EMT_SOLID, texture));
    }
    meshes[4] = RefPtr<SMesh>::adopt(makeBoxMesh(video::EMT_TRANSPARENT_ALPHA_CHANNEL, nullptr));

    // A 100 x 100 grid in groups of 100 under empty nodes; a camera above it, eight lights.
    manager->addCameraSceneNode(nullptr, core::vector3df(500, 400, -300), core::vector3df(500, 0, 500));
    u32 made = 1;
    for (u32 i = 0; i < 8; ++i, ++made)
        manager->addLightSceneNode(nullptr, core::vector3df(static_cast<f32>(i) * 120.0f, 50, 500));
    const RefPtr<SpinAnimator> spin = RefPtr<SpinAnimator>::adopt(new SpinAnimator());
    ISceneNode* group = nullptr;
    for (u32 i = 0; made < nodeCount; ++i) {
        if (i % 100 == 0) {
            group = manager->addEmptySceneNode(nullptr, -1);
            ++made;
            continue;
        }
        const f32 x = static_cast<f32>(i % 100) * 10.0f;
        const f32 z = static_cast<f32>(i / 100) * 10.0f;
        IMeshSceneNode* node = manager->addMeshSceneNode(meshes[i % 5].get(), group, -1, core::vector3df(x, 0, z),
                                                         core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), false);
        if (i % 10 == 0)
            node->addAnimator(spin.get());
        ++made;
    }

    for (auto _ : state) {
        driver->beginScene(true, true, video::SColor(0xFF000000));
        manager->drawScene(nullptr);
        driver->endScene();
    }
    state.counters["nodes"] = nodeCount;
    state.counters["drawn"] = manager->getParameters()->getAsInt("drawn");
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(nodeCount),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_DrawScene)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
