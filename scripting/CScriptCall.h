// CScriptCall: the arguments of one native qsb call and the checks every qsb function shares:
// argument count, node validity (the node must lie in the tree of the scene that is asked;
// a pointer is compared, never followed, before it is found there), vectors from three
// numbers, and the engine's log. Its end hands result pushing back to the engine's own VM.
#pragma once

#include "CSquirrelScriptEngine.h"
#include "IAttributes.h"
#include "RefPtr.h"
#include "vector3d.h"

namespace krx {
namespace scene {
class ISceneManager;
class ISceneNode;
} // namespace scene
namespace video {
class IVideoDriver;
}

namespace script {

// True when wanted is root or lies anywhere below it (depth first). wanted is only compared.
bool isNodeInTree(scene::ISceneNode* root, const void* wanted);

class CScriptCall {
public:
    explicit CScriptCall(HSQUIRRELVM vm);
    ~CScriptCall();

    CScriptCall(const CScriptCall&) = delete;
    CScriptCall& operator=(const CScriptCall&) = delete;

    CSquirrelScriptEngine* scriptEngine() const { return Engine; }
    IScriptEngine* engine() const { return Engine; }
    // The call's arguments (index 0 = first script argument).
    io::IAttributes* arguments() const { return Arguments.get(); }
    s32 count() const { return Count; }

    // The engine's scene manager (the scene engine-side functions work on); may be null.
    scene::ISceneManager* sceneManager() const;
    video::IVideoDriver* driver() const;

    // The node argument at index when it lies in manager's tree, else null.
    scene::ISceneNode* nodeIn(scene::ISceneManager* manager, s32 index) const;
    // The node argument at index when it lies in the engine's scene, else null.
    scene::ISceneNode* engineNode(s32 index) const { return nodeIn(sceneManager(), index); }

    // The numbers at index, index + 1, index + 2 as a vector.
    core::vector3df vectorFrom(s32 index) const;
    // True when the count arguments from first are all finite numbers.
    bool finiteNumbers(s32 first, s32 count) const;

    // A new empty attribute set for the engine's driver.
    RefPtr<io::IAttributes> newAttributes() const;

    void log(const c8* text) const;
    void log(const c8* text, const c8* detail) const;

private:
    CSquirrelScriptEngine* Engine = nullptr;
    RefPtr<io::IAttributes> Arguments;
    s32 Count = 0;
};

} // namespace script
} // namespace krx
