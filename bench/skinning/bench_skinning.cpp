// Software skinning throughput: posing and skinning a mesh of V vertices on J joints (a chain of
// chains, every joint with position and rotation keys, every vertex weighted to two joints) once
// per frame, reported as vertices per second ("items_per_second"), beside the same evaluation
// done naively per vertex and joint (a weight table searched for every pair, the joint's
// skinning matrix built for every pair). Sizes around 10,000 vertices and 60 joints show how
// the cost grows with each.
#include <benchmark/benchmark.h>

#include <vector>

#include "CSkinnedMesh.h"
#include "RefPtr.h"

using namespace krx;
using namespace krx::scene;

namespace {

// Joints in chains of six from the root; vertex v is weighted to joints v mod J and (v + 1) mod J.
RefPtr<CSkinnedMesh> makeMesh(u32 vertexCount, u32 jointCount) {
    auto mesh = adoptRef(new CSkinnedMesh());
    SSkinMeshBuffer* buffer = mesh->createBuffer();
    buffer->Vertices_Standard.reallocate(vertexCount);
    for (u32 v = 0; v < vertexCount; ++v) {
        const f32 x = static_cast<f32>(v % 100);
        const f32 y = static_cast<f32>(v / 100);
        buffer->Vertices_Standard.push_back(video::S3DVertex(x, y, 0, 0, 0, 1, video::SColor(0xFFFFFFFF), 0, 0));
    }
    std::vector<ISkinnedMesh::SJoint*> joints;
    for (u32 j = 0; j < jointCount; ++j) {
        ISkinnedMesh::SJoint* parent = j % 6 ? joints.back() : (joints.empty() ? nullptr : joints[0]);
        ISkinnedMesh::SJoint* joint = mesh->createJoint(parent);
        joint->LocalMatrix.setTranslation(core::vector3df(1, 0.5f, 0));
        for (u32 k = 0; k <= 10; ++k) {
            const f32 frame = 10.f * static_cast<f32>(k);
            *mesh->createPositionKey(joint) = {frame, core::vector3df(1, 0.5f, static_cast<f32>(k % 3) * 0.1f)};
            *mesh->createRotationKey(joint) = {frame, core::quaternion(0.f, 0.05f * static_cast<f32>(k % 4), 0.f)};
        }
        joints.push_back(joint);
    }
    for (u32 v = 0; v < vertexCount; ++v) {
        *mesh->createWeight(joints[v % jointCount]) = {0, v, 0.75f, {}, {}};
        *mesh->createWeight(joints[(v + 1) % jointCount]) = {0, v, 0.25f, {}, {}};
    }
    mesh->finalize();
    return mesh;
}

void BM_Skinning(benchmark::State& state) {
    const u32 vertices = static_cast<u32>(state.range(0));
    const u32 joints = static_cast<u32>(state.range(1));
    RefPtr<CSkinnedMesh> mesh = makeMesh(vertices, joints);
    f32 frame = 0.f;
    for (auto _ : state) {
        frame = frame >= 99.f ? 0.f : frame + 0.37f;
        mesh->getMeshAt(frame);
        benchmark::DoNotOptimize(mesh->getSkinBuffer(0)->Vertices_Standard.pointer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * vertices);
}

// The same posing, then every vertex looks up its weight for every joint in a table and builds
// that joint's skinning matrix again.
void BM_NaiveSkinning(benchmark::State& state) {
    const u32 vertices = static_cast<u32>(state.range(0));
    const u32 jointCount = static_cast<u32>(state.range(1));
    RefPtr<CSkinnedMesh> mesh = makeMesh(vertices, jointCount);
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh->getAllJoints();
    std::vector<f32> table(static_cast<size_t>(vertices) * jointCount, 0.f);
    std::vector<core::vector3df> rest(vertices);
    for (u32 j = 0; j < jointCount; ++j)
        for (u32 w = 0; w < joints[j]->Weights.size(); ++w) {
            const ISkinnedMesh::SWeight& weight = joints[j]->Weights[w];
            table[static_cast<size_t>(weight.VertexIndex) * jointCount + j] = weight.Strength;
            rest[weight.VertexIndex] = weight.RestPosition;
        }
    SSkinMeshBuffer* buffer = mesh->getSkinBuffer(0);
    f32 frame = 0.f;
    for (auto _ : state) {
        frame = frame >= 99.f ? 0.f : frame + 0.37f;
        mesh->poseAtFrame(frame);
        mesh->buildAllGlobalAnimatedMatrices();
        for (u32 v = 0; v < vertices; ++v) {
            core::vector3df sum;
            for (u32 j = 0; j < jointCount; ++j) {
                const f32 strength = table[static_cast<size_t>(v) * jointCount + j];
                if (strength == 0.f)
                    continue;
                core::matrix4 m;
                m.setByProduct(joints[j]->GlobalPoseMatrix, joints[j]->BindInverseMatrix);
                sum += m.transformPoint(rest[v]) * strength;
            }
            buffer->Vertices_Standard[v].Pos = sum;
        }
        benchmark::DoNotOptimize(buffer->Vertices_Standard.pointer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * vertices);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({10000, 60})->Args({5000, 60})->Args({20000, 60})->Args({10000, 30})->Args({10000, 120});
}

} // namespace

BENCHMARK(BM_Skinning)->Apply(sizes)->ArgNames({"vertices", "joints"});
BENCHMARK(BM_NaiveSkinning)->Apply(sizes)->ArgNames({"vertices", "joints"});

BENCHMARK_MAIN();
