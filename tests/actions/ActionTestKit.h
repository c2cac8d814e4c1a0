// Shared pieces of the action and trigger tests: the trigger document loaded into an engine over
// the null driver, a control interface that records what the actions asked for, a trigger clock
// the test sets, and action lists written to and read from bytes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../document/chunk_test_util.h"
#include "CKrxEditServices.h"
#include "ICursorControl.h"
#include "IQSControlInterface.h"
#include "ITimer.h"
#include "OrvelTriggerDocument.h"
#include "krxRegisterBehaviourTypes.h"

namespace qs_test {

using namespace krx;

// A virtual clock the test sets (stopped, like the player's fixed time steps).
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

// A cursor at a relative position the test sets, over a 640 x 480 screen.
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

// Null driver, file system, the manual clock, the main scene manager and a type table with
// every node kind and behaviour type.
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

    RefPtr<scene::COrvelDocument> newDocument() {
        scene::SOrvelDocumentServices s;
        s.SceneManager = SceneManager.get();
        s.CursorControl = Cursor.get();
        s.Types = &Types;
        return adoptRef(new scene::COrvelDocument(s));
    }
};

// The scene manager of the document's scene index.
inline scene::ISceneManager* sceneManagerOf(scene::COrvelDocument& doc, s32 index = 0) {
    scene::COrvelScene* s = doc.getScene(index);
    return s ? s->getSceneManager() : nullptr;
}

// What the actions asked of the player.
class RecordingControl : public IQSControlInterface {
public:
    void switchToScene(const c8* name) override { Calls.push_back(std::string("scene ") + (name ? name : "")); }
    void setActiveCamera(scene::ISceneNode* camera) override {
        Calls.push_back(std::string("camera ") + (camera ? camera->getName() : ""));
    }
    std::vector<std::string> Calls;
};

// The trigger clock, set by the test.
inline u32 TestTriggerTime = 0;
inline u32 testTriggerTime() { return TestTriggerTime; }

// A services object with the recording control interface and a trigger clock the test sets,
// for the life of the fixture.
struct SActionServices {
    RecordingControl Control;
    RefPtr<krxedit::CKrxEditServices> Services = adoptRef(new krxedit::CKrxEditServices());
    SActionServices() {
        Services->setControlInterface(&Control);
        TestTriggerTime = 100000;
        scene::setTriggerTimeSource(&testTriggerTime);
    }
    ~SActionServices() {
        scene::setTriggerTimeSource(nullptr);
    }
};

// The bytes of list's chunk.
inline Bytes listBytes(scene::CQSActionHandler& list) {
    MemoryWriter out;
    list.writeToDocument(out.writer.get());
    return out.bytes();
}

// A list read from bytes.
inline RefPtr<scene::CQSActionHandler> readList(const Bytes& bytes) {
    MemoryReader in(bytes);
    RefPtr<scene::CQSActionHandler> list = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    list->readFromDocument(in.reader.get());
    return list;
}

// The payload bytes of one action.
inline Bytes actionBytes(scene::IQSAction& action) {
    MemoryWriter out;
    action.writeToDocument(out.writer.get());
    return out.bytes();
}

// The trigger document written by our writer, loaded into engine (virtual and trigger time 0).
inline RefPtr<scene::COrvelDocument> loadTriggerDocument(SMotionEngine& engine, Bytes* saved = nullptr) {
    RefPtr<scene::COrvelDocument> built = engine.newDocument();
    qs_samples::buildTriggerDocument(*built, engine.Driver.get());
    const Bytes bytes = qs_samples::save(*built);
    if (saved)
        *saved = bytes;
    // The embedded files keep reading from the file: it owns its copy of the bytes.
    u8* copy = new u8[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(copy, static_cast<long>(bytes.size()), "triggers.qsd", true));
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    doc->load(file.get());
    return doc;
}

} // namespace qs_test
