// Shared pieces of the document node tests: a recording driver whose transparent material types
// report transparency, a stub scene manager with a settable pass, parameters and mesh
// manipulator, and helpers that write a payload chunk to memory and read it back.
#pragma once

#include <functional>
#include <string>

#include "../document/chunk_test_util.h"
#include "../scene/StubSceneManager.h"
#include "../support/CRecordingDriver.h"
#include "CAttributes.h"
#include "CMeshBuffer.h"
#include "CMeshManipulator.h"
#include "IOrvelSerializationSupport.h"
#include "SMesh.h"

namespace qs_test {

using namespace krx;

class FlagRenderer : public video::IMaterialRenderer {
public:
    explicit FlagRenderer(bool transparent) : Transparent(transparent) {}
    bool isTransparent() const override { return Transparent; }
    bool Transparent;
};

// Material types 12 to 16 are transparent, the other built-in ones solid. Owned by the caller.
inline video::CRecordingDriver* createFlagDriver() {
    auto* driver = new video::CRecordingDriver();
    for (s32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i) {
        auto* renderer = new FlagRenderer(i >= 12 && i <= 16);
        driver->addMaterialRenderer(renderer);
        renderer->releaseReference();
    }
    driver->setMeshManipulator(RefPtr<scene::IMeshManipulator>::adopt(scene::createMeshManipulator()).get());
    return driver;
}

class PassSceneManager : public scene::StubSceneManager {
public:
    explicit PassSceneManager(video::IVideoDriver* driver = nullptr)
        : StubSceneManager(driver), Parameters(adoptRef(new io::CAttributes())) {}
    s32 getCurrentPass() const override { return Pass; }
    io::IAttributes* getParameters() override { return Parameters.get(); }
    scene::IMeshManipulator* getMeshManipulator() override { return Driver ? Driver->getMeshManipulator() : nullptr; }

    s32 Pass = scene::ESNRP_NONE;
    RefPtr<io::IAttributes> Parameters;
};

// The bytes of one payload chunk (id 10) holding what object writes.
inline Bytes writePayloadChunk(scene::IOrvelSerializationSupport* object) {
    MemoryWriter out;
    out->beginChunk(scene::EOC_NODE_PAYLOAD);
    object->writeToDocument(out.writer.get());
    out->endChunk();
    return out.bytes();
}

// Reads the chunk header of bytes and lets object read the payload.
inline void readPayloadChunk(const Bytes& bytes, scene::IOrvelSerializationSupport* object) {
    MemoryReader in(bytes);
    in->readChunkHeader();
    object->readFromDocument(in.reader.get());
}

// Runs read on every prefix of bytes shorter than the whole (under ASan, an overread fails).
inline void forEveryTruncation(const Bytes& bytes, const std::function<void(const Bytes&)>& read) {
    for (size_t n = 0; n < bytes.size(); ++n)
        read(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
}

// A buffer of vertex type T with a quad (two triangles) at offset.
template <class T> RefPtr<scene::CMeshBuffer<T>> makeQuad(f32 offset, s32 materialType) {
    auto buffer = adoptRef(new scene::CMeshBuffer<T>());
    for (int i = 0; i < 4; ++i) {
        T v;
        v.Pos = core::vector3df(offset + static_cast<f32>(i & 1), static_cast<f32>(i >> 1), 0.5f);
        v.Normal = core::vector3df(0, 0, -1);
        v.Color = video::SColor(0xFF102030 + static_cast<u32>(i));
        v.TCoords = core::vector2df(static_cast<f32>(i & 1), static_cast<f32>(i >> 1));
        buffer->Vertices.push_back(v);
    }
    for (u16 index : {0, 1, 2, 2, 1, 3})
        buffer->Indices.push_back(index);
    buffer->Material.MaterialType = materialType;
    buffer->recomputeBoundingBox();
    return buffer;
}

// A mesh of the given buffers with its box recomputed.
inline RefPtr<scene::SMesh> makeMesh(std::initializer_list<scene::IMeshBuffer*> buffers) {
    auto mesh = adoptRef(new scene::SMesh());
    for (scene::IMeshBuffer* buffer : buffers)
        mesh->addMeshBuffer(buffer);
    mesh->recomputeBoundingBox();
    return mesh;
}

} // namespace qs_test
