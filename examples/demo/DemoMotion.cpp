// The demo's motion part. In the Hall: the big cube turns, a drone flies a closed path around the
// room looking where it goes, a beacon blinks between two textures, a shuttle flies back and
// forth, and the hall's camera ("Camera", id 100) becomes a first-person camera: walk with the
// cursor keys, look with the mouse. In the Garden the camera orbits the pillars while the left
// button is dragged.
#include "DemoKit.h"

#include "COrvelAnimatorAnimateTextures.h"
#include "COrvelAnimatorCameraFPS.h"
#include "COrvelAnimatorCameraModelViewer.h"
#include "COrvelAnimatorFlyStraight.h"
#include "COrvelAnimatorFollowPath.h"
#include "COrvelAnimatorRotation.h"
#include "COrvelDocument.h"
#include "COrvelEmbeddedFiles.h"
#include "COrvelPathSceneNode.h"
#include "COrvelScene.h"
#include "EOrvelChunkIds.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

using namespace krx;
using namespace krx::scene;

namespace {

// Adds behaviour to the node named name and drops the creation reference.
void attach(ISceneManager* m, const c8* name, ISceneNodeAnimator* behaviour) {
    if (ISceneNode* node = m->findNodeByName(name))
        node->addAnimator(behaviour);
    behaviour->releaseReference();
}

// A checker texture embedded in the document under name.
video::ITexture* embedChecker(SDemo& demo, const c8* name, core::SColor a, core::SColor b) {
    const std::vector<u8> bytes = makeChecker(demo.Driver, 16, 4, a, b);
    demo.Doc->getEmbeddedFiles().add(name, EOEK_TEXTURE, bytes.data(), static_cast<u32>(bytes.size()));
    RefPtr<io::IReadFile> file =
        adoptRef(io::openMemoryFile(bytes.data(), static_cast<long>(bytes.size()), name, false));
    return demo.Driver->getTexture(file.get());
}

} // namespace

void addDemoMotion(SDemo& demo) {
    ISceneManager* m = demo.Hall->getSceneManager();

    // The big cube turns about its vertical axis, 36 degrees a second.
    attach(m, "Big cube", new COrvelAnimatorRotation(0, core::vector3df(0, 0.36f, 0)));

    // A drone flies a closed loop around the room in 12 s, nose first.
    auto* track = new COrvelPathSceneNode(m->getRootSceneNode(), m, 200);
    track->setName("Drone track");
    track->getPoints().clear();
    for (const core::vector3df& p : {core::vector3df(-40, 18, -30), core::vector3df(40, 24, -30),
                                     core::vector3df(45, 14, 30), core::vector3df(0, 30, 45),
                                     core::vector3df(-45, 12, 30)})
        track->getPoints().push_back(p);
    track->setClosedCircle(true);
    track->recalculateBox();
    track->releaseReference();
    const core::SColor drone[6] = {core::SColor(0xFFFFFFFF), core::SColor(0xFFC0C0C0), core::SColor(0xFFFF8000),
                                   core::SColor(0xFFFF8000), core::SColor(0xFF808080), core::SColor(0xFF404040)};
    addMesh(m, "Drone", 201, makeCube(2.5f, drone), core::vector3df(-40, 18, -30));
    auto* follow = new COrvelAnimatorFollowPath(m);
    follow->setPathToFollow("Drone track");
    follow->setTimeNeeded(12000);
    follow->setLookIntoMovementDirection(true);
    attach(m, "Drone", follow);

    // A beacon on the small cube blinks between two textures every half second.
    const core::SColor plain[6] = {core::SColor(0xFFFFFFFF), core::SColor(0xFFFFFFFF), core::SColor(0xFFFFFFFF),
                                   core::SColor(0xFFFFFFFF), core::SColor(0xFFFFFFFF), core::SColor(0xFFFFFFFF)};
    addMesh(m, "Beacon", 202, makeCube(1.5f, plain), core::vector3df(14, 11.5f, -6));
    auto* blink = new COrvelAnimatorAnimateTextures(m);
    blink->addTexture(embedChecker(demo, "textures/beacon_on.bmp", core::SColor(0xFFFFE040), core::SColor(0xFFFF4000)));
    blink->addTexture(embedChecker(demo, "textures/beacon_off.bmp", core::SColor(0xFF402000), core::SColor(0xFF201000)));
    blink->setTimePerFrame(500);
    attach(m, "Beacon", blink);

    // A shuttle flies back and forth along the back wall: one way in 4 s, looping.
    addMesh(m, "Shuttle", 203, makeCube(2, drone), core::vector3df(-50, 4, 50));
    attach(m, "Shuttle", new COrvelAnimatorFlyStraight(core::vector3df(-50, 4, 50), core::vector3df(50, 4, 50), 4000, true, 0));

    // The hall's camera: first person, eye height kept while walking; it looks around while the
    // left button is dragged, so the cursor stays free for the buttons, the portal and the cubes.
    auto* walk = new COrvelAnimatorCameraFPS(m, nullptr, 100.0f, 0.04f);
    walk->setVerticalMovementAllowed(false);
    walk->setLookOnlyWhenMouseDown(true);
    attach(m, "Camera", walk);

    // The garden's camera orbits at its distance while the left button is dragged.
    ISceneManager* garden = demo.Garden->getSceneManager();
    auto* orbit = new COrvelAnimatorCameraModelViewer(garden, nullptr, 300.0f);
    orbit->setRadius(67.0f);
    attach(garden, "Camera", orbit);
}
