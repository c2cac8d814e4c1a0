// The key-press trigger: matching input, the key name list and running the action list.
#include "COrvelAnimatorOnKeyPress.h"

#include <cstring>
#include <vector>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ESceneNodeTypes.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "SEvent.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {

// Recorded input older than this is not acted on.
constexpr u32 PENDING_LIFETIME_MS = 1000;

// The index is the KeyEvent value, in attributes as well as in the payload.
const c8* const KEY_EVENTS[] = {"Key Pressed Down", "Key Left Up", nullptr};

// Name points to a string literal, so the pointers getKeyName hands out stay valid for the whole
// run.
struct SKeyName {
    const c8* Name;
    s32 Code;
};

// The 49 key names in the order the "Key" attribute offers them.
const std::vector<SKeyName>& keyNames() {
    // Built once, on the first call, and shared by both lookups and the attribute list.
    static const std::vector<SKeyName> names = [] {
        static const c8* const LETTERS[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        static const c8* const DIGITS[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        std::vector<SKeyName> list = {{"Left Mouse Button", 1}, {"Right Mouse Button", 2}, {"Escape", 27},
                                      {"Enter", 13},            {"Tab", 9},                {"Shift", 16},
                                      {"Control", 17},          {"Space", 32},             {"Left", 37},
                                      {"Up", 38},               {"Right", 39},             {"Down", 40},
                                      {"Delete", 46}};
        // Letters have consecutive codes: "C" is at index 2 and gets 67.
        for (s32 i = 0; i < 26; ++i)
            list.push_back({LETTERS[i], 65 + i});
        // Digits likewise: "7" gets 55.
        for (s32 i = 0; i < 10; ++i)
            list.push_back({DIGITS[i], 48 + i});
        return list;
    }();
    return names;
}

// True when node lies in manager's scene graph.
bool isInScene(const ISceneNode* node, ISceneManager* manager) {
    if (!manager)
        return false;
    // Climbs the parent chain until it meets the root. A null node, or one whose chain ends
    // elsewhere, gives false.
    const ISceneNode* root = manager->getRootSceneNode();
    for (const ISceneNode* p = node; p; p = p->getParent())
        if (p == root)
            return true;
    return false;
}

} // namespace

const c8* COrvelAnimatorOnKeyPress::getKeyName(s32 code) {
    for (const SKeyName& key : keyNames())
        if (key.Code == code)
            return key.Name;
    return "";
}

// The match is exact and case-sensitive: "A" gives 65, while "a", an empty string or null gives
// 255, a code that no list entry uses.
s32 COrvelAnimatorOnKeyPress::getKeyCode(const c8* name) {
    for (const SKeyName& key : keyNames())
        if (name && std::strcmp(key.Name, name) == 0)
            return key.Code;
    return 255;
}

COrvelAnimatorOnKeyPress::COrvelAnimatorOnKeyPress(ISceneManager* manager, ISceneNode* node) : Manager(manager) {
    if (node)
        setAttachedNode(node);
}

COrvelAnimatorOnKeyPress::~COrvelAnimatorOnKeyPress() = default;

// Registered keeps the receiver from being added twice: going from one node to another only
// changes AttachedNode, and just the steps from and to null touch the registration.
void COrvelAnimatorOnKeyPress::setAttachedNode(ISceneNode* node) {
    AttachedNode = node;
    if (!Manager)
        return;
    if (node && !Registered) {
        Manager->addEventReceiver(this);
        Registered = true;
    } else if (!node && Registered) {
        // The flag is cleared first, so no member is touched after the removal call returns.
        Registered = false;
        Manager->removeEventReceiver(this);
    }
}

// Only stores a time stamp and leaves running the list to animateNode. Several matches before the
// next step overwrite one another and lead to a single run.
bool COrvelAnimatorOnKeyPress::handleEvent(const SEvent& event) {
    if (!AttachedNode)
        return false;
    bool match = false;
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const s32 kind = event.MouseInput.Event;
        // The conditional treats every nonzero KeyEvent as a release, so the extra KeyEvent <= 1
        // test keeps a value such as 2 from matching.
        if (Key == 1)
            match = kind == (KeyEvent == 0 ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP) && KeyEvent <= 1;
        else if (Key == 2)
            match = kind == (KeyEvent == 0 ? EMIE_RMOUSE_PRESSED_DOWN : EMIE_RMOUSE_LEFT_UP) && KeyEvent <= 1;
    } else if (event.EventType == EET_KEY_INPUT_EVENT) {
        // With KeyEvent 0 the key must be going down, otherwise coming up. Key 65 with KeyEvent 1
        // matches the release of "A".
        match = event.KeyInput.PressedDown == (KeyEvent == 0) && static_cast<s32>(event.KeyInput.Key) == Key;
    }
    if (match)
        PendingTime = getTriggerStamp();
    return false;
}

void COrvelAnimatorOnKeyPress::animateNode(ISceneNode* node, u32 timeMs) {
    (void)timeMs;
    // A behaviour created without a node gets attached here, so it receives no input before its
    // first step.
    if (node != AttachedNode)
        setAttachedNode(node);
    // Zero means that no input is waiting.
    if (!Manager || isEditorScene(Manager) || PendingTime == 0)
        return;
    // On the stamp clock, like the recording (an input at time 0 is stamped 1).
    if (getTriggerStamp() - PendingTime >= PENDING_LIFETIME_MS)
        return;
    // Cleared before the list runs, so one input runs it once and input recorded by the running
    // actions is kept for the next step.
    PendingTime = 0;
    if (Actions)
        Actions->runActions(node, Manager);
}

ISceneNodeAnimator* COrvelAnimatorOnKeyPress::duplicate(ISceneNode* node, ISceneManager* newManager) {
    // Passing node to the constructor registers the copy for input straight away. PendingTime is
    // not copied, so input waiting in the source does not fire the copy too.
    auto* copy = new COrvelAnimatorOnKeyPress(newManager ? newManager : Manager, node);
    copy->KeyEvent = KeyEvent;
    copy->Key = Key;
    copy->OnlyIfCameraActive = OnlyIfCameraActive;
    if (Actions)
        copy->Actions = adoptRef(static_cast<CQSActionHandler*>(Actions->duplicate()));
    return copy;
}

void COrvelAnimatorOnKeyPress::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    (void)options;
    if (!out)
        return;
    std::vector<const c8*> literals;
    for (const SKeyName& key : keyNames())
        literals.push_back(key.Name);
    // addEnum gets no count, so the null has to mark the end of the names.
    literals.push_back(nullptr);
    out->addEnum("Key", getKeyName(Key), literals.data());
    out->addEnum("KeyEvent", KeyEvent, KEY_EVENTS);
    // Offered only when the attached node is a document camera that hangs below this manager's
    // root.
    if (isDocumentCamera(AttachedNode) && isInScene(AttachedNode, Manager))
        out->addBool("OnlyIfCameraActive", OnlyIfCameraActive);
    writeActionAttribute(out, "Action", Actions.get(), Manager);
}

void COrvelAnimatorOnKeyPress::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    (void)options;
    if (!in)
        return;
    if (in->existsAttribute("Key"))
        Key = getKeyCode(in->getAsString("Key").charData());
    readEnumAttribute(in, "KeyEvent", KEY_EVENTS, KeyEvent);
    readAttribute(in, "OnlyIfCameraActive", OnlyIfCameraActive);
    readActionAttribute(in, "Action", Actions);
}

// KeyEvent comes before Key here, the reverse of the attribute order; readFromDocument relies on
// this sequence, including the reserved integer.
void COrvelAnimatorOnKeyPress::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(KeyEvent);
    writer->writeInt(Key);
    writer->writeBool(OnlyIfCameraActive);
    writer->writeInt(0);
    writeActionSlot(writer, Actions.get());
}

void COrvelAnimatorOnKeyPress::readFromDocument(COrvelDeserializer* reader) {
    KeyEvent = reader->readInt();
    Key = reader->readInt();
    OnlyIfCameraActive = reader->readBool();
    reader->readInt();
    Actions = readActionSlot(reader);
}

SOrvelBehaviourType COrvelAnimatorOnKeyPress::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_ON_KEY_PRESS;
    type.ClassName = "COrvelAnimatorOnKeyPress";
    // The cursor control is not needed by this trigger, so the parameter stays unnamed.
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorOnKeyPress(manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
