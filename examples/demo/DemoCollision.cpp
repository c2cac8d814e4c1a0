// The demo's collision part. In the Hall, a small stone room with a doorway in its east wall
// stands in the front left corner; the hall's first-person camera walks with a collision
// response, so it cannot pass through the room's walls or the cubes, only through the doorway.
// A crate inside the room drops from the ceiling at the start and lands on the floor.
#include "DemoKit.h"

#include "COrvelAnimatorCollisionResponse.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "ISceneManager.h"

using namespace krx;
using namespace krx::scene;

namespace {

const core::SColor stone[6] = {core::SColor(0xFF9A8F7E), core::SColor(0xFF8A806F), core::SColor(0xFFB0A592),
                               core::SColor(0xFF7D7466), core::SColor(0xFFC4BAA6), core::SColor(0xFF6E665A)};

// A wall block of the given size centred at centre (a unit cube scaled).
void addWall(ISceneManager* m, const c8* name, s32 id, const core::vector3df& centre, const core::vector3df& size) {
    addMesh(m, name, id, makeCube(0.5f, stone), centre);
    if (ISceneNode* node = m->findNodeById(id))
        node->setScale(size);
}

} // namespace

void addDemoCollision(SDemo& demo) {
    ISceneManager* m = demo.Hall->getSceneManager();

    // The room spans x and z from -55 to -25; walls 8 high and 2 thick; the doorway in the east
    // wall is 16 wide (z from -48 to -32).
    addWall(m, "Room south wall", 300, core::vector3df(-40, 4, -55), core::vector3df(32, 8, 2));
    addWall(m, "Room north wall", 301, core::vector3df(-40, 4, -25), core::vector3df(32, 8, 2));
    addWall(m, "Room west wall", 302, core::vector3df(-55, 4, -40), core::vector3df(2, 8, 28));
    addWall(m, "Room east wall, south part", 303, core::vector3df(-25, 4, -51), core::vector3df(2, 8, 6));
    addWall(m, "Room east wall, north part", 304, core::vector3df(-25, 4, -29), core::vector3df(2, 8, 6));

    // The camera's ellipsoid reaches from just above the floor to above its eye, so low walls
    // stop it; no gravity: the eye height stays.
    if (ISceneNode* camera = m->findNodeByName("Camera")) {
        auto* response = new COrvelAnimatorCollisionResponse(m, nullptr, nullptr, core::vector3df(5, 30, 5),
                                                             core::vector3df(0, 0, 0), core::vector3df(0, 3, 0));
        camera->addAnimator(response);
        response->releaseReference();
    }

    // A crate falls from 40 units up and lands on the floor inside the room. It is not part of
    // the collision world itself.
    const core::SColor wood[6] = {core::SColor(0xFFB07A3A), core::SColor(0xFFA06A2A), core::SColor(0xFFC08A4A),
                                  core::SColor(0xFF905A1A), core::SColor(0xFFD09A5A), core::SColor(0xFF804A10)};
    addMesh(m, "Crate", 305, makeCube(3, wood), core::vector3df(-40, 40, -40), core::vector3df(0, 25, 0));
    if (auto* crate = dynamic_cast<COrvelMeshSceneNode*>(m->findNodeById(305))) {
        crate->setCollision(false);
        auto* response = new COrvelAnimatorCollisionResponse(m, nullptr, nullptr, core::vector3df(3, 3, 3),
                                                             core::vector3df(0, -1, 0), core::vector3df(0, 0, 0));
        crate->addAnimator(response);
        response->releaseReference();
    }
}
