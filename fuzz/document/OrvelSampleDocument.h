// Sample documents for the document tests and the fuzz seed corpus: an engine set-up over the
// null driver, the node kinds, small BMP textures, meshes of the three vertex formats, and a
// document with several scenes that uses all of them. Everything is built with our own writer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "CMemoryReadFile.h"
#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelDocument.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "COrvelSkyBoxSceneNode.h"
#include "COrvelTypeTable.h"
#include "EOrvelChunkIds.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "COrvelMemoryWriteFile.h"
#include "SMesh.h"
#include "krxRegisterNodeKinds.h"

namespace qs_samples {

using namespace krx;
using Bytes = std::vector<u8>;

// The engine objects a document loads into: null driver, file system, main scene manager and
// the document node kinds.
struct SEngine {
    RefPtr<io::IFileSystem> FileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> Driver =
        adoptRef(video::createNullDriver(FileSystem.get(), core::dimension2d<s32>(640, 480)));
    RefPtr<scene::ISceneManager> SceneManager =
        adoptRef(scene::createSceneManager(Driver.get(), FileSystem.get()));
    scene::COrvelTypeTable Types;

    SEngine() { scene::registerOrvelNodeKinds(Types); }

    scene::SOrvelDocumentServices services() {
        scene::SOrvelDocumentServices s;
        s.SceneManager = SceneManager.get();
        s.Types = &Types;
        return s;
    }

    RefPtr<scene::COrvelDocument> newDocument() { return adoptRef(new scene::COrvelDocument(services())); }

    // A document loaded from bytes through a read file named name; result gets load's result.
    RefPtr<scene::COrvelDocument> load(const Bytes& bytes, s32* result = nullptr, const c8* name = "archive") {
        RefPtr<scene::COrvelDocument> doc = newDocument();
        u8* copy = new u8[bytes.empty() ? 1 : bytes.size()];
        if (!bytes.empty())
            std::memcpy(copy, bytes.data(), bytes.size());
        RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(copy, static_cast<long>(bytes.size()), name, true));
        const s32 r = doc->load(file.get());
        if (result)
            *result = r;
        return doc;
    }
};

inline Bytes save(const scene::COrvelDocument& doc) {
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile());
    doc.save(file.get());
    return file->takeBytes();
}

// A 24-bit BMP of width x height pixels in a pattern made from seed.
inline Bytes makeBmp(u32 width, u32 height, u32 seed) {
    const u32 rowSize = (width * 3 + 3) & ~3u;
    const u32 dataSize = rowSize * height;
    Bytes b(54 + dataSize, 0);
    auto put32 = [&](size_t at, u32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<u8>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<u32>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    b[26] = 1;
    b[28] = 24;
    put32(34, dataSize);
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x) {
            u8* p = &b[54 + y * rowSize + x * 3];
            const bool odd = ((x / 2 + y / 2 + seed) & 1) != 0;
            p[0] = static_cast<u8>(odd ? 40 * seed : 255 - 20 * seed);
            p[1] = static_cast<u8>(odd ? 255 - 30 * seed : 60);
            p[2] = static_cast<u8>(odd ? 90 : 17 * seed);
        }
    return b;
}

// Embeds bmp bytes under name and registers the texture with the driver; the texture.
inline video::ITexture* embedTexture(scene::COrvelDocument& doc, video::IVideoDriver* driver, const c8* name,
                                     const Bytes& bytes) {
    doc.getEmbeddedFiles().add(name, scene::EOEK_TEXTURE, bytes.data(), static_cast<u32>(bytes.size()));
    RefPtr<io::IReadFile> file =
        adoptRef(io::openMemoryFile(bytes.data(), static_cast<long>(bytes.size()), name, false));
    return driver->getTexture(file.get());
}

// A box of 24 vertices of the format T (6 faces of 4) and 36 indices, of half size s at c.
template <class T> scene::IMeshBuffer* makeBoxBuffer(f32 s, core::vector3df c, core::SColor color) {
    auto* buffer = new scene::CMeshBuffer<T>();
    static const f32 N[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& n : N) {
        const core::vector3df normal(n[0], n[1], n[2]);
        core::vector3df u(n[1], n[2], n[0]);
        core::vector3df v = normal.crossProduct(u);
        const core::vector3df corners[4] = {normal + u + v, normal - u + v, normal - u - v, normal + u - v};
        const u16 base = static_cast<u16>(buffer->Vertices.size());
        for (int i = 0; i < 4; ++i) {
            T vertex;
            vertex.Pos = c + corners[i] * s;
            vertex.Normal = normal;
            vertex.Color = color;
            vertex.TCoords = core::vector2df(i == 0 || i == 3 ? 1.f : 0.f, i < 2 ? 0.f : 1.f);
            buffer->Vertices.push_back(vertex);
        }
        const u16 quad[6] = {0, 1, 2, 0, 2, 3};
        for (u16 q : quad)
            buffer->Indices.push_back(static_cast<u16>(base + q));
    }
    buffer->recomputeBoundingBox();
    return buffer;
}

inline scene::SMesh* makeMesh(scene::IMeshBuffer* buffer) {
    auto* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

// A mesh node with an owned mesh of one buffer, under parent.
inline scene::COrvelMeshSceneNode* addMeshNode(scene::ISceneManager* manager, scene::ISceneNode* parent, s32 id,
                                              const c8* name, scene::IMeshBuffer* buffer,
                                              const core::vector3df& position) {
    auto* node = new scene::COrvelMeshSceneNode(nullptr, parent, manager, id, position);
    RefPtr<scene::SMesh> mesh = adoptRef(makeMesh(buffer));
    node->setOwnedMesh(mesh.get());
    node->setName(name);
    node->releaseReference();
    return node;
}

// The sample: three scenes (a 3D hall with meshes of every vertex format, a sky box and two
// cameras; a panorama; a second scene named like the first), embedded textures, all settings
// groups changed from their defaults, a script with bytes above 0x7F.
inline void buildSampleDocument(scene::COrvelDocument& doc, video::IVideoDriver* driver) {
    scene::SDocumentSettings& settings = doc.getSettings();
    settings.Value0 = 7;
    settings.Title = "Sample \xE9t\xE9 \"quoted\"";
    settings.Web[0] = 800;
    settings.Web[4] = 3;
    settings.WebImageName = "web/banner.png";
    settings.Executable[0] = 1024;
    settings.Executable[2] = 5;
    settings.ExecutableFlags[0] = true;
    settings.ExecutableFlags[2] = true;
    settings.Third[1] = 600;
    settings.ThirdText = "third";
    settings.ThirdFinal = -9;
    settings.Fourth[3] = 32;
    settings.FourthFlags[3] = true;
    doc.setScript("function onFrame() {}\n// caf\xE9\n");
    doc.setStartSceneIndex(0);

    video::ITexture* stone = embedTexture(doc, driver, "textures/stone.bmp", makeBmp(8, 8, 1));
    video::ITexture* light = embedTexture(doc, driver, "#internal_lightmap0", makeBmp(4, 4, 2));
    video::ITexture* sky[6];
    for (u32 i = 0; i < 6; ++i) {
        const std::string name = "textures/sky" + std::to_string(i) + ".bmp";
        sky[i] = embedTexture(doc, driver, name.c_str(), makeBmp(4, 4, 3 + i));
    }

    // Scene 0: the hall.
    auto* hall = static_cast<scene::COrvel3DScene*>(doc.addScene(scene::EOSK_3D, "Hall"));
    scene::ISceneManager* m = hall->getSceneManager();
    scene::ISceneNode* root = m->getRootSceneNode();
    root->setName("Scene");
    m->setAmbientLight(core::SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    m->setBackgroundColor(core::SColor(0xFF102030));
    hall->DefaultCameraPosition = core::vector3df(1, 2, 3);
    hall->DefaultCameraTarget = core::vector3df(4, 5, 6);
    hall->Setting1 = 9;
    hall->Setting4 = 0.25f;
    hall->Flag1 = true;
    hall->Flag2 = false;

    auto* floor = addMeshNode(m, root, 1, "Floor",
                              makeBoxBuffer<video::S3DVertex>(10, core::vector3df(0, -10, 0), core::SColor(0xFF808080)),
                              core::vector3df(0, -1, 0));
    floor->getMaterial(0).setTexture(0, stone);
    floor->getMaterial(0).Shininess = 12.5f;
    floor->setRotation(core::vector3df(0, 45, 0));
    auto* lit = addMeshNode(m, floor, 2, "Lightmapped",
                            makeBoxBuffer<video::S3DVertex2TCoords>(2, core::vector3df(0, 0, 0), core::SColor(0xFFFF0000)),
                            core::vector3df(3, 0, 0));
    lit->getMaterial(0).setTexture(0, stone);
    lit->getMaterial(0).setTexture(1, light);
    lit->getMaterial(0).MaterialType = video::EMT_LIGHTMAP;
    lit->setScale(core::vector3df(2, 2, 2));
    auto* bumpy = addMeshNode(m, root, 3, "Bumpy",
                              makeBoxBuffer<video::S3DVertexTangents>(1, core::vector3df(0, 0, 0), core::SColor(0xFF00FF00)),
                              core::vector3df(-3, 1, 0));
    bumpy->setVisible(false);
    bumpy->setCollision(false);

    auto* skyBox = new scene::COrvelSkyBoxSceneNode(root, m, 4);
    skyBox->setName("Sky");
    for (u32 i = 0; i < skyBox->getMaterialCount() && i < 6; ++i)
        skyBox->getMaterial(i).setTexture(0, sky[i]);
    skyBox->releaseReference();

    auto* camera = new scene::COrvelCameraSceneNode(root, m, 5, core::vector3df(0, 5, -20), core::vector3df(0, 0, 0));
    camera->setName("Main camera");
    camera->setActive(true);
    camera->releaseReference();
    auto* second = new scene::COrvelCameraSceneNode(floor, m, 6, core::vector3df(10, 5, 0), core::vector3df(0, 0, 0));
    second->setName("Second camera");
    second->setAutoAspect(false);
    second->releaseReference();

    // Scene 1: a panorama with its cube.
    auto* view = static_cast<scene::COrvelPanoramaScene*>(doc.addScene(scene::EOSK_PANORAMA, "View"));
    view->rebuild();
    view->getSceneManager()->getRootSceneNode()->setName("Scene");
    view->getSceneManager()->setBackgroundColor(core::SColor(0xFF000000));
    view->setPanoramaTexture(sky[0]);
    view->CubeSizeX = 64;
    view->ViewValue2 = 90;
    view->ViewFlag = false;

    // Scene 2: a second scene of the same name, with one node.
    auto* again = doc.addScene(scene::EOSK_3D, "Hall");
    addMeshNode(again->getSceneManager(), again->getSceneManager()->getRootSceneNode(), 7, "Lone",
                makeBoxBuffer<video::S3DVertex>(1, core::vector3df(0, 0, 0), core::SColor(0xFFFFFFFF)),
                core::vector3df(0, 0, 0));
}

// A small document with one of everything: settings, script, an embedded texture, a 3D scene
// with a textured mesh node holding a child camera, and an empty panorama.
inline void buildSmallDocument(scene::COrvelDocument& doc, video::IVideoDriver* driver) {
    doc.getSettings().Title = "Small";
    doc.setScript("print(1)");
    doc.setStartSceneIndex(0);
    video::ITexture* texture = embedTexture(doc, driver, "t.bmp", makeBmp(2, 2, 1));
    scene::COrvelScene* scene = doc.addScene(scene::EOSK_3D, "One");
    scene::ISceneManager* m = scene->getSceneManager();
    auto* mesh = new scene::COrvelMeshSceneNode(nullptr, m->getRootSceneNode(), m, 1);
    auto* buffer = new scene::CMeshBuffer<video::S3DVertexTangents>();
    for (int i = 0; i < 3; ++i) {
        video::S3DVertexTangents v;
        v.Pos = core::vector3df(static_cast<f32>(i), 1, 0);
        buffer->Vertices.push_back(v);
        buffer->Indices.push_back(static_cast<u16>(i));
    }
    buffer->recomputeBoundingBox();
    RefPtr<scene::SMesh> owned = adoptRef(makeMesh(buffer));
    mesh->setOwnedMesh(owned.get());
    mesh->getMaterial(0).setTexture(0, texture);
    auto* camera = new scene::COrvelCameraSceneNode(mesh, m, 2);
    camera->setActive(true);
    camera->releaseReference();
    mesh->releaseReference();
    doc.addScene(scene::EOSK_PANORAMA, "Two");
}

} // namespace qs_samples
