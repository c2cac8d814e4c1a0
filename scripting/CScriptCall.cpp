// CScriptCall: argument access and the shared checks of the qsb functions.
#include "CScriptCall.h"

#include <cmath>
#include <vector>

#include "CAttributes.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "KrellixDevice.h"

namespace krx {
namespace script {

bool isNodeInTree(scene::ISceneNode* root, const void* wanted) {
    if (!root || !wanted)
        return false;
    // An explicit stack: deep trees must not exhaust the native stack.
    std::vector<scene::ISceneNode*> pending{root};
    // Taking from the back visits the last child first; the order does not change the answer. A
    // pointer that is not in the tree costs a walk over all of its nodes.
    while (!pending.empty()) {
        scene::ISceneNode* node = pending.back();
        pending.pop_back();
        if (node == wanted)
            return true;
        for (scene::ISceneNode* child : node->getChildren())
            pending.push_back(child);
    }
    return false;
}

CScriptCall::CScriptCall(HSQUIRRELVM vm) : Engine(CSquirrelScriptEngine::fromVM(vm)) {
    // adopt takes over the reference that came with the new set. Without an engine an empty set
    // stands in, so Arguments can be used without a null test and the count is 0.
    if (Engine)
        Arguments = RefPtr<io::IAttributes>::adopt(Engine->getCallParameters(vm));
    else
        Arguments = RefPtr<io::IAttributes>::adopt(new io::CAttributes());
    Count = Arguments->getAttributeCount();
}

CScriptCall::~CScriptCall() {
    if (Engine)
        Engine->endCall();
}

scene::ISceneManager* CScriptCall::sceneManager() const { return Engine ? Engine->getSceneManager() : nullptr; }

video::IVideoDriver* CScriptCall::driver() const {
    KrellixDevice* device = Engine ? Engine->getDevice() : nullptr;
    return device ? device->getVideoDriver() : nullptr;
}

scene::ISceneNode* CScriptCall::nodeIn(scene::ISceneManager* manager, s32 index) const {
    // The range and the type are checked before the value is read, so an integer argument is not
    // taken for an address.
    if (!manager || index < 0 || index >= Count || Arguments->getAttributeType(index) != io::EAT_USER_POINTER)
        return nullptr;
    void* pointer = Arguments->getAsUserPointer(index);
    if (!isNodeInTree(manager->getRootSceneNode(), pointer))
        return nullptr;
    // The cast back from void* holds because the address was just matched against a live node of
    // this tree.
    return static_cast<scene::ISceneNode*>(pointer);
}

core::vector3df CScriptCall::vectorFrom(s32 index) const {
    return core::vector3df(Arguments->getAsFloat(index), Arguments->getAsFloat(index + 1),
                           Arguments->getAsFloat(index + 2));
}

bool CScriptCall::finiteNumbers(s32 first, s32 count) const {
    // Covers first up to first + count - 1, so (1, 6) reads arguments 1 to 6. There is no range
    // check: callers compare the argument count first.
    for (s32 i = first; i < first + count; ++i)
        if (!std::isfinite(Arguments->getAsFloat(i)))
            return false;
    return true;
}

RefPtr<io::IAttributes> CScriptCall::newAttributes() const {
    return RefPtr<io::IAttributes>::adopt(new io::CAttributes(driver()));
}

void CScriptCall::log(const c8* text) const {
    if (Engine)
        Engine->log(text);
}

void CScriptCall::log(const c8* text, const c8* detail) const {
    if (Engine)
        Engine->log(text, detail);
}

} // namespace script
} // namespace krx
