// Shared pieces of the action and trigger tests: the trigger document loaded into an engine over
// the null driver, a control interface that records what the actions asked for, a trigger clock
// the test sets, and action lists written to and read from bytes.
#pragma once

#include <string>
#include <vector>

#include "../document/chunk_test_util.h"
#include "CKrxEditServices.h"
#include "IQSControlInterface.h"
#include "OrvelTriggerDocument.h"
#include "SMotionEngine.h"

namespace qs_test {

using namespace krx;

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
    return engine.load(bytes, nullptr, "triggers.qsd");
}

} // namespace qs_test
