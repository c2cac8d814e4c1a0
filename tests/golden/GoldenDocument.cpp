// The golden scenes' document builder, texture pictures and meshes.
#include "GoldenDocument.h"

#include <cmath>
#include <fstream>

#include "CImage.h"
#include "CImageWriterPNG.h"
#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelScene.h"
#include "COrvelSkyBoxSceneNode.h"
#include "EOrvelChunkIds.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "krxRegisterNodeKinds.h"

namespace golden {

// Builds a document in memory from scenes, textures and nodes and writes it to disk; the free
// functions make the pictures and meshes that fill it. The constructor creates file system, null
// driver and scene manager in that order, as each later one is built from the earlier. addScene
// comes before the node methods, which need the manager it returns, and save comes last.
CGoldenDocument::CGoldenDocument()
    : FileSystem(adoptRef(io::createFileSystem())),
      Driver(adoptRef(video::createNullDriver(FileSystem.get(), core::dimension2d<s32>(160, 120)))),
      Manager(adoptRef(scene::createSceneManager(Driver.get(), FileSystem.get()))) {
    // The services hold a plain pointer to Types, which is declared before Document and so
    // outlives the reference to it.
    scene::registerOrvelNodeKinds(Types);
    scene::SOrvelDocumentServices services;
    services.SceneManager = Manager.get();
    services.Types = &Types;
    Document = adoptRef(new scene::COrvelDocument(services));
    Document->getSettings().Title = "Golden picture";
}

scene::ISceneManager* CGoldenDocument::addScene(const c8* name, video::SColor background) {
    scene::COrvelScene* added = Document->addScene(scene::EOSK_3D, name);
    if (!added)
        return nullptr;
    // A failed add returns before this count, so the first scene that succeeds becomes the start
    // scene.
    if (SceneCount++ == 0)
        Document->setStartSceneIndex(0);
    scene::ISceneManager* manager = added->getSceneManager();
    manager->setBackgroundColor(background);
    return manager;
}

// Encodes image in memory, embeds the bytes and has the driver load those same bytes, so the
// texture matches the embedded file. image is needed only during the call, so a temporary will do.
// Null means that encoding failed and nothing was embedded.
video::ITexture* CGoldenDocument::addTexture(const c8* name, video::IImage* image) {
    RefPtr<io::COrvelMemoryWriteFile> png = adoptRef(new io::COrvelMemoryWriteFile(name));
    RefPtr<video::IImageWriter> writer = adoptRef(video::createImageWriterPNG());
    if (!writer->writeImage(png.get(), image))
        return nullptr;
    const std::vector<u8>& bytes = png->getBytes();
    Document->getEmbeddedFiles().add(name, scene::EOEK_TEXTURE, bytes.data(), static_cast<u32>(bytes.size()));
    RefPtr<io::IReadFile> file =
        adoptRef(io::openMemoryFile(bytes.data(), static_cast<long>(bytes.size()), name, false));
    return Driver->getTexture(file.get());
}

scene::COrvelMeshSceneNode* CGoldenDocument::addMesh(scene::ISceneManager* manager, scene::SMesh* mesh,
                                                     const core::vector3df& position,
                                                     const core::vector3df& rotation) {
    auto* node = new scene::COrvelMeshSceneNode(nullptr, manager->getRootSceneNode(), manager, -1, position);
    node->setOwnedMesh(mesh);
    // The node has taken the mesh by now; releasing it before setOwnedMesh could destroy it.
    mesh->releaseReference();
    node->setRotation(rotation);
    // The parent root node keeps the node alive after this, so the caller must not release the
    // returned pointer.
    node->releaseReference();
    return node;
}

void CGoldenDocument::addSkyBox(scene::ISceneManager* manager, video::ITexture* const (&faces)[6]) {
    auto* sky = new scene::COrvelSkyBoxSceneNode(manager->getRootSceneNode(), manager);
    for (u32 i = 0; i < 6; ++i)
        sky->getMaterial(i).setTexture(0, faces[i]);
    sky->releaseReference();
}

void CGoldenDocument::addCamera(scene::ISceneManager* manager, const core::vector3df& position,
                                const core::vector3df& target) {
    auto* camera = new scene::COrvelCameraSceneNode(manager->getRootSceneNode(), manager, -1, position, target);
    camera->setName("Camera");
    camera->setActive(true);
    camera->releaseReference();
}

bool CGoldenDocument::save(const std::string& path, std::string& error) const {
    // Serialising to memory first means that a writer failure leaves a file already at path
    // untouched.
    RefPtr<io::COrvelMemoryWriteFile> bytes = adoptRef(new io::COrvelMemoryWriteFile(path.c_str()));
    if (!Document->save(bytes.get())) {
        error = path + ": the document writer failed";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->getBytes().data()),
              static_cast<std::streamsize>(bytes->getBytes().size()));
    // A failed open or write leaves the stream failed, so this one test covers both. Flushing here
    // brings out a late write error that the destructor would hide.
    if (!out.flush()) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// ---- pictures -------------------------------------------------------------------------------

namespace {

RefPtr<video::IImage> newPicture(s32 size) {
    return adoptRef<video::IImage>(new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(size, size)));
}

} // namespace

RefPtr<video::IImage> makeChecker(s32 size, s32 cell, video::SColor a, video::SColor b) {
    RefPtr<video::IImage> picture = newPicture(size);
    // The parity of the summed cell indices picks the colour. With cell 8, pixel (0, 0) gives 0
    // and b, (8, 0) gives 1 and a. A cell as large as size yields one flat area of b.
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x)
            picture->setPixel(x, y, ((x / cell + y / cell) & 1) ? a : b);
    return picture;
}

// The fraction is the weight of right. Dividing by size - 1 makes the last column reach it exactly
// (31 / 31 at size 32), so size must be at least 2.
RefPtr<video::IImage> makeRamp(s32 size, video::SColor left, video::SColor right) {
    RefPtr<video::IImage> picture = newPicture(size);
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x)
            picture->setPixel(x, y, right.getInterpolated(left, static_cast<f32>(x) / static_cast<f32>(size - 1)));
    return picture;
}

RefPtr<video::IImage> makeDisc(s32 size, video::SColor colour) {
    RefPtr<video::IImage> picture = newPicture(size);
    // At size 32 the centre is 15.5, which puts columns 0 and 31 equally far from it.
    const f32 centre = static_cast<f32>(size - 1) / 2.f, radius = static_cast<f32>(size) / 2.f;
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x) {
            const f32 dx = static_cast<f32>(x) - centre, dy = static_cast<f32>(y) - centre;
            const f32 r = std::sqrt(dx * dx + dy * dy) / radius;
            // Opaque up to 0.6 of the radius, then a linear fade: r = 0.9 gives 0.25, stored as
            // alpha 64.
            const f32 alpha = r < 0.6f ? 1.f : r < 1.f ? (1.f - r) / 0.4f : 0.f;
            video::SColor c = colour;
            c.setAlpha(static_cast<u32>(alpha * 255.f + 0.5f));
            // Outside the disc the colour is cleared as well, so drawing without alpha shows black
            // corners.
            picture->setPixel(x, y, alpha > 0.f ? c : video::SColor(0));
        }
    return picture;
}

RefPtr<video::IImage> makeBars(s32 size, s32 count, video::SColor colour, video::SColor background) {
    RefPtr<video::IImage> picture = newPicture(size);
    // Leaves a gap above, between and below the bars. Size 32 with 3 bars gives 32 / 7 = 4 rows
    // per band; size must be at least 2 * count + 1, or the band is 0 and the division below
    // fails.
    const s32 band = size / (2 * count + 1);
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x) {
            const s32 b = y / band;
            // Odd bands are bars. The upper limit drops the rows left over by rounding: in the
            // example, rows 28 to 31 form band 7, which is odd but no bar.
            const bool bar = (b & 1) && b < 2 * count + 1 && x >= band && x < size - band;
            picture->setPixel(x, y, bar ? colour : background);
        }
    return picture;
}

// ---- meshes ---------------------------------------------------------------------------------

namespace {

// Corner positions (x, y) and texture coordinates (u, v), top left first, clockwise.
constexpr f32 QUAD[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};

// Computes the buffer's box before the mesh's, which covers its buffers. The mesh is returned with
// one reference that the caller must hand on or release.
template <class Buffer> scene::SMesh* finish(Buffer* buffer) {
    buffer->recomputeBoundingBox();
    auto* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

} // namespace

scene::SMesh* makeQuad(f32 size, const video::SMaterial& material, const video::SColor (&corners)[4], bool twoLayers) {
    const f32 half = size / 2.f;
    if (twoLayers) {
        auto* buffer = new scene::SMeshBufferLightMap();
        buffer->Material = material;
        // The second coordinates run from 0 to 2, so layer 1 repeats twice along each edge.
        for (u32 i = 0; i < 4; ++i)
            buffer->Vertices.push_back(video::S3DVertex2TCoords(QUAD[i][0] * half, QUAD[i][1] * half, 0, 0, 0, -1,
                                                                corners[i], QUAD[i][2], QUAD[i][3], 2 * QUAD[i][2],
                                                                2 * QUAD[i][3]));
        for (u16 index : {0, 1, 2, 0, 2, 3})
            buffer->Indices.push_back(index);
        return finish(buffer);
    }
    auto* buffer = new scene::SMeshBuffer();
    buffer->Material = material;
    for (u32 i = 0; i < 4; ++i) {
        // Normals lean outwards from the centre, so that reflections vary across the square.
        core::vector3df normal(QUAD[i][0] * 0.6f, QUAD[i][1] * 0.6f, -1);
        // The top left normal (-0.6, 0.6, -1) becomes about (-0.46, 0.46, -0.76).
        normal.normalize();
        buffer->Vertices.push_back(video::S3DVertex(core::vector3df(QUAD[i][0] * half, QUAD[i][1] * half, 0), normal,
                                                    corners[i], core::vector2df(QUAD[i][2], QUAD[i][3])));
    }
    for (u16 index : {0, 1, 2, 0, 2, 3})
        buffer->Indices.push_back(index);
    return finish(buffer);
}

scene::SMesh* makeQuad(f32 size, const video::SMaterial& material, bool twoLayers) {
    const video::SColor white(0xFFFFFFFF);
    const video::SColor corners[4] = {white, white, white, white};
    return makeQuad(size, material, corners, twoLayers);
}

scene::SMesh* makeCube(f32 size, const video::SMaterial& material) {
    static const f32 NORMALS[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const f32 half = size / 2.f;
    auto* buffer = new scene::SMeshBuffer();
    buffer->Material = material;
    for (const auto& n3 : NORMALS) {
        const core::vector3df n(n3[0], n3[1], n3[2]);
        // Rotating the components of an axis normal gives a perpendicular axis, and the cross
        // product gives the third. For (0, 0, -1), u is (0, -1, 0) and v is (-1, 0, 0). The same
        // construction on each face keeps the winding consistent.
        const core::vector3df u(n.Y, n.Z, n.X);
        const core::vector3df v = n.crossProduct(u);
        const core::vector3df corners[4] = {n - u - v, n - u + v, n + u + v, n + u - v};
        // Faces share no vertices, as each needs its own normal and texture coordinates. The third
        // face starts at 8 and uses indices 8, 10, 9, 8, 11, 10.
        const u16 base = static_cast<u16>(buffer->Vertices.size());
        for (u32 i = 0; i < 4; ++i)
            buffer->Vertices.push_back(video::S3DVertex(corners[i] * half, n, video::SColor(0xFFFFFFFF),
                                                        core::vector2df(i < 2 ? 0.f : 1.f, (i == 1 || i == 2) ? 0.f : 1.f)));
        for (u16 i : {0, 2, 1, 0, 3, 2})
            buffer->Indices.push_back(static_cast<u16>(base + i));
    }
    return finish(buffer);
}

video::SMaterial makeMaterial(video::E_MATERIAL_TYPE type, video::ITexture* first, video::ITexture* second) {
    video::SMaterial material;
    material.MaterialType = type;
    material.Lighting = false;
    material.BackfaceCulling = false;
    material.setTexture(0, first);
    material.setTexture(1, second);
    return material;
}

} // namespace golden
