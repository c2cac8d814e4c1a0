// make_heavy_scene: writes the heavy static scene of the drawing benchmark twice: as a document
// for qsplayer (50 lit, textured mesh buffers of 4,050 triangles, 4 embedded textures, 4 light
// nodes, one camera) and as a raw dump of the same vertex and index arrays, texture pixels,
// lights and camera matrices for bare_gl, the hand-written OpenGL program it is measured against.
//
// usage: make_heavy_scene WIDTH HEIGHT DOCUMENT DUMP
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "COrvelLightSceneNode.h"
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
#include "SHeavySceneDump.h"
#include "SMesh.h"
#include "krxCameraMatrices.h"
#include "krxRegisterNodeKinds.h"

using namespace krx;
using namespace krx::scene;

namespace {

// Builds one scene in memory and writes it out twice, so that two programs can draw the same
// content. main makes the texture patterns and the blob meshes, hands them to the document and
// copies the same values into a SHeavySceneDump as it goes, then does likewise for the lights and
// the camera. Node transforms have to be updated before they are copied. Nothing reaches the disk
// until the scene is complete, and the document is released only after it has been saved to
// memory.
constexpr u32 GRID = 45;            // quads per side of a blob: 2 * 45 * 45 = 4,050 triangles
constexpr u32 COLUMNS = 10;
constexpr u32 ROWS = 5;             // 50 mesh buffers
constexpr u32 TEXTURE_SIZE = 256;
constexpr u32 TEXTURE_COUNT = 4;
constexpr f32 BLOB_RADIUS = 4.0f;
// Blob centres lie 10 apart, while a bumped radius reaches at most 4 * 1.12 = 4.48, so neighbours
// do not touch.
constexpr f32 SPACING = 10.0f;
constexpr f32 PI = 3.14159265358979f;

// ---- textures -------------------------------------------------------------------------------

// Top-down rows of 0xAARRGGBB pixels, one pattern per index.
std::vector<u32> makePattern(u32 index) {
    // Each channel has to stay within 0 to 255, because the packing below shifts without masking.
    // The stripes, for example, reach 40 + 63 * 3 = 229 in red, and their blue falls to 200 - 127
    // = 73 at y = 255, so the unsigned subtraction does not wrap.
    std::vector<u32> pixels(TEXTURE_SIZE * TEXTURE_SIZE);
    for (u32 y = 0; y < TEXTURE_SIZE; ++y)
        for (u32 x = 0; x < TEXTURE_SIZE; ++x) {
            u32 r = 0, g = 0, b = 0;
            switch (index) {
            case 0: { // checker
                const bool on = ((x / 32) + (y / 32)) & 1;
                r = on ? 220 : 60;
                g = on ? 200 : 70;
                b = on ? 180 : 110;
                break;
            }
            case 1: // stripes
                r = 40 + (x * 3 + y) % 64 * 3;
                g = 120;
                b = 200 - y / 2;
                break;
            case 2: { // rings
                const f32 dx = static_cast<f32>(x) - 128.f, dy = static_cast<f32>(y) - 128.f;
                const f32 wave = 0.5f + 0.5f * std::sin(std::sqrt(dx * dx + dy * dy) * 0.3f);
                r = static_cast<u32>(80 + 170 * wave);
                g = static_cast<u32>(60 + 90 * wave);
                b = 40;
                break;
            }
            default: // noise-like hash
                // Unsigned multiplication wraps by definition, so the pattern is the same on every
                // run. The remainders cap red at 179, green at 229 and blue at 149.
                const u32 h = (x * 73856093u) ^ (y * 19349663u);
                r = 100 + (h >> 8) % 80;
                g = 150 + (h >> 16) % 80;
                b = 90 + (h >> 4) % 60;
                break;
            }
            pixels[y * TEXTURE_SIZE + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return pixels;
}

// A BMP file of top-down 0xAARRGGBB pixels, written by the driver.
std::vector<u8> encodeBmp(video::IVideoDriver* driver, const std::vector<u32>& pixels, s32 size) {
    RefPtr<video::IImage> image =
        adoptRef(driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(size, size)));
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x)
            image->setPixel(x, y, video::SColor(pixels[static_cast<size_t>(y * size + x)]));
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile("texture.bmp"));
    if (!driver->writeImageToFile(image.get(), file.get()))
        return {};
    return file->takeBytes();
}

// ---- geometry -------------------------------------------------------------------------------

// A bumpy sphere of (GRID + 1)^2 vertices and 2 * GRID^2 triangles, clockwise seen from outside,
// with smooth normals, a colour gradient and one texture wrap around it.
SMeshBuffer* makeBlob(u32 seed) {
    // The caller owns the reference from new; main gives it up once the mesh holds the buffer and
    // its arrays have been copied to the dump.
    auto* buffer = new SMeshBuffer();
    const f32 phase = static_cast<f32>(seed) * 0.7f;
    // 46 vertices per side make 2,116 per blob, within the 65,536 that u16 indices can address; a
    // GRID above 255 would exceed that.
    const u32 side = GRID + 1;
    std::vector<core::vector3df> positions(side * side);
    for (u32 j = 0; j < side; ++j) {
        const f32 theta = PI * static_cast<f32>(j) / GRID; // 0 at the top pole
        for (u32 i = 0; i < side; ++i) {
            // i % GRID gives the last column the angle 0 again, so its vertices land exactly on
            // those of the first; computing the sine of a full turn instead would leave rounding
            // gaps at the seam.
            const f32 phi = 2.f * PI * static_cast<f32>(i % GRID) / GRID;
            const f32 bump = 1.f + 0.12f * std::sin(5.f * theta + phase) * std::sin(4.f * phi + phase);
            const f32 r = BLOB_RADIUS * bump;
            positions[j * side + i] = core::vector3df(r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                                                      r * std::sin(theta) * std::sin(phi));
        }
    }
    // Triangles, each oriented so that (b - a) x (c - a) points away from the centre.
    std::vector<u16> indices;
    indices.reserve(GRID * GRID * 6);
    auto triangle = [&](u32 a, u32 b, u32 c) {
        // The blob surrounds the origin, so the triangle's centroid also serves as the outward
        // direction. A negative dot product means that the winding faces inward, and swapping b
        // and c turns it. A triangle without area gives 0 and keeps its order.
        const core::vector3df n = (positions[b] - positions[a]).crossProduct(positions[c] - positions[a]);
        const core::vector3df centre = (positions[a] + positions[b] + positions[c]) / 3.f;
        if (n.dotProduct(centre) < 0.f)
            std::swap(b, c);
        indices.push_back(static_cast<u16>(a));
        indices.push_back(static_cast<u16>(b));
        indices.push_back(static_cast<u16>(c));
    };
    for (u32 j = 0; j < GRID; ++j)
        for (u32 i = 0; i < GRID; ++i) {
            // For j = 0, i = 0 the corners are a = 0, b = 1, c = 47 and d = 46, split along the
            // diagonal from a to c.
            const u32 a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            triangle(a, b, c);
            triangle(a, c, d);
        }
    // Smooth normals: the sum of the adjacent face normals, with the seam columns shared.
    std::vector<core::vector3df> normals(side * side, core::vector3df(0, 0, 0));
    // The cross products are not normalized, so a larger face pulls the normals of its corners
    // more strongly. They point outward because the indices have already been oriented.
    for (size_t t = 0; t < indices.size(); t += 3) {
        const core::vector3df& a = positions[indices[t]];
        const core::vector3df n = (positions[indices[t + 1]] - a).crossProduct(positions[indices[t + 2]] - a);
        for (u32 k = 0; k < 3; ++k)
            normals[indices[t + k]] += n;
    }
    // Columns 0 and 45 share positions but not indices, so each has gathered only the faces on its
    // own side. Both get the sum; without it a lighting edge would show along the seam.
    for (u32 j = 0; j < side; ++j) {
        core::vector3df& first = normals[j * side];
        core::vector3df& last = normals[j * side + GRID];
        first += last;
        last = first;
    }
    for (u32 j = 0; j < side; ++j)
        for (u32 i = 0; i < side; ++i) {
            const u32 v = j * side + i;
            core::vector3df n = normals[v];
            // A sum close to zero has no usable direction, so the direction from the centre takes
            // its place before normalizing.
            if (n.getLength() < 1e-6f)
                n = positions[v];
            n.normalize();
            const u32 shade = 155 + (j * 100) / GRID;
            const video::SColor colour(0xFF, shade, static_cast<u32>(255 - (i * 80) / GRID), 200);
            // The first texture coordinate runs from 0 to 2 across the columns. The last column
            // repeats the position and normal of the first but not this coordinate, which is why
            // the extra column exists.
            buffer->Vertices.push_back(video::S3DVertex(positions[v], n, colour,
                                                        core::vector2df(static_cast<f32>(i) / GRID * 2.f,
                                                                        static_cast<f32>(j) / GRID)));
        }
    for (u16 index : indices)
        buffer->Indices.push_back(index);
    buffer->recomputeBoundingBox();
    return buffer;
}

// ---- lights ---------------------------------------------------------------------------------

COrvelLightSceneNode* addLight(ISceneManager* m, const c8* name, s32 id, video::E_LIGHT_TYPE type,
                           const core::vector3df& position, const core::vector3df& rotation,
                           const video::SColorf& colour, f32 radius) {
    // The reference from new is given up before returning, so the result is borrowed from the
    // scene graph: callers must not release it and may use it only while the document lives.
    auto* light = new COrvelLightSceneNode(m->getRootSceneNode(), m, id, position, colour, radius);
    light->setName(name);
    light->setLightType(type);
    light->setRotation(rotation);
    // The world transform has to be current before the light update reads it; otherwise the
    // rotation just set would be missing from the direction that toDump copies.
    light->updateWorldTransform();
    light->registerForRendering(); // the light update: position and direction from the node
    light->releaseReference();
    return light;
}

// ---- dump ----------------------------------------------------------------------------------

void copyColour(const video::SColorf& c, float (&out)[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void copyVector(const core::vector3df& v, float (&out)[3]) {
    out[0] = v.X;
    out[1] = v.Y;
    out[2] = v.Z;
}

SHeavySceneLight toDump(const video::SLight& data) {
    SHeavySceneLight l;
    l.Type = data.Type;
    copyVector(data.Position, l.Position);
    copyVector(data.Direction, l.Direction);
    copyColour(data.DiffuseColor, l.Diffuse);
    copyColour(data.SpecularColor, l.Specular);
    copyColour(data.AmbientColor, l.Ambient);
    copyVector(data.Attenuation, l.Attenuation);
    l.OuterCone = data.OuterCone;
    l.Falloff = data.Falloff;
    return l;
}

// ---- writing --------------------------------------------------------------------------------

bool writeFile(const char* path, const std::vector<u8>& bytes) {
    // A failed open or write leaves the stream in a failed state, so the one test after flush
    // covers them all. Flushing here brings out errors that buffering would otherwise hide until
    // the destructor.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    // Position, normal, packed colour and texture coordinates take 12 + 12 + 4 + 8 bytes. Padding
    // or a new member would change the bytes copied from Vertices below.
    static_assert(sizeof(video::S3DVertex) == 36, "the dump stores standard vertices as they lie in memory");
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_heavy_scene WIDTH HEIGHT DOCUMENT DUMP\n");
        return 1;
    }
    // atoi gives 0 for text without a leading number, so such arguments fail the same test as zero
    // or negative sizes. The test also keeps a zero height out of the aspect ratio.
    const s32 width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        std::fprintf(stderr, "make_heavy_scene: bad window size %s x %s\n", argv[1], argv[2]);
        return 1;
    }

    RefPtr<io::IFileSystem> fileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> driver =
        adoptRef(video::createNullDriver(fileSystem.get(), core::dimension2d<s32>(width, height)));
    RefPtr<ISceneManager> main = adoptRef(createSceneManager(driver.get(), fileSystem.get()));
    // services keeps the address of this stack object, so it is declared before doc and outlives
    // it.
    COrvelTypeTable types;
    registerOrvelNodeKinds(types);

    SOrvelDocumentServices services;
    services.SceneManager = main.get();
    services.Types = &types;
    RefPtr<COrvelDocument> doc = adoptRef(new COrvelDocument(services));
    doc->getSettings().Title = "Heavy scene benchmark";
    doc->setStartSceneIndex(0);

    SHeavySceneDump dump;
    dump.Width = static_cast<u32>(width);
    dump.Height = static_cast<u32>(height);

    std::vector<video::ITexture*> textures;
    for (u32 t = 0; t < TEXTURE_COUNT; ++t) {
        const std::vector<u32> pixels = makePattern(t);
        const std::vector<u8> bmp = encodeBmp(driver.get(), pixels, static_cast<s32>(TEXTURE_SIZE));
        char name[64];
        std::snprintf(name, sizeof(name), "textures/heavy%u.bmp", t);
        doc->getEmbeddedFiles().add(name, EOEK_TEXTURE, bmp.data(), static_cast<u32>(bmp.size()));
        RefPtr<io::IReadFile> file =
            adoptRef(io::openMemoryFile(bmp.data(), static_cast<long>(bmp.size()), name, false));
        textures.push_back(driver->getTexture(file.get()));
        dump.Textures.push_back({TEXTURE_SIZE, TEXTURE_SIZE, std::vector<uint32_t>(pixels.begin(), pixels.end())});
    }

    COrvelScene* scene = doc->addScene(EOSK_3D, "Heavy");
    ISceneManager* m = scene->getSceneManager();
    m->getRootSceneNode()->setName("Scene");
    const video::SColor background(0xFF182028);
    const video::SColorf ambient(0.15f, 0.15f, 0.18f, 1.0f);
    m->setBackgroundColor(background);
    m->setAmbientLight(ambient);
    copyColour(video::SColorf(background), dump.Background);
    copyColour(ambient, dump.Ambient);

    for (u32 row = 0; row < ROWS; ++row)
        for (u32 column = 0; column < COLUMNS; ++column) {
            // Row 2, column 3 gives n = 23: bump phase 16.1, texture 3, node id 24 and position
            // (-15, 0, 0). Node ids run from 1 to 50 and stay clear of the camera's 100 and the
            // lights' 201 to 204.
            const u32 n = row * COLUMNS + column;
            SMeshBuffer* buffer = makeBlob(n);
            video::SMaterial& material = buffer->getMaterial();
            material.Lighting = true;
            material.setTexture(0, textures[n % TEXTURE_COUNT]);
            auto* mesh = new SMesh();
            mesh->addMeshBuffer(buffer);
            mesh->setMappingHint(EHM_STATIC);
            mesh->recomputeBoundingBox();
            const core::vector3df position((static_cast<f32>(column) - (COLUMNS - 1) / 2.f) * SPACING,
                                           (static_cast<f32>(row) - (ROWS - 1) / 2.f) * SPACING, 0.f);
            auto* node = new COrvelMeshSceneNode(nullptr, m->getRootSceneNode(), m, static_cast<s32>(n + 1), position);
            node->setOwnedMesh(mesh);
            node->setName("Blob");
            node->updateWorldTransform();

            SHeavySceneBuffer out;
            const f32* world = node->getAbsoluteTransformation().pointer();
            std::copy(world, world + 16, out.World);
            out.Texture = n % TEXTURE_COUNT;
            out.Ambient = material.AmbientColor.color;
            out.Diffuse = material.DiffuseColor.color;
            out.Emissive = material.EmissiveColor.color;
            out.Specular = material.SpecularColor.color;
            out.Shininess = material.Shininess;
            // The vertices go out as raw memory, 2,116 * 36 = 76,176 bytes per buffer, which is
            // what the static_assert at the top of main guards.
            const auto* vertexBytes = reinterpret_cast<const u8*>(buffer->Vertices.pointer());
            out.Vertices.assign(vertexBytes, vertexBytes + buffer->Vertices.size() * sizeof(video::S3DVertex));
            out.Indices.assign(buffer->Indices.begin(), buffer->Indices.end());
            dump.Buffers.push_back(std::move(out));

            // The references from new are dropped only now, since the buffer and its material are
            // read up to here; afterwards the scene graph keeps the objects.
            mesh->releaseReference();
            buffer->releaseReference();
            node->releaseReference();
        }

    // Two point lights in front, two directional lights from the upper left and the right.
    const COrvelLightSceneNode* lights[4] = {
        addLight(m, "Key", 201, video::ELT_POINT, core::vector3df(-30, 25, -40), core::vector3df(0, 0, 0),
                 video::SColorf(1.0f, 0.9f, 0.8f, 1.0f), 150.f),
        addLight(m, "Fill", 202, video::ELT_POINT, core::vector3df(35, -10, -30), core::vector3df(0, 0, 0),
                 video::SColorf(0.4f, 0.5f, 0.9f, 1.0f), 120.f),
        addLight(m, "Sun", 203, video::ELT_DIRECTIONAL, core::vector3df(0, 60, 0), core::vector3df(50, 30, 0),
                 video::SColorf(0.5f, 0.45f, 0.35f, 1.0f), 100.f),
        addLight(m, "Rim", 204, video::ELT_DIRECTIONAL, core::vector3df(60, 0, 0), core::vector3df(10, -70, 0),
                 video::SColorf(0.25f, 0.3f, 0.35f, 1.0f), 100.f),
    };
    for (const COrvelLightSceneNode* light : lights)
        dump.Lights.push_back(toDump(light->getLightData()));

    const core::vector3df eye(0, 12, -62), target(0, 0, 0);
    auto* camera = new COrvelCameraSceneNode(m->getRootSceneNode(), m, 100, eye, target);
    camera->setName("Camera");
    camera->setActive(true);
    // The camera's own field of view and clip distances are used, so the dump cannot drift from
    // the node. The sizes are cast before dividing: 1280 x 720 gives about 1.78, where integers
    // would give 1.
    const core::matrix4 projection = buildProjectionMatrixPerspectiveFovLH(
        camera->getFOV(), static_cast<f32>(width) / static_cast<f32>(height), camera->getNearValue(),
        camera->getFarValue());
    const core::matrix4 view = buildCameraLookAtMatrixLH(eye, target, camera->getUpVector());
    std::copy(projection.pointer(), projection.pointer() + 16, dump.Projection);
    std::copy(view.pointer(), view.pointer() + 16, dump.View);
    camera->releaseReference();

    // The document is serialized to memory first, so a failed save leaves the target file
    // untouched.
    RefPtr<io::COrvelMemoryWriteFile> bytes = adoptRef(new io::COrvelMemoryWriteFile(argv[3]));
    if (!doc->save(bytes.get())) {
        std::fprintf(stderr, "make_heavy_scene: the document could not be written\n");
        return 1;
    }
    // From here on scene, m, the lights and the camera must not be used; bytes is held by its own
    // reference, and dump has its own copies.
    doc.reset();
    if (!writeFile(argv[3], bytes->getBytes())) {
        std::fprintf(stderr, "make_heavy_scene: %s: could not be written\n", argv[3]);
        return 1;
    }
    std::vector<u8> raw;
    writeHeavySceneDump(dump, raw);
    if (!writeFile(argv[4], raw)) {
        std::fprintf(stderr, "make_heavy_scene: %s: could not be written\n", argv[4]);
        return 1;
    }
    // Counted from the dumped indices rather than the constants, so the report shows what was
    // written: 50 buffers of 12,150 indices give 202,500 triangles.
    u32 triangles = 0;
    for (const SHeavySceneBuffer& b : dump.Buffers)
        triangles += static_cast<u32>(b.Indices.size() / 3);
    std::printf("make_heavy_scene: %u mesh buffers, %u triangles, %u textures, %u lights, %d x %d\n",
                static_cast<u32>(dump.Buffers.size()), triangles, static_cast<u32>(dump.Textures.size()),
                static_cast<u32>(dump.Lights.size()), width, height);
    return 0;
}
