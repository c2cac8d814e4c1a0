// Collision throughput against two worlds of about 100,000 triangles: a flat ground of
// 224 x 224 squares (100,352 triangles; argument 0) and a town (argument 1), a ground of
// 100 x 100 squares (20,000 triangles) with 6,700 boxes of different sizes standing on it
// (80,400 triangles). Ray probes and ellipsoid slides go through the octree selector the player
// builds for large meshes, beside the same queries through the plain selector (which hands out
// every triangle: brute force); then one frame of 1,000 nodes with rotation behaviours, without
// (0) and with (1) collision responses that keep them standing on the flat ground ("per_node":
// time per node per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "COrvelAnimatorCollisionResponse.h"
#include "COrvelAnimatorRotation.h"
#include "CSceneManager.h"
#include "ISceneCollisionManager.h"
#include "IMeshSceneNode.h"
#include "ITimer.h"
#include "ITriangleSelector.h"
#include "RefPtr.h"
#include "SMesh.h"

using namespace krx;
using namespace krx::scene;

namespace {

constexpr u32 boxCount = 6700;

// A small deterministic generator: values in [0, 1).
struct Random {
    u32 Seed = 12345;
    f32 next() {
        Seed = Seed * 1664525u + 1013904223u;
        return static_cast<f32>(Seed >> 8) / 16777216.0f;
    }
};

// Appends a box from min to max (8 corners, 12 outward triangles) to buffer.
void addBox(SMeshBuffer* buffer, const core::vector3df& min, const core::vector3df& max) {
    const video::SColor white(0xFFFFFFFF);
    const u16 base = static_cast<u16>(buffer->Vertices.size());
    for (u32 i = 0; i < 8; ++i)
        buffer->Vertices.push_back(video::S3DVertex((i & 1) ? max.X : min.X, (i & 2) ? max.Y : min.Y,
                                                    (i & 4) ? max.Z : min.Z, 0, 1, 0, white, 0, 0));
    // Corner index bits: 1 = x max, 2 = y max, 4 = z max; each face wound to face outwards.
    static const u16 faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces)
        for (u16 i : {f[0], f[1], f[2], f[0], f[2], f[3]})
            buffer->Indices.push_back(static_cast<u16>(base + i));
}

// A ground of squares x squares squares of size squareSize from the origin, with boxCount boxes
// on it when town is set (owned by the caller).
SMesh* makeWorld(bool town, u32 groundSquares, f32 squareSize) {
    const f32 extent = static_cast<f32>(groundSquares) * squareSize;
    auto* mesh = new SMesh();
    auto finish = [mesh](SMeshBuffer* buffer) {
        buffer->recomputeBoundingBox();
        mesh->addMeshBuffer(buffer);
        buffer->releaseReference();
    };

    auto* ground = new SMeshBuffer();
    const video::SColor white(0xFFFFFFFF);
    for (u32 z = 0; z <= groundSquares; ++z)
        for (u32 x = 0; x <= groundSquares; ++x)
            ground->Vertices.push_back(video::S3DVertex(x * squareSize, 0, z * squareSize, 0, 1, 0, white, 0, 0));
    const u32 row = groundSquares + 1;
    for (u32 z = 0; z < groundSquares; ++z)
        for (u32 x = 0; x < groundSquares; ++x) {
            const u16 a = static_cast<u16>(z * row + x), b = static_cast<u16>((z + 1) * row + x);
            for (u16 i : {a, b, static_cast<u16>(b + 1), a, static_cast<u16>(b + 1), static_cast<u16>(a + 1)})
                ground->Indices.push_back(i);
        }
    finish(ground);
    if (!town) {
        mesh->recomputeBoundingBox();
        return mesh;
    }

    Random random;
    SMeshBuffer* boxes = nullptr;
    for (u32 i = 0; i < boxCount; ++i) {
        if (!boxes || boxes->Vertices.size() + 8 > 60000) {
            if (boxes)
                finish(boxes);
            boxes = new SMeshBuffer();
        }
        const f32 x = 2.0f + random.next() * (extent - 4.0f), z = 2.0f + random.next() * (extent - 4.0f);
        const f32 half = 0.3f + random.next() * 1.2f, height = 1.0f + random.next() * 5.0f;
        addBox(boxes, core::vector3df(x - half, 0, z - half), core::vector3df(x + half, height, z + half));
    }
    finish(boxes);
    mesh->recomputeBoundingBox();
    return mesh;
}

class BenchTimer : public ITimer {
public:
    u32 getRealTime() const override { return Now; }
    u32 getTime() const override { return Now; }
    void setTime(u32 time) override { Now = time; }
    void stop() override {}
    void start() override {}
    void setSpeed(f32) override {}
    f32 getSpeed() const override { return 1.0f; }
    bool isStopped() const override { return false; }
    void tick() override {}
    u32 Now = 0;
};

// A scene manager holding the world's mesh node and both selectors over it.
struct World {
    explicit World(bool town)
        : Driver(adoptRef(video::createNullDriver(nullptr, core::dimension2d<s32>(640, 480)))),
          Timer(adoptRef(new BenchTimer())),
          Manager(adoptRef(createSceneManager(Driver.get(), nullptr, nullptr, Timer.get()))),
          Extent(town ? 200.0f : 224.0f), Mesh(adoptRef(makeWorld(town, town ? 100 : 224, town ? 2.0f : 1.0f))) {
        IMeshSceneNode* node = Manager->addMeshSceneNode(Mesh.get());
        node->updateWorldTransform();
        Octree = adoptRef(Manager->createOctTreeTriangleSelector(Mesh.get(), node, 32));
        BruteForce = adoptRef(Manager->createTriangleSelector(Mesh.get(), node));
    }
    ISceneCollisionManager* collision() { return Manager->getCollisionManager(); }

    RefPtr<video::IVideoDriver> Driver;
    RefPtr<BenchTimer> Timer;
    RefPtr<ISceneManager> Manager;
    f32 Extent;
    RefPtr<SMesh> Mesh;
    RefPtr<ITriangleSelector> Octree;
    RefPtr<ITriangleSelector> BruteForce;
};

World& world(s64 which) {
    static World ground(false);
    static World town(true);
    return which ? town : ground;
}

// Ray probes: from 30 units above the ground down to 10 below it, slanting by up to 3 units.
std::vector<core::line3df> makeRays(f32 extent) {
    std::vector<core::line3df> rays;
    Random random;
    for (u32 i = 0; i < 1024; ++i) {
        const core::vector3df start(random.next() * extent, 30.0f, random.next() * extent);
        rays.emplace_back(start, start + core::vector3df(random.next() * 6 - 3, -40.0f, random.next() * 6 - 3));
    }
    return rays;
}

void runRays(benchmark::State& state, bool octree) {
    World& w = world(state.range(0));
    ITriangleSelector* selector = octree ? w.Octree.get() : w.BruteForce.get();
    const std::vector<core::line3df> rays = makeRays(w.Extent);
    ISceneCollisionManager* collision = w.collision();
    size_t i = 0;
    s64 hits = 0;
    for (auto _ : state) {
        core::vector3df point;
        core::triangle3df triangle;
        hits += collision->getCollisionPoint(rays[i++ % rays.size()], selector, point, triangle) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

void BM_RayOctree(benchmark::State& state) { runRays(state, true); }
void BM_RayBruteForce(benchmark::State& state) { runRays(state, false); }

// A walker: ellipsoid (0.5, 1, 0.5), one step of a walk plus a frame's gravity; it slides along
// the boxes it meets and starts again at the world's edge.
void runSlides(benchmark::State& state, bool octree) {
    World& w = world(state.range(0));
    ITriangleSelector* selector = octree ? w.Octree.get() : w.BruteForce.get();
    const f32 extent = w.Extent;
    ISceneCollisionManager* collision = w.collision();
    const core::vector3df start(3.0f, 1.01f, 5.0f);
    core::vector3df position = start;
    const core::vector3df velocity(0.3f, 0.0f, 0.2f);
    for (auto _ : state) {
        core::triangle3df triangle;
        bool falling = false;
        position = collision->slideEllipsoid(selector, position, core::vector3df(0.5f, 1.0f, 0.5f), velocity,
                                             triangle, falling, 0.0005f, core::vector3df(0.0f, -0.1f, 0.0f));
        if (position.X > extent - 3.0f || position.Z > extent - 3.0f || position.Y > 10.0f)
            position = start;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SlideOctree(benchmark::State& state) { runSlides(state, true); }
void BM_SlideBruteForce(benchmark::State& state) { runSlides(state, false); }

// 1,000 nodes, each turning (behaviour 100) and, with argument 1, dropped onto the flat ground
// with a collision response (behaviour 103); one frame per iteration at 16 ms.
void BM_AnimatedNodesFrame(benchmark::State& state) {
    const bool withCollision = state.range(0) != 0;
    World& w = world(0);
    RefPtr<ISceneManager> manager = adoptRef(w.Manager->createSceneManagerCopy(false));
    constexpr u32 nodeCount = 1000;
    for (u32 i = 0; i < nodeCount; ++i) {
        const f32 x = 3.0f + static_cast<f32>(i % 40) * 5.0f, z = 3.0f + static_cast<f32>(i / 40) * 8.0f;
        ISceneNode* node = manager->addEmptySceneNode();
        node->setPosition(core::vector3df(x, 10.0f, z));
        auto rotation = adoptRef(new COrvelAnimatorRotation(0, core::vector3df(0, 0.5f, 0)));
        node->addAnimator(rotation.get());
        if (withCollision) {
            auto response = adoptRef(new COrvelAnimatorCollisionResponse(manager.get(), w.Octree.get()));
            response->setEllipsoidSize(core::vector3df(0.5f, 1.0f, 0.5f));
            response->setEllipsoidOffset(core::vector3df(0, 0, 0));
            node->addAnimator(response.get());
        }
    }
    // Let every node land before measuring.
    for (u32 i = 0; i < 200; ++i) {
        w.Timer->Now += 16;
        manager->drawScene(nullptr);
    }
    for (auto _ : state) {
        w.Timer->Now += 16;
        manager->drawScene(nullptr);
    }
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(nodeCount),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_RayOctree)->Arg(0)->Arg(1);
BENCHMARK(BM_RayBruteForce)->Arg(0)->Arg(1);
BENCHMARK(BM_SlideOctree)->Arg(0)->Arg(1);
BENCHMARK(BM_SlideBruteForce)->Arg(0)->Arg(1);
BENCHMARK(BM_AnimatedNodesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
