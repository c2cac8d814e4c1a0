// make_demo: writes the demo document: two scenes of coloured cubes on a checkered floor, each
// seen by its own camera, with the document's title and an embedded texture. Everything is built
// in memory over the null driver and stored with the document writer.
//
// usage: make_demo OUTPUT
#include <cstdio>
#include <fstream>
#include <vector>

#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelDocument.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "COrvelTypeTable.h"
#include "CSceneManager.h"
#include "EOrvelChunkIds.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "SMesh.h"
#include "krxRegisterNodeKinds.h"

using namespace krx;
using namespace krx::scene;

namespace {

// A BMP checkerboard of size x size pixels in squares of cell pixels, written by the driver.
std::vector<u8> makeChecker(video::IVideoDriver* driver, s32 size, s32 cell, core::SColor a, core::SColor b) {
    RefPtr<video::IImage> image =
        adoptRef(driver->createImage(video::ECF_R8G8B8, core::dimension2d<s32>(size, size)));
    // With size 64 and cell 8 the top left square (0 + 0, even) takes b and its neighbour from x =
    // 8 (1 + 0, odd) takes a. Cells are counted from pixel 0, so the pattern tiles without a seam
    // only when size / cell is even, as here.
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x)
            image->setPixel(x, y, ((x / cell + y / cell) & 1) ? a : b);
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile("checker.bmp"));
    if (!driver->writeImageToFile(image.get(), file.get()))
        return {};
    return file->takeBytes();
}

// A cube of edge 2 * half with one colour per face, clockwise seen from outside.
SMesh* makeCube(f32 half, const core::SColor (&faces)[6]) {
    static const f32 NORMALS[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    auto* buffer = new SMeshBuffer();
    for (u32 f = 0; f < 6; ++f) {
        const core::vector3df n(NORMALS[f][0], NORMALS[f][1], NORMALS[f][2]);
        // Rotating the components of an axis normal gives a perpendicular axis, and the cross
        // product gives the third. For n = (0, 0, -1), u is (0, -1, 0) and v is (-1, 0, 0), so the
        // first corner is (1, 1, -1) before scaling by half. This works only because each normal
        // lies along an axis.
        const core::vector3df u(n.Y, n.Z, n.X);
        const core::vector3df v = n.crossProduct(u);
        const core::vector3df corners[4] = {n - u - v, n - u + v, n + u + v, n + u - v};
        // Taken before the four corners are added, so it is the index of the face's first vertex:
        // face 2 starts at 8 and uses 8, 10, 9 and 8, 11, 10. Faces share no vertices because each
        // has its own normal and colour.
        const u16 base = static_cast<u16>(buffer->Vertices.size());
        for (u32 i = 0; i < 4; ++i)
            buffer->Vertices.push_back(video::S3DVertex(corners[i] * half, n, faces[f],
                                                        core::vector2df(i < 2 ? 0.f : 1.f, (i == 1 || i == 2) ? 0.f : 1.f)));
        for (u16 i : {0, 2, 1, 0, 3, 2})
            buffer->Indices.push_back(static_cast<u16>(base + i));
    }
    buffer->getMaterial().Lighting = false;
    buffer->getMaterial().BackfaceCulling = false;
    buffer->recomputeBoundingBox();
    auto* mesh = new SMesh();
    mesh->addMeshBuffer(buffer);
    // Gives up the creation reference; the mesh's own reference keeps the buffer alive from here
    // on.
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    // The caller receives the creation reference, which addMesh later releases.
    return mesh;
}

// A flat square of edge 2 * half at height 0, its texture repeated repeat times.
SMesh* makeFloor(f32 half, f32 repeat, video::ITexture* texture) {
    auto* buffer = new SMeshBuffer();
    // Corners run clockwise seen from above, matching the upward normal. Their -1 to 1 range also
    // yields the texture coordinates: with repeat 8 they go from 0 to 8, so on a floor of half 60
    // one copy of the texture covers 15 units.
    const f32 c[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& p : c)
        buffer->Vertices.push_back(video::S3DVertex(p[0] * half, 0, p[1] * half, 0, 1, 0, core::SColor(0xFFFFFFFF),
                                                    (p[0] + 1) * repeat / 2, (p[1] + 1) * repeat / 2));
    for (u16 i : {0, 1, 2, 0, 2, 3})
        buffer->Indices.push_back(i);
    buffer->getMaterial().Lighting = false;
    buffer->getMaterial().setTexture(0, texture);
    buffer->recomputeBoundingBox();
    auto* mesh = new SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

// Consumes the caller's reference to mesh, so a mesh fresh from makeCube or makeFloor can be
// passed directly but must not be used afterwards without a reference of its own.
void addMesh(ISceneManager* m, const c8* name, s32 id, SMesh* mesh, const core::vector3df& position,
             const core::vector3df& rotation = core::vector3df(0, 0, 0)) {
    auto* node = new COrvelMeshSceneNode(nullptr, m->getRootSceneNode(), m, id, position);
    node->setOwnedMesh(mesh);
    // Must follow setOwnedMesh: released earlier, the mesh would lose its last reference before
    // the node had taken one.
    mesh->releaseReference();
    node->setName(name);
    node->setRotation(rotation);
    // The parent passed to the constructor keeps the node alive after this release.
    node->releaseReference();
}

void addCamera(ISceneManager* m, const core::vector3df& position, const core::vector3df& target) {
    auto* camera = new COrvelCameraSceneNode(m->getRootSceneNode(), m, 100, position, target);
    camera->setName("Camera");
    camera->setActive(true);
    camera->releaseReference();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUTPUT\n");
        return 1;
    }
    RefPtr<io::IFileSystem> fileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> driver =
        adoptRef(video::createNullDriver(fileSystem.get(), core::dimension2d<s32>(640, 480)));
    RefPtr<ISceneManager> main = adoptRef(createSceneManager(driver.get(), fileSystem.get()));
    // Handed to the document by address, so it is declared before doc and outlives it.
    COrvelTypeTable types;
    registerOrvelNodeKinds(types);

    SOrvelDocumentServices services;
    services.SceneManager = main.get();
    services.Types = &types;
    RefPtr<COrvelDocument> doc = adoptRef(new COrvelDocument(services));
    doc->getSettings().Title = "Quillstone demo";
    // Refers to Hall, the first scene added below.
    doc->setStartSceneIndex(0);

    // The floor texture travels inside the document.
    const c8* floorName = "textures/floor.bmp";
    const std::vector<u8> checker = makeChecker(driver.get(), 64, 8, core::SColor(0xFF3A3F58), core::SColor(0xFFD8D2C0));
    doc->getEmbeddedFiles().add(floorName, EOEK_TEXTURE, checker.data(), static_cast<u32>(checker.size()));
    // The final false leaves the bytes owned by checker, which has to outlive this file.
    RefPtr<io::IReadFile> textureFile =
        adoptRef(io::openMemoryFile(checker.data(), static_cast<long>(checker.size()), floorName, false));
    video::ITexture* floor = driver->getTexture(textureFile.get());

    // Colours follow the order of NORMALS in makeCube: entry 0 is the -Z side, which faces the
    // cameras before rotation, and entry 4 is the top.
    const core::SColor warm[6] = {core::SColor(0xFFE04040), core::SColor(0xFF40E040), core::SColor(0xFF4040E0),
                                  core::SColor(0xFFE0E040), core::SColor(0xFFE040E0), core::SColor(0xFF40E0E0)};
    const core::SColor cool[6] = {core::SColor(0xFF2060A0), core::SColor(0xFF3070B0), core::SColor(0xFF4080C0),
                                  core::SColor(0xFF5090D0), core::SColor(0xFF60A0E0), core::SColor(0xFF70B0F0)};

    COrvelScene* hall = doc->addScene(EOSK_3D, "Hall");
    ISceneManager* m = hall->getSceneManager();
    m->getRootSceneNode()->setName("Scene");
    m->setBackgroundColor(core::SColor(0xFF203040));
    m->setAmbientLight(core::SColorf(0.3f, 0.3f, 0.3f, 1.0f));
    addMesh(m, "Floor", 1, makeFloor(60, 8, floor), core::vector3df(0, 0, 0));
    // A height equal to half rests the cube on the floor: 10 here, 5 for the small cube and 4 for
    // the pillars.
    addMesh(m, "Big cube", 2, makeCube(10, warm), core::vector3df(-12, 10, 0), core::vector3df(0, 30, 0));
    addMesh(m, "Small cube", 3, makeCube(5, cool), core::vector3df(14, 5, -6), core::vector3df(0, -20, 0));
    addCamera(m, core::vector3df(0, 35, -70), core::vector3df(0, 5, 0));

    COrvelScene* garden = doc->addScene(EOSK_3D, "Garden");
    // Each scene has its own manager, so the ids of the floor and camera can repeat between
    // scenes.
    m = garden->getSceneManager();
    m->getRootSceneNode()->setName("Scene");
    m->setBackgroundColor(core::SColor(0xFF80B0E0));
    addMesh(m, "Floor", 1, makeFloor(80, 10, floor), core::vector3df(0, 0, 0));
    // Gives ids 10 to 14 at x = -40, -20, 0, 20 and 40, turned by 0 to 60 degrees in steps of 15.
    // Even ones are cool, odd ones warm.
    for (int i = 0; i < 5; ++i)
        addMesh(m, "Pillar", 10 + i, makeCube(4, i % 2 ? warm : cool),
                core::vector3df(-40.f + 20.f * static_cast<f32>(i), 4, 10), core::vector3df(0, 15.f * static_cast<f32>(i), 0));
    addCamera(m, core::vector3df(0, 30, -60), core::vector3df(0, 4, 10));

    // Saving to memory first means a failed save returns before an existing output file is
    // truncated.
    RefPtr<io::COrvelMemoryWriteFile> bytes = adoptRef(new io::COrvelMemoryWriteFile(argv[1]));
    if (!doc->save(bytes.get())) {
        std::fprintf(stderr, "make_demo: the document could not be written\n");
        return 1;
    }
    doc.reset();
    const std::vector<u8>& data = bytes->getBytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after flushing
    // covers opening, writing and flushing.
    if (!out.flush()) {
        std::fprintf(stderr, "make_demo: %s: could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
