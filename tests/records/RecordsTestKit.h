// Shared pieces of the record tests: a null driver that decodes a tiny test image format, a
// scene manager over it, node kinds and behaviours with payloads of their own registered into a
// test type table, and small helpers that write records into memory and read them back.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/chunk_test_util.h"
#include "CImage.h"
#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "COrvelDeserializer.h"
#include "COrvelMeshRecord.h"
#include "COrvelNodeRecord.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "CSceneManager.h"
#include "IImageLoader.h"
#include "IOrvelSerializationSupport.h"
#include "IReadFile.h"
#include "ISceneNodeAnimator.h"
#include "RefPtr.h"
#include "SMesh.h"

namespace qs_records {

using namespace krx;
using namespace krx::scene;
using qs_test::Bytes;
using qs_test::MemoryReader;
using qs_test::MemoryWriter;

// Images of the test format: "TIMG", then u8 width and u8 height; any name.
class CTestImageLoader : public video::IImageLoader {
public:
    bool acceptsExtension(const c8*) const override { return false; }
    bool acceptsContent(io::IReadFile* file) const override {
        c8 magic[4] = {};
        return file->read(magic, 4) == 4 && std::memcmp(magic, "TIMG", 4) == 0;
    }
    video::IImage* loadImage(io::IReadFile* file) const override {
        u8 bytes[6] = {};
        if (file->read(bytes, 6) != 6 || std::memcmp(bytes, "TIMG", 4) != 0 || !bytes[4] || !bytes[5])
            return nullptr;
        return new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(bytes[4], bytes[5]));
    }
};

inline Bytes testImage(u8 width = 2, u8 height = 2) { return Bytes{'T', 'I', 'M', 'G', width, height}; }

// A null driver (no file system) that decodes test images, and a scene manager over it.
struct Scene {
    Scene() {
        driver = RefPtr<video::IVideoDriver>::adopt(video::createNullDriver(nullptr, core::dimension2d<s32>(64, 48)));
        auto loader = RefPtr<CTestImageLoader>::adopt(new CTestImageLoader());
        driver->addImageLoader(loader.get());
        manager = RefPtr<ISceneManager>::adopt(createSceneManager(driver.get(), nullptr));
    }
    // A texture of that name in the driver's cache.
    video::ITexture* texture(const c8* name) {
        return driver->addTexture(core::dimension2d<s32>(4, 4), name);
    }
    ISceneNode* root() { return manager->getRootSceneNode(); }

    RefPtr<video::IVideoDriver> driver;
    RefPtr<ISceneManager> manager;
};

// Node kind "ftst": a float, a tag and a number of materials of its own, all in its payload.
constexpr u32 TEST_NODE_TYPE = makeTypeCode("ftst");
// Node kind "fmsh" of the tests: a node with a mesh of its own, written in its payload; its
// materials are stored only while StoredMaterials is set; it counts metadata chunks read.
constexpr u32 TEST_MESH_TYPE = makeTypeCode("fmsh");
// Node kind "fdyt" of the tests: a plain node whose payload (one s32) is read by the kind's
// functions instead of the node itself.
constexpr u32 TEST_PLAIN_TYPE = makeTypeCode("fdyt");

class CTestNode : public ISceneNode, public IOrvelSerializationSupport {
public:
    CTestNode(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position)
        : ISceneNode(parent, manager, id, position) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return TEST_NODE_TYPE; }
    video::SMaterial& getMaterial(u32 i) override { return i < Materials.size() ? Materials[i] : Spare; }
    u32 getMaterialCount() const override { return static_cast<u32>(Materials.size()); }

    void writeToDocument(COrvelSerializer* writer) override {
        writer->writeFloat(Value);
        writer->writeString(Tag);
        writer->writeUInt(static_cast<u32>(Materials.size()));
    }
    void readFromDocument(COrvelDeserializer* reader) override {
        Value = reader->readFloat();
        reader->readString(Tag);
        const u32 count = reader->readUInt();
        Materials.resize(count <= 8 ? count : 0);
    }

    f32 Value = 0;
    core::stringc Tag;
    std::vector<video::SMaterial> Materials;
    video::SMaterial Spare;
    core::aabbox3df Box;
};

class CTestMeshNode : public ISceneNode, public IOrvelSerializationSupport {
public:
    CTestMeshNode(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position)
        : ISceneNode(parent, manager, id, position) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return TEST_MESH_TYPE; }
    video::SMaterial& getMaterial(u32 i) override {
        IMeshBuffer* buffer = Mesh ? Mesh->getMeshBuffer(i) : nullptr;
        return buffer ? buffer->getMaterial() : Spare;
    }
    u32 getMaterialCount() const override { return Mesh ? Mesh->getMeshBufferCount() : 0; }

    void writeToDocument(COrvelSerializer* writer) override {
        if (Mesh) {
            writer->beginChunk(EOC_MESH);
            COrvelMeshRecord::writeMesh(writer, Mesh.get());
            writer->endChunk();
        }
    }
    void readFromDocument(COrvelDeserializer* reader) override {
        const long end = reader->getChunkEnd();
        while (!reader->isAtEnd() && reader->getPos() < end) {
            const u16 id = reader->readChunkHeader();
            const long chunkEnd = reader->getChunkEnd();
            if (id == EOC_MESH)
                Mesh = RefPtr<SMesh>::adopt(
                    COrvelMeshRecord::readMesh(reader, getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr));
            reader->seek(chunkEnd);
        }
    }

    RefPtr<SMesh> Mesh;
    bool StoredMaterials = false;
    u32 MetadataChunksRead = 0;
    core::aabbox3df Box;
    video::SMaterial Spare;
};

// A node without a payload interface; the kind's functions read and write Number.
class CTestPlainNode : public ISceneNode {
public:
    CTestPlainNode(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position)
        : ISceneNode(parent, manager, id, position) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return TEST_PLAIN_TYPE; }
    s32 Number = 0;
    core::aabbox3df Box;
};

// Behaviour 100 of the tests: a vector and a number as payload; remembers what made it.
class CTestBehaviour : public ISceneNodeAnimator, public IOrvelSerializationSupport {
public:
    CTestBehaviour(ISceneManager* manager, gui::ICursorControl* cursor) : Manager(manager), Cursor(cursor) {}
    void animateNode(ISceneNode*, u32) override {}
    s32 getType() const override { return 100; }
    void writeToDocument(COrvelSerializer* writer) override {
        writer->writeVector3(Vector);
        writer->writeUInt(Number);
    }
    void readFromDocument(COrvelDeserializer* reader) override {
        Vector = reader->readVector3();
        Number = reader->readUInt();
    }
    core::vector3df Vector;
    u32 Number = 0;
    ISceneManager* Manager;
    gui::ICursorControl* Cursor;
};

// An engine animator of another type (written as a bare type).
class CEngineAnimator : public ISceneNodeAnimator {
public:
    explicit CEngineAnimator(s32 type) : Type(type) {}
    void animateNode(ISceneNode*, u32) override {}
    s32 getType() const override { return Type; }
    s32 Type;
};

// The test table: kinds "ftst", "fmsh", "fdyt" and behaviour 100.
inline COrvelTypeTable makeTestTable() {
    COrvelTypeTable table;
    SOrvelNodeKind test;
    test.Type = TEST_NODE_TYPE;
    test.ClassName = "CTestNode";
    test.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) {
        return static_cast<ISceneNode*>(new CTestNode(parent, manager, id, position));
    };
    table.registerNodeKind(test);

    SOrvelNodeKind mesh;
    mesh.Type = TEST_MESH_TYPE;
    mesh.ClassName = "CTestMeshNode";
    mesh.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) {
        return static_cast<ISceneNode*>(new CTestMeshNode(parent, manager, id, position));
    };
    mesh.HasStoredMaterials = [](ISceneNode* node) { return static_cast<CTestMeshNode*>(node)->StoredMaterials; };
    mesh.ReadMetadata = [](ISceneNode* node, COrvelDeserializer*) {
        ++static_cast<CTestMeshNode*>(node)->MetadataChunksRead;
    };
    mesh.WriteMetadata = [](ISceneNode*, COrvelSerializer* writer) {
        writer->beginChunk(EOC_METADATA);
        writer->endChunk();
    };
    table.registerNodeKind(mesh);

    SOrvelNodeKind plain;
    plain.Type = TEST_PLAIN_TYPE;
    plain.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) {
        return static_cast<ISceneNode*>(new CTestPlainNode(parent, manager, id, position));
    };
    plain.ReadPayload = [](ISceneNode* node, COrvelDeserializer* reader) {
        static_cast<CTestPlainNode*>(node)->Number = reader->readInt();
    };
    plain.WritePayload = [](ISceneNode* node, COrvelSerializer* writer) {
        writer->writeInt(static_cast<CTestPlainNode*>(node)->Number);
    };
    table.registerNodeKind(plain);

    SOrvelBehaviourType behaviour;
    behaviour.Type = 100;
    behaviour.ClassName = "CTestBehaviour";
    behaviour.Create = [](ISceneManager* manager, gui::ICursorControl* cursor) {
        return static_cast<ISceneNodeAnimator*>(new CTestBehaviour(manager, cursor));
    };
    table.registerBehaviourType(behaviour);
    return table;
}

// Writes the common fields of a node record.
inline void writeCommon(MemoryWriter& w, u32 type, s32 id = 1, const c8* name = "node") {
    SOrvelNodeCommon common;
    common.Type = type;
    common.Id = id;
    common.Name = name;
    common.write(w.writer.get());
}

// A reader over bytes whose first chunk header has been read.
struct ChunkReader : MemoryReader {
    explicit ChunkReader(const Bytes& bytes) : MemoryReader(bytes) { id = reader->readChunkHeader(); }
    u16 id = 0;
};

// Standard vertex with every field set from seed.
inline video::S3DVertex vertexFrom(f32 seed) {
    return video::S3DVertex(core::vector3df(seed, seed + 0.5f, seed + 0.25f),
                            core::vector3df(-seed, seed * 2, 0.125f), video::SColor(0x80000000u + static_cast<u32>(seed * 7)),
                            core::vector2df(seed * 0.5f, 1 - seed));
}

} // namespace qs_records
