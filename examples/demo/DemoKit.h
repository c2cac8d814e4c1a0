// DemoKit: what the parts of the demo document share: the document being built, its two scenes,
// the driver it is built over, and helpers that make meshes and nodes. Each feature of the player
// adds its part of the demo in a file of its own (DemoMotion.cpp, DemoTriggers.cpp, ...).
#pragma once

#include <vector>

#include "SColor.h"
#include "krxTypes.h"
#include "vector3d.h"

namespace krx {
namespace video {
class IVideoDriver;
class ITexture;
}
namespace scene {
class ISceneManager;
class SMesh;
class COrvelDocument;
class COrvelScene;
class COrvelTypeTable;
}
}

struct SDemo {
    krx::scene::COrvelDocument* Doc = nullptr;
    krx::video::IVideoDriver* Driver = nullptr;
    krx::scene::COrvelTypeTable* Types = nullptr;
    krx::scene::COrvelScene* Hall = nullptr;   // the start scene
    krx::scene::COrvelScene* Garden = nullptr; // the second scene
    krx::video::ITexture* FloorTexture = nullptr;
};

// A BMP checkerboard of size x size pixels in squares of cell pixels, written by the driver.
std::vector<krx::u8> makeChecker(krx::video::IVideoDriver* driver, krx::s32 size, krx::s32 cell, krx::core::SColor a,
                                 krx::core::SColor b);
// A cube of edge 2 * half with one colour per face (one reference, owned by the caller).
krx::scene::SMesh* makeCube(krx::f32 half, const krx::core::SColor (&faces)[6]);
// A flat square of edge 2 * half at height 0, its texture repeated repeat times.
krx::scene::SMesh* makeFloor(krx::f32 half, krx::f32 repeat, krx::video::ITexture* texture);
// A mesh node owning mesh (the caller's reference is released) under the scene's root.
void addMesh(krx::scene::ISceneManager* m, const krx::c8* name, krx::s32 id, krx::scene::SMesh* mesh,
             const krx::core::vector3df& position,
             const krx::core::vector3df& rotation = krx::core::vector3df(0, 0, 0));
// The scene's active camera (id 100, named "Camera").
void addCamera(krx::scene::ISceneManager* m, const krx::core::vector3df& position,
               const krx::core::vector3df& target);

// The feature parts of the demo, called in this order after the two scenes are built.
void addDemoMotion(SDemo& demo);
void addDemoCollision(SDemo& demo);
void addDemoTriggers(SDemo& demo);
void addDemoScript(SDemo& demo);
void addDemoSound(SDemo& demo);
void addDemoNodes(SDemo& demo);
void addDemoCharacters(SDemo& demo);
