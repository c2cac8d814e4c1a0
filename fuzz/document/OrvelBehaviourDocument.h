// A document whose nodes carry every motion behaviour and both camera controllers: a scene with
// a rotating box, a box flying a straight line, one circling, a path node with a box following
// it, a box whose texture is animated, a first-person camera (active) and a model viewer camera.
// Built with our own writer for the behaviour tests and the document fuzz seeds.
#pragma once

#include "COrvelAnimatorAnimateTextures.h"
#include "COrvelAnimatorCameraFPS.h"
#include "COrvelAnimatorCameraModelViewer.h"
#include "COrvelAnimatorFlyCircle.h"
#include "COrvelAnimatorFlyStraight.h"
#include "COrvelAnimatorFollowPath.h"
#include "COrvelAnimatorRotation.h"
#include "COrvelPathSceneNode.h"
#include "OrvelSampleDocument.h"

namespace qs_samples {

// Adds animator to node and drops the creation reference.
inline void attach(scene::ISceneNode* node, scene::ISceneNodeAnimator* animator) {
    node->addAnimator(animator);
    animator->releaseReference();
}

// The scene "Motion" (ids 1 to 9) added to doc; textures embedded through driver.
inline void buildBehaviourDocument(scene::COrvelDocument& doc, video::IVideoDriver* driver) {
    doc.getSettings().Title = "Motion";
    doc.setStartSceneIndex(0);
    video::ITexture* red = embedTexture(doc, driver, "frames/red.bmp", makeBmp(2, 2, 1));
    video::ITexture* blue = embedTexture(doc, driver, "frames/blue.bmp", makeBmp(2, 2, 2));
    scene::COrvelScene* motion = doc.addScene(scene::EOSK_3D, "Motion");
    scene::ISceneManager* m = motion->getSceneManager();
    scene::ISceneNode* root = m->getRootSceneNode();
    root->setName("Scene");
    auto box = [&](s32 id, const c8* name, const core::vector3df& at) {
        return addMeshNode(m, root, id, name,
                           makeBoxBuffer<video::S3DVertex>(1, core::vector3df(0, 0, 0), core::SColor(0xFFFFFFFF)), at);
    };

    attach(box(1, "Spinner", core::vector3df(0, 0, 0)),
           new scene::COrvelAnimatorRotation(0, core::vector3df(0, 1, 0)));
    attach(box(2, "Shuttle", core::vector3df(0, 0, 0)),
           new scene::COrvelAnimatorFlyStraight(core::vector3df(-10, 0, 0), core::vector3df(10, 0, 0), 1000, true, 0));
    attach(box(3, "Orbiter", core::vector3df(0, 0, 0)),
           new scene::COrvelAnimatorFlyCircle(0, core::vector3df(0, 5, 0), 4, 0.002f, core::vector3df(0, 0, 1)));

    auto* path = new scene::COrvelPathSceneNode(root, m, 4);
    path->setName("Track");
    path->getPoints().clear();
    for (const core::vector3df& p : {core::vector3df(0, 0, 0), core::vector3df(10, 0, 0), core::vector3df(10, 0, 10)})
        path->getPoints().push_back(p);
    path->recalculateBox();
    path->releaseReference();
    auto* follow = new scene::COrvelAnimatorFollowPath(m);
    follow->setPathToFollow("Track");
    follow->setTimeNeeded(2000);
    follow->setLookIntoMovementDirection(true);
    follow->setWhenEndReached(static_cast<s32>(scene::EOrvelEndReached::Stop));
    attach(box(5, "Runner", core::vector3df(0, 0, 0)), follow);

    auto* frames = new scene::COrvelAnimatorAnimateTextures(m);
    frames->addTexture(red);
    frames->addTexture(blue);
    frames->setTimePerFrame(100);
    attach(box(6, "Blinker", core::vector3df(0, -5, 0)), frames);

    auto* walker = new scene::COrvelCameraSceneNode(root, m, 7, core::vector3df(0, 2, -30), core::vector3df(0, 2, 0));
    walker->setName("Walker");
    walker->setActive(true);
    auto* fps = new scene::COrvelAnimatorCameraFPS(m, nullptr, 150.0f, 0.05f);
    fps->setMaxVerticalAngle(70.0f);
    fps->setVerticalMovementAllowed(false);
    attach(walker, fps);
    walker->releaseReference();

    auto* viewer = new scene::COrvelCameraSceneNode(root, m, 8, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
    viewer->setName("Viewer");
    auto* orbit = new scene::COrvelAnimatorCameraModelViewer(m, nullptr, 200.0f);
    orbit->setRadius(50.0f);
    attach(viewer, orbit);
    viewer->releaseReference();
}

} // namespace qs_samples
