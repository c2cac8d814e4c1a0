// The engine-side qsb functions: finding nodes, reading and writing node and material
// properties through attribute sets, walking and removing children, textures, sound, the working
// directory, placing nodes past their collision response and driving animated meshes. Misuse is
// logged and answered with false, 0 or null; no function raises a script error.
#include <cmath>

#include "CSquirrelScriptEngine.h"
#include "CAttributeImpl.h"
#include "CQSActionSetSceneNodeAnimation.h"
#include "IAnimatedMeshSceneNode.h"
#include "IAttributes.h"
#include "ISoundEngine.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"
#include "SMaterial.h"
#include "CScriptCall.h"

namespace krx {

namespace {

// Behaviour type of the collision response.
constexpr s32 BEHAVIOUR_COLLISION_RESPONSE = 103;

using script::CScriptCall;

// Pushes the attribute name of attributes as the script value of its kind; false (nothing
// pushed) for kinds scripts cannot hold.
bool pushAttribute(IScriptEngine* engine, io::IAttributes* attributes, const c8* name) {
    // The kind stored in the attribute set, not the script, decides which push is used. Enums and
    // textures go out as their text. Colours share the vector case, so a script receives a
    // vector3d with three numbers and no fourth component.
    switch (attributes->getAttributeType(name)) {
    case io::EAT_INT: engine->pushInteger(attributes->getAsInt(name)); return true;
    case io::EAT_FLOAT: engine->pushFloat(attributes->getAsFloat(name)); return true;
    case io::EAT_BOOL: engine->pushBool(attributes->getAsBool(name)); return true;
    case io::EAT_STRING:
    case io::EAT_ENUM:
    case io::EAT_TEXTURE: engine->pushString(attributes->getAsString(name).charData()); return true;
    case io::EAT_COLOR:
    case io::EAT_COLORF:
    case io::EAT_VECTOR3D: {
        const core::vector3df v = attributes->getAsVector3d(name);
        engine->pushVector3d(v.X, v.Y, v.Z);
        return true;
    }
    // Nothing may be pushed here: both property getters answer a false result by pushing the bool
    // false themselves, which keeps exactly one result on the stack.
    default: return false;
    }
}

// Sets attribute name from the call argument at index: a vector attribute from three numbers
// when useVector, otherwise from the argument's text form.
void setAttributeFromArgument(io::IAttributes* attributes, const c8* name, const CScriptCall& call, s32 index,
                              bool useVector) {
    // Both conditions count. useVector only says that the script passed three numbers; the
    // attribute must also be a vector already, otherwise the single argument at index is used as
    // text below.
    if (useVector && attributes->getAttributeType(name) == io::EAT_VECTOR3D) {
        attributes->setVector3d(name, call.vectorFrom(index));
        return;
    }
    // Numbers and bools take this path as well, so callers need no switch over the script type of
    // the value.
    attributes->setString(name, call.arguments()->getAsString(index).charData());
}

// ---- functions --------------------------------------------------------------------------------------

SQInteger qsbGetSceneNodeFromName(HSQUIRRELVM vm) {
    // The pattern of the functions here: CScriptCall gives access to the arguments, the engine and
    // the scene, and the return value tells Squirrel how many results were pushed. 1 hands the top
    // of the stack to the script, 0 makes the call yield null.
    CScriptCall call(vm);
    scene::ISceneManager* manager = call.sceneManager();
    // Unlike the functions that demand an exact count, this one ignores extra arguments, and it
    // returns null without a log line when the name or the scene manager is absent.
    if (call.count() < 1 || !manager)
        return 0;
    const core::stringc name = call.arguments()->getAsString(0);
    scene::ISceneNode* node = manager->findNodeByName(name.charData());
    if (!node)
        return 0;
    // A Squirrel user pointer holds no reference, so the script's handle does not keep the node
    // alive. The other functions take such a handle back through engineNode() and test the result
    // for null.
    call.engine()->pushUserPointer(node);
    return 1;
}

// Changes one property by a round trip: the node writes all its attributes into a fresh set, one
// entry is replaced, and the node reads the whole set back. Three arguments are node, name and
// value; five are node, name and the x, y, z of a vector. The script gets null on success and on
// failure alike.
SQInteger qsbSetSceneNodeProperty(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 3 && call.count() != 5) {
        call.log("Could not set property, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not set property, provided scene node is invalid.");
        return 0;
    }
    const core::stringc property = call.arguments()->getAsString(1);
    RefPtr<io::IAttributes> attributes = call.newAttributes();
    node->writeAttributes(attributes.get());
    // The set the node has just written doubles as the list of valid names, so a new node property
    // needs no entry here, and a misspelt name is reported instead of being added to the set.
    if (!attributes->existsAttribute(property.charData())) {
        call.log("Property does not exist", property.charData());
        return 0;
    }
    const bool vector = call.count() == 5;
    // Arguments 2, 3 and 4 are tested before anything is stored, so a NaN or infinity in one
    // component rejects the whole vector. For (node, name, 1, 2, 3) the values 1, 2 and 3 are
    // tested.
    if (vector && !call.finiteNumbers(2, 3)) {
        call.log("Could not set property, the value is not a finite number.");
        return 0;
    }
    setAttributeFromArgument(attributes.get(), property.charData(), call, 2, vector);
    // The change reaches the node only at this call, so every early return above leaves the
    // property as it was. The untouched attributes are read back too, with the values written a
    // moment ago.
    node->readAttributes(attributes.get());
    return 0;
}

// Reads one property from a freshly written attribute set. Each path pushes one value and returns
// 1, with false standing for failure; a bool property that is off gives the script the same false.
SQInteger qsbGetSceneNodeProperty(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    IScriptEngine* engine = call.engine();
    if (call.count() != 2) {
        call.log("Could get property, wrong amount of parameters.");
        engine->pushBool(false);
        return 1;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not get property, provided scene node is invalid.");
        engine->pushBool(false);
        return 1;
    }
    const core::stringc property = call.arguments()->getAsString(1);
    RefPtr<io::IAttributes> attributes = call.newAttributes();
    node->writeAttributes(attributes.get());
    if (!attributes->existsAttribute(property.charData())) {
        call.log("Property does not exist", property.charData());
        engine->pushBool(false);
        return 1;
    }
    // The property exists but may be of a kind scripts cannot hold. Without this fallback the
    // function would return 1 with no result of its own on the stack.
    if (!pushAttribute(engine, attributes.get(), property.charData()))
        engine->pushBool(false);
    return 1;
}

// Takes no arguments and does not look at them. Without a scene manager or a root node the script
// gets null, and nothing is logged.
SQInteger qsbGetRootSceneNode(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    scene::ISceneManager* manager = call.sceneManager();
    if (!manager || !manager->getRootSceneNode())
        return 0;
    call.engine()->pushUserPointer(manager->getRootSceneNode());
    return 1;
}

// The count starts at 0 and is pushed on every path, so a script looping up to it simply runs zero
// times when the node is invalid.
SQInteger qsbGetSceneNodeChildCount(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    s32 count = 0;
    if (call.count() != 1)
        call.log("Could not get child count, wrong amount of parameters.");
    else if (scene::ISceneNode* node = call.engineNode(0))
        count = static_cast<s32>(node->getChildren().size());
    else
        call.log("Could not get child count, provided scene node is invalid.");
    call.engine()->pushInteger(count);
    return 1;
}

// Companion of qsbGetSceneNodeChildCount: valid indexes run from 0 to that count minus 1. Failures
// give null here, not false.
SQInteger qsbGetChildSceneNode(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 2) {
        call.log("Could not get child, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not get child, provided scene node is invalid.");
        return 0;
    }
    const s32 index = call.arguments()->getAsInt(1);
    const auto& children = node->getChildren();
    // The sign is tested before the cast, so only non-negative values are converted to u32. With
    // three children, 0 to 2 pass, while -1 and 3 are logged and answered with null.
    if (index < 0 || static_cast<u32>(index) >= children.size()) {
        call.log("Could not get child, provided index is invalid.");
        return 0;
    }
    call.engine()->pushUserPointer(children[static_cast<u32>(index)]);
    return 1;
}

// Takes a node out of the scene by detaching it from its parent. The script gets null in every
// case, and its handle must not be used afterwards, since the node may be gone.
SQInteger qsbRemoveSceneNode(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1) {
        call.log("Could not remove node, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not remove node, provided scene node is invalid.");
        return 0;
    }
    // The root has no parent and stays.
    if (!node->getParent())
        return 0;
    // This has to stay ahead of detach(): afterwards the pointer may no longer refer to a living
    // node, and the observer needs one to find what it must let go of.
    call.scriptEngine()->notifyNodeRemoval(node);
    node->detach();
    return 0;
}

// Asks the driver for the texture by name and tells the script only whether that worked; the
// texture itself is not handed out.
SQInteger qsbLoadTexture(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1) {
        call.log("Could not load texture, wrong amount of parameters.");
        call.engine()->pushBool(false);
        return 1;
    }
    video::IVideoDriver* driver = call.driver();
    const core::stringc name = call.arguments()->getAsString(0);
    // The order of the tests matters: without a driver or with an empty name the expression ends
    // as false before getTexture() is reached.
    call.engine()->pushBool(driver && !name.empty() && driver->getTexture(name.charData()) != nullptr);
    return 1;
}

// Works like the child count: 0 for a wrong call or an invalid node. The result is the upper bound
// for the index taken by the two material property functions.
SQInteger qsbGetSceneNodeMaterialCount(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    s32 count = 0;
    if (call.count() != 1)
        call.log("Could not get material count, wrong amount of parameters.");
    else if (scene::ISceneNode* node = call.engineNode(0))
        count = static_cast<s32>(node->getMaterialCount());
    else
        call.log("Could not get material count, provided scene node is invalid.");
    call.engine()->pushInteger(count);
    return 1;
}

// The material counterpart of qsbGetSceneNodeProperty, with the arguments node, material index and
// property name. The driver, not the node, turns the material into attributes.
SQInteger qsbGetSceneNodeMaterialProperty(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    IScriptEngine* engine = call.engine();
    if (call.count() != 3) {
        call.log("Could not get material property, wrong amount of parameters.");
        engine->pushBool(false);
        return 1;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not get material property, provided scene node is invalid.");
        engine->pushBool(false);
        return 1;
    }
    const s32 index = call.arguments()->getAsInt(1);
    video::IVideoDriver* driver = call.driver();
    // A missing driver is reported with the same message as a bad index, because without it the
    // material cannot be converted. The index must be below the node's material count; with two
    // materials only 0 and 1 pass.
    if (index < 0 || static_cast<u32>(index) >= node->getMaterialCount() || !driver) {
        call.log("Could not get material property, invalid material index.");
        engine->pushBool(false);
        return 1;
    }
    const core::stringc property = call.arguments()->getAsString(2);
    RefPtr<io::IAttributes> attributes =
        RefPtr<io::IAttributes>::adopt(driver->materialToAttributes(node->getMaterial(static_cast<u32>(index))));
    // The null test comes first because the driver's result is used directly afterwards; a null
    // set is reported like an unknown property.
    if (!attributes || !attributes->existsAttribute(property.charData())) {
        call.log("Property does not exist", property.charData());
        engine->pushBool(false);
        return 1;
    }
    if (!pushAttribute(engine, attributes.get(), property.charData()))
        engine->pushBool(false);
    return 1;
}

// Arguments are node, material index, property name and value. As with node properties, the
// current state is turned into attributes, one entry is changed and the whole set is applied
// again.
SQInteger qsbSetSceneNodeMaterialProperty(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 4) {
        call.log("Could not set material property, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not set material property, provided scene node is invalid.");
        return 0;
    }
    const s32 index = call.arguments()->getAsInt(1);
    video::IVideoDriver* driver = call.driver();
    if (index < 0 || static_cast<u32>(index) >= node->getMaterialCount() || !driver) {
        call.log("Could not set material property, invalid material index.");
        return 0;
    }
    const core::stringc property = call.arguments()->getAsString(2);
    // This must stay a reference: the last step writes into the material through it, and a copy
    // would lose the change.
    video::SMaterial& material = node->getMaterial(static_cast<u32>(index));
    RefPtr<io::IAttributes> attributes = RefPtr<io::IAttributes>::adopt(driver->materialToAttributes(material));
    if (!attributes || !attributes->existsAttribute(property.charData())) {
        call.log("Property does not exist", property.charData());
        return 0;
    }
    // useVector is false because only a single value argument is accepted here, so the value is
    // always stored from its text form.
    setAttributeFromArgument(attributes.get(), property.charData(), call, 3, false);
    driver->materialFromAttributes(material, attributes.get());
    return 0;
}

// Starts a 2D sound by name and returns null. The sound engine may be null, in which case the call
// does nothing and logs nothing, as with an empty name.
SQInteger qsbPlaySound(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1) {
        call.log("Could not play sound, wrong amount of parameters");
        return 0;
    }
    const core::stringc name = call.arguments()->getAsString(0);
    sonvale::ISoundEngine* sound = call.scriptEngine()->getSoundEngine();
    if (sound && !name.empty())
        sound->play2D(name.charData(), false, false, false);
    return 0;
}

SQInteger qsbGetSceneNodeType(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1) {
        call.log("Could not get scene node type, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not get scene node type, provided scene node is invalid.");
        return 0;
    }
    // The scene manager maps the node's numeric type to the name scripts see. A type it has no
    // name for gives null instead of a string.
    const c8* name = call.sceneManager()->getNodeTypeName(node->getType());
    if (!name)
        return 0;
    call.engine()->pushString(name);
    return 1;
}

// Hands the path to the device's file system. The script gets null either way; success and failure
// are told apart only in the log, which records the path in both cases.
SQInteger qsbSetWorkingDirectory(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1) {
        call.log("Could not set working directory, wrong amount of parameters.");
        return 0;
    }
    const core::stringc path = call.arguments()->getAsString(0);
    KrellixDevice* device = call.engine()->getDevice();
    // Without a device there is no file system, and the call then ends in the same failure message
    // as an empty or refused path.
    io::IFileSystem* fileSystem = device ? device->getFileSystem() : nullptr;
    if (fileSystem && !path.empty() && fileSystem->changeWorkingDirectoryTo(path.charData()))
        call.log("Set working directory to", path.charData());
    else
        call.log("Could not set working directory to", path.charData());
    return 0;
}

// Moves a node to x, y, z from arguments 1 to 3. All checks come before the first change, so a
// rejected call touches neither the animators nor the position.
SQInteger qsbSetSceneNodePositionWithoutCollision(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 4) {
        call.log("Could not set property, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not set property, provided scene node is invalid.");
        return 0;
    }
    if (!call.finiteNumbers(1, 3)) {
        call.log("Could not set property, the value is not a finite number.");
        return 0;
    }
    // Only animators of the collision response type are reset; the node's other animators carry on
    // undisturbed. A node without such an animator is just moved.
    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
        if (animator->getType() == BEHAVIOUR_COLLISION_RESPONSE)
            animator->resetTiming();
    node->setPosition(call.vectorFrom(1));
    // Brings the world transform in line with the new position at once, so that code reading it
    // later in the same script run does not see the old place.
    node->updateWorldTransform();
    return 0;
}

// The node as an animated mesh node ("amsh" or "fanm"), or null for other kinds.
scene::IAnimatedMeshSceneNode* animatedNode(scene::ISceneNode* node) {
    // The type is checked first so that only the two listed kinds qualify. The cast can still give
    // null, which is why both callers test the result.
    const u32 type = node->getType();
    if (type != scene::ESNT_ANIMATED_MESH && type != scene::ESNT_ORVEL_ANIMATED_MESH)
        return nullptr;
    return dynamic_cast<scene::IAnimatedMeshSceneNode*>(node);
}

// Nodes of other kinds are skipped silently: the script's call has passed its checks, but there is
// no loop mode to set.
void setNodeAnimationLoop(scene::ISceneNode* node, bool loop) {
    if (scene::IAnimatedMeshSceneNode* animated = animatedNode(node))
        animated->setLoopMode(loop);
}

// Expects a finite speed; qsbSetSceneNodeAnimationSpeed tests that before calling. Nodes that are
// not animated meshes are left alone.
void setNodeAnimationSpeed(scene::ISceneNode* node, f32 speed) {
    if (scene::IAnimatedMeshSceneNode* animated = animatedNode(node))
        animated->setAnimationSpeed(speed);
}

// The three animation functions share their checks: a node argument and one value.
template <class F> SQInteger animationCall(HSQUIRRELVM vm, F apply) {
    // apply runs only with exactly two arguments and a non-null node, so the lambdas can read
    // argument 1 without further checks. Its outcome is not passed on; the script gets null.
    CScriptCall call(vm);
    if (call.count() != 2) {
        call.log("Could not set animation, wrong amount of parameters.");
        return 0;
    }
    scene::ISceneNode* node = call.engineNode(0);
    if (!node) {
        call.log("Could not set animation, provided scene node is invalid.");
        return 0;
    }
    apply(node, call);
    return 0;
}

SQInteger qsbSetSceneNodeAnimation(HSQUIRRELVM vm) {
    return animationCall(vm, [](scene::ISceneNode* node, CScriptCall& call) {
        // The text pointer comes from an expression inside this call and is good only until the
        // call returns, so it must not be kept.
        scene::playNamedAnimation(node, call.arguments()->getAsString(1).charData());
    });
}

SQInteger qsbSetSceneNodeAnimationLoop(HSQUIRRELVM vm) {
    return animationCall(vm, [](scene::ISceneNode* node, CScriptCall& call) {
        setNodeAnimationLoop(node, call.arguments()->getAsBool(1));
    });
}

SQInteger qsbSetSceneNodeAnimationSpeed(HSQUIRRELVM vm) {
    return animationCall(vm, [](scene::ISceneNode* node, CScriptCall& call) {
        const f32 speed = call.arguments()->getAsFloat(1);
        // A script can produce such values easily: the float division 1.0 / 0.0 gives infinity. It
        // is logged and the old speed stays.
        if (std::isfinite(speed))
            setNodeAnimationSpeed(node, speed);
        else
            call.log("Could not set animation, the value is not a finite number.");
    });
}

} // namespace

// Makes the functions above callable from scripts; one that is not listed here stays out of reach.
// They are registered without a parameter check, which is why those that take arguments test the
// count themselves and can log misuse instead of raising a script error. The strings are the names
// scripts call, so changing one breaks existing scripts.
void registerEngineScriptFunctions(IScriptEngine* engine) {
    if (!engine)
        return;
    engine->registerFunction(qsbGetSceneNodeFromName, "qsbGetSceneNodeFromName");
    engine->registerFunction(qsbSetSceneNodeProperty, "qsbSetSceneNodeProperty");
    engine->registerFunction(qsbGetSceneNodeProperty, "qsbGetSceneNodeProperty");
    engine->registerFunction(qsbGetRootSceneNode, "qsbGetRootSceneNode");
    engine->registerFunction(qsbGetSceneNodeChildCount, "qsbGetSceneNodeChildCount");
    engine->registerFunction(qsbGetChildSceneNode, "qsbGetChildSceneNode");
    engine->registerFunction(qsbRemoveSceneNode, "qsbRemoveSceneNode");
    engine->registerFunction(qsbLoadTexture, "qsbLoadTexture");
    engine->registerFunction(qsbGetSceneNodeMaterialCount, "qsbGetSceneNodeMaterialCount");
    engine->registerFunction(qsbGetSceneNodeMaterialProperty, "qsbGetSceneNodeMaterialProperty");
    engine->registerFunction(qsbSetSceneNodeMaterialProperty, "qsbSetSceneNodeMaterialProperty");
    engine->registerFunction(qsbPlaySound, "qsbPlaySound");
    engine->registerFunction(qsbGetSceneNodeType, "qsbGetSceneNodeType");
    engine->registerFunction(qsbSetWorkingDirectory, "qsbSetWorkingDirectory");
    engine->registerFunction(qsbSetSceneNodePositionWithoutCollision, "qsbSetSceneNodePositionWithoutCollision");
    engine->registerFunction(qsbSetSceneNodeAnimation, "qsbSetSceneNodeAnimation");
    engine->registerFunction(qsbSetSceneNodeAnimationLoop, "qsbSetSceneNodeAnimationLoop");
    engine->registerFunction(qsbSetSceneNodeAnimationSpeed, "qsbSetSceneNodeAnimationSpeed");
}

} // namespace krx
