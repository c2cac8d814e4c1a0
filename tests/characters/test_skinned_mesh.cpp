// Skinned meshes: vertices against hand-computed positions, key interpolation, caching of
// evaluated frames, weight checks and damaged keys.
#include <gtest/gtest.h>

#include "CBoneSceneNode.h"
#include "CCapturedLog.h"
#include "CharacterKit.h"

using namespace krx;
using namespace qs_test;

namespace {

void expectNear(const core::vector3df& actual, const core::vector3df& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}

} // namespace

// B's keys turn clockwise seen from +Z: the engine's quaternion matrix maps (0,1,0) to
// (sin a, cos a, 0) for a rotation of a about Z.
TEST(SkinnedMesh, TwoJointsAgainstHandComputedVertices) {
    RefPtr<scene::CSkinnedMesh> mesh = makeTwoJointMesh();
    mesh->finalize();
    ASSERT_FALSE(mesh->isStatic());
    EXPECT_EQ(mesh->getFrameCount(), 10u);
    scene::SSkinMeshBuffer* buffer = mesh->getSkinBuffer(0);
    const f32 s = std::sqrt(0.5f);
    struct Case {
        f32 frame;
        core::vector3df v0, v1, v2, n1;
    } cases[] = {
        {0.f, {1, 0, 0}, {0, 3, 0}, {1, 3, 1}, {1, 0, 0}},
        // A at (5,0,0); B turned 45 degrees: v1 = (5,2,0) + (s, s, 0); v2 averages A's (6,3,1)
        // and B's (5,2,0) + (2s, 0, 1).
        {5.f, {6, 0, 0}, {5 + s, 2 + s, 0}, {(6 + 5 + 2 * s) / 2, 2.5f, 1}, {s, -s, 0}},
        {10.f, {11, 0, 0}, {11, 2, 0}, {(11 + 10 + 1) / 2.f, (3 + 2 - 1) / 2.f, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        mesh->getMeshAt(c.frame);
        expectNear(buffer->vertex(0).Pos, c.v0);
        expectNear(buffer->vertex(1).Pos, c.v1);
        expectNear(buffer->vertex(2).Pos, c.v2);
        expectNear(buffer->vertex(1).Normal, c.n1);
    }
    // The mesh box follows the skinned vertices.
    EXPECT_NEAR(mesh->getBoundingBox().MaxEdge.X, 11.f, 1e-4f);
}

TEST(SkinnedMesh, LinearAndConstantInterpolationAndFrameCaching) {
    RefPtr<scene::CSkinnedMesh> mesh = makeTwoJointMesh();
    mesh->finalize();
    const scene::ISkinnedMesh::SJoint* a = mesh->getAllJoints()[0];
    mesh->poseAtFrame(5.f);
    expectNear(a->PosePosition, {5, 0, 0});
    mesh->skinVertices();
    const u32 skins = mesh->getSkinCount();
    mesh->getMeshAt(5.f);
    EXPECT_EQ(mesh->getSkinCount(), skins) << "asking for the same frame again skins nothing";
    mesh->getMeshAt(6.f);
    EXPECT_EQ(mesh->getSkinCount(), skins + 1);
    // Playing backwards and jumping find their keys without the hint too.
    mesh->poseAtFrame(2.5f);
    expectNear(a->PosePosition, {2.5f, 0, 0});
    mesh->setInterpolationMode(0);
    mesh->poseAtFrame(7.f);
    expectNear(a->PosePosition, {10, 0, 0});
}

TEST(SkinnedMesh, WithoutKeysOrWeightsNothingMoves) {
    auto mesh = adoptRef(new scene::CSkinnedMesh());
    scene::SSkinMeshBuffer* buffer = mesh->createBuffer();
    buffer->Vertices_Standard.push_back(video::S3DVertex(1, 2, 3, 0, 0, 1, core::SColor(0xFFFFFFFF), 0, 0));
    mesh->createJoint()->LocalMatrix.setTranslation(core::vector3df(50, 0, 0));
    mesh->finalize();
    EXPECT_TRUE(mesh->isStatic());
    mesh->getMesh(3);
    expectNear(buffer->vertex(0).Pos, {1, 2, 3});
}

TEST(SkinnedMesh, BadWeightsAreResetOrDroppedAndLoggedOnce) {
    test::CCapturedLog log;
    RefPtr<scene::CSkinnedMesh> mesh = makeTwoJointMesh();
    scene::ISkinnedMesh::SJoint* b = mesh->getAllJoints()[1];
    *mesh->createWeight(b) = {7, 0, 1.f, {}, {}};  // buffer 7 of 1
    *mesh->createWeight(b) = {7, 9, 1.f, {}, {}};
    *mesh->createWeight(b) = {0, 99, 1.f, {}, {}}; // vertex 99 of 3
    *mesh->createWeight(b) = {0, 1, std::nanf(""), {}, {}};
    *mesh->createWeight(b) = {0, 1, -2.f, {}, {}};
    mesh->finalize();
    size_t bufferWarnings = 0;
    for (const std::string& line : log.Lines)
        bufferWarnings += line.find("Weight buffer id too large") != std::string::npos;
    EXPECT_EQ(bufferWarnings, 1u);
    EXPECT_TRUE(log.contains("Weight vertex id too large"));
    // The reset weights act on vertex 0, the NaN and negative ones are gone; vertex 0's
    // weights (one of A, three of B) add up to one.
    f32 vertex0 = 0.f;
    for (scene::ISkinnedMesh::SJoint* joint : {mesh->getAllJoints()[0], b})
        for (u32 i = 0; i < joint->Weights.size(); ++i) {
            EXPECT_TRUE(joint->Weights[i].Strength > 0.f);
            if (joint->Weights[i].VertexIndex == 0)
                vertex0 += joint->Weights[i].Strength;
        }
    EXPECT_NEAR(vertex0, 1.f, 1e-5f);
    mesh->getMeshAt(4.f);

    // A mesh without buffers drops every weight instead of pointing it at a missing vertex.
    auto empty = adoptRef(new scene::CSkinnedMesh());
    *empty->createWeight(empty->createJoint()) = {0, 0, 1.f, {}, {}};
    empty->finalize();
    EXPECT_EQ(empty->getAllJoints()[0]->Weights.size(), 0u);
    empty->getMeshAt(1.f);
}

TEST(SkinnedMesh, DamagedKeyTimesAreCleaned) {
    RefPtr<scene::CSkinnedMesh> mesh = makeTwoJointMesh();
    scene::ISkinnedMesh::SJoint* a = mesh->getAllJoints()[0];
    a->PositionKeys.clear();
    for (f32 frame : {std::nanf(""), 0.f, 0.f, 4.f, 3.f, std::numeric_limits<f32>::infinity(), 8.f})
        *mesh->createPositionKey(a) = {frame, core::vector3df(frame == frame ? frame : 0.f, 0, 0)};
    // Three equal scale keys: the middle one goes.
    for (f32 frame : {0.f, 1.f, 2.f})
        *mesh->createScaleKey(a) = {frame, core::vector3df(1, 1, 1)};
    mesh->finalize();
    ASSERT_EQ(a->PositionKeys.size(), 3u);
    EXPECT_EQ(a->PositionKeys[0].frame, 0.f);
    EXPECT_EQ(a->PositionKeys[1].frame, 4.f);
    EXPECT_EQ(a->PositionKeys[2].frame, 8.f);
    EXPECT_EQ(a->ScaleKeys.size(), 2u);
    EXPECT_EQ(mesh->getFrameCount(), 10u);
    for (f32 frame : {-1.f, 0.f, 2.f, 9.f, 1e30f, std::nanf("")})
        mesh->getMeshAt(frame);
}

TEST(SkinnedMesh, SharedAnimationAndBoneNodes) {
    RefPtr<scene::CSkinnedMesh> donor = makeTwoJointMesh();
    donor->finalize();
    RefPtr<scene::CSkinnedMesh> mesh = makeTwoJointMesh();
    mesh->getAllJoints()[1]->Name = "C";
    mesh->finalize();
    EXPECT_FALSE(mesh->shareAnimationFrom(donor.get()));
    EXPECT_EQ(mesh->getAllJoints()[0]->AnimationSource, donor->getAllJoints()[0]);
    EXPECT_EQ(mesh->getAllJoints()[1]->AnimationSource, nullptr);
    mesh->getMeshAt(5.f);
    expectNear(mesh->getAllJoints()[0]->PosePosition, {5, 0, 0});

    // Bone nodes mirror the joints and, copied back, pose them.
    NullScene scene;
    core::array<scene::IBoneSceneNode*> bones;
    RefPtr<scene::CSkinnedMesh> own = makeTwoJointMesh();
    own->finalize();
    own->createBoneNodes(bones, scene.Manager->getRootSceneNode(), scene.Manager.get());
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_STREQ(bones[1]->getBoneName(), "B");
    EXPECT_EQ(bones[1]->getParent(), bones[0]);
    EXPECT_EQ(bones[1]->getType(), scene::ESNT_UNKNOWN);
    own->poseAtFrame(10.f);
    own->copyJointsToBones(bones);
    expectNear(bones[0]->getPosition(), {10, 0, 0});
    expectNear(bones[1]->getPosition(), {0, 2, 0});
    bones[0]->setPosition(core::vector3df(0, 0, 7));
    bones[1]->setSkinningSpace(scene::EBSS_GLOBAL);
    own->copyBonesToJoints(bones);
    EXPECT_TRUE(own->getAllJoints()[1]->GlobalSkinningSpace);
    own->skinVertices();
    expectNear(own->getSkinBuffer(0)->vertex(0).Pos, {1, 0, 7});
}
