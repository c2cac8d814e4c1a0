// Building blocks of the golden scenes: a document written with our own document writer over
// the null driver (embedded PNG textures, mesh nodes, cameras, sky boxes), pictures to use as
// textures, and small meshes (quads with one or two texture layers, cubes).
#pragma once

#include <string>

#include "COrvelDocument.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelTypeTable.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "RefPtr.h"
#include "SMaterial.h"
#include "SMesh.h"

namespace golden {

using namespace krx;

class CGoldenDocument {
public:
    CGoldenDocument();

    // A new 3D scene with the given background; the first one added is the start scene.
    scene::ISceneManager* addScene(const c8* name, video::SColor background);

    // Embeds image as a PNG file called name and returns the texture the player will find by
    // that name.
    video::ITexture* addTexture(const c8* name, video::IImage* image);

    // A mesh node owning mesh (whose reference is taken over).
    scene::COrvelMeshSceneNode* addMesh(scene::ISceneManager* manager, scene::SMesh* mesh,
                                        const core::vector3df& position,
                                        const core::vector3df& rotation = core::vector3df(0, 0, 0));

    // A sky box with the six face textures in the node's face order (-Z, +X, +Z, -X, +Y, -Y).
    void addSkyBox(scene::ISceneManager* manager, video::ITexture* const (&faces)[6]);

    // The scene's active camera.
    void addCamera(scene::ISceneManager* manager, const core::vector3df& position, const core::vector3df& target);

    // Writes the document to path; false with the reason in error.
    bool save(const std::string& path, std::string& error) const;

    video::IVideoDriver* getDriver() const { return Driver.get(); }

private:
    RefPtr<io::IFileSystem> FileSystem;
    RefPtr<video::IVideoDriver> Driver;
    RefPtr<scene::ISceneManager> Manager;
    scene::COrvelTypeTable Types;
    RefPtr<scene::COrvelDocument> Document;
    s32 SceneCount = 0;
};

// ---- pictures -------------------------------------------------------------------------------

// size x size squares of cell pixels in colours a and b.
RefPtr<video::IImage> makeChecker(s32 size, s32 cell, video::SColor a, video::SColor b);
// A horizontal ramp from colour left to colour right (alpha included), size x size.
RefPtr<video::IImage> makeRamp(s32 size, video::SColor left, video::SColor right);
// A disc of colour (opaque in the middle, fading out at its rim) on transparent black.
RefPtr<video::IImage> makeDisc(s32 size, video::SColor colour);
// Horizontal bars: count bars of colour on background.
RefPtr<video::IImage> makeBars(s32 size, s32 count, video::SColor colour, video::SColor background);

// ---- meshes ---------------------------------------------------------------------------------

// A square of edge size in the plane z = 0 centred on centre, facing -Z; corner colours in
// the order top left, top right, bottom right, bottom left. With twoLayers the vertices carry
// a second set of texture coordinates (twice as dense as the first).
scene::SMesh* makeQuad(f32 size, const video::SMaterial& material, const video::SColor (&corners)[4],
                       bool twoLayers = false);
// The same with white corners.
scene::SMesh* makeQuad(f32 size, const video::SMaterial& material, bool twoLayers = false);
// A cube of edge size with the material on every face and texture coordinates 0 to 1 per face.
scene::SMesh* makeCube(f32 size, const video::SMaterial& material);

// A material of type with texture layers 0 and 1, lighting off and no back-face culling.
video::SMaterial makeMaterial(video::E_MATERIAL_TYPE type, video::ITexture* first, video::ITexture* second = nullptr);

} // namespace golden
