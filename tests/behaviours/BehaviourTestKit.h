// Shared pieces of the behaviour tests: an engine over the null driver whose virtual clock the
// test sets, a type table with the node kinds and behaviour types, documents saved to and loaded
// from memory, a cursor control the test moves, and helpers that write one behaviour payload
// chunk and read it back.
#pragma once

#include <cmath>
#include <functional>

#include "../document/chunk_test_util.h"
#include "ICursorControl.h"
#include "ITimer.h"
#include "OrvelBehaviourDocument.h"
#include "krxRegisterBehaviourTypes.h"

namespace qs_test {

using namespace krx;

class ManualTimer : public ITimer {
public:
    u32 getRealTime() const override { return Now; }
    u32 getTime() const override { return Now; }
    void setTime(u32 time) override { Now = time; }
    void stop() override {}
    void start() override {}
    void setSpeed(f32) override {}
    f32 getSpeed() const override { return 1.0f; }
    bool isStopped() const override { return true; }
    void tick() override {}
    u32 Now = 0;
};

// A cursor at a relative position the test sets; setPosition moves it.
class FakeCursor : public gui::ICursorControl {
public:
    void setVisible(bool visible) override { Visible = visible; }
    bool isVisible() const override { return Visible; }
    void setPosition(s32 x, s32 y) override { Pos = core::position2df(x / 640.0f, y / 480.0f); }
    void setPosition(const core::position2di& p) override { setPosition(p.X, p.Y); }
    void setPosition(f32 x, f32 y) override { Pos = core::position2df(x, y); }
    void setPosition(const core::position2df& p) override { Pos = p; }
    core::position2di getPosition() override {
        return core::position2di(static_cast<s32>(Pos.X * 640.0f), static_cast<s32>(Pos.Y * 480.0f));
    }
    core::position2df getRelativePosition() override { return Pos; }
    void setReferenceRect(const core::rect<s32>*) override {}
    core::position2df Pos{0.5f, 0.5f};
    bool Visible = true;
};

// Null driver, file system, a manual virtual clock, the main scene manager and a type table
// with every node kind and behaviour type.
struct SMotionEngine {
    RefPtr<io::IFileSystem> FileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> Driver =
        adoptRef(video::createNullDriver(FileSystem.get(), core::dimension2d<s32>(640, 480)));
    RefPtr<ManualTimer> Timer = adoptRef(new ManualTimer());
    RefPtr<FakeCursor> Cursor = adoptRef(new FakeCursor());
    RefPtr<scene::ISceneManager> SceneManager =
        adoptRef(scene::createSceneManager(Driver.get(), FileSystem.get(), Cursor.get(), Timer.get()));
    scene::COrvelTypeTable Types;

    SMotionEngine() {
        scene::registerOrvelNodeKinds(Types);
        scene::registerOrvelBehaviourTypes(Types);
    }

    scene::SOrvelDocumentServices services() {
        scene::SOrvelDocumentServices s;
        s.SceneManager = SceneManager.get();
        s.CursorControl = Cursor.get();
        s.Types = &Types;
        return s;
    }

    RefPtr<scene::COrvelDocument> newDocument() { return adoptRef(new scene::COrvelDocument(services())); }

    // A document read from bytes; result gets load's result.
    RefPtr<scene::COrvelDocument> load(const Bytes& bytes, s32* result = nullptr) {
        RefPtr<scene::COrvelDocument> doc = newDocument();
        // The document keeps its file for the embedded bytes: the file owns an exact-size copy.
        u8* copy = new u8[bytes.empty() ? 1 : bytes.size()];
        if (!bytes.empty())
            std::memcpy(copy, bytes.data(), bytes.size());
        RefPtr<io::IReadFile> file =
            adoptRef(io::openMemoryFile(copy, static_cast<long>(bytes.size()), "memory.qsd", true));
        const s32 r = doc->load(file.get());
        if (result)
            *result = r;
        return doc;
    }

    // The behaviour document written by our writer.
    Bytes behaviourDocumentBytes() {
        RefPtr<scene::COrvelDocument> doc = newDocument();
        qs_samples::buildBehaviourDocument(*doc, Driver.get());
        return qs_samples::save(*doc);
    }
};

// Writes one behaviour chunk (type and payload) the way node records do.
inline Bytes writeBehaviourChunk(scene::ISceneNodeAnimator* behaviour) {
    MemoryWriter out;
    out->beginChunk(scene::EOC_BEHAVIOUR);
    out->writeUInt(static_cast<u32>(behaviour->getType()));
    if (auto* payload = dynamic_cast<scene::IOrvelSerializationSupport*>(behaviour))
        payload->writeToDocument(out.writer.get());
    out->endChunk();
    return out.bytes();
}

// Reads a behaviour chunk written by writeBehaviourChunk: the behaviour the table creates for
// its type with its payload read, or null for an unknown type.
inline RefPtr<scene::ISceneNodeAnimator> readBehaviourChunk(const Bytes& bytes, SMotionEngine& engine,
                                                           scene::ISceneManager* manager) {
    MemoryReader in(bytes);
    in->readChunkHeader();
    const s32 type = in->readInt();
    RefPtr<scene::ISceneNodeAnimator> behaviour =
        adoptRef(engine.Types.createBehaviour(type, manager, engine.Cursor.get()));
    if (auto* payload = dynamic_cast<scene::IOrvelSerializationSupport*>(behaviour.get()))
        payload->readFromDocument(in.reader.get());
    return behaviour;
}

inline bool isFinite(const core::vector3df& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// The scene manager of the document's scene index.
inline scene::ISceneManager* sceneManagerOf(scene::COrvelDocument& doc, s32 index = 0) {
    scene::COrvelScene* s = doc.getScene(index);
    return s ? s->getSceneManager() : nullptr;
}

} // namespace qs_test
