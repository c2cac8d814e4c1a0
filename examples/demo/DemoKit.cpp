// DemoKit: the meshes and nodes the demo's scenes are built from.
#include "DemoKit.h"

#include "CMeshBuffer.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelMeshSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SMesh.h"

using namespace krx;
using namespace krx::scene;

// A BMP checkerboard of size x size pixels in squares of cell pixels, written by the driver.
std::vector<u8> makeChecker(video::IVideoDriver* driver, s32 size, s32 cell, core::SColor a, core::SColor b) {
    RefPtr<video::IImage> image =
        adoptRef(driver->createImage(video::ECF_R8G8B8, core::dimension2d<s32>(size, size)));
    // The parity of the square's column plus row picks the colour. With cell 4, pixel (0, 0) gives
    // 0 and takes b, while pixel (5, 0) gives 1 and takes a. A cell of 0 would divide by zero.
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x)
            image->setPixel(x, y, ((x / cell + y / cell) & 1) ? a : b);
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile("checker.bmp"));
    // An empty vector is the sign of failure here, so callers can test the result's size.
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
        // Shifting the components of an axis normal gives a perpendicular axis, and the cross
        // product gives the third. For n = (0, 0, -1), u is (0, -1, 0) and v is (-1, 0, 0).
        const core::vector3df u(n.Y, n.Z, n.X);
        const core::vector3df v = n.crossProduct(u);
        const core::vector3df corners[4] = {n - u - v, n - u + v, n + u + v, n + u - v};
        // Faces share no vertices because each needs its own normal and colour, so base steps by 4
        // from 0 to 20.
        const u16 base = static_cast<u16>(buffer->Vertices.size());
        for (u32 i = 0; i < 4; ++i)
            buffer->Vertices.push_back(video::S3DVertex(corners[i] * half, n, faces[f],
                                                        core::vector2df(i < 2 ? 0.f : 1.f, (i == 1 || i == 2) ? 0.f : 1.f)));
        // The corners run counter-clockwise seen from outside, so the indices go 0, 2, 1 to turn
        // each triangle clockwise.
        for (u16 i : {0, 2, 1, 0, 3, 2})
            buffer->Indices.push_back(static_cast<u16>(base + i));
    }
    buffer->getMaterial().Lighting = false;
    buffer->getMaterial().BackfaceCulling = false;
    buffer->recomputeBoundingBox();
    auto* mesh = new SMesh();
    mesh->addMeshBuffer(buffer);
    // The mesh holds the buffer from here on; only the creation reference is dropped.
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

// A flat square of edge 2 * half at height 0, its texture repeated repeat times.
SMesh* makeFloor(f32 half, f32 repeat, video::ITexture* texture) {
    auto* buffer = new SMeshBuffer();
    // These corners already run clockwise seen from above, so the indices below keep their order.
    // Texture coordinates map -1 to 0 and 1 to repeat.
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

void addMesh(ISceneManager* m, const c8* name, s32 id, SMesh* mesh, const core::vector3df& position,
             const core::vector3df& rotation) {
    auto* node = new COrvelMeshSceneNode(nullptr, m->getRootSceneNode(), m, id, position);
    node->setOwnedMesh(mesh);
    // This uses up the caller's reference, so a fresh makeCube result can be passed straight in.
    mesh->releaseReference();
    node->setName(name);
    node->setRotation(rotation);
    // The scene tree keeps the node alive; callers find it again by id or name.
    node->releaseReference();
}

void addCamera(ISceneManager* m, const core::vector3df& position, const core::vector3df& target) {
    auto* camera = new COrvelCameraSceneNode(m->getRootSceneNode(), m, 100, position, target);
    // Other demo parts look the camera up by this name to attach their animators.
    camera->setName("Camera");
    camera->setActive(true);
    camera->releaseReference();
}

