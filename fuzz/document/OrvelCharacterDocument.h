// A document with characters: a camera, two animated mesh nodes carrying skinned "worms" of
// three joints with named walk and die animations, one a patrolling game actor that shoots, one
// the player's actor, a hidden bullet, and the worm embedded once more as an animated mesh file.
// Built with our own writer for the character tests and the document fuzz seeds.
#pragma once

#include "COrvelAnimatedMeshRecord.h"
#include "COrvelAnimatedMeshSceneNode.h"
#include "COrvelAnimatorGameAI.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelSerializer.h"
#include "CQSActionHandler.h"
#include "CQSActionShoot.h"
#include "CSkinnedMesh.h"
#include "OrvelSampleDocument.h"

namespace qs_samples {

// A worm of three segments along +Z, each a quad pair weighted to its joint; the joints sway
// about Y over frames 0-20 ("walk") and the worm sinks over 20-30 ("die").
inline RefPtr<scene::CSkinnedMesh> makeWorm(core::SColor colour) {
    auto mesh = adoptRef(new scene::CSkinnedMesh());
    scene::SSkinMeshBuffer* buffer = mesh->createBuffer();
    buffer->Material.Lighting = false;
    buffer->Material.BackfaceCulling = false;
    scene::ISkinnedMesh::SJoint* parent = nullptr;
    for (u32 s = 0; s < 3; ++s) {
        const f32 z = 4.f * static_cast<f32>(s);
        scene::ISkinnedMesh::SJoint* joint = mesh->createJoint(parent);
        joint->Name = ("segment" + std::to_string(s)).c_str();
        joint->LocalMatrix.setTranslation(core::vector3df(0, 0, s == 0 ? 0.f : 4.f));
        joint->BindInverseMatrix.setTranslation(core::vector3df(0, 0, -z));
        const u16 base = static_cast<u16>(buffer->Vertices_Standard.size());
        for (const core::vector3df& p : {core::vector3df(-1, 0, z), core::vector3df(-1, 2, z + 4),
                                         core::vector3df(1, 2, z + 4), core::vector3df(1, 0, z)}) {
            buffer->Vertices_Standard.push_back(video::S3DVertex(p, core::vector3df(0, 1, 0), colour, core::vector2df(0, 0)));
            *mesh->createWeight(joint) = {0, static_cast<u32>(buffer->Vertices_Standard.size() - 1), 1.f, {}, {}};
        }
        for (u16 i : {0, 1, 2, 0, 2, 3})
            buffer->Indices.push_back(static_cast<u16>(base + i));
        for (u32 k = 0; k <= 4; ++k) {
            core::matrix4 m;
            m.setEulerDegrees(core::vector3df(0, (k % 2 ? 1.f : -1.f) * (s ? 15.f : 0.f), 0));
            *mesh->createRotationKey(joint) = {5.f * static_cast<f32>(k), scene::CSkinnedMesh::rotationOf(m)};
        }
        if (s == 0) {
            *mesh->createPositionKey(joint) = {20.f, core::vector3df(0, 0, 0)};
            *mesh->createPositionKey(joint) = {30.f, core::vector3df(0, -1.5f, 0)};
        }
        parent = joint;
    }
    mesh->addNamedAnimationRange({"walk", 0, 20, 20});
    mesh->addNamedAnimationRange({"die", 20, 30, 0});
    mesh->setAnimationSpeed(10.f);
    mesh->finalize();
    return mesh;
}

// The scene "Characters" (ids 1 to 4) added to doc, and the worm embedded as "meshes/worm.anm".
inline void buildCharacterDocument(scene::COrvelDocument& doc) {
    doc.getSettings().Title = "Characters";
    doc.setStartSceneIndex(0);
    scene::COrvelScene* scene = doc.addScene(scene::EOSK_3D, "Characters");
    scene::ISceneManager* m = scene->getSceneManager();
    scene::ISceneNode* root = m->getRootSceneNode();
    root->setName("Scene");
    m->setBackgroundColor(core::SColor(0xFF204020));

    auto* camera = new scene::COrvelCameraSceneNode(root, m, 1, core::vector3df(0, 30, -40), core::vector3df(0, 0, 10));
    camera->setName("Camera");
    camera->setActive(true);
    camera->releaseReference();

    RefPtr<scene::CSkinnedMesh> green = makeWorm(core::SColor(0xFF40E040));
    auto* hero = new scene::COrvelAnimatedMeshSceneNode(green.get(), root, m, 2, core::vector3df(-10, 0, 0));
    hero->setName("Hero");
    hero->setAnimation("walk");
    hero->releaseReference();
    auto heroActor = adoptRef(new scene::COrvelAnimatorGameAI(m, 0));
    heroActor->setMode(scene::EOGAM_PLAYER);
    heroActor->setTags("hero");
    hero->addAnimator(heroActor.get());

    RefPtr<scene::CSkinnedMesh> red = makeWorm(core::SColor(0xFFE04040));
    auto* guard = new scene::COrvelAnimatedMeshSceneNode(red.get(), root, m, 3, core::vector3df(10, 0, 0));
    guard->setName("Guard");
    guard->releaseReference();
    auto guardActor = adoptRef(new scene::COrvelAnimatorGameAI(m, 0));
    guardActor->setMode(scene::EOGAM_RANDOMLY_PATROL);
    guardActor->setAttacksActorsWithTags("hero");
    guardActor->setAnimationName(1, "walk");
    guardActor->setAnimationName(2, "die");
    auto shots = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    auto shoot = adoptRef(new scene::CQSActionShoot());
    shoot->BulletMode = 1;
    shoot->BulletNodeId = 4;
    shots->addAction(shoot.get());
    guardActor->setActions(0, shots.get());
    guard->addAnimator(guardActor.get());

    auto* bullet = new scene::COrvelAnimatedMeshSceneNode(red.get(), root, m, 4, core::vector3df(0, -20, 0));
    bullet->setName("Bullet");
    bullet->setVisible(false);
    bullet->releaseReference();

    RefPtr<io::COrvelMemoryWriteFile> record = adoptRef(new io::COrvelMemoryWriteFile());
    {
        RefPtr<scene::COrvelSerializer> writer = adoptRef(new scene::COrvelSerializer(record.get()));
        scene::COrvelAnimatedMeshRecord::write(writer.get(), green.get());
    }
    doc.getEmbeddedFiles().add("meshes/worm.anm", scene::EOEK_ANIMATED_MESH, record->getBytes().data(),
                               static_cast<u32>(record->getBytes().size()));
}

} // namespace qs_samples
